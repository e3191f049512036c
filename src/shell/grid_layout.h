#pragma once
// The memory of grid column layouts: section "DBGRIDS" of the per-user settings file, keys
// beginning with the grid's name G:
//   G_VERSION = 2, G_FIELDCOUNT = n,
//   G_<field>_Width, G_<field>_Index (position from 0), G_<field>_Caption (saved only).
// The rules are plain functions over column lists; the grid widget only reads and applies them.
#include <QHash>
#include <QList>
#include <QString>

namespace bedrivo::shell {

inline constexpr int kGridLayoutVersion = 2;

struct GridColumnLayout {
  QString field;
  int width = 0;
  QString caption;
};

// What the settings hold for one grid.
struct StoredGridLayout {
  int version = 0;
  int fieldCount = 0;
  struct Entry {
    int index = -1;
    int width = 0;
  };
  QHash<QString, Entry> entries;  // by field, lower-case; only fields with both keys
};

// Writes the columns in their shown order (UseUserSettings, section "DBGRIDS").
void SaveGridLayout(const QString& grid, const QList<GridColumnLayout>& shown);
// Reads what is stored for the given fields (the grid's own columns).
StoredGridLayout ReadGridLayout(const QString& grid, const QStringList& fields);

// The designed columns arranged by a stored layout. Only version 2 applies. A column takes
// its stored place and width only when both keys exist, the width is positive and the
// place lies within the saved column count; every other column (one added since the
// layout was saved, for example) keeps its design place and width, and the stored columns
// fill the remaining places in the order of their stored positions.
QList<GridColumnLayout> ArrangeColumns(const QList<GridColumnLayout>& designed, const StoredGridLayout& stored);

// ReadGridLayout + ArrangeColumns.
QList<GridColumnLayout> LoadGridLayout(const QString& grid, const QList<GridColumnLayout>& designed);

// The setting "LoadDBGridValues": lists restore their layouts only when it is on.
bool GridLayoutsEnabled();

}  // namespace bedrivo::shell
