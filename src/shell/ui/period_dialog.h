#pragma once
// The period dialog ("Velg tidsområde:") that sets the run-wide report period, and the month
// picker ("Kalender") for one date.
#include "foundation/report_period.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QDateEdit;
class QListWidget;
class QPushButton;

namespace bedrivo::ui {

// Opens on the run-wide period. Ok stores the shown period; "Avbryt" and the close box change
// nothing.
class PeriodDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PeriodDialog(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());
  const PeriodChoice& choice() const { return choice_; }
  QListWidget* presetList() const { return presets_; }
  QDateEdit* fromEdit() const { return from_; }
  QDateEdit* toEdit() const { return to_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* forwardButton() const { return forward_; }
  QPushButton* yearButton() const { return year_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  void accept() override;

 private:
  void display(const PeriodChoice& choice);
  void typed();

  PeriodChoice choice_;
  bool showing_ = false;
  QListWidget* presets_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* forward_ = nullptr;
  QPushButton* year_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Shows the period dialog; true after Ok, when the caller re-applies its filters.
bool RunPeriodDialog(QWidget* parent = nullptr);

// A month calendar on one date; a double click (or Enter) on a day picks it and closes.
class MonthPickerDialog : public QDialog {
  Q_OBJECT
 public:
  explicit MonthPickerDialog(const QDate& start, QWidget* parent = nullptr);
  QCalendarWidget* calendar() const { return calendar_; }
  // The picked day, or the start date when closed without one.
  QDate date() const { return picked_.isValid() ? picked_ : start_; }

 private:
  QCalendarWidget* calendar_ = nullptr;
  QDate start_;
  QDate picked_;
};

// The month picker on a date text (dd.mm.yyyy, yyyy-mm-dd or yyyy.mm.dd; today when empty,
// "0" or unreadable); returns the picked day or the start date.
QDate PickDate(const QString& dateText, QWidget* parent = nullptr);

}  // namespace bedrivo::ui
