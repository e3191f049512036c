/*
 * Prints the product lists (price, cost, stock, stock value and barcodes), product labels and the
 * withdrawal list, and draws EAN-128 barcodes for them. Each Prepare function sets the print
 * engine's title and stores a ReportProc closure that holds the options and rows by value, so the
 * drawing happens later, when the engine runs it. Rows are read beforehand by ReadProductPrintRows
 * or ReadWithdrawalRows. Layout moves the engine's column origin and line cursor in millimetres.
 * The options persist under print::Settings keys that the Read and Write functions use in matching
 * pairs.
 */
#include "registers/products/product_printouts.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "db/dataset.h"
#include "db/sql_literals.h"
#include "foundation/number_text.h"
#include "print/document_printout.h"
#include "print/engine.h"
#include "print/list_progress.h"
#include "print/number_text.h"
#include "print/print_settings.h"
#include "registers/ledger/vat_rates.h"
#include "registers/products/ean_barcode.h"

#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace bedrivo::products {

using namespace Qt::StringLiterals;
using print::Settings;

namespace {

// The body font is read from the Skriver_Font setting on every call, so the heads and body of one
// run use the same font.
QString bodyFont() { return Settings().ReadString(u"Skriver_Font"_s); }

// Bars of list rows: high enough to scan, narrow enough for the row.
constexpr int kListBarHeight = 8, kListBarWidth = 10;

// Gives an empty title for a value outside the enum.
const char* HeaderTitle(ProductListMode mode) {
  switch (mode) {
    case ProductListMode::PriceList: return "PRISLISTE";
    case ProductListMode::CostPrices: return "KOSTPRISER";
    case ProductListMode::StockList: return "LAGERLISTE";
    case ProductListMode::StockValue: return "LAGERVERDI";
    case ProductListMode::Barcodes: return "STREKKODE";
  }
  return "";
}

// Runs on the first page and again after each page break. The column positions must match the row
// output in PrintProductList: right-aligned 45 holds the mode's value, and StockValue (the default
// branch) uses 85, 65 and 45. Barcodes never reaches this, because PrepareProductListPrintout
// sends that mode to PrintBarcodeList.
void ListHeads(const ProductListOptions& o) {
  print::PageHeader(QString::fromLatin1(HeaderTitle(o.mode)), true);
  print::SetFont(bodyFont(), 8);
  print::SetTextColour(Qt::black);
  print::SetBold(true);
  print::TextFromRight(2, u"Utskrift dato: "_s + o.today.toString(u"dd.MM.yyyy"_s));
  print::SetBold(false);
  print::NewLine(2);
  print::FrameToPageBottom();
  print::ShadeLine();
  print::Text(2, u"Varenr"_s);
  print::Text(25, u"Varetekst"_s);
  switch (o.mode) {
    case ProductListMode::PriceList: print::TextFromRight(45, u"Utpris"_s); break;
    case ProductListMode::CostPrices: print::TextFromRight(45, u"Kostpris"_s); break;
    case ProductListMode::StockList: print::TextFromRight(45, u"Pålager"_s); break;
    default:
      print::TextFromRight(85, u"Kostpris"_s);
      print::TextFromRight(65, u"Pålager"_s);
      print::TextFromRight(45, u"Totalt"_s);
  }
  print::TextFromRight(35, u"Enh"_s);
  if (o.mode == ProductListMode::PriceList) print::TextFromRight(2, u"inkl.mva"_s);
  if (o.mode == ProductListMode::StockValue) print::TextFromRight(2, u"Gruppe"_s);
  if (o.mode == ProductListMode::CostPrices || o.mode == ProductListMode::StockList) print::TextFromRight(2, u"Kuranse"_s);
  print::SetFillColour(Qt::white);
  print::NewLine(2);
}

// Lines a product needs: its own, the barcode's and the double feed.
double ProductLines(const ProductListOptions& o) {
  // Starts from the product's own line plus the double feed. The barcode adds the same number of
  // lines that PrintProductList advances after drawing it, and one more line is reserved on top.
  // Example: barcode without EAN text and line height 4 gives ceil(8/4) = 2, so 1 + 2 + 1 = 4.
  // max(1, ...) avoids dividing by a zero line height.
  double lines = 1 + (o.doubleFeed ? 1 : 0);
  if (o.barcode) lines += std::ceil((kListBarHeight + (o.barcodeEan ? 4.0 : 0.0)) / std::max(1, print::Engine().LineHeight));
  return lines + 1;
}

void PrintProductList(const ProductListOptions& o, const QList<ProductPrintRow>& rows) {
  print::ListStarted();
  ListHeads(o);
  const auto num = [&o](double v) { return ProductListNumber(v, o.locale); };
  double total = 0;
  int count = 0;
  const int n = static_cast<int>(rows.size());
  print::ListProgress(0, n);
  for (int i = 0; i < n; ++i) {
    // Progress is reported every 500 rows. A false answer ends the printout there, without the
    // final progress call or the stock value total.
    if (i % 500 == 0 && i > 0 && !print::ListProgress(i, n)) return;
    // The first row needs no room check, because the heads were just printed.
    if (i > 0 && print::PageFull(ProductLines(o))) {
      print::NewPage();
      ListHeads(o);
    }
    const ProductPrintRow& r = rows[i];
    print::Text(2, print::FitText(r.code, 22));
    // The text column is narrower in StockValue to leave room for the three number columns.
    print::Text(25, print::FitText(r.text, o.mode == ProductListMode::StockValue ? 60 : 90));
    switch (o.mode) {
      case ProductListMode::PriceList: print::TextFromRight(45, num(r.price)); break;
      case ProductListMode::CostPrices: print::TextFromRight(45, num(r.realCost)); break;
      case ProductListMode::StockList: print::TextFromRight(45, num(r.inStock)); break;
      default:
        print::TextFromRight(85, num(r.realCost));
        print::TextFromRight(65, num(r.inStock));
        print::TextFromRight(45, num(r.inStock * r.realCost));
    }
    print::TextFromRight(35, r.piece);
    if (o.mode == ProductListMode::PriceList) print::TextFromRight(2, num(r.priceInclVat));
    if (o.mode == ProductListMode::StockValue) print::TextFromRight(2, r.group);
    if (o.mode == ProductListMode::CostPrices || o.mode == ProductListMode::StockList)
      print::TextFromRight(2, print::PlainNumber(r.value) + u"%"_s);
    print::NewLine(1);
    // Products without an EAN take no barcode lines, although ProductLines reserves them for every
    // product when barcodes are on.
    if (o.barcode && !r.ean.isEmpty()) {
      // A bar width value of 10 makes each module 10/50 = 0.2 mm in DrawEan128.
      DrawEan128(0, -1, r.ean, kListBarHeight, kListBarWidth, o.barcodeEan);
      print::NewLine(std::ceil((kListBarHeight + (o.barcodeEan ? 4.0 : 0.0)) / std::max(1, print::Engine().LineHeight)));
    }
    if (o.doubleFeed) print::NewLine(1);
    ++count;
    // The separator comes after every fourth printed product.
    if (o.separator && count % 4 == 0) print::DashedRule(2, 2);
    // The total is summed in every mode but printed only for StockValue: 3 in stock at 12.50 adds
    // 37.50.
    total += r.inStock * r.realCost;
  }
  print::ListProgress(n, n);
  if (o.mode != ProductListMode::StockValue) return;
  // The total needs three lines; if they do not fit, it goes on a new page under fresh heads.
  if (print::PageFull(3)) {
    print::NewPage();
    ListHeads(o);
  }
  print::NewLine(2);
  print::SetBold(true);
  print::Text(30, u"Total kostpris av totalt %1 vareslag:"_s.arg(count));
  print::TextFromRight(25, num(total));
  print::SetBold(false);
}

// Prints two products to a row, even indexes on the left and odd ones on the right. Each product
// takes four lines, so the right one first moves back up four lines to the top of its row.
void PrintBarcodeList(const ProductListOptions& o, const QList<ProductPrintRow>& rows) {
  print::ListStarted();
  print::SetColumnOrigin(0);
  print::SetLine(0);
  print::SetFont(bodyFont(), 8);
  print::SetTextColour(Qt::black);
  if (o.separator) print::DashedRule(0, 0);
  // Two columns over the printable width (half the sheet would put the right column's
  // group beyond the right margin).
  const print::PrintEngine& e = print::Engine();
  // Example: a printable width of 190 gives half 95. The left product's code then goes at 26 with
  // room min(38, 95 - 28) = 38, and its group at 66 with room 27. The right product's code goes at
  // 121.
  const int width = e.PageRightMm - e.OriginX;
  const int half = width / 2;
  const int n = static_cast<int>(rows.size());
  for (int i = 0; i < n; ++i) {
    if (i % 500 == 0 && i > 0 && !print::ListProgress(i, n)) return;
    const bool right = i % 2 == 1;
    // A new sheet only where a row of two begins.
    if (!right && i > 0 && print::PageFull(4)) print::NewPage();
    if (right) print::LineUp(4);
    const int a = right ? half : 0;
    const ProductPrintRow& r = rows[i];
    const int end = right ? width : half;  // where this product's room ends
    print::Text(a + 26, print::FitText(r.code, std::min(38, end - a - 28)));
    print::Text(a + 66, print::FitText(r.group, end - a - 68));
    // A maximum of 20 mm keeps a bar that starts at a + 5 clear of the code at a + 26.
    if (!r.ean.isEmpty()) DrawEan128(a + 5, -1, r.ean, kListBarHeight, kListBarWidth, o.barcodeEan, 20);
    print::SetTextColour(Qt::black);
    print::NewLine(1);
    print::Text(a + 26, print::FitText(r.text, end - a - 28));
    // Four lines a product either way, so the right one goes back up to its row.
    if (o.separator) {
      print::NewLine(2);
      print::DashedRule(0, 0);
    } else {
      print::NewLine(3);
    }
  }
}

}  // namespace

