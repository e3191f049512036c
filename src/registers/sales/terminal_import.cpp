/*
 * Reads the records a hand terminal leaves in a text file, each a code and a quantity split by the
 * set separator. It either adds them as product lines to the current document or books them into
 * the products' instock. The settings live in the standard section: ReadTerminalSettings reads
 * them and WriteTerminalSettings writes them back. An import loads the old error file, optionally
 * merges duplicate codes in the data file, then parses and looks up the records. Last, finish
 * deletes the data file when so set and writes every failed record to the error file, which
 * RerunTerminalErrors can feed back in. A database failure returns before finish.
 */
#include "registers/sales/terminal_import.h"

#include "db/database_module.h"
#include "db/wait_cursor.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/date_text.h"
#include "foundation/encodings.h"
#include "foundation/input_checks.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/settings_store.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/line_clipboard.h"
#include "registers/sales/line_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace bedrivo::sales {

namespace {

// The error file sits in the terminal folder beside the data file. Its records are "code,quantity"
// lines.
const char* const kErrorFileName = "FORM_ERROR.DAT";

QString standard(const char* key) { return ReadSectionString(QString::fromLatin1(kStandardSection), QString::fromLatin1(key)); }
void setStandard(const char* key, const QString& value) {
  WriteSectionString(QString::fromLatin1(kStandardSection), QString::fromLatin1(key), value);
}
// The value is trimmed and lower-cased; only "1", "true" and "yes" count. A missing or empty
// setting gives false. WriteTerminalSettings writes "1" or "0", which this reads back.
bool flag(const char* key) {
  const QString v = standard(key).trimmed().toLower();
  return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes");
}

// A quantity as typed on the terminal: comma or point as decimal mark. Unlike the lenient
// ParseNumber, a text that is not a number is told apart from 0.
bool quantityOf(const QString& text, double* value) {
  QString t = text.trimmed();
  // Every comma becomes a point, and only the last point is kept as the decimal mark; earlier
  // points are dropped as thousands marks. For example, "1.234,5" becomes "1.234.5", then "1234" +
  // ".5", giving 1234.5; "2,5" gives 2.5.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  const int last = t.lastIndexOf(QLatin1Char('.'));
  if (last >= 0) t = t.left(last).remove(QLatin1Char('.')) + t.mid(last);
  // Digits, sign and point only: no exponent, "nan" or "inf", and nothing beyond what a
  // quantity can be.
  for (const QChar ch : std::as_const(t))
    if (!ch.isDigit() && ch != QLatin1Char('.') && ch != QLatin1Char('-') && ch != QLatin1Char('+')) return false;
  bool ok = false;
  *value = t.toDouble(&ok);
  // An empty text, a lone sign, several signs or a value larger in size than kMaxInputNumber all
  // give false.
  return ok && !t.isEmpty() && std::isfinite(*value) && std::fabs(*value) <= kMaxInputNumber;
}

bool readLines(const QString& path, QStringList* lines) {
  QByteArray data;
  QString why;
  // A file ReadFileLimited will not read is logged and reported as false; loadDataFile treats that
  // as a missing file.
  if (!ReadFileLimited(path, kMaxImportFile, &data, &why)) {
    WriteLog(QStringLiteral("FEIL: ") + why);
    return false;
  }
  QString text = DecodeText(data);
  // CRLF becomes LF before splitting. Each line is trimmed and blank ones are dropped, so no
  // caller sees an empty record.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (const QString& l : text.split(QLatin1Char('\n'))) {
    const QString t = l.trimmed();
    if (!t.isEmpty()) *lines << t;
  }
  return true;
}

bool writeText(const QString& path, const QString& text) {
  // The text is written as UTF-8. QSaveFile replaces the target only on commit, so a failed write
  // leaves the old file whole. The failure is only logged.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
    WriteLog(QStringLiteral("Kan ikke skrive ") + path);
    return false;
  }
  return true;
}

QString joinLines(const QStringList& lines) {
  QString out;
  // Every line, the last included, ends in CRLF; an empty list gives an empty text.
  for (const QString& l : lines) out += l + QStringLiteral("\r\n");
  return out;
}

