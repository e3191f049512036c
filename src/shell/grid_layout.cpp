/*
 * Saves and restores the order and widths of grid columns in the per-user settings, and merges a
 * stored layout into a grid's designed columns. Every read and write runs inside a GridSection,
 * which switches to the user file and the DBGRIDS section and switches back to the main settings
 * when it goes out of scope. LoadGridLayout is the usual entry point: it collects the designed
 * field names, reads their stored entries and hands both to ArrangeColumns.
 */
#include "shell/grid_layout.h"

#include "foundation/settings_store.h"

#include <QStringList>
#include <algorithm>

namespace bedrivo::shell {

namespace {

const QString kSection = QStringLiteral("DBGRIDS");

// For grid "Orders", field "name" and "Width" the key is "Orders_name_Width".
QString key(const QString& grid, const QString& field, const char* what) {
  return grid + QLatin1Char('_') + field + QLatin1Char('_') + QLatin1String(what);
}

// The per-user file's "DBGRIDS" section for the scope of one call.
class GridSection {
 public:
  GridSection() {
    UseUserSettings();
    PushSection(kSection);
  }
  // Runs on every way out of the caller's scope, so later settings calls go to the main file
  // again.
  ~GridSection() {
    ResetSection();
    UseMainSettings();
  }
};

}  // namespace

void SaveGridLayout(const QString& grid, const QList<GridColumnLayout>& shown) {
  GridSection section;
  // Version and count are written again on each save; keys of fields not in shown are left as they
  // were.
  WriteInteger(grid + QStringLiteral("_VERSION"), kGridLayoutVersion);
  WriteInteger(grid + QStringLiteral("_FIELDCOUNT"), static_cast<int>(shown.size()));
  for (int i = 0; i < shown.size(); ++i) {
    const GridColumnLayout& c = shown[i];
    WriteInteger(key(grid, c.field, "Width"), c.width);
    WriteInteger(key(grid, c.field, "Index"), i);
    WriteString(key(grid, c.field, "Caption"), c.caption);
  }
}

StoredGridLayout ReadGridLayout(const QString& grid, const QStringList& fields) {
  GridSection section;
  StoredGridLayout s;
  s.version = ReadInteger(grid + QStringLiteral("_VERSION"), 0);
  s.fieldCount = ReadInteger(grid + QStringLiteral("_FIELDCOUNT"), 0);
  // Presence is checked case-insensitively against the section's own key list, so a field without
  // stored keys is left out instead of being read with the default values.
  const QStringList present = Settings().SectionKeys();
  auto has = [&](const QString& k) {
    return std::any_of(present.begin(), present.end(),
                       [&](const QString& p) { return p.compare(k, Qt::CaseInsensitive) == 0; });
  };
  for (const QString& f : fields) {
    const QString wk = key(grid, f, "Width"), ik = key(grid, f, "Index");
    if (!has(wk) || !has(ik)) continue;
    // Stored under the lower-cased field name, which is the form ArrangeColumns looks up.
    s.entries.insert(f.toLower(), {ReadInteger(ik, -1), ReadInteger(wk, 0)});
  }
  return s;
}

QList<GridColumnLayout> ArrangeColumns(const QList<GridColumnLayout>& designed, const StoredGridLayout& stored) {
  // Any other version, including 0 when nothing was ever saved, returns the design unchanged.
  if (stored.version != kGridLayoutVersion) return designed;
  const int n = static_cast<int>(designed.size());
  // A stored index must lie below both the saved column count and the number of designed columns.
  const int limit = std::min(stored.fieldCount, n);
  struct Placed {
    int storedIndex;
    int designIndex;
    GridColumnLayout column;
  };
  std::vector<Placed> movable;
  std::vector<bool> fixed(n, false);
  for (int i = 0; i < n; ++i) {
    const auto it = stored.entries.constFind(designed[i].field.toLower());
    // A fixed column keeps its design slot; a movable one takes its stored width but keeps its
    // designed caption.
    if (it == stored.entries.constEnd() || it->width <= 0 || it->index < 0 || it->index >= limit) {
      fixed[i] = true;
      continue;
    }
    GridColumnLayout c = designed[i];
    c.width = it->width;
    movable.push_back({it->index, i, c});
  }
  // Columns with the same stored index keep their design order.
  std::stable_sort(movable.begin(), movable.end(), [](const Placed& a, const Placed& b) {
    return a.storedIndex != b.storedIndex ? a.storedIndex < b.storedIndex : a.designIndex < b.designIndex;
  });
  QList<GridColumnLayout> out;
  out.reserve(n);
  size_t next = 0;
  // There are as many movable columns as non-fixed slots, so next stays within movable. Example:
  // designed A, B, C with A stored at 1, C at 0 and B not stored: B keeps slot 1, the sorted C and
  // A fill slots 0 and 2, giving C, B, A.
  for (int slot = 0; slot < n; ++slot) {
    if (fixed[slot]) out << designed[slot];
    else out << movable[next++].column;
  }
  return out;
}

QList<GridColumnLayout> LoadGridLayout(const QString& grid, const QList<GridColumnLayout>& designed) {
  QStringList fields;
  for (const GridColumnLayout& c : designed) fields << c.field;
  return ArrangeColumns(designed, ReadGridLayout(grid, fields));
}

bool GridLayoutsEnabled() {
  const QString v = ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("LoadDBGridValues"));
  // A missing or non-numeric value converts to 0 and turns restoring off.
  return v.trimmed().toInt() != 0;
}

}  // namespace bedrivo::shell
