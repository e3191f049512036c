#pragma once
// A data module with every register installed (ModuleTest), on a fresh business database,
// and helpers that make documents, products and lines directly in the database.
#include "db/module_fixture.h"
#include "db/open_table.h"
#include "db/sql_literals.h"
#include "foundation/scripted_answers.h"
#include "foundation/settings_store.h"
#include "registers/products/product_rules.h"
#include "registers/sales/line_query.h"

#include <QTemporaryDir>

namespace bedrivo::test {

class LinesTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    if (HasFatalFailure()) return;
    ResetSettingsStore();
    products::ResetProductState();
    qputenv("APPDATA", appData.path().toUtf8());
    for (db::Dataset* qs : dm->lookupQueries()) ASSERT_TRUE(qs->open()) << qs->lastError().toStdString();
    clear({"items", "product", "package", "orders", "po", "offer", "invoice", "calendar", "users", "company"});
    answers = std::make_unique<ScriptedAnswers>();
  }
  void TearDown() override {
    answers.reset();
    ModuleTest::TearDown();
  }

  qint64 exec(const QString& statement) {
    EXPECT_TRUE(sql->exec(statement)) << sql->lastError().toStdString() << " in " << statement.toStdString();
    return static_cast<qint64>(sql->lastInsertId());
  }
  // A product row: code, text "Vare <code>", stock, price 100, cost price 60, unit "STK",
  // weight 2; `extra` holds more or other "col=value" pairs.
  qint64 product(const QString& code, double instock = 0, const QString& extra = QString()) {
    return insertRow(QStringLiteral("product"),
                     {{QStringLiteral("productcode"), db::SqlText(code)},
                      {QStringLiteral("producttext"), db::SqlText(QStringLiteral("Vare ") + code)},
                      {QStringLiteral("instock"), db::SqlNumber(instock)},
                      {QStringLiteral("price"), QStringLiteral("100")},
                      {QStringLiteral("real_cost"), QStringLiteral("60")},
                      {QStringLiteral("piece"), QStringLiteral("'STK'")},
                      {QStringLiteral("weight"), QStringLiteral("2")}},
                     extra);
  }
  // INSERT ... SET of the defaults with `extra` ("col=value, ...") put over them.
  qint64 insertRow(const QString& table, QList<QPair<QString, QString>> cols, const QString& extra,
                   QStringList* given = nullptr) {
    for (const QString& pair : splitPairs(extra)) {
      const QString k = pair.section(QLatin1Char('='), 0, 0).trimmed(), v = pair.section(QLatin1Char('='), 1).trimmed();
      if (given) *given << k;
      bool replaced = false;
      for (auto& c : cols)
        if (c.first == k) c.second = v, replaced = true;
      if (!replaced) cols.append({k, v});
    }
    QStringList set;
    for (const auto& c : cols) set << QStringLiteral("`%1`=%2").arg(c.first, c.second);
    return exec(QStringLiteral("INSERT INTO `%1` SET ").arg(table) + set.join(QStringLiteral(", ")));
  }
  double stock(const QString& code, const char* column = "instock") {
    return one(QStringLiteral("SELECT %1 FROM product WHERE productcode=%2")
                   .arg(QLatin1String(column), db::SqlText(code)))
        .toDouble();
  }
  // A document row numbered 1001; `extra` holds more or other "col=value" pairs.
  qint64 document(sales::DocumentKind kind, const QString& extra = QString()) {
    static const char* tables[] = {"orders", "po", "offer", "invoice"};
    return insertRow(QLatin1String(tables[static_cast<int>(kind)]),
                     {{QStringLiteral("ordernumber"), QStringLiteral("'1001'")}}, extra);
  }
  // What a document screen does on show: its record current, the context set, the line
  // query pointed at its lines.
  void show(sales::DocumentKind kind, qint64 id) {
    App().ClearDocumentContext();
    db::Dataset& t = sales::DocumentTable(*dm, kind);
    ASSERT_TRUE(t.setFilter(QStringLiteral("id=") + QString::number(id)));
    if (!t.isOpen()) {
      ASSERT_TRUE(db::OpenTable(t));
    }
    ASSERT_TRUE(t.locate(id));
    CurrentDocumentContext& c = App().doc;
    switch (kind) {
      case sales::DocumentKind::Order: c.CurrentOrderId = static_cast<int>(id); break;
      case sales::DocumentKind::PurchaseOrder: c.CurrentPOId = static_cast<int>(id); break;
      case sales::DocumentKind::Offer: c.CurrentOfferId = static_cast<int>(id); break;
      case sales::DocumentKind::Invoice: c.CurrentInvoiceId = static_cast<int>(id); break;
    }
    c.CurrentVatCode = t.value(QStringLiteral("vatcode")).toInt();
    ASSERT_TRUE(sales::SetItemsFilter(*dm, sales::DocumentLineFilter(kind, id)));
  }
  // A line row made directly: code and quantity, price 10, nothing delivered; `extra` holds
  // more or other "col=value" pairs. Its sums are those the line rules would give unless
  // `extra` sets them.
  qint64 line(const QString& column, qint64 docId, const QString& code, double count, const QString& extra = QString()) {
    const QList<QPair<QString, QString>> cols = {{column, QString::number(docId)},
                                           {QStringLiteral("productcode"), db::SqlText(code)},
                                           {QStringLiteral("itemcount"), db::SqlNumber(count)},
                                           {QStringLiteral("price"), QStringLiteral("10")},
                                           {QStringLiteral("itemremain"), db::SqlNumber(count)}};
    QStringList given;
    const qint64 id = insertRow(QStringLiteral("items"), cols, extra, &given);
    if (!given.contains(QStringLiteral("sum")))
      exec(QStringLiteral("UPDATE items SET sum=(price-price/100*discount)*itemcount WHERE id=%1").arg(id));
    if (!given.contains(QStringLiteral("sumcost")))
      exec(QStringLiteral("UPDATE items SET sumcost=itemcount*cost WHERE id=%1").arg(id));
    return id;
  }
  // "a=1, b='x, y'" -> {"a=1", "b='x, y'"}.
  static QStringList splitPairs(const QString& text) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (const QChar ch : text) {
      if (ch == QLatin1Char('\'')) quoted = !quoted;
      if (ch == QLatin1Char(',') && !quoted) {
        if (!cur.trimmed().isEmpty()) out << cur.trimmed();
        cur.clear();
      } else {
        cur += ch;
      }
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
  }
  QVariant lineValue(qint64 id, const char* column) {
    return one(QStringLiteral("SELECT `%1` FROM items WHERE id=%2").arg(QLatin1String(column)).arg(id));
  }
  int lineCount(const QString& where) { return one(QStringLiteral("SELECT COUNT(*) FROM items WHERE ") + where).toInt(); }
  db::Dataset& items() { return dm->ItemsQuery(); }
  bool openProducts(const QString& filter = QString()) {
    db::Dataset& p = dm->ProductTable();
    p.setFilter(filter);
    return db::OpenTable(p, true);
  }

  QTemporaryDir appData;
  std::unique_ptr<ScriptedAnswers> answers;
};

}  // namespace bedrivo::test