// The file's records, merged when so set, written back; false when it is missing.
bool loadDataFile(const TerminalSettings& s, QStringList* lines, TerminalImportResult* result) {
  // A missing file sets fileMissing and names the path. The false return makes both imports return
  // true with nothing imported.
  if (!readLines(s.dataFile(), lines)) {
    result->fileMissing = true;
    result->errors << QStringLiteral("Finner ikke filen ") + s.dataFile();
    return false;
  }
  // With merge set, the merged records replace the data file on disk before anything is imported,
  // so the file stays merged even if the import then fails.
  if (s.merge) {
    *lines = MergeTerminalLines(*lines, s.separatorChar());
    writeText(s.dataFile(), joinLines(*lines));
  }
  result->fileText = joinLines(*lines);
  return true;
}

// The quantity goes into the error file as typed, not as parsed.
void notFound(TerminalImportResult* r, const QString& code, const QString& quantity) {
  r->errors << QStringLiteral("Finner ikke varenummer eller EAN-nummer %1, %2 ENH").arg(code, quantity);
  r->errorFileText += code + QLatin1Char(',') + quantity + QStringLiteral("\r\n");
}

void finish(const TerminalSettings& s, const TerminalImportResult& r) {
  // The data file is removed only with deleteOnDone. The error file is written every time. Because
  // errorFileText began with the old error file's content, earlier failures are kept and new ones
  // are appended.
  if (s.deleteOnDone) QFile::remove(s.dataFile());
  writeText(s.errorFile(), r.errorFileText);
}

void loadErrorFile(const TerminalSettings& s, TerminalImportResult* r) {
  QFile f(s.errorFile());
  // A missing error file leaves the text empty. Otherwise a final line break is added when absent,
  // so appended records start on their own line.
  if (!f.open(QIODevice::ReadOnly)) return;
  r->errorFileText = DecodeText(f.readAll());
  if (!r->errorFileText.isEmpty() && !r->errorFileText.endsWith(QLatin1Char('\n'))) r->errorFileText += QStringLiteral("\r\n");
}

}  // namespace

// Only the first character of the separator setting counts; an empty setting gives a comma.
QChar TerminalSettings::separatorChar() const { return separator.isEmpty() ? QLatin1Char(',') : separator.at(0); }
QString TerminalSettings::dataFile() const {
  // The folder is empty or ends in a slash (ReadTerminalSettings sees to that), so plain
  // concatenation builds the path. An empty folder makes the path relative to the working
  // directory.
  return folder + (fileName.isEmpty() ? QStringLiteral("FORM.DAT") : fileName);
}
QString TerminalSettings::errorFile() const { return folder + QString::fromLatin1(kErrorFileName); }

TerminalSettings ReadTerminalSettings() {
  TerminalSettings s;
  s.folder = standard("ProductTerminalFilePath");
  // Backslashes become slashes and a missing trailing slash is added.
  s.folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!s.folder.isEmpty() && !s.folder.endsWith(QLatin1Char('/'))) s.folder += QLatin1Char('/');
  s.fileName = standard("ProductTerminalFilename");
  if (s.fileName.isEmpty()) s.fileName = QStringLiteral("FORM.DAT");
  s.separator = standard("TerminalFileSeperator");
  if (s.separator.isEmpty()) s.separator = QStringLiteral(",");
  s.lineFeed = standard("TerminalFileLineFeed");
  s.deleteOnDone = flag("TerminalFileDeleteOnDone");
  s.saveCopy = flag("TerminalFileSaveCopy");
  s.program = standard("TerminalFileProgram");
  s.merge = flag("MergeTerminalData");
  return s;
}

