/*
 * Shows a Monday-first calendar opened at the given date, or at today when that date is invalid. A
 * click or an activation of a day stores it in chosen_ and accepts the dialog; when the dialog is
 * closed any other way, chosenDate stays invalid.
 */
#include "shell/ui/date_picker.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

namespace bedrivo::ui {

DatePickerDialog::DatePickerDialog(const QDate& start, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DatePicker"));
  setWindowTitle(QStringLiteral("Velg dato"));
  calendar_ = new QCalendarWidget(this);
  calendar_->setGridVisible(true);
  calendar_->setFirstDayOfWeek(Qt::Monday);
  calendar_->setSelectedDate(start.isValid() ? start : QDate::currentDate());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(calendar_);
  auto choose = [this](QDate date) {
    chosen_ = date;
    accept();
  };
  connect(calendar_, &QCalendarWidget::clicked, this, choose);
  connect(calendar_, &QCalendarWidget::activated, this, choose);
}

}  // namespace bedrivo::ui
