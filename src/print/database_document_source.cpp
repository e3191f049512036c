/*
 * Reads document, line, company and lookup rows for printouts by building SQL text and running it
 * on one shared connection, turning each result row into a Row keyed by column name. TableName and
 * LineColumn map a document kind to its table and to the items column that points back to it.
 * Besides those names, only numeric ids, escaped texts and filtered column names reach the
 * statements. Country names come from a CountryFile created on the first lookup unless one was
 * set.
 */
#include "print/database_document_source.h"

#include "foundation/log.h"

#include <QRegularExpression>

namespace bedrivo::print {

namespace {

Row rowOf(const db::Result& r, int index) {
  Row row;
  // Each column is copied under its own name, so a Row holds exactly the columns of the SELECT.
  for (int c = 0; c < r.columnCount(); ++c) row.Set(r.columns()[c], r.value(index, c));
  return row;
}

// Line orders come from screens and settings: only plain column names reach the SQL.
QString orderClause(const QStringList& columns) {
  // Example: {"name desc", "x;drop"} gives "`name` DESC,id"; the second entry fails the pattern
  // and is dropped, and an empty list gives "id".
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
  QStringList parts;
  for (QString c : columns) {
    c = c.trimmed();
    bool desc = false;
    if (c.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
      desc = true;
      c = c.left(c.size() - 5).trimmed();
    }
    if (!plain.match(c).hasMatch()) continue;
    parts << QLatin1Char('`') + c + QLatin1Char('`') + (desc ? QStringLiteral(" DESC") : QString());
  }
  // id always ends the list, so lines with equal sort keys keep a fixed order.
  parts << QStringLiteral("id");
  return parts.join(QLatin1Char(','));
}

}  // namespace

DatabaseDocumentSource::DatabaseDocumentSource(db::Connection& connection) : c_(connection) {}

QString DatabaseDocumentSource::TableName(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Order:
      return QStringLiteral("orders");
    case DocumentKind::Invoice:
      return QStringLiteral("invoice");
    case DocumentKind::Offer:
      return QStringLiteral("offer");
    case DocumentKind::PurchaseOrder:
      return QStringLiteral("po");
  }
  // An enum value outside the switch yields an empty name.
  return QString();
}

QString DatabaseDocumentSource::LineColumn(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Order:
      return QStringLiteral("orderid");
    case DocumentKind::Invoice:
      return QStringLiteral("invoiceid");
    case DocumentKind::Offer:
      return QStringLiteral("offerid");
    case DocumentKind::PurchaseOrder:
      return QStringLiteral("poid");
  }
  return QString();
}

// Ids are whole numbers written by the program and texts go through the connection's
// escaping, so the statements are sent as plain text: one round trip each, which a batch
// of a hundred printouts notices.
bool DatabaseDocumentSource::FindDocumentId(DocumentKind kind, const QString& number, int* id, QString* error) {
  db::Result r;
  // ORDER BY id LIMIT 1 picks the lowest id when a number occurs more than once.
  const QString sql = QStringLiteral("SELECT id FROM ") + TableName(kind) + QStringLiteral(" WHERE ordernumber='") +
                      c_.escape(number) + QStringLiteral("' ORDER BY id LIMIT 1");
  if (!c_.query(sql, r)) {
    // error may be null; the failing statement is logged either way.
    if (error) *error = c_.lastError();
    WriteLog(QStringLiteral("SQL ERROR: ") + sql);
    return false;
  }
  *id = r.rowCount() > 0 ? r.value(0, 0).toInt() : 0;
  return true;
}

