#pragma once
// Lines and stock from a handheld bar-code terminal's file (by default "FORM.DAT"): one
// record a line, "<code><separator><quantity>", anything after a second separator ignored.
// Codes that match no product go to "FORM_ERROR.DAT" in the same folder as
// "<code>,<quantity>", and with a reason into the error list the dialog shows.
#include "registers/sales/line_query.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales {

// Settings of section "STANDARD" ("Oppsett Håndterminal").
struct TerminalSettings {
  QString folder;          // "ProductTerminalFilePath", ends in "/" (stored with "\")
  QString fileName;        // "ProductTerminalFilename", default "FORM.DAT"
  QString separator;       // "TerminalFileSeperator": ",", ";", tab or " "; "," when empty
  QString lineFeed;        // "TerminalFileLineFeed": "CRLF", "CR" or "LF" (stored only)
  bool deleteOnDone = false;  // "TerminalFileDeleteOnDone"
  bool saveCopy = false;      // "TerminalFileSaveCopy"
  QString program;         // "TerminalFileProgram" (stored only)
  bool merge = false;      // "MergeTerminalData"
  QString model = QStringLiteral("Unitech HT630");

  QChar separatorChar() const;
  QString dataFile() const;   // folder + fileName
  QString errorFile() const;  // folder + "FORM_ERROR.DAT"
};
TerminalSettings ReadTerminalSettings();
void WriteTerminalSettings(const TerminalSettings& settings);
// Names of the separators in the setup dialog: "Komma", "Semikolon", "Tab", "Blank".
QStringList TerminalSeparatorNames();
QChar TerminalSeparatorOf(const QString& name);

// One record of the file. A line without the separator has hasSeparator false.
struct TerminalRecord {
  QString code;
  QString quantity;
  bool hasSeparator = false;
};
TerminalRecord SplitTerminalLine(const QString& line, QChar separator);

// "MergeTerminalData": the lines sorted by plain character comparison, and neighbours of
// the same code become one "<code><separator><sum>" (sum with at most three decimals, no
// trailing zeros). Lines without the separator are never merged, nor lines whose quantity
// is not a number.
QStringList MergeTerminalLines(const QStringList& lines, QChar separator);

// The three choices of "Data fra håndterminal:" (the third is preselected).
enum class TerminalMode { SetQuantity, Subtract, Add };
// Their texts for the document kind ("Bruk som ordreantall", ... "Legg til antall i faktura").
QStringList TerminalModeTexts(DocumentKind kind);
// ... and for the stock variant ("Bruk antall som lagerverdi", ...).
QStringList TerminalStockModeTexts();

struct TerminalImportResult {
  QString fileText;        // "Innhold i fil fra terminal" (after merging)
  QStringList errors;      // the error list
  QString errorFileText;   // what FORM_ERROR.DAT holds afterwards
  int imported = 0;        // lines made (or products changed)
  bool fileMissing = false;
  bool cancelled = false;  // SetQuantity answered "no"
};

// "Les inn" into the document of the current context (the line query's document): the
// first choice asks kDeleteLinesQuestion (default no; "no" imports nothing, "yes" deletes
// the document's lines, their stock given back). FORM_ERROR.DAT is loaded first and kept;
// a missing data file gives "Finner ikke filen <path>" and nothing else. Into an order the
// imported lines share the section mark "now". Each line: without separator "Feil i
// importfil fra håndterminal <path>"; empty code or quantity skipped; a quantity that is
// not a number into the error list (and the error file); the product found by code, else
// by EAN, else "Finner ikke varenummer eller EAN-nummer <code>, <quantity> ENH" and
// "<code>,<quantity>" into the error file; found: a new line with the quantity (negated for
// Subtract). The lines are written together in one transaction. Then the data file is
// deleted when so set, and the error file written. False only on a failure (reported).
bool ImportTerminalFile(db::DatabaseModule& dm, DocumentKind kind, TerminalMode mode,
                        const TerminalSettings& settings, TerminalImportResult* result);
inline constexpr const char* kDeleteLinesQuestion = "Slette eksisterende ordrelinjer?";

// The stock variant ("Oppdater lager fra håndterminal"): the product found by the full
// code, then the code without its last character, then the EAN; instock set (first
// choice), reduced (lastsale now) or raised (lastorder now) by relative updates; all in one
// transaction. Empty code or quantity: "FEIL I LINJE: <line>".
bool ImportTerminalStock(db::DatabaseModule& dm, TerminalMode mode, const TerminalSettings& settings,
                         TerminalImportResult* result);

// "Kjør feillisten på nytt": FORM_ERROR.DAT is renamed to the data file and read again
// (ImportTerminalFile). When the rename fails (the data file still exists, or no error
// file) the message kRerunFailed (caption "FEIL") shows and nothing is imported.
bool RerunTerminalErrors(db::DatabaseModule& dm, DocumentKind kind, TerminalMode mode,
                         const TerminalSettings& settings, TerminalImportResult* result);
inline constexpr const char* kRerunFailed =
    "Kan ikke gi feillisten navnet til datafilen. Finnes datafilen fortsatt?";

// "Lagre filen": the (edited) file text back to the data file. False when not written.
bool SaveTerminalFile(const TerminalSettings& settings, const QString& fileText);
// On closing with "TerminalFileSaveCopy": the text as "<folder><yyyymmddhhnnss>_<file name>".
bool SaveTerminalCopy(const TerminalSettings& settings, const QString& fileText);

}  // namespace bedrivo::sales