void WriteTerminalSettings(const TerminalSettings& s) {
  QString folder = s.folder;
  // A trailing backslash is also accepted here; ReadTerminalSettings turns it into a slash when
  // the setting is read back.
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
    folder += QLatin1Char('/');
  setStandard("ProductTerminalFilePath", folder);
  setStandard("ProductTerminalFilename", s.fileName);
  setStandard("TerminalFileSeperator", s.separator.isEmpty() ? QStringLiteral(",") : s.separator);
  setStandard("TerminalFileLineFeed", s.lineFeed);
  setStandard("TerminalFileDeleteOnDone", s.deleteOnDone ? QStringLiteral("1") : QStringLiteral("0"));
  setStandard("TerminalFileSaveCopy", s.saveCopy ? QStringLiteral("1") : QStringLiteral("0"));
  setStandard("TerminalFileProgram", s.program);
  setStandard("MergeTerminalData", s.merge ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TerminalSeparatorNames() {
  return {QStringLiteral("Komma"), QStringLiteral("Semikolon"), QStringLiteral("Tab"), QStringLiteral("Blank")};
}

// Any name not listed, "Komma" included, gives a comma.
QChar TerminalSeparatorOf(const QString& name) {
  if (name == QLatin1String("Semikolon")) return QLatin1Char(';');
  if (name == QLatin1String("Tab")) return QLatin1Char('\t');
  if (name == QLatin1String("Blank")) return QLatin1Char(' ');
  return QLatin1Char(',');
}

TerminalRecord SplitTerminalLine(const QString& line, QChar separator) {
  TerminalRecord r;
  const QString t = line.trimmed();
  // With a comma separator, "1234,5,A" gives code "1234" and quantity "5", and the rest is
  // dropped. "1234" alone gives hasSeparator false with empty fields. A line starting with the
  // separator gives an empty code.
  const int at = t.indexOf(separator);
  if (at < 0) return r;
  r.hasSeparator = true;
  r.code = t.left(at);
  QString rest = t.mid(at + 1);
  const int lf = rest.indexOf(QLatin1Char('\n'));
  // Only the first line feed after the code becomes a comma. With the comma separator, the
  // quantity then ends there.
  if (lf >= 0) rest[lf] = QLatin1Char(',');
  const int next = rest.indexOf(separator);
  r.quantity = next < 0 ? rest : rest.left(next);
  return r;
}

QStringList MergeTerminalLines(const QStringList& lines, QChar separator) {
  QStringList out = lines;
  // Sorting whole lines in code-point order puts the records of one code side by side. Walking
  // backward lets removeAt drop out[i] without shifting lines still to visit, and a run folds into
  // its first line: "A,1","A,2","A,3" gives "A,5" at i=2, then "A,6". Records that fail to parse
  // or have an empty code stay as they are. A merged record keeps only the code and the sum.
  std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
  for (int i = static_cast<int>(out.size()) - 1; i >= 1; --i) {
    const TerminalRecord later = SplitTerminalLine(out[i], separator);
    const TerminalRecord before = SplitTerminalLine(out[i - 1], separator);
    double a = 0, b = 0;
    if (!later.hasSeparator || !before.hasSeparator || later.code.isEmpty() || later.code != before.code ||
        !quantityOf(later.quantity, &a) || !quantityOf(before.quantity, &b))
      continue;
    out[i - 1] = before.code + separator + FormatNumberTrim(0, 3, a + b);
    out.removeAt(i);
  }
  return out;
}

// Three texts per kind; any kind other than purchase order and invoice gets the order texts.
QStringList TerminalModeTexts(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::PurchaseOrder:
      return {QStringLiteral("Bruk som antall i bestilling"), QStringLiteral("Trekk antall i fra bestilling"),
              QStringLiteral("Legg til antall i bestilling")};
    case DocumentKind::Invoice:
      return {QStringLiteral("Bruk som antall i faktura"), QStringLiteral("Trekk antall i fra faktura"),
              QStringLiteral("Legg til antall i faktura")};
    default:
      return {QStringLiteral("Bruk som ordreantall"), QStringLiteral("Trekk antall i fra ordre (retur)"),
              QStringLiteral("Legg til antall i ordre")};
  }
}

QStringList TerminalStockModeTexts() {
  return {QStringLiteral("Bruk antall som lagerverdi"), QStringLiteral("Trekk antall i fra lager"),
          QStringLiteral("Legg til antall på lager")};
}

bool ImportTerminalFile(db::DatabaseModule& dm, DocumentKind kind, TerminalMode mode, const TerminalSettings& s,
                        TerminalImportResult* result) {
  *result = TerminalImportResult();
  // SetQuantity first empties the document, after asking. Answering no sets cancelled and returns
  // true with no file read. A failed deletion returns false before any file is touched.
  if (mode == TerminalMode::SetQuantity) {
    if (!AskYesNo(QString::fromUtf8(kDeleteLinesQuestion), false)) {
      result->cancelled = true;
      return true;
    }
    if (!DeleteAllLines(dm)) return false;
  }
  db::WaitCursor wait;
  loadErrorFile(s, result);
  QStringList lines;
  if (!loadDataFile(s, &lines, result)) return true;
  // For orders only, LastItemMark is set to this import's time, formatted dd.MM.yyyy hh:mm:ss,
  // before any line is added.
  if (kind == DocumentKind::Order)
    App().doc.LastItemMark = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));

  const QChar sep = s.separatorChar();
  struct Wanted {
    QString code, quantityText;
    double quantity;
  };
  QList<Wanted> wanted;
  QStringList codes;
  for (const QString& line : lines) {
    const TerminalRecord r = SplitTerminalLine(line, sep);
    // A record without a separator is only reported and is not written to the error file. A record
    // with an empty code or quantity is skipped silently. A bad quantity is both reported and
    // written to the error file.
    if (!r.hasSeparator) {
      result->errors << QStringLiteral("Feil i importfil fra håndterminal ") + s.dataFile();
      continue;
    }
    if (r.code.isEmpty() || r.quantity.trimmed().isEmpty()) continue;
    double q = 0;
    if (!quantityOf(r.quantity, &q)) {
      result->errors << QStringLiteral("Feil antall i linjen: ") + line;
      result->errorFileText += r.code + QLatin1Char(',') + r.quantity + QStringLiteral("\r\n");
      continue;
    }
    // Subtract negates the quantity, so the lines get negative quantities. SetQuantity and Add
    // keep it as typed; after SetQuantity has emptied the document, both simply add lines.
    wanted.append({r.code, r.quantity, mode == TerminalMode::Subtract ? -q : q});
    codes << r.code;
  }
  // All codes are looked up in one call, and only codes not found that way are tried one by one as
  // EAN. Records found neither way go to the error file. Duplicate codes become separate lines
  // unless merge has joined them.
  const QHash<QString, ProductForLine> byCode = FindProductsByCodes(dm, codes);
  QList<ProductQuantity> made;
  for (const Wanted& w : wanted) {
    ProductForLine p;
    if (byCode.contains(w.code)) p = byCode.value(w.code);
    else if (!FindProductByEan(dm, w.code, &p)) {
      notFound(result, w.code, w.quantityText);
      continue;
    }
    made.append({p, w.quantity});
  }
  if (!made.isEmpty()) {
    // A negative count means AddProductLines failed. The function then returns false before
    // finish, so the data file is neither deleted nor is the error file rewritten.
    const int n = AddProductLines(dm, made);
    if (n < 0) return false;
    result->imported = n;
  }
  finish(s, *result);
  db::Dataset& doc = DocumentTable(dm, kind);
  // The document table is refreshed only when it is open and not being edited.
  if (doc.isOpen() && !doc.isEditing()) doc.refresh();
  return true;
}

