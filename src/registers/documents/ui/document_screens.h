#pragma once
// The archive's windows: the list "Dokumenter" with its quick filters, search, thumbnail of
// the current row and drops of files; the record "Dokumentdata"; the import settings
// "Autodokument oppsett"; and the import timer with the "FILSLEPP" drop zone. Created once
// and hidden when closed; the main window opens them through "DocumentList",
// "DocumentRecord", "DocumentNew" and "DocumentImportSetup", other registers' related
// records through "documents".
#include "registers/documents/document_import.h"
#include "shell/ui/list_form.h"

#include <QDialog>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::documents::ui {

// "Autodokument oppsett": the import settings, read on show and stored on "Lagre".
class ImportSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit ImportSetupForm(QWidget* parent = nullptr);
  void load();
  void store();
  QLineEdit* folderEdit() const { return folder_; }
  QSlider* timerSlider() const { return timer_; }
  QLabel* timerText() const { return timerText_; }
  QCheckBox* insertDataBox() const { return insertData_; }
  QCheckBox* deleteFilesBox() const { return deleteFiles_; }

 private:
  QLineEdit *folder_ = nullptr, *category_ = nullptr, *prefix_ = nullptr;
  QSlider* timer_ = nullptr;
  QLabel* timerText_ = nullptr;
  QCheckBox *insertData_ = nullptr, *showForm_ = nullptr, *deleteFiles_ = nullptr, *thumbnails_ = nullptr,
            *confirm_ = nullptr, *fullScreen_ = nullptr, *noTypeIndex_ = nullptr, *ignoreErrors_ = nullptr,
            *searchWords_ = nullptr;
  QSpinBox *maxFiles_ = nullptr, *pictureWidth_ = nullptr, *thumbWidth_ = nullptr, *interval_ = nullptr,
           *filterChars_ = nullptr;
};

class DocumentListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  explicit DocumentListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QLabel* thumbnail() const { return thumbnail_; }
  QLabel* countLabel() const { return count_; }
  QAction* saveAction() const { return save_; }
  QAction* openAction() const { return open_; }
  QAction* scanAction() const { return scan_; }
  int currentChoice() const { return choice_; }

  // ShowDocuments: the list for a record (the filter panel's choice instead when asked).
  void showFor(const QString& filter, const QString& caption, bool withFilterPanel);
  // Files given to the archive here (dropped on the list): each a new row linked to the
  // records open; false when any failed (each failure shown).
  bool addFiles(const QStringList& paths);
  // The current row's file into folder (asked for when empty); false with the message shown.
  bool saveCurrent(QString folder = QString());
  // "Lagre alle valgte dokument til disk": every listed row's file into folder (asked for
  // when empty); the number written, the failures shown together.
  int saveAll(QString folder = QString());
  // Opens the current row as its kind says; false when nothing was opened.
  bool openCurrent();
  // "Nytt notat": a new row of the kind "Notat" in the record screen.
  bool newNote();
  std::function<void()> scanRequested;
  std::function<void()> setupRequested;

 public Q_SLOTS:
  void applyDocumentChoice(int choice);
  void searchFor(const QString& text);
  void showThumbnail();

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void rebuilt(bool ok);
  db::DatabaseModule& dm_;
  QLabel* thumbnail_ = nullptr;
  QLabel* count_ = nullptr;
  QAction *save_ = nullptr, *saveAll_ = nullptr, *note_ = nullptr, *browser_ = nullptr, *open_ = nullptr, *scan_ = nullptr, *thumb_ = nullptr, *missingThumbs_ = nullptr,
          *setup_ = nullptr;
  int choice_;
  bool forRecord_ = false;
};

class DocumentScreens : public QObject {
  Q_OBJECT
 public:
  explicit DocumentScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~DocumentScreens() override;
  DocumentListForm* list() const { return list_.get(); }
  bedrivo::ui::RecordForm* record() const;
  ImportSetupForm* setup() const { return setup_.get(); }
  QTimer* timer() { return &timer_; }

 public Q_SLOTS:
  // One scan of the import folder now ("Skann dokumentmappen for nye filer", each tick).
  ImportScanner::Report scanNow();
  // The timer from "AutoDocumentTimer" (off at 0).
  void startTimer();
  // A file dropped on "FILSLEPP".
  bool importDropped(const QString& path);
  void showSetup();

 private:
  void buildRecord();
  bool chooseFile();
  db::DatabaseModule& dm_;
  std::unique_ptr<DocumentListForm> list_;
  std::unique_ptr<ImportSetupForm> setup_;
  QTimer timer_;
  ImportScanner scanner_;
  QSet<QString> reported_;  // files whose failure was shown: once per run
};

}  // namespace bedrivo::documents::ui
