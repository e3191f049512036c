#pragma once
// "Timedata" (CalendarRegDataForm): one time registration. The date and the two clock
// times are typed as text and checked before anything is saved; the links are chosen by
// number from the pick lists; "Dupliser timeoppføring" copies the row, a day on with
// "Øk dato".
#include "shell/ui/record_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::timereg::ui {

class TimeRecordForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  explicit TimeRecordForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QLineEdit* dateEdit() const { return date_; }
  QLineEdit* fromEdit() const { return from_; }
  QLineEdit* toEdit() const { return to_; }
  QComboBox* personBox() const { return person_; }
  QCheckBox* lockBox() const { return lock_; }
  QComboBox* linkBox(const QString& field) const;
  QPushButton* duplicateButton() const { return duplicate_; }
  QCheckBox* nextDayBox() const { return nextDay_; }

  // The typed date and times into the row; false (shown) when one does not parse.
  bool applyTimes();
  // "Dupliser timeoppføring".
  qint64 duplicate();
  // A new row from the time screens is hourly work, of the locked person when "LÅS" is
  // ticked; from the list ("Ny timeoppføring") it is today's.
  void startNew(bool today);

 private:
  void loadTimes();
  void loadChoices();
  // The orders not finished, invoiced, balanced or paid in cash.
  QList<shell::ChoiceItem> openOrderItems();
  void rowShown();
  void typeChosen();
  void showAbsence();

  db::DatabaseModule& dm_;
  QComboBox* person_ = nullptr;
  QCheckBox* lock_ = nullptr;
  QLineEdit *date_ = nullptr, *from_ = nullptr, *to_ = nullptr;
  QComboBox *type_ = nullptr, *absence_ = nullptr;
  QLabel* absenceCaption_ = nullptr;
  QList<QPair<QString, QComboBox*>> links_;
  QPushButton* duplicate_ = nullptr;
  QCheckBox* nextDay_ = nullptr;
  qint64 lockedPerson_ = 0;
  bool loading_ = false;
};

}  // namespace bedrivo::timereg::ui
