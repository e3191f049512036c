/*
 * Copies, cuts and pastes item lines through a semicolon-separated file in the tmp folder. Copying
 * turns each line of the items query into fields in kFieldNames order, with text fields as they
 * are and numbers in a locale-free form. Pasting reads the file back through ParseItemsCsv and
 * hands the records to AddLinesInBulk. Cutting writes every line and deletes the lines only after
 * the write succeeded. The operations that change lines first check write access.
 */
#include "registers/sales/line_clipboard.h"

#include "db/database_module.h"
#include "db/record_rules.h"
#include "foundation/ask.h"
#include "foundation/encodings.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/start_program.h"
#include "registers/sales/bulk_lines.h"
#include "registers/sales/line_query.h"
#include "registers/sales/line_support.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace bedrivo::sales {

namespace {

// kTextFields runs parallel to kFieldNames: a name marks a field copied as text, and nullptr marks
// a numeric field written by numberText and read back with ParseNumber.
const char* const kTextFields[] = {"productcode", "producttext", nullptr, nullptr, "piece",
                                   nullptr,       "mark",        nullptr, nullptr, "serial"};
const char* const kFieldNames[] = {"productcode", "producttext", "price", "itemcount", "piece",
                                   "discount",    "mark",        "cost",  "VATcode",   "serial"};

QString numberText(const QVariant& v) {
  // A null value gives an empty field rather than "0". Otherwise the shortest exact form with a
  // dot is used, so 12.5 gives "12.5".
  if (v.isNull()) return QString();
  return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
}

QString quoted(const QString& field) {
  if (!field.contains(QLatin1Char(';')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n')) &&
      !field.contains(QLatin1Char('\r')))
    return field;
  // Quotes are added only when needed, and inner quotes are doubled: 2"x4 becomes "2""x4".
  return QLatin1Char('"') + QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QStringList lineFields(const db::Dataset& items) {
  QStringList f;
  for (int i = 0; i < kClipboardFields; ++i) {
    const QVariant v = items.value(QString::fromLatin1(kFieldNames[i]));
    f << (kTextFields[i] ? v.toString() : numberText(v));
  }
  return f;
}

bool writeFile(const QString& path, const QByteArray& data, bool append) {
  // Append writes straight to the file; a full write goes through QSaveFile, whose commit replaces
  // the file, so a failed write keeps the old contents.
  if (append) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(data) != data.size()) {
      ShowFailure(QStringLiteral("Kan ikke skrive utklippsfilen ") + path + QStringLiteral(": ") + f.errorString(), QStringLiteral("Feil"));
      return false;
    }
    return true;
  }
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
    ShowFailure(QStringLiteral("Kan ikke skrive utklippsfilen ") + path + QStringLiteral(": ") + f.errorString(), QStringLiteral("Feil"));
    return false;
  }
  return true;
}

}  // namespace

QString ItemsClipboardFile() { return FolderPath(QStringLiteral("tmp")) + QStringLiteral("Items.csv"); }

QString ItemsCsvRecord(const QStringList& fields) {
  QStringList out;
  for (const QString& f : fields) out << quoted(f);
  return out.join(QLatin1Char(';'));
}

