/*
 * Maps each document kind to its table name. The same name is the key of the kind's number
 * counter. NextDocumentNumber reads the next number without taking it, and DrawDocumentNumber
 * takes it inside the caller's transaction.
 */
#include "registers/sales/document_numbers.h"

#include "db/connection.h"
#include "db/number_counters.h"

namespace bedrivo::sales {

QString DocumentTableName(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Order: return QStringLiteral("orders");
    case DocumentKind::PurchaseOrder: return QStringLiteral("po");
    case DocumentKind::Offer: return QStringLiteral("offer");
    case DocumentKind::Invoice: return QStringLiteral("invoice");
  }
  // Reached only for a value outside the four enumerators; it falls back to the order table.
  return QStringLiteral("orders");
}

bool NextDocumentNumber(db::Connection& c, DocumentKind kind, qint64* next, QString* error) {
  return db::PeekNumber(c, DocumentTableName(kind), next, error);
}

bool DrawDocumentNumber(db::Connection& c, DocumentKind kind, qint64* next, QString* error) {
  return db::DrawNumber(c, DocumentTableName(kind), next, error);
}

QString NumberFailureText(const QString& reason) { return QStringLiteral("Kan ikke lage nytt nummer: ") + reason; }

}  // namespace bedrivo::sales
