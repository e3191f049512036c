#pragma once
// The company list "Firmaer" (CompanyListForm) with its pick mode and the record screen
// "Firmadata" (CompanyDataForm) with the postal town, the country name and the company's
// contacts.
#include "shell/ui/list_form.h"
#include "shell/ui/record_form.h"

class QLabel;
class QPushButton;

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
  QAction *copyAddress_, *contacts_, *format_;
};

class CompanyDataForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  CompanyDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QLabel* countryName() const { return countryName_; }
  QPushButton* contactsButton() const { return contactsButton_; }

 public Q_SLOTS:
  // Leaving the postal code field: the town of a four-character code.
  void postalCodeLeft();
  void updateCountryName();

 Q_SIGNALS:
  void contactsRequested(qint64 companyId, const QString& name);
  void postalCodeRequested(const QString& code);
  void countryRequested();

 private:
  void loadChoices(qint64 id);
  db::DatabaseModule& dm_;
  QLabel* countryName_;
  QPushButton* contactsButton_;
};

}  // namespace bedrivo::crm::ui
