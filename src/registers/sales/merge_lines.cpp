/*
 * Collapses lines of the same product code (and the same mark unless acrossSections) into the last
 * line of each run, adding up itemcount, volume and itemdelivered. The query is first sorted so
 * like lines sit next to each other, the quantities are snapshotted, and the runs give a list of
 * lines to keep with totals and lines to drop. Inside one transaction the kept lines are saved,
 * then the dropped ones removed, with the merging flag set so their deletes book no stock, since
 * the kept line already carries the whole volume.
 */
#include "registers/sales/merge_lines.h"

#include "db/database_module.h"
#include "foundation/ask.h"
#include "db/record_rules.h"
#include "registers/sales/line_query.h"
#include "registers/sales/line_rules.h"
#include "registers/sales/line_support.h"

#include <vector>

namespace bedrivo::sales {

namespace {

struct LineQty {
  qint64 id;
  QString code, mark;
  double count, volume, delivered;
};

// Saves the previous flag and restores it when leaving scope, so a nested use keeps the outer
// value.
class Merging {
 public:
  Merging() : was_(LineRules().merging) { LineRules().merging = true; }
  ~Merging() { LineRules().merging = was_; }

 private:
  bool was_;
};

}  // namespace

int MergeLikeLines(db::DatabaseModule& dm, bool acrossSections) {
  if (!CanWriteLines()) {
    ShowFailure(QStringLiteral("Du har ikke skrivetilgang til varelinjene"), QStringLiteral("Feil"));
    return -1;
  }
  db::ConfirmDeletesOff quiet;
  // The sort makes like lines adjacent; the query keeps this order afterwards.
  if (!SetItemsOrder(dm, acrossSections ? QStringLiteral("productcode") : QStringLiteral("mark,productcode")))
    return -1;
  db::Dataset& items = dm.ItemsQuery();
  std::vector<LineQty> lines;
  // The ids are copied, since locate moves the cursor over the list being walked.
  for (qint64 id : std::vector<qint64>(items.ids())) {
    if (!items.locate(id)) continue;
    lines.push_back({id, items.value(QStringLiteral("productcode")).toString(),
                     items.value(QStringLiteral("mark")).toString(), Num(items, QStringLiteral("itemcount")),
                     Num(items, QStringLiteral("volume")), Num(items, QStringLiteral("itemdelivered"))});
  }
  // Each run of like lines collapses into its last line.
  std::vector<qint64> drop;
  std::vector<LineQty> keep;
  for (size_t i = 0; i < lines.size();) {
    size_t j = i;
    LineQty total = lines[i];
    // Lines without a product code never merge. Example: codes A, A, A, B with i = 0 stops at j =
    // 2; the first two ids are dropped and the third id keeps the three totals.
    while (j + 1 < lines.size() && !lines[i].code.isEmpty() && lines[j + 1].code == lines[i].code &&
           (acrossSections || lines[j + 1].mark == lines[i].mark)) {
      drop.push_back(lines[j].id);
      ++j;
      total.count += lines[j].count;
      total.volume += lines[j].volume;
      total.delivered += lines[j].delivered;
    }
    // A run of one line gives no keep entry and is left as it is.
    if (j > i) {
      total.id = lines[j].id;
      keep.push_back(total);
    }
    i = j + 1;
  }
  if (drop.empty()) return 0;

  Merging merging;
  QString error;
  const auto failed = [&] {
    error = items.lastError().isEmpty() ? QStringLiteral("varelinjen finnes ikke lenger") : items.lastError();
  };
  {
    db::TransactionGuard tx(dm.connection());
    if (!tx.ok()) error = dm.connection().lastError();
    // Kept lines are saved before any drop, so the moved volume is already on them when the
    // dropped lines are deleted.
    for (const LineQty& k : keep) {
      if (!error.isEmpty()) break;
      if (!items.locate(k.id) || !EditAndSave(items, [&](db::Dataset& d) {
            d.setValue(QStringLiteral("itemcount"), k.count);
            d.setValue(QStringLiteral("volume"), k.volume);
            d.setValue(QStringLiteral("itemdelivered"), k.delivered);
          }))
        failed();
    }
    for (qint64 id : drop) {
      if (!error.isEmpty()) break;
      if (!items.locate(id) || !items.remove()) failed();
    }
    // Commit is called only when every step succeeded.
    if (error.isEmpty() && !tx.commit()) error = dm.connection().lastError();
  }
  if (!error.isEmpty()) {
    // Re-read so the query shows what the database holds after the failure.
    items.refresh();
    ShowFailure(QStringLiteral("Kan ikke slå sammen varelinjene: ") + error, QStringLiteral("Feil"));
    return -1;
  }
  // The number of lines removed; 0 when nothing matched, -1 on failure.
  return static_cast<int>(drop.size());
}

}  // namespace bedrivo::sales
