#pragma once
// Supplier files and bulk prices: the fixed-column price list ("Importer prisliste") and
// discount list ("Importer rabattliste"), and the price update ("Prisoppdatering"). Every
// value reaches SQL as a literal of db/sql_literals.h; each file runs in one transaction.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::products {

// A field of a fixed-column line: 1-based position and length as typed on the screen.
struct FieldPos {
  int pos = 0;
  int length = 0;
};
// The characters from the position for the length (fewer or none on a short line), with
// trailing blanks removed. A position below 1 or a length below 1 gives "".
QString CutField(const QString& line, FieldPos field);

struct PriceListLayout {
  FieldPos code{5, 7}, text{19, 52}, price{74, 9}, unit{71, 3}, group{83, 5};
};
// "standard" (the default positions) or five "pos:length" pairs in the order code, text,
// price, unit, group ("5:7,19:52,74:9,71:3,83:5"). False with *error naming the text.
bool PriceListLayoutFromText(const QString& text, PriceListLayout* layout, QString* error);
QString PriceListLayoutText(const PriceListLayout& layout);

// One decoded price-list line. `error` is set for a price that is not a decimal number
// (the line is skipped); an empty or letters-only price reads as 0.
struct PriceLine {
  QString code, text, unit, group;
  double price = 0;
  QString error;
};
// Repairs DOS letters when asked, puts the acute accent (U+00B4) for every "'" and cuts the
// five fields of the line as it is (not trimmed first).
PriceLine DecodePriceLine(const QString& line, const PriceListLayout& layout, bool fixDosLetters);

// "Importvalg:".
enum class ImportChoice { UpdateExisting, UpdateAndAdd, ImportAll };
QStringList ImportChoiceTexts();
// "update", "add" or "all" (the command line's --mode); false for anything else.
bool ImportChoiceFromName(const QString& name, ImportChoice* choice);

// The statement for a batch of lines (codes unique within it) into table T:
// UpdateExisting and UpdateAndAdd an INSERT ... ON DUPLICATE KEY UPDATE of the cost (and
// the text only with updateText); ImportAll a plain INSERT. The caller passes only the
// lines that exist for UpdateExisting and only the new ones for ImportAll. New rows get
// the supplier and the current user and group as owners.
QString PriceListStatement(ImportChoice choice, const QString& table, const QList<PriceLine>& lines, int vendor,
                           bool updateText);

struct PriceImportOptions {
  QString table = QStringLiteral("product");
  PriceListLayout layout;
  ImportChoice choice = ImportChoice::UpdateExisting;
  int vendor = 0;           // must be a company's id
  bool updateText = false;  // "Oppdater tekst ved oppdatering av pris"
  bool fixDosLetters = false;
  bool dryRun = false;      // "Test": reads and counts, writes nothing
};

struct ImportSummary {
  int read = 0, inserted = 0, updated = 0, skipped = 0;
  QStringList reasons;  // "linje 7: ..." for each skipped line (also in the log)
  bool cancelled = false;
  QString error;        // why nothing was written
  QString text() const; // "Lest: 10, nye: 4, oppdatert: 5, hoppet over: 1"
};

// Progress: lines done of the total. Returning false cancels (all is rolled back).
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

// The file is read as UTF-8 when valid, else Windows-1252. False when nothing was written:
// a bad table, supplier or file, a failure (rolled back), a cancel. With verbose logging
// each statement is logged.
bool ImportPriceList(db::Connection& c, const QString& file, const PriceImportOptions& options, ImportSummary* summary,
                     const ImportProgress& progress = {});

// The first line of the file, decoded as the import would (the screen's preview). False
// with *error when the file cannot be read.
bool PreviewPriceList(const QString& file, const PriceListLayout& layout, bool fixDosLetters, PriceLine* line,
                      QString* error);

struct DiscountLayout {
  FieldPos code{7, 8}, discount{15, 5}, type{21, 1}, group{7, 8};
};
// "standard" or four "pos:length" pairs: code, discount, type, group.
bool DiscountLayoutFromText(const QString& text, DiscountLayout* layout, QString* error);

struct DiscountLine {
  QString code, group;
  bool groupDiscount = false;  // type "G"
  double discount = 0;
  QString error;
};
// Every "," becomes "." first; type "G" is a group discount, any other a product discount.
DiscountLine DecodeDiscountLine(const QString& line, const DiscountLayout& layout);

// The discount list into table T, one transaction, then RecalculateAllProducts. pauseMs
// waits after each statement ("Oppdater database med 2 sekunds intervall"), calling the
// progress meanwhile. `updated` counts the products changed.
bool ImportDiscounts(db::DatabaseModule& dm, const QString& file, const DiscountLayout& layout, int pauseMs,
                     ImportSummary* summary, const ImportProgress& progress = {});

// "Prisoppdatering": each value is set when its box is ticked (typed text, read strictly).
struct PriceUpdate {
  bool adjustCost = false, setDiscount = false, setDirectCost = false, setFreight = false, setAddPercent = false,
       setAddSum = false, setVatCode = false;
  QString costPercent, discount, directCost, freight, addPercent, addSum, vatCode;
  bool byGroup = false;  // "Gjelder varegruppe"
  QString group;
  bool byVendor = false;  // "Gjelder leverandør"
  int vendor = 0;         // picked explicitly
};
// The statement for table T; false with *error when no box is ticked (nothing is sent),
// a value is not a number, the VAT code is not 0-4 or the supplier is not picked.
bool BuildPriceUpdate(const PriceUpdate& update, const QString& table, QString* sql, QString* error);
inline constexpr const char* kNothingToUpdate = "Ingen prisfelt er valgt, ingenting er oppdatert";
// Builds, logs "PRISJUSTERING: " + statement and runs it on the product table in use, then
// re-reads the table (also when nothing was sent). *changed: the products changed.
bool RunPriceUpdate(db::DatabaseModule& dm, const PriceUpdate& update, QString* error, qint64* changed = nullptr);

}  // namespace bedrivo::products
