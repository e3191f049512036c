#pragma once
// "Håndterminal": lines from a handheld bar-code terminal's file into the open document
// (order, invoice, purchase order) or into the stock, and its setup dialog
// "Oppsett Håndterminal". The reading itself is the terminal import of the sales core.
#include "registers/sales/terminal_import.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales::ui {

class TerminalSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit TerminalSetupForm(QWidget* parent = nullptr);
  QLineEdit* folderEdit() const { return folder_; }
  QLineEdit* fileNameEdit() const { return fileName_; }
  QComboBox* separatorBox() const { return separator_; }
  QCheckBox* mergeBox() const { return merge_; }
  QCheckBox* deleteBox() const { return delete_; }
  QCheckBox* copyBox() const { return copy_; }

 public Q_SLOTS:
  // Closing writes the settings.
  void save();

 private:
  QLineEdit *folder_ = nullptr, *model_ = nullptr, *fileName_ = nullptr, *program_ = nullptr;
  QComboBox *separator_ = nullptr, *lineFeed_ = nullptr;
  QCheckBox *delete_ = nullptr, *copy_ = nullptr, *merge_ = nullptr;
};

class TerminalForm : public QDialog {
  Q_OBJECT
 public:
  // kind: the document the lines go to; stock = true for the stock variant.
  TerminalForm(db::DatabaseModule& dm, DocumentKind kind, bool stock = false, QWidget* parent = nullptr);

  QList<QRadioButton*> modeButtons() const { return modes_; }
  TerminalMode mode() const;
  QPlainTextEdit* fileText() const { return fileText_; }
  QListWidget* errorList() const { return errors_; }
  QPushButton* readButton() const { return read_; }
  QPushButton* rerunButton() const { return rerun_; }

  // Opens the setup first when the configured folder does not exist, then the dialog.
  int run();

 public Q_SLOTS:
  // "Les inn".
  bool readFile();
  // "Kjør feillisten på nytt".
  bool rerunErrors();
  // "Lagre filen".
  bool saveFile();

 Q_SIGNALS:
  // Lines or stock were changed: the document screen sums and shows them.
  void imported();

 protected:
  void done(int r) override;

 private:
  void showResult(bool ok);

  db::DatabaseModule& dm_;
  DocumentKind kind_;
  bool stock_;
  TerminalImportResult result_;
  QList<QRadioButton*> modes_;
  QPlainTextEdit* fileText_ = nullptr;
  QListWidget* errors_ = nullptr;
  QPushButton *read_ = nullptr, *rerun_ = nullptr;
};

}  // namespace bedrivo::sales::ui
