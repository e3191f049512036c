#pragma once
// "Velg ansatte ..." (PersonsSelectForm): the active users as a check list under the heading
// "Involverte"; "Hent personer" gives the checked initials.
#include "registers/crm/persons_chooser.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::ui {
class RecordForm;
}

namespace bedrivo::crm::ui {

class PersonsSelectForm : public QDialog {
  Q_OBJECT
 public:
  explicit PersonsSelectForm(db::Connection& connection, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  QPushButton* takeButton() const { return take_; }
  // Fills the list for the text (window position restored, not its size).
  void load(const QString& persons);
  // The text "Hent personer" gives for the list as checked now.
  QString result() const;
  // Shows the chooser modally; nothing when it was closed without "Hent personer".
  std::optional<QString> choose(const QString& persons);

 private:
  db::Connection& c_;
  QListWidget* list_;
  QPushButton* take_;
  QList<PersonChoice> choices_;
  QString previous_;
};

// A PersonsPicker for ChoosePersons that shows this chooser.
PersonsPicker PersonsPickerWindow(db::Connection& connection, QWidget* parent);
// The record's persons button ("ChoosePersons", when the description has one) opens this
// chooser on the row's "persons".
void ConnectPersonsButton(bedrivo::ui::RecordForm& form, db::Connection& connection);

}  // namespace bedrivo::crm::ui