// The values v[0] to v[11] are taken by position, so the select list, the row's field order and
// these indexes must stay in step. priceInclVat adds VatRate as a percent: price 200 at rate 25
// gives 250.
bool ReadProductPrintRows(const print::ListSource& source, const QString& table, QList<ProductPrintRow>* rows,
                          QString* error) {
  db::Result r;
  if (!print::ReadListRows(source,
                           u"id, productcode, producttext, internaltext, piece, productgroup, EAN, price, vatcode, "
                           "real_cost, instock, value"_s,
                           db::SqlIdent(table), &r, error))
    return false;
  // Rows are cleared only after a successful read; on failure the list keeps its old contents.
  rows->clear();
  rows->reserve(r.rowCount());
  for (int i = 0; i < r.rowCount(); ++i) {
    const auto& v = r.row(i);
    const double price = v[7].toDouble();
    rows->append({v[0].toLongLong(), v[1].toString(), v[2].toString(), v[3].toString(), v[4].toString(), v[5].toString(),
                  v[6].toString(), price, price + price / 100 * ledger::VatRate(v[8]), v[9].toDouble(), v[10].toDouble(),
                  v[11].toDouble()});
  }
  return true;
}

QString ProductListModeText(ProductListMode mode) {
  switch (mode) {
    case ProductListMode::PriceList: return u"Prisliste (utpriser)"_s;
    case ProductListMode::CostPrices: return u"Kostpriser"_s;
    case ProductListMode::StockList: return u"Lagerliste"_s;
    case ProductListMode::StockValue: return u"Lagerverdi"_s;
    case ProductListMode::Barcodes: return u"Strekkodeliste"_s;
  }
  return {};
}

