/*
 * Reads and writes the automatic-import settings and archives files as document rows. ImportFile
 * handles one file: with insertData it checks the server's size limit, copies the file into the
 * program's temporary folder and stores that copy; otherwise it maps the path to a web-folder
 * address and stores the address. It then looks for a row with the same name and folder (and the
 * same category when content goes into the row), skips the file when size and date match, and
 * otherwise creates or overwrites the row through StoreFile. ImportScanner::scan walks the import
 * folder recursively and passes a file to ImportFile only when its size and modification time
 * equal those seen at the previous scan.
 */
#include "registers/documents/document_import.h"

#include "comm/web_folders.h"
#include "db/connection.h"
#include "foundation/ask.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace bedrivo::documents {

using namespace Qt::StringLiterals;

// The timer is clamped to 0..60 seconds here, while widths, max files and interval are kept as
// stored and only interpreted by the effective… helpers; backslashes become "/" so the folder uses
// Qt's separator.
ImportSettings ReadImportSettings() {
  ImportSettings s;
  s.folder = ReadString(u"AutoDocumentFolder"_s).trimmed();
  s.folder.replace(u'\\', u'/');
  s.timerSeconds = std::clamp(ReadInteger(u"AutoDocumentTimer"_s, 0), 0, 60);
  s.category = ReadString(u"AutoDocumentCategory"_s).trimmed();
  s.insertData = ReadBool(u"AutoDocumentInsertData"_s);
  s.showForm = ReadBool(u"AutodocumentShowForm"_s);
  s.deleteFiles = ReadBool(u"AutoDocumentDeleteFiles"_s);
  s.createThumbnails = ReadBool(u"AutoDocumentCreateTumb"_s);
  s.confirmOverwrite = ReadBool(u"AutoDocumentConfirmOverwrite"_s);
  s.maxFiles = ReadInteger(u"AutoDocumentMaxFiles"_s, 0);
  s.pictureWidth = ReadInteger(u"AutoDocumentPictureWidth"_s, 0);
  s.thumbnailWidth = ReadInteger(u"AutoDocumentTumbWidth"_s, 0);
  s.prefix = ReadString(u"AutoDocumentFilePrefix"_s).trimmed();
  s.openPicturesFullScreen = ReadBool(u"AutoDocumentOpenPictureFullScreen"_s);
  s.pictureInterval = ReadInteger(u"AutoDocumentPictureIntervall"_s, 5);
  s.noTypeIndex = ReadBool(u"AutoDocument_NoTypeIndex"_s);
  s.ignoreErrors = ReadBool(u"AutoDocument_IgnoreError"_s);
  s.filterChars = ReadInteger(u"DocumentFilterChars"_s, 0);
  s.searchWords = ReadBool(u"DocumentSearchWords"_s);
  return s;
}

// The keys must stay identical to those read in ReadImportSettings, spellings such as
// "AutodocumentShowForm" and "…Tumb" included; a non-empty folder gets a trailing "/", e.g.
// "C:/import" is written as "C:/import/".
void WriteImportSettings(const ImportSettings& s) {
  QString folder = s.folder.trimmed();
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  WriteString(u"AutoDocumentFolder"_s, folder);
  WriteInteger(u"AutoDocumentTimer"_s, std::clamp(s.timerSeconds, 0, 60));
  WriteString(u"AutoDocumentCategory"_s, s.category.trimmed());
  WriteBool(u"AutoDocumentInsertData"_s, s.insertData);
  WriteBool(u"AutodocumentShowForm"_s, s.showForm);
  WriteBool(u"AutoDocumentDeleteFiles"_s, s.deleteFiles);
  WriteBool(u"AutoDocumentCreateTumb"_s, s.createThumbnails);
  WriteBool(u"AutoDocumentConfirmOverwrite"_s, s.confirmOverwrite);
  WriteInteger(u"AutoDocumentMaxFiles"_s, s.maxFiles);
  WriteInteger(u"AutoDocumentPictureWidth"_s, s.pictureWidth);
  WriteInteger(u"AutoDocumentTumbWidth"_s, s.thumbnailWidth);
  WriteString(u"AutoDocumentFilePrefix"_s, s.prefix.trimmed());
  WriteBool(u"AutoDocumentOpenPictureFullScreen"_s, s.openPicturesFullScreen);
  WriteInteger(u"AutoDocumentPictureIntervall"_s, s.pictureInterval);
  WriteBool(u"AutoDocument_NoTypeIndex"_s, s.noTypeIndex);
  WriteBool(u"AutoDocument_IgnoreError"_s, s.ignoreErrors);
  WriteInteger(u"DocumentFilterChars"_s, s.filterChars);
  WriteBool(u"DocumentSearchWords"_s, s.searchWords);
}

