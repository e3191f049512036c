/*
 * Four windows for time registration. A read-only month grid is refilled whenever it is shown or
 * activated. An hour-distribution grid over the calendar project query is filled by one of three
 * summaries. A modal dialog edits the work settings in the standard settings section and will not
 * close on an invalid value. A clock runs a countdown and a stopwatch from one shared one-second
 * timer. The settings dialog and the clock reread their stored values on each show.
 */
#include "registers/time/ui/time_windows.h"

#include "db/database_module.h"
#include "db/dataset_model.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/input_checks.h"
#include "foundation/settings_store.h"
#include "registers/time/calendar_filter.h"
#include "registers/time/month_overview.h"
#include "registers/time/time_input.h"
#include "shell/ui/window_placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace bedrivo::timereg::ui {

using namespace Qt::StringLiterals;

// ---- Month overview.

MonthOverviewForm::MonthOverviewForm(db::DatabaseModule& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName(u"CalendarRegSumForm"_s);
  setWindowTitle(u"Timeoversikt"_s);
  table_ = new QTableWidget(kOverviewRows, kOverviewColumns, this);
  table_->setHorizontalHeaderLabels(OverviewHeadings());
  QStringList rows;
  for (int r = 0; r < kOverviewRows; ++r) rows << OverviewRowTitle(r);
  table_->setVerticalHeaderLabels(rows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  resize(760, 430);
}

void MonthOverviewForm::fill() {
  QList<OverviewRow> rows;
  QString why;
  // A failed read shows the reason and leaves the cells from the previous fill in place.
  if (!ReadOverviewRows(dm_, &rows, &why)) {
    ShowFailure(u"Kan ikke lese timene: "_s + why, u"Feil"_s);
    return;
  }
  // Falls back to today's calendar year when the period's current year is empty or not a positive
  // number.
  const int year = App().period.CurrentYear.toInt() > 0 ? App().period.CurrentYear.toInt() : QDate::currentDate().year();
  const MonthOverview o = ComputeMonthOverview(rows, year);
  // The single work setting "Arbeid_ToDesimaler" chooses two decimals over one for every cell.
  const int decimals = SettingBool(u"Arbeid_ToDesimaler"_s) ? 2 : 1;
  setWindowTitle(u"Timeoversikt "_s + QString::number(year));
  for (int r = 0; r < kOverviewRows; ++r)
    for (int c = 0; c < kOverviewColumns; ++c) {
      // setItem deletes the item it replaces, so repeated fills do not pile up items.
      auto* item = new QTableWidgetItem(OverviewCellText(o.cells[r][c], decimals));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // A cell turns red only when it is negative and its text is not empty; a cell with empty
      // text stays black whatever its value.
      item->setForeground(o.cells[r][c] < 0 && !item->text().isEmpty() ? Qt::red : Qt::black);
      if (r == 12) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
      }
      table_->setItem(r, c, item);
    }
}

void MonthOverviewForm::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Refills each time the window becomes active, so returning from the record screens shows
  // current hours; losing activation does nothing.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) fill();
}

void MonthOverviewForm::showEvent(QShowEvent* e) {
  QString mode = App().window.WindowMode;
  // Placement is restored under the object name and current window mode, the same key closeEvent
  // saves under.
  bedrivo::ui::RestoreWindowPlacement(this, objectName(), mode);
  fill();
  QWidget::showEvent(e);
}

void MonthOverviewForm::closeEvent(QCloseEvent* e) {
  bedrivo::ui::SaveWindowPlacement(this, objectName(), App().window.WindowMode);
  QWidget::closeEvent(e);
}

// ---- Hour distribution.

namespace {

// The summed hours right-aligned under their captions.
class RightAligned : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base call so the model's own alignment role cannot override it.
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }
};

}  // namespace

