#pragma once
// "Utstyrsliste": the equipment list as printed, the rows in the list's order.
#include <QList>
#include <QString>

namespace bedrivo::db {
class Dataset;
}

namespace bedrivo::quality {

struct AssetPrintRow {
  QString number, name, model, serial;
};

// The rows of the equipment table in its current filter and order (the cursor stays).
QList<AssetPrintRow> AssetPrintRows(db::Dataset& assets);

// The paint procedure: the page header "Utstyrsliste", the bold underlined column heads
// "Nr.", "Navn", "Modell", "Serienummer", one line per row. When two more lines do not fit
// a new page starts with the heads again; an extra 0.75 line follows every fifth row of a
// page and the heads of every later page.
void PrintAssetList(const QList<AssetPrintRow>& rows);

// Sets the engine's job title and paint procedure to the list (then PrintNow or a surface).
void PrepareAssetListPrintout(const QList<AssetPrintRow>& rows);

}  // namespace bedrivo::quality
