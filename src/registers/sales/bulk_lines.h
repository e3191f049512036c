#pragma once
// Many new lines at once — a paste, a package expanded, a list of codes read in — made by
// the line query's own rules and written together.
#include <functional>

namespace bedrivo::db {
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::sales {

// Makes `count` new lines. Each one is a new row of the line query, so the new-line rule
// fills it from the current document context; `fill` sets its fields (index 0 to
// count - 1); the before-save rules then run on it exactly as on a typed line (a veto
// stops everything). The rows are then written in one transaction with multi-row INSERTs
// instead of one round trip each, and the query is read again, standing on the last new
// line. Returns the lines made; -1 on failure (reported, nothing written).
int AddLinesInBulk(db::DatabaseModule& dm, int count, const std::function<void(db::Dataset& line, int index)>& fill);

}  // namespace bedrivo::sales