HourDistributionForm::HourDistributionForm(db::DatabaseModule& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName(u"CalendarProjectListForm"_s);
  setWindowTitle(u"Timefordeling"_s);
  grid_ = new QTableView(this);
  model_ = new db::DatasetModel(&dm.CalProQuery(), this);
  grid_->setModel(model_);
  grid_->verticalHeader()->hide();
  numbers_ = new RightAligned(grid_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  resize(720, 400);
}

void HourDistributionForm::showDistribution(int kind) {
  static const char* const kTitles[] = {"Timer fordelt på prosjekt", "Timer fordelt på  ordre",
                                        "Timer fordelt på utstyr"};
  // Out-of-range kinds are clamped: for example, kind 5 becomes 2, runs HoursByAsset and takes the
  // equipment title.
  kind = qBound(0, kind, 2);
  if (kind == 0) HoursByProject(dm_);
  else if (kind == 1) HoursByOrder(dm_);
  else HoursByAsset(dm_);
  model_->setColumns(QStringList());
  for (int c = 0; c < model_->columnCount(); ++c) {
    const QString f = model_->fieldAt(c);
    const bool number = f == u"Antall"_s || f == u"Timer"_s || f == u"50%"_s || f == u"100%"_s || f == u"Total"_s;
    // Delegates are reassigned on every run, and nullptr restores the default for text columns. A
    // column that held hours in an earlier summary therefore does not stay right-aligned.
    grid_->setItemDelegateForColumn(c, number ? numbers_ : nullptr);
  }
  setWindowTitle(u"Timefordeling - "_s + QString::fromUtf8(kTitles[kind]));
  grid_->resizeColumnsToContents();
  show();
  raise();
  activateWindow();
}

void HourDistributionForm::closeEvent(QCloseEvent* e) {
  // Closing the window closes the query behind the model; showDistribution reruns one of the
  // summaries before showing the window again.
  dm_.CalProQuery().close();
  QWidget::closeEvent(e);
}

// ---- Work settings.

namespace {

// Decides the editor and the check in store(). Flag and YesNo become check boxes, and every other
// kind becomes a line edit, with an HH:MM mask for Clock.
enum class Kind { Clock, Minutes, Percent, Number, Text, Flag, YesNo };
struct WorkKey {
  const char* key;
  const char* caption;
  Kind kind;
};
// The table order sets the grid layout and also the order of values in store(). store() writes
// those values back by position through fields_, which the constructor fills in this same order.
constexpr WorkKey kWorkKeys[] = {
    {"Arbeid_ArbeidstidStart", "Arbeidstid fra", Kind::Clock},
    {"Arbeid_ArbeidstidSlutt", "Arbeidstid til", Kind::Clock},
    {"Arbeid_PauseTid1", "Pause 1", Kind::Clock},
    {"Arbeid_PauseLengd1", "Minutter", Kind::Minutes},
    {"Arbeid_PauseTid2", "Pause 2", Kind::Clock},
    {"Arbeid_PauseLengd2", "Minutter", Kind::Minutes},
    {"Arbeid_PauseTid3", "Pause 3", Kind::Clock},
    {"Arbeid_PauseLengd3", "Minutter", Kind::Minutes},
    {"Arbeid_PauseTid4", "Pause 4", Kind::Clock},
    {"Arbeid_PauseLengd4", "Minutter", Kind::Minutes},
    {"Arbeid_Timepris", "Ordinær", Kind::Number},
    {"Arbeid_Timepris_50", "50%", Kind::Number},
    {"Arbeid_Timepris_100", "100%", Kind::Number},
    {"Arbeid_Reise", "Reise", Kind::Number},
    {"Arbeid_Kostpris", "Kostpris", Kind::Number},
    {"Arbeid_Kostpris50", "Kostpris 50%", Kind::Number},
    {"Arbeid_Kostpris100", "Kostpris 100%", Kind::Number},
    {"Arbeid_KostprisReise", "Kostpris reise", Kind::Number},
    {"Arbeid_Varenummer", "VareNr.", Kind::Text},
    {"Arbeid_Varenummer50", "VareNr. 50%", Kind::Text},
    {"Arbeid_Varenummer100", "VareNr. 100%", Kind::Text},
    {"Arbeid_VarenummerReise", "VareNr. reise", Kind::Text},
    {"Arbeid_KmUtpris", "Pris pr kilometer", Kind::Number},
    {"Arbeid_KmSumBil", "Bil", Kind::Number},
    {"Arbeid_KmSumPassasjer", "Passasjer", Kind::Number},
    {"Arbeid_KmSumUtstyr", "Utstyr", Kind::Number},
    {"Arbeid_KmSumHenger", "Henger", Kind::Number},
    {"Arbeid_Bortetillegg", "Bortetillegg", Kind::Percent},
    {"Arbeid_BorteProsent", "Prosent", Kind::YesNo},
    {"Arbeid_Diettpenger", "Diettpenger", Kind::Number},
    {"Arbeid_ToDesimaler", "Bruk 2 desimaler i timeregistrering", Kind::Flag},
    {"Arbeid_FakturerOvertid", "Fakturer overtid", Kind::Flag},
    {"AutoCorrectHours", "Autokorriger timeantall i timeregsitrering", Kind::Flag},
};

QString Std() { return QString::fromLatin1(kStandardSection); }

}  // namespace

WorkSetupForm::WorkSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(u"WorkSetupForm"_s);
  setWindowTitle(u"Innstillinger arbeid"_s);
  setModal(true);
  auto* grid = new QGridLayout(this);
  int row = 0, column = 0;
  for (const WorkKey& k : kWorkKeys) {
    const QString key = QString::fromLatin1(k.key);
    if (k.kind == Kind::Flag || k.kind == Kind::YesNo) {
      auto* c = new QCheckBox(QString::fromUtf8(k.caption), this);
      c->setObjectName(key);
      boxes_ << qMakePair(key, c);
      grid->addWidget(c, row, column, 1, 2);
    } else {
      auto* e = new QLineEdit(this);
      e->setObjectName(key);
      if (k.kind == Kind::Clock) e->setInputMask(u"99:99;_"_s);
      fields_ << qMakePair(key, e);
      grid->addWidget(new QLabel(QString::fromUtf8(k.caption), this), row, column);
      grid->addWidget(e, row, column + 1);
    }
    // Pause times and their lengths side by side; the rest in two columns.
    column = column == 0 ? 2 : 0;
    if (column == 0) ++row;
  }
  auto* close = new QPushButton(u"Lukk"_s, this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The close button goes on the row after the last entry. It calls accept, which passes through
  // done().
  grid->addWidget(close, ++row, 3);
}

QLineEdit* WorkSetupForm::field(const QString& key) const {
  for (const auto& [k, e] : fields_)
    if (k == key) return e;
  return nullptr;
}

QCheckBox* WorkSetupForm::box(const QString& key) const {
  for (const auto& [k, c] : boxes_)
    if (k == key) return c;
  return nullptr;
}

void WorkSetupForm::load() {
  for (const auto& [k, e] : fields_) e->setText(ReadSectionString(Std(), k));
  for (const auto& [k, c] : boxes_)
    c->setChecked(k == u"Arbeid_BorteProsent"_s ? ReadSectionString(Std(), k).compare(u"JA"_s, Qt::CaseInsensitive) == 0
                                                : SettingBool(k));
}

// Checks every line edit in table order and stops at the first bad value, focusing it. No setting
// is written until all values pass, so a failure saves nothing.
bool WorkSetupForm::store() {
  QStringList values;
  for (const WorkKey& k : kWorkKeys) {
    const QString key = QString::fromLatin1(k.key);
    QLineEdit* e = field(key);
    if (!e) continue;
    QString v = e->text().trimmed();
    // An untouched clock field trims and strips down to the mask separator, e.g. "__:__" becomes
    // ":", and is stored as empty. Removing the underscores also cleans a partly typed time before
    // it is parsed.
    if (k.kind == Kind::Clock && (v == u":"_s || v.remove(QLatin1Char('_')) == u":"_s)) v.clear();
    QString why;
    int minutes = 0;
    double number = 0;
    bool ok = true;
    if (v.isEmpty()) ok = true;
    else if (k.kind == Kind::Clock) ok = ParseClock(v, &minutes);
    else if (k.kind == Kind::Minutes) ok = ParseInputNumber(v, &number, &why) && number >= 0 && number <= 60 && number == int(number);
    else if (k.kind == Kind::Percent) ok = ParseInputNumber(v, &number, &why) && number >= 0 && number <= 100 && number == int(number);
    else if (k.kind == Kind::Number) ok = ParseInputNumber(v, &number, &why);
    if (!ok) {
      ShowFailure(QString::fromUtf8(k.caption) + u": ugyldig verdi «"_s + e->text() + u"»"_s, u"Feil"_s);
      e->setFocus();
      return false;
    }
    // Holds one value per line edit, in table order, which is the order the loop below indexes
    // into.
    values << v;
  }
  int i = 0;
  for (const auto& [k, e] : fields_) WriteSectionString(Std(), k, values[i++]);
  for (const auto& [k, c] : boxes_) {
    if (k == u"Arbeid_BorteProsent"_s) {
      WriteSectionString(Std(), k, c->isChecked() ? u"JA"_s : u"NEI"_s);
    } else {
      // WriteBool writes into the pushed section, so the section is pushed and reset around each
      // boolean write.
      PushSection(Std());
      WriteBool(k, c->isChecked());
      ResetSection();
    }
  }
  return true;
}

void WorkSetupForm::showEvent(QShowEvent* e) {
  load();
  QDialog::showEvent(e);
}

// Every close path passes through here. A failed store keeps the dialog open, and so does
// answering yes when no work start time is set. An empty start field reads ":" once its
// underscores are removed.
void WorkSetupForm::done(int result) {
  if (!store()) return;
  QString start = field(u"Arbeid_ArbeidstidStart"_s)->text();
  start.remove(QLatin1Char('_'));
  if ((start.isEmpty() || start == u":"_s) && AskYesNo(u"Arbeidstid er ikke innlagt, legge det inn nå ?"_s, true)) return;
  QDialog::done(result);
}

// ---- Clock.

namespace {

// Text that does not parse as HH:mm:ss counts as zero seconds, so an unfinished countdown entry
// ends on its first tick.
int SecondsOf(const QString& hhmmss) {
  const QTime t = QTime::fromString(hhmmss, u"HH:mm:ss"_s);
  return t.isValid() ? QTime(0, 0).secsTo(t) : 0;
}

// Negative values show as 00:00:00, and hours do not wrap at 24: for example, 90061 seconds gives
// 25:01:01.
QString ClockText(qint64 seconds) {
  seconds = std::max<qint64>(0, seconds);
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

ClockForm::ClockForm(QWidget* parent) : QWidget(parent) {
  setObjectName(u"TimerForm"_s);
  setWindowTitle(u"Klokke"_s);
  auto* layout = new QGridLayout(this);
  QFont big = font();
  big.setPointSize(24);
  big.setBold(true);
  auto display = [&](const QString& title, int column) {
    layout->addWidget(new QLabel(title, this), 0, column, 1, 2, Qt::AlignCenter);
    auto* l = new QLabel(u"00:00:00"_s, this);
    l->setFont(big);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    layout->addWidget(l, 1, column, 1, 2);
    return l;
  };
  down_ = display(u"TIDSUR"_s, 0);
  down_->setObjectName(u"Countdown"_s);
  up_ = display(u"STOPPEKLOKKE"_s, 2);
  up_->setObjectName(u"Stopwatch"_s);
  auto button = [&](const QString& text, int column, auto slot) {
    auto* b = new QPushButton(text, this);
    // The name joins the text and the column, e.g. START0 and START2, so the two START buttons and
    // the two STOP buttons have distinct names.
    b->setObjectName(text + QString::number(column));
    connect(b, &QPushButton::clicked, this, slot);
    layout->addWidget(b, 2, column);
  };
  button(u"START"_s, 0, [this] { startCountdown(); });
  button(u"STOP"_s, 1, [this] { stopCountdown(); });
  button(u"START"_s, 2, [this] { startStopwatch(); });
  button(u"STOP"_s, 3, [this] { stopStopwatch(); });

  settings_ = new QWidget(this);
  auto* form = new QGridLayout(settings_);
  downSet_ = new QLineEdit(settings_);
  downSet_->setInputMask(u"99:99:99;_"_s);
  downSound_ = new QCheckBox(u"Lydsignal"_s, settings_);
  upAuto_ = new QCheckBox(u"Start opptelling når nedtelling er ferdig"_s, settings_);
  upSet_ = new QLineEdit(settings_);
  upSet_->setInputMask(u"99:99:99;_"_s);
  upSound_ = new QCheckBox(u"Lydsignal"_s, settings_);
  form->addWidget(downSet_, 0, 0);
  form->addWidget(downSound_, 1, 0);
  form->addWidget(upAuto_, 2, 0);
  form->addWidget(upSet_, 0, 1);
  form->addWidget(upSound_, 1, 1);
  layout->addWidget(settings_, 3, 0, 1, 4);
  settings_->hide();
  auto* settingsButton = new QPushButton(u"Innstillinger"_s, this);
  settingsButton->setObjectName(u"ClockSettings"_s);
  connect(settingsButton, &QPushButton::clicked, this, &ClockForm::toggleSettings);
  layout->addWidget(settingsButton, 4, 3);

  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

void ClockForm::showEvent(QShowEvent* e) {
  // Reloaded on every show; 00:00:05 and 00:00:15 are the fallbacks passed in for missing keys.
  downSet_->setText(ReadSectionString(Std(), u"CounterDown"_s, u"00:00:05"_s));
  upSet_->setText(ReadSectionString(Std(), u"CounterUp"_s, u"00:00:15"_s));
  PushSection(Std());
  downSound_->setChecked(ReadBool(u"CounterDownSound"_s));
  upSound_->setChecked(ReadBool(u"CounterUpSound"_s));
  upAuto_->setChecked(ReadBool(u"CounterUpAuto"_s));
  ResetSection();
  QWidget::showEvent(e);
}

// One button both shows and hides the panel. Values are saved only when the panel is hidden
// through this button.
void ClockForm::toggleSettings() {
  if (!settings_->isVisible()) {
    settings_->show();
    return;
  }
  settings_->hide();
  WriteSectionString(Std(), u"CounterDown"_s, downSet_->text());
  WriteSectionString(Std(), u"CounterUp"_s, upSet_->text());
  PushSection(Std());
  WriteBool(u"CounterDownSound"_s, downSound_->isChecked());
  WriteBool(u"CounterUpSound"_s, upSound_->isChecked());
  WriteBool(u"CounterUpAuto"_s, upAuto_->isChecked());
  ResetSection();
}

void ClockForm::startCountdown() {
  // The end moment is fixed once, and each tick measures against it, so a late tick cannot make
  // the display drift.
  downEnd_ = QDateTime::currentDateTime().addSecs(SecondsOf(downSet_->text()));
  timer_->start();
  tick();
}

// Clearing the end stops the countdown at its last shown value. The shared timer stops once the
// stopwatch is idle as well.
void ClockForm::stopCountdown() { downEnd_ = QDateTime(); }

void ClockForm::startStopwatch(int secondsBack) {
  // secondsBack moves the start earlier. The automatic start after a countdown passes 1, so its
  // first tick already shows 00:00:01. Each start resets the yellow background.
  upStart_ = QDateTime::currentDateTime().addSecs(-secondsBack);
  up_->setStyleSheet(u"background: yellow"_s);
  timer_->start();
  tick();
}

void ClockForm::stopStopwatch() { upStart_ = QDateTime(); }

// Runs once per second and once right after each start. The countdown beeps on every tick from
// three seconds left down to zero, then clears itself and may start the stopwatch. Once the
// stopwatch reaches the upSet_ duration it turns red and beeps on every later tick, and an
// unparsable duration counts as zero.
void ClockForm::tick(const QDateTime& now) {
  if (downEnd_.isValid()) {
    const qint64 left = now.secsTo(downEnd_);
    down_->setText(ClockText(left));
    if (left <= 3 && downSound_->isChecked()) QApplication::beep();
    if (left <= 0) {
      downEnd_ = QDateTime();
      if (upAuto_->isChecked()) startStopwatch(1);
    }
  }
  if (upStart_.isValid()) {
    const qint64 gone = upStart_.secsTo(now);
    up_->setText(ClockText(gone));
    if (gone >= SecondsOf(upSet_->text())) {
      up_->setStyleSheet(u"background: red"_s);
      if (upSound_->isChecked()) QApplication::beep();
    }
  }
  // The shared timer stops only when neither clock is running, so stopping one leaves the other
  // ticking.
  if (!downEnd_.isValid() && !upStart_.isValid()) timer_->stop();
}

}  // namespace bedrivo::timereg::ui
