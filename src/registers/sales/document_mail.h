#pragma once
// "Send på epost" of an offer, order, invoice or purchase order: the recipient (the
// document contact's address) and the subject. The attachment is the document printed by
// the PDF printer.
#include "registers/sales/line_query.h"

#include <QString>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::sales {

struct DocumentMail {
  QString number;
  QString recipient;  // empty when the document has no contact or the contact no address
  QString subject;    // "Tilbud 12", "Ordre 12", "Faktura 12", "Bestilling 12" or "Prisforespørsel"
};

// False with the reason when the document cannot be read.
bool DocumentMailFor(db::Connection& c, DocumentKind kind, qint64 id, DocumentMail* out, QString* why);

}  // namespace bedrivo::sales
