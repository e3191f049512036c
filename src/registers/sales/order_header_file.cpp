/*
 * Copies the header fields of a sales document to and from a one-line text file. OrderHeaderLine
 * writes the twenty fields of OrderHeaderFields in that fixed order, each encoded so it holds no
 * separator and no CRLF, and ParseOrderHeaderLine splits a line back into the same fields by
 * position. WriteOrderHeaderFile and ReadOrderHeaderFile wrap these two around the file, with an
 * empty path meaning the default file in the tmp folder.
 */
#include "registers/sales/order_header_file.h"

#include "db/dataset.h"
#include "foundation/folders.h"
#include "foundation/log.h"

#include <QFile>
#include <QSaveFile>

namespace bedrivo::sales {

namespace {

QString encode(QString text) {
  // Example: "x;y\r\nz" becomes "x<semikolon>y<br>z", a single line with no ";".
  return text.replace(QLatin1Char(';'), QStringLiteral("<semikolon>")).replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
}

QString decode(QString text) {
  // Reverses encode, replacing the markers in the opposite order.
  return text.replace(QStringLiteral("<br>"), QStringLiteral("\r\n")).replace(QStringLiteral("<semikolon>"), QStringLiteral(";"));
}

QString fieldText(const QVariant& v) {
  // NULL becomes an empty field and byte arrays are read as UTF-8. Doubles keep 15 significant
  // digits, so 0.1 is written "0.1".
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
  return v.toString();
}

}  // namespace

// This order is the file's column order, and the parse is positional, so reordering breaks files
// already written.
QStringList OrderHeaderFields() {
  return {QStringLiteral("companyid"),     QStringLiteral("external_contact"),  QStringLiteral("subject"),
          QStringLiteral("deliveryaddress"), QStringLiteral("payment"),       QStringLiteral("object_text"),
          QStringLiteral("deliverycondition"), QStringLiteral("department"),  QStringLiteral("projectid"),
          QStringLiteral("systemid"),      QStringLiteral("assetid"),           QStringLiteral("jobid"),
          QStringLiteral("transport"),     QStringLiteral("weight"),            QStringLiteral("volume"),
          QStringLiteral("pricelock"),     QStringLiteral("lockedprice"),       QStringLiteral("pricelocktext"),
          QStringLiteral("vatcode"),       QStringLiteral("currency")};
}

QString OrderHeaderFile() { return FolderPath(QStringLiteral("tmp")) + QStringLiteral("orders.txt"); }

QString OrderHeaderLine(const db::Dataset& document) {
  QStringList out;
  for (const QString& f : OrderHeaderFields()) out << encode(fieldText(document.value(f)));
  return out.join(QLatin1Char(';'));
}

QList<QPair<QString, QString>> ParseOrderHeaderLine(const QString& line) {
  const QStringList fields = OrderHeaderFields();
  QList<QPair<QString, QString>> out;
  int from = 0;
  // Each field but the last ends at the next ";"; the last takes the rest of the line, any further
  // ";" included. Once the line runs out, `from` passes its end and every remaining field is
  // empty. Example: "12;x" gives companyid "12" and external_contact "x" (from becomes 5, past
  // size 4), and the other eighteen fields empty.
  for (int i = 0; i < fields.size(); ++i) {
    QString value;
    if (from <= line.size()) {
      const int sep = i + 1 < fields.size() ? line.indexOf(QLatin1Char(';'), from) : -1;
      value = sep < 0 ? line.mid(from) : line.mid(from, sep - from);
      from = sep < 0 ? line.size() + 1 : sep + 1;
    }
    out.append({fields[i], decode(value)});
  }
  return out;
}

bool WriteOrderHeaderFile(const db::Dataset& document, const QString& path) {
  QSaveFile f(path.isEmpty() ? OrderHeaderFile() : path);
  // The line ends in CRLF, and the file is replaced only when the whole write commits.
  if (!f.open(QIODevice::WriteOnly) || f.write((OrderHeaderLine(document) + QStringLiteral("\r\n")).toUtf8()) < 0 ||
      !f.commit()) {
    WriteLog(QStringLiteral("Kan ikke skrive ") + f.fileName());
    return false;
  }
  return true;
}

bool ReadOrderHeaderFile(db::Dataset& document, const QString& path) {
  QFile f(path.isEmpty() ? OrderHeaderFile() : path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // Only the first line is used; its trailing CR and LF characters are stripped before parsing.
  QString line = QString::fromUtf8(f.readLine());
  while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
  for (const auto& [field, value] : ParseOrderHeaderLine(line)) {
    // Fields the dataset lacks are skipped, so the same file can be read into any document table.
    if (!document.hasField(field)) continue;
    const db::Field& def = document.fields()[document.fieldIndex(field)];
    const bool number = def.kind == db::FieldKind::Integer || def.kind == db::FieldKind::SmallInt ||
                        def.kind == db::FieldKind::Float;
    // An empty or blank number is set as NULL instead of an empty text, so it stays NULL; other
    // values are set as text and left to the dataset to convert.
    if (number && value.trimmed().isEmpty()) document.setValue(field, QVariant());
    else document.setValue(field, value);
  }
  return true;
}

}  // namespace bedrivo::sales