QString ImportSetupErrorText() { return u"Oppsett for Autodokument er feil, tjenesten blir stoppet."_s; }

namespace {

void Log(const QString& text) { WriteLog(u"DOCIMPORT: "_s + text); }

// Logs the reason as an error and gives a Failed result with id 0, whose message the scan copies
// into its failure list.
ImportResult Failed(const QString& path, const QString& why) {
  WriteLog(u"FEIL: DOCIMPORT: "_s + path + u": "_s + why);
  return {ImportOutcome::Failed, 0, why};
}

// Drops milliseconds, e.g. 12:00:05.730 becomes 12:00:05, so the date stored in document_created
// and the one compared on the next import agree to the second.
QDateTime WholeSeconds(QDateTime t) { return t.addMSecs(-t.time().msec()); }

}  // namespace

// Every return after the temporary copy exists calls dropCopy, except the deletion branch at the
// end, which removes the copy itself.
ImportResult ImportFile(db::Connection& c, const ImportSettings& s, const QString& path, const QString& category,
                        const DocumentLinks* links, const ImportHooks& hooks) {
  Log(u"Filnavn="_s + path);
  const QFileInfo fi(path);
  QString name = fi.fileName().trimmed();
  Log(u"Kort filnavn="_s + name);
  // Also fails for a folder or a path that vanished since it was listed.
  if (!fi.isFile()) return Failed(path, u"Finner ikke filen"_s);
  const QDateTime fileDate = WholeSeconds(fi.lastModified());
  const qint64 fileSize = fi.size();

  // Content into the row: the work is done on a copy in our own temporary folder, so a
  // file changed meanwhile cannot give a row half of each.
  QString work = path, copy;
  if (s.insertData) {
    // Refused before a copy is made of it.
    QString why;
    // A limit of 0 or less means the server's limit could not be read; why already holds the
    // reason.
    const qint64 limit = MaxStorableBytes(c, &why);
    if (limit <= 0) return Failed(path, why);
    // With a limit of 16 MB, a 20 MB file fails here and nothing is copied or written.
    if (fileSize > limit) return Failed(path, TooLargeText(path, fileSize, limit));
    // A fresh UUID keeps two imports of the same file name apart in the temporary folder, and the
    // file's own name at the end keeps its extension.
    copy = ProgramTempFolder() + u"import-"_s + QUuid::createUuid().toString(QUuid::Id128) + u"-"_s + fi.fileName();
    Log(u"Kopierer %1 til %2"_s.arg(path, copy));
    if (!QFile::copy(path, copy)) {
      Log(u"Kan ikke kopiere filen til midlertidig område, avbryter import."_s);
      return Failed(path, u"Kan ikke kopiere filen til midlertidig område"_s);
    }
    work = copy;
  }
  // Does nothing in web-folder mode, where copy stays empty.
  const auto dropCopy = [&copy] {
    if (!copy.isEmpty()) QFile::remove(copy);
  };
  // Only in row mode; in web-folder mode the name is replaced by the address's name below.
  if (!s.prefix.isEmpty() && s.insertData) {
    Log(u"endrer navn fra %1 til %2"_s.arg(name, s.prefix + name));
    name = s.prefix + name;
  }

  QString address, folderAddress;
  if (!s.insertData) {
    Log(u"omformer mappennavn til URL."_s);
    // A failure here needs no dropCopy, since no copy is made in web-folder mode.
    const comm::WebFolderMapping m = comm::MapLocalToUrl(comm::ReadWebFolderSettings(), path);
    if (!m.ok) return Failed(path, m.error);
    address = m.address;
    const AddressParts parts = SplitAddress(address);
    folderAddress = parts.folder;
    name = parts.name.trimmed();
  } else {
    Log(u"sletter mappetilknytning"_s);
  }
  Log(u"URL="_s + folderAddress);

  // One row per file: the same name in the same folder (and, held in the row, the same
  // category) is the same document.
  QString where = u"document_name=? AND (document_path=? OR document_path IS NULL)"_s;
  // The parameters must follow the order of the placeholders: name, folder, then category in row
  // mode.
  QVariantList params = {name, folderAddress};
  if (s.insertData) {
    where += u" AND category=?"_s;
    params << category;
  }
  db::Result r;
  // When several rows match, the one with the lowest id is the one compared and overwritten.
  if (!c.queryParams(u"SELECT id, document_size, document_created FROM document WHERE "_s + where +
                         u" ORDER BY id LIMIT 1"_s,
                     params, r)) {
    dropCopy();
    return Failed(path, c.lastError());
  }
  qint64 existing = 0;
  if (r.rowCount() > 0) {
    Log(u"dokumentet finnes"_s);
    existing = r.value(0, 0).toLongLong();
    const qint64 storedSize = r.value(0, 1).toLongLong();
    const QDateTime storedDate = r.value(0, 2).toDateTime();
    // An invalid stored date never matches, so such a row is always stored again.
    const bool sameDate = storedDate.isValid() && storedDate.toSecsSinceEpoch() == fileDate.toSecsSinceEpoch();
    // A picture stored scaled down is smaller than its file; its date tells.
    const bool sameSize = storedSize == fileSize || (s.insertData && IsScalablePicture(name) && storedSize < fileSize);
    if (!sameSize) Log(u"størrelsen er ikke lik."_s);
    else if (!sameDate) Log(u"forskjellig dato"_s);
    if (sameSize && sameDate) {
      Log(u"dokumentet er oppdatert og blir ikke lagt inn."_s);
      dropCopy();
      return {ImportOutcome::Unchanged, existing, {}};
    }
    Log(u"dokumentet må oppdateres"_s);
    // Declining leaves the row as it is and reports its id.
    if (s.confirmOverwrite && !AskYesNo(path + u" finnes, vil du overskrive?"_s, false)) {
      Log(u"avbryter overskriving av dokument"_s);
      dropCopy();
      return {ImportOutcome::Declined, existing, {}};
    }
    Log(u"Oppdaterer "_s + path);
    Log(u"%1 har ID=%2"_s.arg(path).arg(existing));
  } else {
    Log(u"Importerer "_s + path);
  }

  StoreOptions o;
  o.intoRow = s.insertData;
  o.webAddress = address;
  o.name = name;
  o.category = category;
  o.prefix = s.prefix;
  o.fileDate = fileDate;
  // Links are only given to a new row; an overwritten row keeps the records it was linked to.
  if (links && existing == 0) o.links = *links;
  o.makeThumbnail = s.createThumbnails;
  // Widths below 16 fall back to 5000 and 200.
  o.pictureWidth = s.effectivePictureWidth();
  o.thumbnailWidth = s.effectiveThumbnailWidth();
  StoredDocument stored;
  QString why;
  // In row mode StoreFile reads the temporary copy, otherwise the original path.
  if (!StoreFile(c, work, o, existing, &stored, &why)) {
    dropCopy();
    return Failed(path, why);
  }
  ImportResult result{existing ? ImportOutcome::Updated : ImportOutcome::Imported, stored.id, {}};
  // The file is still finished below; the cancel only makes the scan stop afterwards.
  if (s.showForm && hooks.showRecord && !hooks.showRecord(stored.id)) result.cancelled = true;
  // The stored content was read back equal: only now may the files go.
  if (s.insertData && s.deleteFiles) {
    // Deletes both the temporary copy and the source; a failed delete is only logged and the
    // import still counts as done. In web-folder mode the source is kept even with deleteFiles.
    for (const QString& f : {copy, path}) {
      Log(u"Sletter "_s + f);
      if (!QFile::remove(f)) WriteLog(u"ADVARSEL: DOCIMPORT: Kan ikke slette "_s + f);
    }
  } else {
    dropCopy();
  }
  return result;
}

