#pragma once
// "I ordre" (product.insale): the quantity of a product still to be delivered on open sales
// orders. A line holds max(itemcount - volume, 0) of its product (volume is what delivery
// has taken out of stock) while its order is open: every status except the ones that are
// never delivered ("Faktura", "Balanse", "Ferdig") and "Kreditordre". Every change of what
// lines hold moves insale by the difference, with relative updates in the transaction of
// the change; RecountInsale sets it from the lines (databases made before this was kept).
#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::sales {

// Whether lines of an order with this status hold their undelivered quantity.
bool OrderHoldsForSale(const QString& status);

// What a set of lines holds, per product code, before a change and after it; Apply
// moves insale of the open product table by the difference. The lines are chosen by a
// condition on `items` under the alias i ("i.orderid=?", "i.id=?") with its values.
class InsaleChange {
 public:
  InsaleChange(db::Connection& c, const QString& productTable);
  // Before the change; not called for lines that did not exist (they held nothing).
  bool Before(const QString& lines, const QVariantList& values, QString* error);
  // After the change, in the same transaction.
  bool Apply(const QString& lines, const QVariantList& values, QString* error);

 private:
  bool held(const QString& lines, const QVariantList& values, QHash<QString, double>* out, QString* error);
  db::Connection& c_;
  QString productTable_;
  QHash<QString, double> before_;
};

// Sets insale of every product of the table to what the open orders' lines hold; *changed
// gets the number of products whose figure was wrong. One statement.
bool RecountInsale(db::Connection& c, const QString& productTable, int* changed, QString* error);

// Deletes one row (deleteSql with the id) and takes out of insale what the lines of
// `lines` (same id) held, with `also` (further writes, such as stock; false with *error)
// first, all in one transaction. False with *error.
bool DeleteReleasing(db::DatabaseModule& dm, const QString& deleteSql, const QString& lines, qint64 id,
                     const std::function<bool(QString*)>& also, QString* error);

// The rules that keep insale: saving and deleting a line of the line query, saving an
// order whose status starts or stops holding, deleting an order. Installed with the sales
// rules.
void InstallInsaleRules(db::DatabaseModule& dm);

}  // namespace bedrivo::sales
