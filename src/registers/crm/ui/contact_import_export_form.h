#pragma once
// "Eksporter og Importer Kontakter" (ContactImportExportForm): the file format ("VCARD 3.0"
// or "Opera Hotlist version 2.0"), "Eksporter", "Importer" (vCard only), "Opprett firmaer"
// and a progress bar.
#include "registers/crm/contact_files.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace bedrivo::crm::ui {

class ContactImportExportForm : public QWidget {
  Q_OBJECT
 public:
  explicit ContactImportExportForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QRadioButton* vcardChoice() const { return vcard_; }
  QRadioButton* hotlistChoice() const { return hotlist_; }
  QCheckBox* createCompanies() const { return create_; }
  // The file dialogs; tests replace them. Empty: cancelled.
  std::function<QString(const QString& defaultFile)> chooseExportFile;
  std::function<QString()> chooseImportFile;

 public Q_SLOTS:
  bool exportContacts();
  bool importContacts();

 private:
  void progress(const QString& name, int done, int total);
  db::DatabaseModule& dm_;
  QRadioButton *vcard_, *hotlist_;
  QCheckBox* create_;
  QPushButton *export_, *import_;
  QProgressBar* bar_;
};

}  // namespace bedrivo::crm::ui
