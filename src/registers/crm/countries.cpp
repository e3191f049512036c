/*
 * Reads the semicolon-separated country file into a cached list and answers lookups by numeric
 * code or by name from it. It also finds or fetches the flag picture for a code. The cache is
 * reread only when the file's path, size or modification time changes. Every code passes through
 * CountryCodeText first, so a lookup compares three-digit text.
 */
#include "registers/crm/countries.h"

#include "comm/download_server.h"
#include "foundation/encodings.h"
#include "registers/crm/reference_files.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace bedrivo::crm {

namespace {

// Identifies the file the list was parsed from. A size of -1 never matches a real file, so the
// first call always reads it.
struct CountryCache {
  QString path;
  qint64 size = -1;
  QDateTime modified;
  QList<CountryInfo> countries;
};

// The pointer is to a static list that a later call may replace, so it should be read before
// calling again.
const QList<CountryInfo>* Countries() {
  if (!EnsureCountryFile()) return nullptr;
  static CountryCache cache;
  const QString path = CountryFilePath();
  const QFileInfo info(path);
  if (cache.path == path && cache.size == info.size() && cache.modified == info.lastModified())
    return &cache.countries;
  QFile file(path);
  // When the file cannot be opened, the old cache is kept but not returned.
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  cache = CountryCache();
  const QString text = DecodeText(file.readAll());
  // Each line is trimmed, so "\r\n" endings also work. Missing fields become empty through
  // value(), so a line "X;XX" gives empty numeric, calling code and currency.
  for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.isEmpty()) continue;
    const QList<QStringView> f = line.split(QLatin1Char(';'));
    CountryInfo c;
    c.name = f.value(0).trimmed().toString();
    c.alpha2 = f.value(1).trimmed().toString();
    c.alpha3 = f.value(2).trimmed().toString();
    c.numeric = f.value(3).trimmed().toString();
    c.callingCode = f.value(4).trimmed().toString();
    c.currency = f.value(5).trimmed().toString();
    cache.countries << c;
  }
  cache.path = path;
  cache.size = info.size();
  cache.modified = info.lastModified();
  return &cache.countries;
}

}  // namespace

bool EnsureCountryFile() {
  return EnsureReferenceFile(QString::fromLatin1(comm::kCountryFilePath), QString::fromLatin1(kCountryFileName));
}

QString CountryCodeText(const QString& code) {
  const QString t = code.trimmed();
  if (t.isEmpty() || t.size() > 3) return QString();
  // Every character must be an ASCII digit, so "-8", "4a" and "1234" all give empty. " 8" becomes
  // "008".
  for (const QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QString();
  const QString padded = t.rightJustified(3, QLatin1Char('0'));
  return padded == QLatin1String("047") ? QStringLiteral("578") : padded;
}

std::optional<CountryInfo> FindCountryByCode(const QString& code) {
  const QString key = CountryCodeText(code);
  // "0" and "00" pad to "000", which is refused here as no country.
  if (key.isEmpty() || key == QLatin1String("000")) return std::nullopt;
  const QList<CountryInfo>* all = Countries();
  if (!all) return std::nullopt;
  for (const CountryInfo& c : *all)
    if (c.numeric == key) return c;
  return std::nullopt;
}

std::optional<CountryInfo> FindCountryByName(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  const QList<CountryInfo>* all = Countries();
  if (!all) return std::nullopt;
  // Exact matches come first: "NO" finds the country whose alpha2 is "NO" before any name that
  // merely contains "no".
  for (const CountryInfo& c : *all)
    if (c.name.compare(t, Qt::CaseInsensitive) == 0 || c.alpha2.compare(t, Qt::CaseInsensitive) == 0 ||
        c.alpha3.compare(t, Qt::CaseInsensitive) == 0)
      return c;
  for (const CountryInfo& c : *all)
    if (c.name.contains(t, Qt::CaseInsensitive)) return c;
  return std::nullopt;
}

QString CountryNameFromCode(const QString& code) {
  const std::optional<CountryInfo> c = FindCountryByCode(code);
  return c ? c->name : QString();
}

QString CountryAlpha2FromCode(const QString& code) {
  const std::optional<CountryInfo> c = FindCountryByCode(code);
  return c ? c->alpha2 : QString();
}

QString CountryFlagFile(const QString& numericCode, bool allowDownload) {
  const QString key = CountryCodeText(numericCode);
  if (key.isEmpty()) return QString();
  // "047" becomes "578" before this, so the number is 578.
  const int number = key.toInt();
  const QString path = FlagPicturePath(number);
  if (path.isEmpty()) return QString();
  // The order is: an existing file, then the shipped copy, then a download only when allowed.
  if (QFileInfo(path).isFile()) return path;
  const QString name = comm::FlagFileName(number);
  if (InstallShippedFile(name)) return path;
  if (!allowDownload) return QString();
  return EnsureReferenceFile(comm::FlagFilePath(number), name) ? path : QString();
}

}  // namespace bedrivo::crm