ProductListOptions ReadProductListOptions() {
  ProductListOptions o;
  // The stored mode defaults to 1 and is clamped to 1..5 before the cast, so a bad setting still
  // gives a valid mode.
  o.mode = static_cast<ProductListMode>(std::clamp(Settings().ReadInteger(u"ProductPrintMode"_s, 1), 1, 5));
  o.barcode = Settings().ReadBool(u"ProductPrintBarCode"_s);
  // The EAN text counts only while barcodes are on.
  o.barcodeEan = o.barcode && Settings().ReadBool(u"ProductPrintBarCodeEAN"_s);
  o.doubleFeed = Settings().ReadBool(u"ProductPrintDoubleFeed"_s);
  o.separator = Settings().ReadBool(u"ProductPrintSeperatorLine"_s);
  return o;
}

void WriteProductListOptions(const ProductListOptions& o, bool fromStart) {
  Settings().WriteInteger(u"ProductPrintMode"_s, static_cast<int>(o.mode));
  Settings().WriteBool(u"ProductPrintBarCode"_s, o.barcode);
  Settings().WriteBool(u"ProductPrintBarCodeEAN"_s, o.barcodeEan);
  Settings().WriteBool(u"ProductPrintDoubleFeed"_s, o.doubleFeed);
  Settings().WriteBool(u"ProductPrintFromStart"_s, fromStart);
  Settings().WriteBool(u"ProductPrintSeperatorLine"_s, o.separator);
}

