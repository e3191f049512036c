#pragma once
// Product list actions that change products or fetch them into documents.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::products {

// Space in the grid: the current product's user_favorite between 1 and 0, saved.
bool ToggleFavourite(db::DatabaseModule& dm);

// "Legg til 1 på lager" (+1, lastorder := now) and "Trekk 1 fra lager" (-1,
// lastsale := now): a relative update of the current product's row, then the list re-read.
bool ChangeStockByOne(db::DatabaseModule& dm, int delta);

// The caption of "Hent til ordre" for the open documents: "Hent til faktura " + number,
// "Hent til ordre " + number, "Hent til tilbud " + number, "Hent til bestilling " +
// number, the later of these winning; empty when no document is open.
QString FetchCaption(db::DatabaseModule& dm);
// "Hent alle til bestilling " + the open purchase order's number; empty when none is open.
QString FetchAllCaption(db::DatabaseModule& dm);
// "Hent til ordre": the current product as a new line of quantity 1.
bool FetchToDocument(db::DatabaseModule& dm);
// "Hent alle til bestilling": every product of the current list with something to order
// (maxstock - instock > 0) as a new line of that quantity. Returns the lines made.
int FetchAllToPurchaseOrder(db::DatabaseModule& dm);

// "Prisjustering på vekt": cost := weight * kilo price for the products of the group that
// have a weight, then RecalculateAllProducts. The kilo price is read leniently; an empty
// one or one that reads as 0 does nothing (false).
bool AdjustPricesByWeight(db::DatabaseModule& dm, const QString& productGroup, const QString& kiloPriceText);

// "Fiks stor ÆØÅ": an upper-case Æ, Ø or Å after a lower-case letter a-z, or between an
// upper-case A-Z and a lower-case a-z, becomes lower case ("KjØleskap" -> "Kjøleskap",
// "BØtte" -> "Bøtte", "ØLBOKS" stays). Every occurrence is looked at.
QString FixUpperCaseNordic(const QString& text);
// The repair over the texts of every product of the current list; only changed rows are
// saved. Returns the rows changed, -1 on failure (reported).
int FixProductTexts(db::DatabaseModule& dm);

}  // namespace bedrivo::products
