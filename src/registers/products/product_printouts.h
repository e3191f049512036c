#pragma once
// The product register's printouts: the product lists ("PRISLISTE", "KOSTPRISER",
// "LAGERLISTE", "LAGERVERDI" and the barcode list), the product label with its EAN-128
// symbol, and the withdrawal list of line items ("VAREUTTAK").
//
// The lists read their rows once from the product table in use under the list's filter and
// order; the shared table is neither moved nor re-filtered. Numbers are formatted
// "#,##0.00" in the locale given (the workstation's, QLocale()).
#include "print/register_lists.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <functional>

namespace bedrivo::db {
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::products {

struct ProductPrintRow {
  qint64 id = 0;
  QString code, text, internalText, piece, group, ean;
  double price = 0, priceInclVat = 0, realCost = 0, inStock = 0, value = 0;
};

// The rows of a product table (its name) under the source's filter and order.
bool ReadProductPrintRows(const print::ListSource& source, const QString& table, QList<ProductPrintRow>* rows,
                          QString* error);

// "Utskrift av:" 1 to 5.
enum class ProductListMode { PriceList = 1, CostPrices = 2, StockList = 3, StockValue = 4, Barcodes = 5 };
// The dialog's entry texts ("Prisliste (utpriser)" ...), the job titles.
QString ProductListModeText(ProductListMode mode);

struct ProductListOptions {
  ProductListMode mode = ProductListMode::PriceList;
  bool barcode = false;     // "Ta med strekkode"
  bool barcodeEan = false;  // "Ta med EAN-nummer"
  bool doubleFeed = false;  // "Dobbel linjeavstand"
  bool separator = false;   // "Streklinje mellom varer"
  QDate today = QDate::currentDate();
  QLocale locale;
};
// The dialog's settings ("ProductPrintMode" ...), and back.
ProductListOptions ReadProductListOptions();
void WriteProductListOptions(const ProductListOptions& options, bool fromStart);

// "#,##0.00" in the locale.
QString ProductListNumber(double value, const QLocale& locale);

// Sets the job title (the mode's text) and the paint procedure.
void PrepareProductListPrintout(const ProductListOptions& options, QList<ProductPrintRow> rows);

// ---- labels

struct LabelOptions {
  bool barcode = true, ean = true, code = true, text = true, extraText = false, group = true, price = false;
  int marginLeft = 4, marginTop = 2, posLeft = 4, posTop = 2, posRight = 2;
  int barcodeHeight = 10, barcodeWidth = 0, fontSize = 10;
};
// The "Etikett" dialog's settings (unreadable numbers count as 0), and back.
LabelOptions ReadLabelOptions();
void WriteLabelOptions(const LabelOptions& options);

// The label of one product ("ProduktEtikett").
void PrepareLabelPrintout(const LabelOptions& options, const ProductPrintRow& product);

// Prints count labels of each product, one print job per label, through printOne (PrintNow
// or the PDF printer; false stops the run). LabelMode and "Skriver_VisDialog" = 1 hold for
// the run and are put back on every way out. Returns the labels printed.
int PrintLabels(const LabelOptions& options, const QList<ProductPrintRow>& products, int count,
                const std::function<bool()>& printOne);

// ---- withdrawal list

struct WithdrawalRow {
  QString piece, date, volume, code, text, internalText;
};
// The lines of the line query as they stand, with the internal texts of their products.
bool ReadWithdrawalRows(db::DatabaseModule& dm, QList<WithdrawalRow>* rows, QString* error);
// projectNumber/systemNumber: the lines' project and subproject, empty outside those contexts.
void PrepareWithdrawalPrintout(const QString& title, const QString& projectNumber, const QString& systemNumber,
                               QList<WithdrawalRow> rows);

// The EAN-128 symbol of a text at column col, dy millimetres from the current line: bars
// heightMm high, each module widthValue / 50 mm wide (narrower when the symbol would be
// wider than maxWidthMm, 0 = no limit), the encoded text under the bars when asked. False
// when the text cannot be encoded (nothing drawn).
bool DrawEan128(int col, int dy, const QString& text, int heightMm, int widthValue, bool withText, int maxWidthMm = 0);

}  // namespace bedrivo::products