bool ImportTerminalStock(db::DatabaseModule& dm, TerminalMode mode, const TerminalSettings& s,
                         TerminalImportResult* result) {
  *result = TerminalImportResult();
  db::WaitCursor wait;
  loadErrorFile(s, result);
  QStringList lines;
  if (!loadDataFile(s, &lines, result)) return true;
  db::Connection& c = dm.connection();
  const QString table = ProductTableIdent(dm);
  const QString find = QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE productcode=? LIMIT 1");
  const QString findEan = QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE EAN=? LIMIT 1");
  QString update;
  // SetQuantity overwrites instock. Subtract lowers it and stamps lastsale; Add raises it and
  // stamps lastorder. COALESCE counts an empty instock as 0, so subtracting 3 from NULL gives -3.
  switch (mode) {
    case TerminalMode::SetQuantity: update = QStringLiteral(" SET instock=? WHERE id=?"); break;
    case TerminalMode::Subtract: update = QStringLiteral(" SET instock=COALESCE(instock,0)-?, lastsale=? WHERE id=?"); break;
    case TerminalMode::Add: update = QStringLiteral(" SET instock=COALESCE(instock,0)+?, lastorder=? WHERE id=?"); break;
  }
  update = QStringLiteral("UPDATE ") + table + update;
  const QDateTime now = QDateTime::currentDateTime();
  QString why;
  {
    // All updates share one transaction. The first database error ends the loop, and the guard is
    // then left without commit.
    db::TransactionGuard tx(c);
    if (!tx.ok()) why = c.lastError();
    for (const QString& line : lines) {
      if (!why.isEmpty()) break;
      const TerminalRecord r = SplitTerminalLine(line, s.separatorChar());
      double q = 0;
      // Unparsable lines get only the "FEIL I LINJE" message; they are not written to the error
      // file.
      if (r.code.isEmpty() || r.quantity.trimmed().isEmpty() || !quantityOf(r.quantity, &q)) {
        result->errors << QStringLiteral("FEIL I LINJE: ") + line;
        continue;
      }
      // The full code, the code without its check character, the bar code.
      qint64 id = 0;
      // The first hit wins. Code "12345" is tried as "12345", then "1234", then as EAN "12345". A
      // one-character code gives an empty second key, which is skipped.
      for (const auto& [sql, key] : {std::pair{find, r.code}, std::pair{find, r.code.left(r.code.size() - 1)},
                                     std::pair{findEan, r.code}}) {
        db::Result found;
        if (key.isEmpty()) continue;
        if (!c.queryParams(sql, {key}, found)) {
          why = c.lastError();
          break;
        }
        if (found.rowCount()) {
          id = found.value(0, 0).toLongLong();
          break;
        }
      }
      if (!why.isEmpty()) break;
      if (id == 0) {
        notFound(result, r.code, r.quantity);
        continue;
      }
      // The parameters follow the placeholders: two for SetQuantity, three otherwise. Under
      // SetQuantity, a code appearing twice ends with its last quantity; Subtract and Add sum
      // them.
      const QVariantList params =
          mode == TerminalMode::SetQuantity ? QVariantList{q, id} : QVariantList{q, now, id};
      if (!ExecLogged(c, update, params)) why = c.lastError();
      else ++result->imported;
    }
    if (why.isEmpty() && !tx.commit()) why = c.lastError();
  }
  if (!why.isEmpty()) {
    // Nothing was committed, so the count goes back to 0. Returning before finish keeps the data
    // file and leaves the error file unwritten.
    result->imported = 0;
    ShowFailure(QStringLiteral("Lageret ble ikke oppdatert fra håndterminalen: ") + why, QStringLiteral("Feil"));
    return false;
  }
  finish(s, *result);
  db::Dataset& p = dm.ProductTable();
  if (p.isOpen() && !p.isEditing()) p.refresh();
  return true;
}

