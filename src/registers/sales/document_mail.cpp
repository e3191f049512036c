/*
 * Works out the recipient and subject for mailing a document. One query reads the document's
 * number, its status and its own contact's email address, and the subject is then chosen by the
 * document kind. A purchase order whose status is the price-request status gets that status text
 * as its whole subject, with no number.
 */
#include "registers/sales/document_mail.h"

#include "db/connection.h"
#include "db/sql_literals.h"
#include "registers/sales/document_numbers.h"
#include "registers/sales/status_rules.h"

namespace bedrivo::sales {

bool DocumentMailFor(db::Connection& c, DocumentKind kind, qint64 id, DocumentMail* out, QString* why) {
  db::Result r;
  // The document's own contact, whatever the contact list points at.
  const QString sql = QStringLiteral("SELECT d.ordernumber, d.status, ct.email FROM ") +
                      db::SqlIdent(DocumentTableName(kind)) +
                      QStringLiteral(" d LEFT JOIN contact ct ON ct.id=d.external_contact AND d.external_contact<>0 "
                                     "WHERE d.id=?");
  // A failed query hands back the connection's own error text, which keeps it separate from the
  // "not found" case below.
  if (!c.queryParams(sql, {id}, r)) {
    if (why) *why = c.lastError();
    return false;
  }
  if (r.rowCount() == 0) {
    if (why) *why = QStringLiteral("Finner ikke dokumentet (id %1)").arg(id);
    return false;
  }
  out->number = r.value(0, 0).toString();
  // Because of the LEFT JOIN, a document with no contact, with external_contact 0, or whose
  // contact has no address still returns its row. The NULL email then becomes an empty recipient.
  out->recipient = r.value(0, 2).toString().trimmed();
  switch (kind) {
    case DocumentKind::Offer: out->subject = QStringLiteral("Tilbud ") + out->number; break;
    case DocumentKind::Order: out->subject = QStringLiteral("Ordre ") + out->number; break;
    case DocumentKind::Invoice: out->subject = QStringLiteral("Faktura ") + out->number; break;
    case DocumentKind::PurchaseOrder:
      out->subject = r.value(0, 1).toString() == QString::fromUtf8(kPoPriceRequest)
                         ? QString::fromUtf8(kPoPriceRequest)
                         : QStringLiteral("Bestilling ") + out->number;
      break;
  }
  return true;
}

}  // namespace bedrivo::sales