bool DatabaseDocumentSource::ReadDocument(DocumentKind kind, int id, Row* document, QString* error) {
  db::Result r;
  // The two subselects add the contact's and the user's real names as contact_ex and contact_int;
  // each is NULL when its subselect finds no row.
  const QString sql = QStringLiteral(
                          "SELECT d.*, (SELECT realname FROM contact WHERE id=d.external_contact) AS contact_ex, "
                          "(SELECT realname FROM users WHERE id=d.userid) AS contact_int FROM ") +
                      TableName(kind) + QStringLiteral(" d WHERE d.id=") + QString::number(id);
  if (!c_.query(sql, r)) {
    if (error) *error = c_.lastError();
    WriteLog(QStringLiteral("SQL ERROR: ") + sql);
    return false;
  }
  // A missing document is an error here, unlike in FindDocumentId, and it is not logged.
  if (r.rowCount() == 0) {
    if (error) *error = QStringLiteral("Finner ikke dokumentet med id ") + QString::number(id);
    return false;
  }
  *document = rowOf(r, 0);
  return true;
}

bool DatabaseDocumentSource::ReadLines(DocumentKind kind, int id, const QStringList& orderBy, QList<Row>* lines,
                                       QString* error) {
  db::Result r;
  // The columns the printouts read, not the whole row: a long document has many lines.
  const QString sql = QStringLiteral(
                          "SELECT id, mark, productcode, producttext, piece, itemcount, price, cost, discount, `sum`, sumcost, "
                          "serial, itemdelivered, itemremain, VATcode FROM items WHERE ") + LineColumn(kind) + QLatin1Char('=') + QString::number(id) +
                      QStringLiteral(" ORDER BY ") + orderClause(orderBy);
  if (!c_.query(sql, r)) {
    if (error) *error = c_.lastError();
    WriteLog(QStringLiteral("SQL ERROR: ") + sql);
    return false;
  }
  // The list is cleared only after the query succeeds, so a failure leaves *lines as the caller
  // had it.
  lines->clear();
  lines->reserve(r.rowCount());
  for (int i = 0; i < r.rowCount(); ++i) lines->append(rowOf(r, i));
  return true;
}

bool DatabaseDocumentSource::ReadCompany(int id, Row* company) {
  db::Result r;
  // No error text and no log line: a failed query and a missing company both just return false.
  if (!c_.query(QStringLiteral("SELECT * FROM company WHERE id=") + QString::number(id), r) || r.rowCount() == 0) return false;
  *company = rowOf(r, 0);
  return true;
}

QString DatabaseDocumentSource::lookupText(const QString& sql, const QVariant& key) {
  // A null or zero key skips the query; that case and a missing row both give a null QString,
  // while a NULL column gives a non-null empty one.
  if (key.isNull() || key.toLongLong() == 0) return QString();
  db::Result r;
  if (!c_.query(sql + QString::number(key.toLongLong()), r) || r.rowCount() == 0) return QString();
  const QVariant v = r.value(0, 0);
  return v.isNull() ? QStringLiteral("") : v.toString();
}

QString DatabaseDocumentSource::ProductInternalText(const QString& productCode) {
  db::Result r;
  if (!c_.query(QStringLiteral("SELECT internaltext FROM product WHERE productcode='") + c_.escape(productCode) +
                    QStringLiteral("' LIMIT 1"),
                r) ||
      r.rowCount() == 0)
    return QString();
  return r.value(0, 0).toString();
}

QString DatabaseDocumentSource::ProjectNumber(int projectId) {
  return lookupText(QStringLiteral("SELECT projectnumber FROM project WHERE id="), projectId);
}

QString DatabaseDocumentSource::SubprojectSystemNumber(int subprojectId) {
  return lookupText(QStringLiteral("SELECT systemnumber FROM subproject WHERE id="), subprojectId);
}

std::optional<PrintedCountry> DatabaseDocumentSource::country(int code) {
  // Created on the first call from the register path unless SetCountryFile came first; later calls
  // reuse it.
  if (!countries_) countries_ = std::make_shared<CountryFile>(CountryFile::RegisterPath());
  return countries_->Find(code);
}

QString DatabaseDocumentSource::CountryName(int code) {
  const std::optional<PrintedCountry> c = country(code);
  return c ? c->name : QString();
}

QString DatabaseDocumentSource::CountryAlpha2(int code) {
  const std::optional<PrintedCountry> c = country(code);
  return c ? c->alpha2 : QString();
}

}  // namespace bedrivo::print
