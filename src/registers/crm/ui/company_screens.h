#pragma once
// The company list "Firmaer" (CompanyListForm) with its pick mode and the record screen
// "Firmadata" (CompanyDataForm) with the postal town, the country name and the company's
// contacts.
#include "shell/ui/list_form.h"
#include "shell/ui/record_form.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::crm::ui {

class CompanyListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  CompanyListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QPushButton* pickButton() const { return pick_; }  // "VELG"
  QLabel* pickLabel() const { return pickLabel_; }
  QAction* copyAddressAction() const { return copyAddress_; }
  QAction* contactsAction() const { return contacts_; }
  QAction* formatAction() const { return format_; }
  // The related-records chooser of the current company.
  QAction* linksAction() const { return links_; }
  void updateCommands() override;
  // The text colour the grid draws the row in.
  QColor rowTextColour(int row) const;

 public Q_SLOTS:
  // "VELG", a double click in pick mode, "Kopier adresse til ordre": copies the address
  // (or takes the row, for a plain choice), ends the pick mode and closes the list.
  bool pick();

 Q_SIGNALS:
  void contactsRequested(qint64 companyId, const QString& name);
  void formatRequested();

 private:
  db::DatabaseModule& dm_;
  QPushButton* pick_;
  QLabel* pickLabel_;
  qint64 savedId() const;
  QAction *copyAddress_ = nullptr, *contacts_ = nullptr, *format_ = nullptr, *links_ = nullptr;
};

class CompanyDataForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  CompanyDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QLabel* countryName() const { return countryName_; }
  QPushButton* contactsButton() const { return contactsButton_; }
  // "Vis kontakt" beside "Kontakt".
  QToolButton* contactButton() const;
  // The folder's "Sett inn mappeplasering", "Åpne lokal mappe", "Åpne mappen i nettleser".
  QToolButton* folderButton() const;
  QToolButton* openLocalFolderButton() const { return openLocal_; }
  QToolButton* openFolderInBrowserButton() const { return openBrowser_; }
  // The menu's "Timeregistreringer" and "Dokumenter".
  QList<QAction*> relatedActions() const;
  void updateButtons() override;

 public Q_SLOTS:
  // Leaving the postal code field: the town of a four-character code.
  void postalCodeLeft();
  void updateCountryName();
  // The related-records chooser of the shown company (entries of registers not in the
  // program disabled). The entry chosen, 0 for none.
  int showRelated();
  // "Sett inn mappeplasering": the folder the user confirms or chooses goes into the record.
  bool insertFolder();

 Q_SIGNALS:
  void contactsRequested(qint64 companyId, const QString& name);
  // "Vis kontakt": the company's default contact (0: none chosen) on the contact screen.
  void contactRequested(qint64 companyId, const QString& name, qint64 contactId);
  void postalCodeRequested(const QString& code);
  void countryRequested();

 private:
  void loadChoices(qint64 id);
  // The saved company's id; 0 for one being inserted.
  qint64 savedId() const;
  db::DatabaseModule& dm_;
  QLabel* countryName_;
  QPushButton* contactsButton_;
  QToolButton *openLocal_ = nullptr, *openBrowser_ = nullptr;
  QList<QPair<QAction*, int>> related_;  // menu entry, related-records entry
};

}  // namespace bedrivo::crm::ui
