/*
 * Lets the user set the report period through a PeriodChoice: a preset list, typed from and to
 * dates, and back and forward steps around the working year. Every change goes into choice_ first;
 * display() then copies choice_ into all widgets with showing_ set, so their change signals do not
 * feed back into choice_. accept() stores the choice as the report period, which RunPeriodDialog
 * reports as true. The month picker opens a calendar on a parsed date and returns the activated
 * day or its start.
 */
#include "shell/ui/period_dialog.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

namespace {

const QString kShownDate = QStringLiteral("dd.MM.yyyy");

QDateEdit* DateEdit(QWidget* parent, const QString& name) {
  auto* e = new QDateEdit(parent);
  e->setObjectName(name);
  e->setDisplayFormat(kShownDate);
  e->setCalendarPopup(true);
  e->setMinimumDate(QDate(1900, 1, 1));
  e->setMaximumDate(QDate(2200, 12, 31));
  return e;
}

}  // namespace

PeriodDialog::PeriodDialog(QWidget* parent, const QDate& today)
    : QDialog(parent), choice_(PeriodChoice::FromReportPeriod(today)) {
  setObjectName(QStringLiteral("DateUnitForm"));
  setWindowTitle(QStringLiteral("Velg tidsområde:"));
  setModal(true);

  presets_ = new QListWidget(this);
  presets_->setObjectName(QStringLiteral("PresetList"));
  presets_->addItems(PeriodPresetTexts());
  presets_->setMinimumHeight(300);

  from_ = DateEdit(this, QStringLiteral("FromDate"));
  to_ = DateEdit(this, QStringLiteral("ToDate"));
  back_ = new QPushButton(QStringLiteral("<<"), this);
  year_ = new QPushButton(this);
  year_->setObjectName(QStringLiteral("YearButton"));
  year_->setFocusPolicy(Qt::NoFocus);
  forward_ = new QPushButton(QStringLiteral(">>"), this);
  ok_ = new QPushButton(QStringLiteral("&Ok"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("&Avbryt"), this);

  auto* dates = new QGridLayout;
  dates->addWidget(new QLabel(QStringLiteral("Fra:"), this), 0, 0);
  dates->addWidget(from_, 0, 1, 1, 3);
  dates->addWidget(new QLabel(QStringLiteral("Til:"), this), 1, 0);
  dates->addWidget(to_, 1, 1, 1, 3);
  dates->addWidget(back_, 2, 1);
  dates->addWidget(year_, 2, 2);
  dates->addWidget(forward_, 2, 3);
  auto* right = new QVBoxLayout;
  right->addLayout(dates);
  right->addStretch(1);
  right->addWidget(ok_);
  right->addWidget(cancel_);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(presets_, 1);
  layout->addLayout(right);

  // The widgets are filled before any signal is connected, so the first fill triggers no handler.
  display(choice_);

  connect(presets_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Row -1 means no selection. The row is cast to PeriodPreset, so the order of
    // PeriodPresetTexts must follow the preset order.
    if (showing_ || row < 0) return;
    choice_.select(static_cast<PeriodPreset>(row));
    display(choice_);
  });
  // A double click on a preset accepts with the period already selected by the single click before
  // it.
  connect(presets_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  connect(from_, &QDateEdit::dateChanged, this, [this] { typed(); });
  connect(to_, &QDateEdit::dateChanged, this, [this] { typed(); });
  connect(back_, &QPushButton::clicked, this, [this] {
    choice_.step(-1);
    display(choice_);
  });
  connect(forward_, &QPushButton::clicked, this, [this] {
    choice_.step(1);
    display(choice_);
  });
  connect(ok_, &QPushButton::clicked, this, &PeriodDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &PeriodDialog::reject);
}

void PeriodDialog::display(const PeriodChoice& choice) {
  // showing_ blocks the preset, date and typed handlers while the widgets are set from the choice.
  showing_ = true;
  presets_->setCurrentRow(static_cast<int>(choice.preset()));
  from_->setDate(choice.from());
  to_->setDate(choice.to());
  year_->setText(QString::number(choice.workingYear()));
  showing_ = false;
}

// Each date change sends both dates, and display() may then adjust the preset and year shown.
void PeriodDialog::typed() {
  if (showing_) return;
  choice_.setTypedDates(from_->date(), to_->date());
  display(choice_);
}

void PeriodDialog::accept() {
  // The period is stored before the dialog closes; reject and the close box never reach this.
  StoreReportPeriod(choice_);
  QDialog::accept();
}

bool RunPeriodDialog(QWidget* parent) {
  PeriodDialog d(parent);
  return d.exec() == QDialog::Accepted;
}

MonthPickerDialog::MonthPickerDialog(const QDate& start, QWidget* parent)
    : QDialog(parent), start_(start.isValid() ? start : QDate::currentDate()) {
  setObjectName(QStringLiteral("CalendarSelectForm"));
  setWindowTitle(QStringLiteral("Kalender"));
  calendar_ = new QCalendarWidget(this);
  calendar_->setGridVisible(true);
  calendar_->setFirstDayOfWeek(Qt::Monday);
  calendar_->setSelectedDate(start_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(calendar_);
  // activated is a double click or Enter on a day; a single click only moves the selection.
  connect(calendar_, &QCalendarWidget::activated, this, [this](QDate day) {
    picked_ = day;
    accept();
  });
}

// Formats are tried in order and the first valid parse wins; a "yyyy-MM-dd" text fails the first
// format and is read by the second. Empty, "0" or unreadable text leaves the date invalid, so the
// picker starts on today.
QDate PickDate(const QString& dateText, QWidget* parent) {
  const QString t = dateText.trimmed();
  QDate start;
  for (const QString& format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy.MM.dd")}) {
    start = QDate::fromString(t, format);
    if (start.isValid()) break;
  }
  MonthPickerDialog d(start, parent);
  d.exec();
  // Closing without activating a day returns the start date.
  return d.date();
}

}  // namespace bedrivo::ui
