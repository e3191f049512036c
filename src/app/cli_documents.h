#pragma once
// What the document commands (orders, invoices, offers, purchase orders) share.
#include "app/cli_common.h"
#include "registers/sales/line_query.h"
#include "registers/sales/orders.h"

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::cli {

// The module with the register rules, logged in as the staff user.
bool Open(const Args& a, db::DatabaseModule& dm);
// The document with that number as its record screen has it; false (told on stderr) when
// there is none.
bool Select(db::DatabaseModule& dm, sales::DocumentKind kind, const QString& number, const QString& name);
// "VARENR:ANTALL"; the code may itself hold ":" (the quantity is after the last one).
bool ParseLine(const QString& text, sales::OrderLineRequest* line, QString* error);
// Every --line of the command; false (told on stderr) at the first that does not read.
bool ParseLines(const Args& a, QList<sales::OrderLineRequest>* lines);
// invoices ehf NUMBER --out FILE [--bis3].
int InvoiceEhf(const Args& a);

}  // namespace bedrivo::cli