// A call made while a scan is running returns an empty report at once.
ImportScanner::Report ImportScanner::scan(db::Connection& c, const ImportSettings& s,
                                          const std::function<bool(const QString&)>& progress,
                                          const ImportHooks& hooks) {
  Report report;
  if (running_) return report;
  running_ = true;
  const QString folder = s.folder;
  // A missing folder leaves seen_ unchanged and flags the set-up error so the timer is stopped.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    report.setupError = true;
    report.message = ImportSetupErrorText();
    WriteLog(u"AutodocumentTimer stoppet, finner ikke mappen: "_s + folder);
    running_ = false;
    return report;
  }
  QHash<QString, Seen> now;
  int count = 0;
  walk(c, s, folder, s.importCategory(), &count, &report, progress, hooks, &now);
  // Replacing seen_ forgets files that vanished; files not reached because the walk stopped early
  // are missing from now, so they wait one more scan.
  seen_ = now;
  running_ = false;
  return report;
}

// Returning false stops the walk in every enclosing folder too.
bool ImportScanner::walk(db::Connection& c, const ImportSettings& s, const QString& folder, const QString& category,
                         int* count, Report* report, const std::function<bool(const QString&)>& progress,
                         const ImportHooks& hooks, QHash<QString, Seen>* now) {
  // Entries come sorted by name, hidden ones included.
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QFileInfo& e : entries) {
    if (e.isDir()) {
      // Symbolic-link folders are skipped, so a link back to a parent cannot loop.
      if (e.fileName() == u"tumbnails"_s || e.isSymLink()) continue;
      // A sub-folder's files take its name as their category.
      if (!walk(c, s, e.filePath(), e.fileName(), count, report, progress, hooks, now)) return false;
      continue;
    }
    // The count runs across all folders and includes Thumbs.db; with maxFiles 100 the 101st file
    // stops the walk before it is handled.
    ++*count;
    if (s.maxFiles > 0 && *count > s.maxFiles) return false;
    if (e.fileName() != u"Thumbs.db"_s && e.isFile()) {
      const Seen current{e.size(), e.lastModified()};
      now->insert(e.filePath(), current);
      const auto before = seen_.constFind(e.filePath());
      // A file seen for the first time waits; if the next scan finds the same size and time, it is
      // imported then, so each file waits at least one scan.
      if (before == seen_.constEnd() || before->size != current.size || before->modified != current.modified) {
        ++report->waiting;  // new or still changing: looked at again next time
      } else {
        const ImportResult r = ImportFile(c, s, e.filePath(), category, nullptr, hooks);
        switch (r.outcome) {
          case ImportOutcome::Imported: ++report->imported; break;
          case ImportOutcome::Updated: ++report->updated; break;
          case ImportOutcome::Unchanged: ++report->unchanged; break;
          case ImportOutcome::Declined: ++report->declined; break;
          case ImportOutcome::Failed:
            ++report->failed;
            report->failures << u"FEIL: %1: %2"_s.arg(e.filePath(), r.message);
            break;
        }
        if (r.cancelled) {
          report->cancelled = true;
          return false;
        }
      }
    }
    // Called for every file entry, waiting ones included, but not for folders.
    if (progress && !progress(e.fileName())) {
      report->cancelled = true;
      return false;
    }
  }
  return true;
}

}  // namespace bedrivo::documents