QString ProductListNumber(double value, const QLocale& locale) {
  QLocale l = locale;
  // Group separators are forced on whatever the locale's options say: 1234.5 in the C locale gives
  // "1,234.50".
  l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
  return l.toString(value, 'f', 2);
}

void PrepareProductListPrintout(const ProductListOptions& options, QList<ProductPrintRow> rows) {
  print::Engine().PrintTitle = ProductListModeText(options.mode);
  // The rows are moved into the closure. Barcodes mode takes the two-column layout; every other
  // mode takes the tabular list.
  print::Engine().ReportProc = [options, rows = std::move(rows)] {
    if (options.mode == ProductListMode::Barcodes)
      PrintBarcodeList(options, rows);
    else
      PrintProductList(options, rows);
  };
}

// ---------------------------------------------------------------- labels

LabelOptions ReadLabelOptions() {
  LabelOptions o;
  const auto flag = [](const char* key, bool def) { return Settings().ReadBool(QString::fromLatin1(key), def); };
  // A stored empty string fails toInt and gives 0. For the barcode height and width, 0 means
  // automatic sizing in PrepareLabelPrintout.
  const auto number = [](const char* key, int def) {
    // Missing keys take the default; unreadable numbers count as 0.
    const QString text = Settings().ReadString(QString::fromLatin1(key));
    if (text.isNull()) return def;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
  };
  o.barcode = flag("ProductLabelPrintBarcode", true);
  o.ean = flag("ProductLabelPrintBarcodeEAN", true);
  o.code = flag("ProductLabelPrintProductCode", true);
  o.text = flag("ProductLabelPrintProductText", true);
  o.extraText = flag("ProductLabelPrintExtraText", false);
  o.group = flag("ProductLabelPrintProductGroup", true);
  o.price = flag("ProductLabelPrintPrice", false);
  o.marginLeft = number("ProductLabelMarginLeft", 4);
  o.marginTop = number("ProductLabelMarginTop", 2);
  o.posLeft = number("ProductLabelPosLeft", 4);
  o.posTop = number("ProductLabelPosTop", 2);
  o.posRight = number("ProductLabelPosRight", 2);
  o.barcodeHeight = number("ProductLabelBarcodeHeight", 10);
  o.barcodeWidth = number("ProductLabelBarcodeWidth", 0);
  o.fontSize = number("LabelPrintFont", 10);
  return o;
}

void WriteLabelOptions(const LabelOptions& o) {
  Settings().WriteBool(u"ProductLabelPrintBarcode"_s, o.barcode);
  Settings().WriteBool(u"ProductLabelPrintBarcodeEAN"_s, o.ean);
  Settings().WriteBool(u"ProductLabelPrintProductCode"_s, o.code);
  Settings().WriteBool(u"ProductLabelPrintProductText"_s, o.text);
  Settings().WriteBool(u"ProductLabelPrintExtraText"_s, o.extraText);
  Settings().WriteBool(u"ProductLabelPrintProductGroup"_s, o.group);
  Settings().WriteBool(u"ProductLabelPrintPrice"_s, o.price);
  Settings().WriteInteger(u"ProductLabelMarginLeft"_s, o.marginLeft);
  Settings().WriteInteger(u"ProductLabelMarginTop"_s, o.marginTop);
  Settings().WriteInteger(u"ProductLabelPosLeft"_s, o.posLeft);
  Settings().WriteInteger(u"ProductLabelPosTop"_s, o.posTop);
  Settings().WriteInteger(u"ProductLabelPosRight"_s, o.posRight);
  Settings().WriteInteger(u"ProductLabelBarcodeHeight"_s, o.barcodeHeight);
  Settings().WriteInteger(u"ProductLabelBarcodeWidth"_s, o.barcodeWidth);
  Settings().WriteInteger(u"LabelPrintFont"_s, o.fontSize);
}

