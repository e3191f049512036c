#pragma once
// "Mapper": the folders the program works with, each with its chooser. "PDF-mappe" (section
// "STANDARD") shows the default the PDF printer uses while it is not set; the others are
// the folder registry's. Written when the dialog is accepted ("Lagre").
#include <QDialog>
#include <QList>

class QLineEdit;

namespace bedrivo::ui {

class FolderSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit FolderSetupForm(QWidget* parent = nullptr);
  // The edit of the folder with this caption ("PDF-mappe", "Import", ...).
  QLineEdit* edit(const QString& caption) const;
  void store();

 private:
  struct Row {
    QString caption;
    QString name;  // folder registry name; empty for "PDF-mappe"
    QLineEdit* edit;
  };
  QList<Row> rows_;
};

}  // namespace bedrivo::ui
