#include "registers/crm/postal_codes.h"

#include "foundation/encodings.h"
#include "foundation/log.h"
#include "foundation/text_file_io.h"
#include "registers/crm/reference_files.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace bedrivo::crm {

namespace {

// The file read once and kept while its path, size and time stay the same: the batch
// formatting looks a code up for every row.
struct PostalCache {
  QString path;
  qint64 size = -1;
  QDateTime modified;
  QHash<QString, PostalCodeEntry> byCode;
};

PostalCache& Cache() {
  static PostalCache cache;
  return cache;
}

// The file's entries, or nullptr when it cannot be read. A missing file is first replaced
// by the copy the program ships. With tell the file error is shown (a screen or batch run
// the user started); otherwise it is logged once per file, since lookups run as the user
// types.
const QHash<QString, PostalCodeEntry>* Entries(bool tell) {
  static QSet<QString> logged;
  const QString path = PostalCodeFilePath();
  if (!QFileInfo::exists(path)) InstallShippedFile(QString::fromLatin1(kPostalCodeFileName));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (tell) {
      TextFileIO report;
      report.OpenRead(path);  // the uniform file error, shown and logged
    } else if (!logged.contains(path)) {
      logged.insert(path);
      WriteLog(QStringLiteral("FEIL: Finner ikke postnummerfilen ") + path + QStringLiteral(", poststed fylles ikke ut"));
    }
    return nullptr;
  }
  const QFileInfo info(path);
  PostalCache& c = Cache();
  if (c.path == path && c.size == info.size() && c.modified == info.lastModified()) return &c.byCode;

  c = PostalCache();
  const QString text = DecodeText(file.readAll());
  for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.size() < 4) continue;
    const QString code = line.left(4).toString();
    if (c.byCode.contains(code)) continue;  // the first line of a code counts
    const QList<QStringView> f = line.split(QLatin1Char('\t'));
    PostalCodeEntry e;
    e.code = code;
    e.town = f.value(1).toString();
    e.municipalityNumber = f.value(2).toString();
    e.municipality = f.value(3).toString();
    // The category is the rest of the line after the fourth TAB.
    qsizetype tab = -1;
    for (int i = 0; i < 4 && (tab = line.indexOf(QLatin1Char('\t'), tab + 1)) >= 0; ++i) {
    }
    if (tab >= 0) e.category = line.mid(tab + 1).trimmed().toString();
    c.byCode.insert(code, e);
  }
  c.path = path;
  c.size = info.size();
  c.modified = info.lastModified();
  return &c.byCode;
}

}  // namespace

bool PostalCodeFileReadable() { return Entries(true) != nullptr; }
bool PostalCodeFileAvailable() { return Entries(false) != nullptr; }

std::optional<PostalCodeEntry> LookupPostalCode(const QString& code) {
  if (code.size() != 4) return std::nullopt;
  const QHash<QString, PostalCodeEntry>* entries = Entries(false);
  if (!entries) return std::nullopt;
  const auto it = entries->constFind(code);
  if (it == entries->constEnd()) return std::nullopt;
  return *it;
}

QString CityFromPostalCode(const QString& code) {
  const std::optional<PostalCodeEntry> e = LookupPostalCode(code);
  return e ? e->town : QString();
}

QString CountyName(const QString& municipalityNumber) {
  static const char* const kCounties[] = {
      "",          "ØSTFOLD",     "AKERSHUS", "OSLO",     "HEDMARK",          "OPPLAND",
      "BUSKERUD",  "VESTFOLD",    "TELEMARK", "AUST-AGDER", "VEST-AGDER",     "ROGALAND",
      "HORDALAND", "",            "SOGN OG FJORDANE", "MØRE OG ROMSDAL", "SØR-TRØNDELAG", "NORD-TRØNDELAG",
      "NORDLAND",  "TROMS",       "FINNMARK", "SVALBARD", "JAN MAYEN",        "KONTINENTALSOKKELEN"};
  const QString digits = municipalityNumber.left(2);
  bool ok = false;
  const int county = digits.toInt(&ok);
  if (digits.size() != 2 || !digits[0].isDigit() || !digits[1].isDigit() || !ok || county > 23) return QString();
  return QString::fromUtf8(kCounties[county]);
}

QString PostalCategoryText(const QString& category) {
  static const QHash<QString, QString> kText = {
      {QStringLiteral("B"), QStringLiteral("Både gateadresse og postboks")},
      {QStringLiteral("F"), QStringLiteral("Flere bruksområder (felles)")},
      {QStringLiteral("G"), QStringLiteral("Gateadresse")},
      {QStringLiteral("K"), QStringLiteral("Kunde med eget postnummer")},
      {QStringLiteral("P"), QStringLiteral("Postboksadresse")},
      {QStringLiteral("S"), QStringLiteral("Serviceboks")},
  };
  return kText.value(category);
}

}  // namespace bedrivo::crm
