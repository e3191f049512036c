#pragma once
// Delivery of sales lines with its stock bookkeeping. A line's `volume` holds what has
// been taken out of stock for it; a delivery books only the difference between the
// delivered quantity and that volume, so running it again books nothing, a changed
// delivered quantity books the change and a negative (credit) line puts goods back.
namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales {

// For every line of the query: with `all`, or when nothing remains, the whole quantity is
// delivered; otherwise the quantity less what remains. The difference to `volume` is
// taken out of stock (`lastsale` := today) with a relative update of the product row, then
// the line's new `volume` is saved (its save moves `insale`, see insale.h); all lines
// in one transaction, so a failure changes nothing and is reported. Without the write
// right on items it does nothing. True when the delivery went through. What a line has
// booked is read under a row lock inside the transaction, so a second delivery of the same
// lines at the same moment books nothing; *booked counts the lines that changed stock.
bool DeliverLines(db::DatabaseModule& dm, bool all, int* booked = nullptr);

// Marks as delivered what the stock allows: itemdelivered := volume + max(instock, 0)
// when the rest is more than that, else the whole quantity. Books nothing (the next
// DeliverLines does). A line whose product is not in the register gets the message
// "Finner ikke varen i vareregisteret" ("VAREDATA") and is left alone.
bool DeliverAvailable(db::DatabaseModule& dm);

inline constexpr const char* kProductNotFound = "Finner ikke varen i vareregisteret";
inline constexpr const char* kProductNotFoundCaption = "VAREDATA";

}  // namespace bedrivo::sales
