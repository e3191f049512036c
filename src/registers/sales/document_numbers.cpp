#include "registers/sales/document_numbers.h"

#include "db/connection.h"
#include "registers/ledger/number_lock.h"

namespace bedrivo::sales {

QString DocumentTableName(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Order: return QStringLiteral("orders");
    case DocumentKind::PurchaseOrder: return QStringLiteral("po");
    case DocumentKind::Offer: return QStringLiteral("offer");
    case DocumentKind::Invoice: return QStringLiteral("invoice");
  }
  return QStringLiteral("orders");
}

bool NextDocumentNumber(db::Connection& c, DocumentKind kind, qint64* next, QString* error) {
  const QString table = DocumentTableName(kind);
  // A locking read sees the latest committed rows and waits for a number another
  // transaction has taken but not yet committed.
  const QString sql =
      kind == DocumentKind::PurchaseOrder
          ? QStringLiteral("SELECT ordernumber, id FROM po ORDER BY CAST(ordernumber AS DECIMAL(40,0)) DESC, id DESC "
                           "LIMIT 1 FOR UPDATE")
          : QStringLiteral("SELECT ordernumber, id FROM `%1` ORDER BY id DESC LIMIT 1 FOR UPDATE").arg(table);
  db::Result r;
  if (!c.query(sql, r)) {
    if (error) *error = c.lastError();
    return false;
  }
  if (r.rowCount() == 0) {
    *next = 1;
    return true;
  }
  const QString text = r.value(0, 0).toString().trimmed();
  bool ok = false;
  const qint64 last = text.toLongLong(&ok);
  if (!ok) {
    if (error)
      *error = QStringLiteral("nummeret «%1» på siste post (id %2) i %3 er ikke et heltall")
                   .arg(r.value(0, 0).toString(), r.value(0, 1).toString(), table);
    return false;
  }
  *next = last + 1;
  return true;
}

bool TakeNumberLock(db::Connection& c, DocumentKind kind, QString* error) {
  return ledger::TakeNumberLock(c, DocumentTableName(kind), kNumberLockSeconds, error);
}

void ReleaseNumberLock(db::Connection& c, DocumentKind kind) { ledger::ReleaseNumberLock(c, DocumentTableName(kind)); }

QString NumberFailureText(const QString& reason) { return QStringLiteral("Kan ikke lage nytt nummer: ") + reason; }

}  // namespace bedrivo::sales
