#pragma once
// Country names for printed addresses, from the registers' country file "ISO-3166.txt"
// (one line per country: name; two-letter code; three-letter code; numeric code; calling
// code; currency) in the import folder, else from the copy the program ships. Printing
// only reads it: it never installs or downloads the file (the company register does
// that), so a printout never waits on the network and the batch tool carries no
// download code.
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <optional>

namespace bedrivo::print {

struct PrintedCountry {
  QString name;    // "Sweden"
  QString alpha2;  // "SE", the prefix of a foreign postal code
};

class CountryFile {
 public:
  // path: the file to read while it exists; otherwise the shipped copy is read.
  explicit CountryFile(QString path);

  // The import folder's country file, where the company register keeps it. Resolving
  // the folder may register it in the settings: call it on the thread that owns them.
  static QString RegisterPath();

  // The country of a numeric code as stored in a company (Norway's calling code 47 is
  // Norway, 578); nothing for 0, a code the file does not have, or no file at all.
  // Safe from any thread; the file is read again when it has changed.
  std::optional<PrintedCountry> Find(int code) const;

 private:
  void load() const;

  QString path_;
  mutable QMutex mutex_;
  mutable bool loaded_ = false;
  mutable QString loadedFrom_;
  mutable qint64 size_ = -1;
  mutable QDateTime modified_;
  mutable QHash<int, PrintedCountry> countries_;
};

}  // namespace bedrivo::print
