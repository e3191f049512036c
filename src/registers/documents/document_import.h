#pragma once
// The automatic import: files found in the import folder (or dropped on "FILSLEPP") become
// document rows. A file is archived whole or not at all, and a source file is deleted only
// after its stored copy was read back equal; a failure keeps the file and says why.
#include "registers/documents/document_files.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::documents {

// The import settings (section "STANDARD").
struct ImportSettings {
  QString folder;             // "AutoDocumentFolder"
  int timerSeconds = 0;       // "AutoDocumentTimer", 0 = off
  QString category;           // "AutoDocumentCategory"; "AutoDokument" when empty
  bool insertData = false;    // "AutoDocumentInsertData"
  bool showForm = false;      // "AutodocumentShowForm"
  bool deleteFiles = false;   // "AutoDocumentDeleteFiles"
  bool createThumbnails = false;  // "AutoDocumentCreateTumb"
  bool confirmOverwrite = false;  // "AutoDocumentConfirmOverwrite"
  int maxFiles = 0;           // "AutoDocumentMaxFiles", 0 = no limit
  int pictureWidth = 0;       // "AutoDocumentPictureWidth"; below 16 means 5000
  int thumbnailWidth = 0;     // "AutoDocumentTumbWidth"; below 16 means 200
  QString prefix;             // "AutoDocumentFilePrefix"
  bool openPicturesFullScreen = false;  // "AutoDocumentOpenPictureFullScreen"
  int pictureInterval = 5;    // "AutoDocumentPictureIntervall"; outside 1..300 means 5
  bool noTypeIndex = false;   // "AutoDocument_NoTypeIndex"
  bool ignoreErrors = false;  // "AutoDocument_IgnoreError" (stored only)
  int filterChars = 0;        // "DocumentFilterChars"
  bool searchWords = false;   // "DocumentSearchWords"

  QString importCategory() const { return category.trimmed().isEmpty() ? QStringLiteral("AutoDokument") : category.trimmed(); }
  int effectivePictureWidth() const { return pictureWidth < 16 ? 5000 : pictureWidth; }
  int effectiveThumbnailWidth() const { return thumbnailWidth < 16 ? 200 : thumbnailWidth; }
  int effectivePictureInterval() const { return pictureInterval < 1 || pictureInterval > 300 ? 5 : pictureInterval; }
};
ImportSettings ReadImportSettings();
void WriteImportSettings(const ImportSettings& s);

enum class ImportOutcome {
  Imported,   // a new row
  Updated,    // an existing row of the same name and folder got the new content
  Unchanged,  // already archived with the same size and date: no second row
  Declined,   // the user would not overwrite
  Failed,     // not archived; the file is kept
};

struct ImportResult {
  ImportOutcome outcome = ImportOutcome::Failed;
  qint64 id = 0;
  QString message;  // why it failed
  bool cancelled = false;  // the record screen shown for it was cancelled
};

// What ImportFile may ask the screens: the record screen for a file (false: the user
// cancelled, the scan stops).
struct ImportHooks {
  std::function<bool(qint64 id)> showRecord;
};

// Checks, de-duplicates and archives one file under the category; links (dropped files)
// link a new row to the records open. Log lines begin "DOCIMPORT: ".
ImportResult ImportFile(db::Connection& c, const ImportSettings& s, const QString& path, const QString& category,
                        const DocumentLinks* links = nullptr, const ImportHooks& hooks = {});

// The scan of the import folder. It remembers what it saw: a file is imported only when its
// size and time are the same as at the scan before (a file still being written waits).
class ImportScanner {
 public:
  struct Report {
    int imported = 0, updated = 0, unchanged = 0, waiting = 0, failed = 0, declined = 0;
    QStringList failures;     // "FEIL: <file>: <why>"
    bool setupError = false;  // the folder is missing: the timer must stop
    bool cancelled = false;   // the user cancelled a record screen: the timer must stop
    QString message;          // the set-up message
  };
  // progress gets each entry's name after it is handled; returning false cancels the walk.
  Report scan(db::Connection& c, const ImportSettings& s, const std::function<bool(const QString&)>& progress = {},
              const ImportHooks& hooks = {});
  bool running() const { return running_; }
  // Forgets what was seen: the next scan only looks.
  void forget() { seen_.clear(); }

 private:
  struct Seen {
    qint64 size = -1;
    QDateTime modified;
  };
  bool walk(db::Connection& c, const ImportSettings& s, const QString& folder, const QString& category, int* count,
            Report* report, const std::function<bool(const QString&)>& progress, const ImportHooks& hooks,
            QHash<QString, Seen>* now);
  QHash<QString, Seen> seen_;
  bool running_ = false;
};

// "Oppsett for Autodokument er feil, tjenesten blir stoppet."
QString ImportSetupErrorText();

}  // namespace bedrivo::documents