// Positions are in millimetres from the page margins. The barcode goes at marginLeft/marginTop,
// the code, group and price block is shifted further by posLeft/posTop, and the text lines go back
// to marginLeft.
void PrepareLabelPrintout(const LabelOptions& o, const ProductPrintRow& p) {
  print::Engine().PrintTitle = u"ProduktEtikett"_s;
  print::Engine().ReportProc = [o, p] {
    print::PrintEngine& e = print::Engine();
    if (o.fontSize > 0) print::SetFontSize(o.fontSize);
    print::SetTextColour(Qt::black);
    // Height 0: three text lines.
    const int height = o.barcodeHeight > 0 ? o.barcodeHeight : 3 * std::max(1, e.LineHeight);
    const int width = o.barcodeWidth > 0 ? o.barcodeWidth : 24;
    // The pixel margins are converted to whole millimetres, dropping any fraction.
    const int left = static_cast<int>(e.MarginLeftPx / e.PixelsPerMm);
    const int top = static_cast<int>(e.MarginTopPx / e.PixelsPerMm);
    if (o.barcode && !p.ean.isEmpty()) {
      e.OriginX = left + o.marginLeft;
      e.LineY = top + o.marginTop;
      DrawEan128(0, 0, p.ean, height, width, o.ean);
    }
    e.LineY = top + o.marginTop + o.posTop;
    e.OriginX = left + o.marginLeft + o.posLeft;
    if (o.code) print::Text(0, p.code);
    // The line feed happens even without the code, so the group line keeps its place.
    print::NewLine(1.2);
    if (o.group) print::Text(0, u"Varegruppe: "_s + p.group);
    print::NewLine(2);
    if (o.price) {
      print::Text(0, u"Pris:"_s + FormatThousands(12, 2, p.price));
      print::NewLine(2);
    }
    e.OriginX = left + o.marginLeft;
    if (o.text) print::Text(0, p.text);
    if (o.extraText) {
      print::NewLine(1);
      print::Text(0, p.internalText);
    }
  };
}

// Prints count copies of each product, one printOne call per label, and stops at the first false.
// It returns the number of labels printed; a count of 0 or less prints nothing. During the run the
// dialog setting is forced to 1 and label mode is on. Afterwards the dialog setting goes back to
// its old text, or to "0" if it had none.
int PrintLabels(const LabelOptions& options, const QList<ProductPrintRow>& products, int count,
                const std::function<bool()>& printOne) {
  print::PrintEngine& e = print::Engine();
  const QString showDialog = Settings().ReadString(u"Skriver_VisDialog"_s);
  const bool labelMode = e.LabelMode;
  // Put back however the run ends: done, stopped, or an exception from a printer.
  const auto restore = qScopeGuard([&] {
    if (showDialog.isNull())
      Settings().WriteString(u"Skriver_VisDialog"_s, u"0"_s);
    else
      Settings().WriteString(u"Skriver_VisDialog"_s, showDialog);
    e.LabelMode = labelMode;
  });
  e.LabelMode = true;
  Settings().WriteInteger(u"Skriver_VisDialog"_s, 1);
  int printed = 0;
  for (const ProductPrintRow& p : products) {
    for (int i = 0; i < count; ++i) {
      PrepareLabelPrintout(options, p);
      // Set again for every label, since each label is a separate printout.
      e.LandscapeOnce = true;
      if (!printOne()) return printed;
      ++printed;
    }
  }
  return printed;
}

// ---------------------------------------------------------------- withdrawal list

bool ReadWithdrawalRows(db::DatabaseModule& dm, QList<WithdrawalRow>* rows, QString* error) {
  // A closed items query gives no rows and success. The internal texts are fetched in one IN query
  // over the distinct quoted codes. Rows without a code, or whose code is not found, get an empty
  // internal text. If the query fails, the row list stays empty.
  db::Dataset& q = dm.ItemsQuery();
  rows->clear();
  if (!q.isOpen()) return true;
  QStringList codes;
  for (int i = 0; i < q.rowCount(); ++i) {
    const QString code = q.valueAt(i, u"productcode"_s).toString();
    if (!code.isEmpty()) codes << db::SqlText(code);
  }
  QHash<QString, QString> internal;
  if (!codes.isEmpty()) {
    codes.removeDuplicates();
    db::Result r;
    if (!dm.connection().query(u"SELECT productcode, internaltext FROM product WHERE productcode IN ("_s +
                                   codes.join(u","_s) + u")"_s,
                               r)) {
      if (error) *error = dm.connection().lastError();
      return false;
    }
    for (int i = 0; i < r.rowCount(); ++i) internal.insert(r.value(i, 0).toString(), r.value(i, 1).toString());
  }
  for (int i = 0; i < q.rowCount(); ++i) {
    // A value that reads as a valid date-time is printed as dd.MM.yyyy; anything else is printed
    // as its own text.
    const QVariant date = q.valueAt(i, u"date"_s);
    const QString code = q.valueAt(i, u"productcode"_s).toString();
    rows->append({q.valueAt(i, u"piece"_s).toString(),
                  date.toDateTime().isValid() ? date.toDateTime().toString(u"dd.MM.yyyy"_s) : date.toString(),
                  print::PlainNumber(q.valueAt(i, u"volume"_s).toDouble()), code, q.valueAt(i, u"producttext"_s).toString(),
                  internal.value(code)});
  }
  return true;
}

