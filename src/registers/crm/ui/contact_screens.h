#pragma once
// The contact list "Kontakter" (ContactListForm) and the record screen "Kontaktdata"
// (ContactDataForm) over the contact query, whose filter and order are parts of its SQL.
#include "shell/ui/list_form.h"
#include "shell/ui/record_form.h"

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::crm::ui {

class ContactListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  ContactListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QAction* withCompanyAction() const { return withCompany_; }
  QAction* withoutCompanyAction() const { return withoutCompany_; }
  QAction* attachAction() const { return attach_; }
  QAction* importExportAction() const { return importExport_; }
  QAction* formatAction() const { return format_; }
  void updateCommands() override;

 public Q_SLOTS:
  // Rebuilds the query and shows the list with the caption of the moment.
  void rebuild();
  void filterContactsByText();
  void sortContacts(int column);

 Q_SIGNALS:
  void importExportRequested();
  void formatRequested();

 private:
  db::DatabaseModule& dm_;
  QAction *withCompany_ = nullptr, *withoutCompany_ = nullptr, *attach_ = nullptr, *importExport_ = nullptr,
          *format_ = nullptr;
};

class ContactDataForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  ContactDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  // The menu's "Dokumenter".
  QAction* documentsAction() const { return documents_; }
  void updateButtons() override;

 public Q_SLOTS:
  void postalCodeLeft();
  // The related-records chooser of the shown contact. The entry chosen, 0 for none.
  int showRelated();

 Q_SIGNALS:
  void postalCodeRequested(const QString& code);

 private:
  void loadCompanies();
  db::DatabaseModule& dm_;
  QAction* documents_ = nullptr;
};

}  // namespace bedrivo::crm::ui
