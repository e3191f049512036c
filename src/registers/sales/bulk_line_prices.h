#pragma once
// Price operations over all lines of the query (or the current one). Each edits and saves
// the lines in turn, so their sums follow, in one transaction; each checks the write right
// first and does nothing on a document without lines. The ones with a question ask it
// first (AskYesNo) and do nothing on "no". True when something was done.
#include "registers/sales/line_query.h"

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales {

// Whole kroner upward: rounded to cents first, then the ceiling (99.10 -> 100, 100 -> 100,
// 99.001 -> 99). Used by the line and the product price rules.
double RoundUpCents(double value);

// "Sett <d>% rabatt på alle varelinjer?" (yes): the current line's discount on every line.
bool SetDiscountOnAllLines(db::DatabaseModule& dm);
// "Rund opp utpriser på alle varelinjer?" (yes): every price up to whole kroner.
bool RoundUpAllPrices(db::DatabaseModule& dm);
// "Vil du sette utpriser til 0 (untatt der kostpris er 0)?" (no): price 0 where cost > 0.
bool ZeroPricesWithCost(db::DatabaseModule& dm);
// "Vil du sette utprisen til 0,- på alle varelinjer?" (no): every price 0.
bool ZeroAllPrices(db::DatabaseModule& dm);
// The document's VAT code on every line (the document saved first if being edited);
// CurrentVatCode follows the document.
bool SetVatCodeOnAllLines(db::DatabaseModule& dm, DocumentKind kind);

// "Oppdater vare" / "Oppdater alle varer" ("Vil du oppdatere pris på alle varelinjer?",
// no): cost, price and text from the product of the line's code.
bool UpdateLineFromProduct(db::DatabaseModule& dm);
bool UpdateAllLinesFromProduct(db::DatabaseModule& dm);
// "Legg til arbeid i pris" / "Legg til arbeid i alle varelinjer": as above, with the
// product's work per unit added at the hourly cost ("Arbeid_Kostpris") and the hourly
// price ("Arbeid_Timepris").
bool AddWorkToLine(db::DatabaseModule& dm);
bool AddWorkToAllLines(db::DatabaseModule& dm);

}  // namespace bedrivo::sales
