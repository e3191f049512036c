#pragma once
// The date picker of a record screen's date fields.
#include <QDate>
#include <QDialog>

class QCalendarWidget;

namespace bedrivo::ui {

// A calendar; a click or Enter on a day chooses it and closes the picker.
class DatePickerDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DatePickerDialog(const QDate& start, QWidget* parent = nullptr);
  QCalendarWidget* calendar() const { return calendar_; }
  QDate chosenDate() const { return chosen_; }

 private:
  QCalendarWidget* calendar_ = nullptr;
  QDate chosen_;
};

}  // namespace bedrivo::ui
