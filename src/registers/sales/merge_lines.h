#pragma once
namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales {

// "Samle alle like varelinjer": lines of the same product code (within the same section
// mark unless acrossSections) become one line carrying the summed itemcount, volume and
// itemdelivered. The line query is ordered by "productcode" (across sections) or
// "mark,productcode" and stays so. Merging moves no stock: the merged line's volume is
// what both had booked. Lines without a product code are never merged. All in one
// transaction. Returns the number of lines removed, -1 on failure (reported).
int MergeLikeLines(db::DatabaseModule& dm, bool acrossSections);

// The bar's question; "yes" keeps merging within each section.
inline constexpr const char* kMergeQuestion = "Slå sammen varelijer kun innenfor samme avsnitt?";

}  // namespace bedrivo::sales
