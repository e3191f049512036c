/*
 * Loads the country file into a table from code to country on the first Find. It reloads when the
 * source path, size or modification time changes. The mutex in Find serialises loading and lookup.
 */
#include "print/country_file.h"

#include "foundation/encodings.h"
#include "foundation/folders.h"

#include <QFile>
#include <QFileInfo>

// The shipped reference files are a resource of their own static library.
static void initReferenceResources() { Q_INIT_RESOURCE(bedrivo_reference_data); }

namespace bedrivo::print {

namespace {

const char kFileName[] = "ISO-3166.txt";

QString shippedPath() {
  // The function-local static registers the resources once, on the first call, before the resource
  // path is used.
  static const bool init = (initReferenceResources(), true);
  Q_UNUSED(init);
  return QStringLiteral(":/reference/") + QLatin1String(kFileName);
}

}  // namespace

CountryFile::CountryFile(QString path) : path_(std::move(path)) {}

QString CountryFile::RegisterPath() { return NormalizeFolder(FolderPath(QStringLiteral("import"))) + QLatin1String(kFileName); }

void CountryFile::load() const {
  const QFileInfo info(path_);
  const bool own = !path_.isEmpty() && info.isFile();
  const QString from = own ? path_ : shippedPath();
  // The shipped copy has no size or date to compare, so once loaded it is kept until an own file
  // appears.
  if (loaded_ && from == loadedFrom_ && (!own || (info.size() == size_ && info.lastModified() == modified_))) return;
  loaded_ = true;
  loadedFrom_ = from;
  size_ = own ? info.size() : -1;
  modified_ = own ? info.lastModified() : QDateTime();
  // loaded_ is set before the open, so a file that fails to open leaves an empty table that is not
  // read again until the source or its size or date changes.
  countries_.clear();
  QFile f(from);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QString text = DecodeText(f.readAll());
  for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    const QList<QStringView> fields = line.trimmed().split(QLatin1Char(';'));
    if (fields.size() < 4) continue;
    bool ok = false;
    // A line "Sweden;SE;SWE;752;46;SEK" maps 752 to name "Sweden" and alpha2 "SE"; a line with
    // fewer than four fields or a non-numeric code is skipped.
    const int code = fields[3].trimmed().toInt(&ok);
    // The first line of a code counts, as in the register's lookups.
    if (ok && code > 0 && !countries_.contains(code))
      countries_.insert(code, {fields[0].trimmed().toString(), fields[1].trimmed().toString()});
  }
}

std::optional<PrintedCountry> CountryFile::Find(int code) const {
  if (code == 47) code = 578;  // the company table's default: Norway's calling code
  // After the remap, only codes 1 to 999 reach the file.
  if (code <= 0 || code > 999) return std::nullopt;
  const QMutexLocker lock(&mutex_);
  load();
  const auto it = countries_.constFind(code);
  if (it == countries_.constEnd()) return std::nullopt;
  return it.value();
}

}  // namespace bedrivo::print
