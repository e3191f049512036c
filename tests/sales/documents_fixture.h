/*
 * Extends LinesTest with what orders and invoices need for booking. SetUp resets the ledger and
 * clears entries, accounts and contacts. It writes the income, receivable and bank accounts to the
 * settings and to the chart with a zero sum, with 1920 as the bank account. It then makes a
 * customer company whose default contact is the one inserted, keeping both ids. addLine and select
 * act on the current document the way the editor does; value, balance, count and entry read tables
 * back for assertions.
 */
#pragma once
// The line fixture plus what orders and invoices need: a customer, posting accounts in the
// settings and in the chart, and short ways to read documents and postings back.
#include "lines_fixture.h"
#include "registers/ledger/entries.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/document_open.h"

namespace bedrivo::test {

class DocumentsTest : public LinesTest {
 protected:
  void SetUp() override {
    LinesTest::SetUp();
    // Nothing further is set up when the base failed fatally.
    if (HasFatalFailure()) return;
    ledger::ResetLedgerState();
    clear({"entries", "accounts", "contact"});
    const QString std = QString::fromLatin1(kStandardSection);
    WriteSectionString(std, QStringLiteral("PosteringKontoFaktura"), QStringLiteral("3000"));
    WriteSectionString(std, QStringLiteral("PosteringKontoFordring"), QStringLiteral("1500"));
    WriteSectionString(std, QStringLiteral("PosteringKontoBank"), QStringLiteral("1920"));
    // Every balance starts at 0, so balance() returns exactly what the postings moved.
    exec(QStringLiteral("INSERT INTO accounts (account, bankaccount, sum) VALUES (3000,0,0), (1500,0,0), (1920,1,0)"));
    customer = insertRow(QStringLiteral("company"),
                         {{QStringLiteral("companyname"), QStringLiteral("'Fjordkraft Bygg AS'")},
                          {QStringLiteral("streetaddress"), QStringLiteral("'Strandgata 4'")},
                          {QStringLiteral("postalcode"), QStringLiteral("'5013'")},
                          {QStringLiteral("city"), QStringLiteral("'Bergen'")}},
                         {});
    // exec returns the new row's id here, which links the contact to the company and back.
    contact = exec(QStringLiteral("INSERT INTO contact SET realname='Kari Nordmann', companyid=%1").arg(customer));
    exec(QStringLiteral("UPDATE company SET defaultcontact=%1 WHERE id=%2").arg(contact).arg(customer));
  }

  // Lines of products into the document shown (the line editor's way).
  void addLine(const QString& code, double quantity) {
    sales::ProductForLine p;
    // The code must name an existing product; the ASSERT ends only this helper, not the calling
    // test.
    ASSERT_TRUE(sales::FindProductByCode(*dm, code, &p)) << code.toStdString();
    ASSERT_TRUE(sales::AddProductLine(*dm, p, true, quantity));
  }
  void select(sales::DocumentKind kind, qint64 id) {
    QString error;
    // On failure SelectDocument's error text is shown with the assertion.
    ASSERT_TRUE(sales::SelectDocument(*dm, kind, id, &error)) << error.toStdString();
  }
  QVariant value(const char* table, qint64 id, const char* column) {
    return one(QStringLiteral("SELECT `%1` FROM `%2` WHERE id=%3").arg(QLatin1String(column), QLatin1String(table)).arg(id));
  }
  double balance(int account) {
    return one(QStringLiteral("SELECT sum FROM accounts WHERE account=%1").arg(account)).toDouble();
  }
  // The argument is everything after FROM, e.g. "entries WHERE invoiceno=7".
  int count(const QString& query) { return one(QStringLiteral("SELECT COUNT(*) FROM ") + query).toInt(); }
  // One posting: entryno, from, to, sum, vatsum, invoiceno, companyid, entrytext.
  QStringList entry(qint64 id) {
    // A failed query is only an EXPECT, so the loop then yields an empty list; with no matching
    // row the rowCount() guard does the same, and only the first row is read.
    db::Result r;
    EXPECT_TRUE(sql->query(QStringLiteral("SELECT entryno, from_account, to_account, sum, vatsum, invoiceno, companyid, "
                                          "entrytext FROM entries WHERE id=%1")
                               .arg(id),
                           r));
    QStringList out;
    for (int i = 0; r.rowCount() && i < r.columnCount(); ++i) out << r.value(0, i).toString();
    return out;
  }

  qint64 customer = 0, contact = 0;
};

}  // namespace bedrivo::test