void PrepareWithdrawalPrintout(const QString& title, const QString& projectNumber, const QString& systemNumber,
                               QList<WithdrawalRow> rows) {
  print::Engine().PrintTitle = title;
  print::Engine().ReportProc = [=, rows = std::move(rows)] {
    print::PageHeader(u"VAREUTTAK"_s, true);
    print::Engine().AutoNewLine = true;
    print::SetBold(true);
    if (!projectNumber.isEmpty()) print::ListLine(u"Prosjekt "_s + projectNumber);
    if (!systemNumber.isEmpty()) print::ListLine(u"System "_s + systemNumber);
    print::SetBold(false);
    print::NewLine(1);
    for (int i = 0; i < rows.size(); ++i) {
      const WithdrawalRow& r = rows[i];
      // A row needs at most two lines; the page breaks when fewer than three remain, and the
      // heading is repeated.
      if (i > 0 && print::PageFull(3)) {
        print::NewPage();
        print::PageHeader(u"VAREUTTAK"_s, true);
      }
      print::TextFromRight(2, r.piece);
      print::Text(2, r.date);
      print::TextFromRight(15, r.volume);
      print::Text(22, print::FitText(r.code, 22));
      print::Text(45, print::FitText(r.text, 100));
      print::NewLine(1);
      if (!r.internalText.isEmpty()) {
        print::Text(37, print::FitText(r.internalText, 110));
        print::NewLine(1);
      }
    }
    print::NewLine(2);
    // The order printout's one-shot choices do not outlive a withdrawal list.
    print::PrintOptions().OwnSort = false;
    print::PrintOptions().ShowDetails = false;
  };
}

// Returns false if the text cannot be encoded. A module is widthValue/50 mm wide. maxWidthMm
// shrinks it so the whole symbol fits: 100 modules in 20 mm allows at most 0.2 mm each. Without a
// canvas nothing is drawn, but the result is still true.
bool DrawEan128(int col, int dy, const QString& text, int heightMm, int widthValue, bool withText, int maxWidthMm) {
  const Ean128Symbol symbol = EncodeEan128(text);
  if (!symbol.ok || symbol.modules.empty()) return false;
  print::PrintEngine& e = print::Engine();
  double module = widthValue / 50.0 * e.PixelsPerMm;  // pixels per module
  if (maxWidthMm > 0) module = std::min(module, maxWidthMm * e.PixelsPerMm / symbol.modules.size());
  // col and dy are millimetre offsets from the engine's column origin and current line.
  const int x0 = print::MmToPx(e.OriginX + col), y0 = print::MmToPx(e.LineY + dy);
  const int h = print::MmToPx(heightMm);
  if (e.Canvas) {
    const int n = static_cast<int>(symbol.modules.size());
    for (int i = 0; i < n;) {
      if (!symbol.modules[i]) {
        ++i;
        continue;
      }
      // Each run of dark modules is drawn as one rectangle. Its edges are rounded from the module
      // positions, so rounding errors do not add up across the symbol.
      int j = i;
      while (j < n && symbol.modules[j]) ++j;
      const int left = x0 + static_cast<int>(std::lround(i * module));
      // QRect built from two points includes both corners, so ending one pixel before the next
      // module keeps the bar exactly j - i modules wide.
      const int right = x0 + static_cast<int>(std::lround(j * module)) - 1;
      e.Canvas->DrawRect(QRect(QPoint(left, y0), QPoint(right, y0 + h)), Qt::black, 1, Qt::black);
      i = j;
    }
    if (withText) {
      const double widthPx = symbol.modules.size() * module;
      // Centres the human-readable text under the bars: half of (bar width minus text width),
      // converted to millimetres, placed heightMm below the bars' top.
      const int textCol = col + static_cast<int>((widthPx - print::TextWidthPx(symbol.text)) / 2 / e.PixelsPerMm);
      print::TextAt(textCol, dy + heightMm, symbol.text);
    }
  }
  return true;
}

}  // namespace bedrivo::products