QList<QStringList> ParseItemsCsv(const QString& text) {
  QList<QStringList> records;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    QStringList fields;
    QString field;
    bool endOfRecord = false;
    while (!endOfRecord) {
      // The last field, when unquoted, takes the rest of the line, semicolons included.
      if (fields.size() == kClipboardFields - 1 && (i >= n || text[i] != QLatin1Char('"'))) {
        // The last field of the unquoted form runs to the end of the line.
        const qsizetype e = text.indexOf(QLatin1Char('\n'), i);
        field = text.mid(i, (e < 0 ? n : e) - i);
        // Drops the CR of a CRLF line ending.
        if (field.endsWith(QLatin1Char('\r'))) field.chop(1);
        i = e < 0 ? n : e + 1;
        fields << field;
        break;
      }
      field.clear();
      if (i < n && text[i] == QLatin1Char('"')) {
        ++i;
        while (i < n) {
          if (text[i] == QLatin1Char('"')) {
            // A doubled quote inside quotes stands for one quote, and a single quote ends the
            // quoted part.
            if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
              field += QLatin1Char('"');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          field += text[i++];
        }
        // Anything up to the separator after a closing quote belongs to the field.
        while (i < n && text[i] != QLatin1Char(';') && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
          field += text[i++];
      } else {
        while (i < n && text[i] != QLatin1Char(';') && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
          field += text[i++];
      }
      fields << field;
      // After a field comes the end of text, a separator (next field), or CR, LF or CRLF, which
      // ends the record.
      if (i >= n) {
        endOfRecord = true;
      } else if (text[i] == QLatin1Char(';')) {
        ++i;
      } else {
        if (text[i] == QLatin1Char('\r')) ++i;
        if (i < n && text[i] == QLatin1Char('\n')) ++i;
        endOfRecord = true;
      }
    }
    // A line holding only blanks is skipped, and shorter records are padded with empty fields to
    // kClipboardFields.
    const bool blank = fields.size() == 1 && fields[0].trimmed().isEmpty();
    if (blank) continue;
    while (fields.size() < kClipboardFields) fields << QString();
    records << fields;
  }
  return records;
}

bool ReadItemsClipboard(QList<QStringList>* records, const QString& path) {
  // An empty path means the default clipboard file; a missing or unreadable file returns false.
  QFile f(path.isEmpty() ? ItemsClipboardFile() : path);
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) return false;
  *records = ParseItemsCsv(DecodeText(f.readAll()));
  return true;
}

bool WriteLinesToClipboard(db::DatabaseModule& dm, bool allLines, bool append) {
  db::Dataset& items = dm.ItemsQuery();
  // No lines: nothing to copy, and the file keeps what it had.
  if (!items.isOpen() || items.isEmpty()) return true;
  QString text;
  if (allLines) {
    // The ids are copied before locate moves the cursor, lines that cannot be located are skipped,
    // and the earlier current line is restored afterwards.
    const qint64 back = items.currentId();
    for (qint64 id : std::vector<qint64>(items.ids()))
      if (items.locate(id)) text += ItemsCsvRecord(lineFields(items)) + QLatin1Char('\n');
    if (back) items.locate(back);
  } else if (items.hasCurrent()) {
    text = ItemsCsvRecord(lineFields(items)) + QLatin1Char('\n');
  }
  return writeFile(ItemsClipboardFile(), text.toUtf8(), append);
}

// Returns -1 when there is nothing to paste or no write access; otherwise it returns what
// AddLinesInBulk returns.
int PasteClipboardLines(db::DatabaseModule& dm) {
  QList<QStringList> records;
  if (!ReadItemsClipboard(&records)) {
    ShowMessage(QStringLiteral("Feil"), QStringLiteral("Det er ingenting å lime inn"));
    return -1;
  }
  if (!CanWriteLines()) {
    ShowFailure(QStringLiteral("Du har ikke skrivetilgang til varelinjene"), QStringLiteral("Feil"));
    return -1;
  }
  return AddLinesInBulk(dm, static_cast<int>(records.size()), [&](db::Dataset& d, int i) {
    for (int f = 0; f < kClipboardFields; ++f) {
      const QString name = QString::fromLatin1(kFieldNames[f]);
      if (kTextFields[f]) d.setValue(name, records[i][f]);
      else d.setValue(name, ParseNumber(records[i][f]));
    }
  });
}

bool DeleteAllLines(db::DatabaseModule& dm) {
  if (!CanWriteLines()) {
    ShowFailure(QStringLiteral("Du har ikke skrivetilgang til varelinjene"), QStringLiteral("Feil"));
    return false;
  }
  // The guard lives until the function returns, so it covers the whole walk.
  db::ConfirmDeletesOff quiet;
  return WalkLines(dm, QStringLiteral("Kan ikke slette varelinjene"), [](db::Dataset& d) { return d.remove(); });
}

bool CutLines(db::DatabaseModule& dm) {
  if (!CanWriteLines()) {
    ShowFailure(QStringLiteral("Du har ikke skrivetilgang til varelinjene"), QStringLiteral("Feil"));
    return false;
  }
  // The write comes first, so a failed copy leaves the lines in place. The access check comes
  // before it, so no access leaves the file untouched.
  return WriteLinesToClipboard(dm, true, false) && DeleteAllLines(dm);
}

bool ClearClipboardFile() {
  const QString path = ItemsClipboardFile();
  // A file that does not exist counts as cleared.
  if (!QFileInfo::exists(path)) return true;
  if (QFile::remove(path)) return true;
  ShowFailure(QStringLiteral("Kan ikke slette utklippsfilen ") + path, QStringLiteral("Feil"));
  return false;
}

bool OpenClipboardFile() { return StartProgram(ItemsClipboardFile()); }

}  // namespace bedrivo::sales
