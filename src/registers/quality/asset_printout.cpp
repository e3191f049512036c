/*
 * Turns the equipment dataset into plain text rows and paints them as a four-column printed list.
 * AssetPrintRows copies four text fields from each dataset row. PrepareAssetListPrintout stores a
 * copy of those rows in a lambda on the shared print engine, and that lambda calls PrintAssetList
 * to paint the page header, the column heads and the rows page by page.
 */
#include "registers/quality/asset_printout.h"

#include "db/dataset.h"
#include "print/engine.h"

namespace bedrivo::quality {

using namespace Qt::StringLiterals;

namespace {

struct Column {
  int col;    // millimetres from the origin
  int width;  // room before the next column
};
// Each width is the gap to the next column's start minus one millimetre. For example, kName starts
// at 35 with width 64 and ends at 99, just before kModel at 100, so text fitted to a width never
// runs into the next column.
constexpr Column kNumber{1, 33}, kName{35, 64}, kModel{100, 59}, kSerial{160, 40};

void Heads() {
  print::SetFontStyle(true, false, true);
  print::Text(kNumber.col, u"Nr."_s);
  print::Text(kName.col, u"Navn"_s);
  print::Text(kModel.col, u"Modell"_s);
  print::Text(kSerial.col, u"Serienummer"_s);
  print::SetFontStyle(false, false, false);
  print::NewLine(1);
}

}  // namespace

QList<AssetPrintRow> AssetPrintRows(db::Dataset& assets) {
  QList<AssetPrintRow> rows;
  // A closed dataset gives an empty list, which prints only the page header and the column heads.
  if (!assets.isOpen()) return rows;
  for (int i = 0; i < assets.rowCount(); ++i)
    rows.append({assets.valueAt(i, u"assetnumber"_s).toString(), assets.valueAt(i, u"assetname"_s).toString(),
                 assets.valueAt(i, u"model"_s).toString(), assets.valueAt(i, u"serial"_s).toString()});
  return rows;
}

void PrintAssetList(const QList<AssetPrintRow>& rows) {
  print::PageHeader(u"Utstyrsliste"_s, false);
  Heads();
  int onPage = 0;
  for (const AssetPrintRow& r : rows) {
    print::Text(kNumber.col, print::FitText(r.number, kNumber.width));
    print::Text(kName.col, print::FitText(r.name, kName.width));
    print::Text(kModel.col, print::FitText(r.model, kModel.width));
    print::Text(kSerial.col, print::FitText(r.serial, kSerial.width));
    print::NewLine(1);
    ++onPage;
    // The page-full test comes after onPage is counted, so a page break resets onPage to 0. The
    // modulo test below then also adds the 0.75 line under the heads of the new page.
    if (print::PageFull(2)) {
      print::NewPage();
      Heads();
      onPage = 0;
    }
    // A little air after every fifth row, and after the heads of a later page.
    if (onPage % 5 == 0) print::NewLine(0.75);
  }
}

void PrepareAssetListPrintout(const QList<AssetPrintRow>& rows) {
  print::Engine().PrintTitle = u"Utstyrsliste"_s;
  print::Engine().ReportProc = [rows] { PrintAssetList(rows); };
}

}  // namespace bedrivo::quality