bool RerunTerminalErrors(db::DatabaseModule& dm, DocumentKind kind, TerminalMode mode, const TerminalSettings& s,
                         TerminalImportResult* result) {
  *result = TerminalImportResult();
  // QFile::rename does not overwrite an existing file, so the rerun fails while a data file is
  // still there. On success the error records become the data file. The error file is then gone,
  // so the import starts with an empty error text and writes back only the records that fail
  // again.
  if (!QFile::rename(s.errorFile(), s.dataFile())) {
    WriteLog(QStringLiteral("FEIL: ") + QString::fromUtf8(kRerunFailed));
    ShowMessage(QStringLiteral("FEIL"), QString::fromUtf8(kRerunFailed));
    return false;
  }
  return ImportTerminalFile(dm, kind, mode, s, result);
}

// The text, typically edited by the user, replaces the data file as UTF-8.
bool SaveTerminalFile(const TerminalSettings& s, const QString& fileText) { return writeText(s.dataFile(), fileText); }

bool SaveTerminalCopy(const TerminalSettings& s, const QString& fileText) {
  // A copy is made only into an existing folder. Its name is a compact timestamp, "_" and the file
  // name.
  if (s.folder.isEmpty() || !QDir(s.folder).exists()) return false;
  return writeText(s.folder + CompactDateTime(QDateTime::currentDateTime()) + QLatin1Char('_') + s.fileName, fileText);
}

}  // namespace bedrivo::sales
