/*
 * The time list screen: a panel of six checkable toggles and a period button above the list,
 * MarkerDelegate on the four marker columns, and the list's own filter commands swapped for ones
 * that work on the calendar filter shared through CalendarFilter(dm_). Each filter change first
 * calls leaveRow(), which stops it when the current row cannot be left, then ApplyCalendarFilter,
 * then syncPanel, so the buttons are redrawn from the shared state rather than from their own
 * clicks. Showing and activating the window resync the panel, since the filter state and period
 * live outside this form.
 */
#include "registers/time/ui/time_list_form.h"

#include "db/database_module.h"
#include "db/dataset_model.h"
#include "db/rights.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "registers/reports/ui/report_windows.h"
#include "registers/time/calendar_filter.h"
#include "registers/time/time_register.h"
#include "shell/ui/header_band.h"
#include "shell/ui/period_dialog.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace bedrivo::timereg::ui {

using namespace Qt::StringLiterals;

namespace {

// The marker columns paint their colour over the whole cell.
class MarkerDelegate : public QStyledItemDelegate {
 public:
  MarkerDelegate(db::DatasetModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
  // The base paint draws the normal cell first; the values are read from the dataset by the view's
  // row index.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(p, option, index);
    db::Dataset* d = model_->dataset();
    const QString field = model_->fieldAt(index.column());
    MarkerRow r;
    r.timetype = d->valueAt(index.row(), u"timetype"_s).toInt();
    r.status = d->valueAt(index.row(), u"status"_s).toInt();
    r.outdoor = d->valueAt(index.row(), u"outdoor"_s).toInt();
    r.readOrder = d->valueAt(index.row(), u"read_order"_s).toInt();
    r.orderId = d->valueAt(index.row(), u"orderid"_s).toLongLong();
    r.projectId = d->valueAt(index.row(), u"projectid"_s).toLongLong();
    r.externalCompany = d->valueAt(index.row(), u"external_company"_s).toLongLong();
    const QColor c = MarkerColour(field, r);
    // The fill is inset one pixel so the grid lines stay visible; an invalid colour paints nothing
    // more.
    if (c.isValid()) p->fillRect(option.rect.adjusted(1, 1, -1, -1), c);
  }
  // A marker shows its colour, never the number behind it.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text.clear();
  }

 private:
  db::DatasetModel* model_;
};

}  // namespace

TimeListForm::TimeListForm(db::DatabaseModule& dm, QWidget* parent)
    : ListForm(TimeRegister(), dm.CalendarTable(), parent), dm_(dm) {
  panel_ = new QWidget(this);
  panel_->setObjectName(u"FilterPanel"_s);
  auto* row = new QHBoxLayout(panel_);
  row->setContentsMargins(4, 2, 4, 2);
  for (const char* text : {"Mine", "Alle", "Ikke utført", "Ferdig", "Ikke anført", "Anført"}) {
    // The text is also the object name and the key applySwitch and toggle() look buttons up by.
    auto* b = new QPushButton(QString::fromUtf8(text), panel_);
    b->setCheckable(true);
    b->setObjectName(QString::fromUtf8(text));
    // By the time clicked fires the button has already flipped, so applySwitch reads the new
    // checked state.
    connect(b, &QPushButton::clicked, this, [this, b] { applySwitch(b->text()); });
    row->addWidget(b);
    toggles_ << b;
  }
  row->addSpacing(12);
  auto* from = new QPushButton(u"Fra:"_s, panel_);
  connect(from, &QPushButton::clicked, this, &TimeListForm::choosePeriod);
  row->addWidget(from);
  period_ = new QLabel(panel_);
  period_->setObjectName(u"Period"_s);
  row->addWidget(period_);
  row->addStretch(1);
  addBand(panel_);
  // The panel says what the list shows; the filter's SQL would only repeat it.
  filterNote()->installEventFilter(this);

  // One delegate per marker column, owned by the grid.
  for (int c = 0; c < model()->columnCount(); ++c) {
    const QString f = model()->fieldAt(c);
    if (f == u"timetype"_s || f == u"status"_s || f == u"outdoor"_s || f == u"read_order"_s)
      grid()->setItemDelegateForColumn(c, new MarkerDelegate(model(), grid()));
  }

  newAction()->setText(u"Ny timeoppføring"_s);
  editAction()->setText(u"Rediger timeoppføring"_s);
  refreshAction()->setText(u"Opppfrisk tabell"_s);
  deleteAction()->setText(u"Slett timeoppføring"_s);
  // The list's own "Filter ..." and "Vis alle" work on the shared calendar filter.
  filterTextAction()->setVisible(false);
  showAllAction()->setVisible(false);
  auto* filter = new QAction(u"Filter ..."_s, this);
  connect(filter, &QAction::triggered, this, &TimeListForm::freeText);
  addCommand(filter, u"Filter ..."_s);
  auto* all = new QAction(u"Vis alle"_s, this);
  connect(all, &QAction::triggered, this, [this] {
    if (!leaveRow()) return;
    // An empty extra condition drops any free-text or other extra filter.
    ApplyCalendarFilter(dm_, QString());
    syncPanel();
  });
  addCommand(all, u"Vis alle"_s);
  overview_ = new QAction(u"Timeoversikt pr. måned"_s, this);
  connect(overview_, &QAction::triggered, this, &TimeListForm::overviewRequested);
  addCommand(overview_, u"Timeoversikt"_s);
  const char* const distributions[] = {"Timer fordelt på prosjekt", "Timer fordelt på  ordre", "Timer fordelt på utstyr"};
  for (int k = 0; k < 3; ++k) {
    auto* a = new QAction(QString::fromUtf8(distributions[k]), this);
    // k is 0 project, 1 order, 2 equipment, as the signal declares.
    connect(a, &QAction::triggered, this, [this, k] { Q_EMIT distributionRequested(k); });
    addCommand(a);
  }
  // "Utskrift": the time sheet of the rows the list shows, through its print dialog.
  printList = [this] {
    if (!leaveRow()) return;
    // Made on first use and reused; as a separate window it still belongs to the list and is
    // destroyed with it.
    if (!printForm_) printForm_ = new reports::ui::CalendarRegPrintForm(dm_, this);
    printForm_->setWindowFlag(Qt::Window);
    printForm_->show();
    printForm_->raise();
  };
  printAction()->setText(u"Utskrift"_s);
  settings_ = new QAction(u"Innstillinger"_s, this);
  connect(settings_, &QAction::triggered, this, &TimeListForm::settingsRequested);
  addCommand(settings_, u"Innstillinger"_s);
  onShow = [this] {
    syncPanel();
    // The dataset may not be open yet when the form is first shown.
    if (dataset().isOpen()) dataset().last();
  };
}

QPushButton* TimeListForm::toggle(const QString& text) const {
  // Null for any other text; this file passes only the six button texts.
  for (QPushButton* b : toggles_)
    if (b->text() == text) return b;
  return nullptr;
}

void TimeListForm::applySwitch(const QString& text) {
  // When the row cannot be left, syncPanel puts back the check state the click already changed.
  if (!leaveRow()) return syncPanel();
  CalendarFilterState& s = CalendarFilter(dm_);
  const bool on = toggle(text)->isChecked();
  // Mine is shown checked only when both OnlyMine and UserFilterOn are set; Alle only clears or
  // sets OnlyMine.
  if (text == u"Mine"_s) {
    s.OnlyMine = on;
    s.UserFilterOn = on;
  } else if (text == u"Alle"_s) {
    s.OnlyMine = !on;
  } else if (text == u"Ikke utført"_s || text == u"Ferdig"_s) {
    s.StatusFilterOn = on;
    s.ShowDone = text == u"Ferdig"_s;
  } else {
    // The remaining two buttons, "Ikke anført" and "Anført", work the same way on the read filter.
    s.ReadFilterOn = on;
    s.ShowRead = text == u"Anført"_s;
  }
  // The extra condition already held is kept, so a free-text filter survives the toggles.
  ApplyCalendarFilter(dm_, s.ExtraCondition);
  syncPanel();
}

void TimeListForm::syncPanel() {
  const CalendarFilterState& s = CalendarFilter(dm_);
  // Switching between one's own and everyone's rows needs the 'A' right on calendar.
  const bool admin = db::HasRight(u"calendar"_s, QLatin1Char('A'));
  toggle(u"Mine"_s)->setChecked(s.OnlyMine && s.UserFilterOn);
  toggle(u"Alle"_s)->setChecked(!(s.OnlyMine && s.UserFilterOn));
  toggle(u"Mine"_s)->setEnabled(admin);
  toggle(u"Alle"_s)->setEnabled(admin);
  toggle(u"Ikke utført"_s)->setChecked(s.StatusFilterOn && !s.ShowDone);
  toggle(u"Ferdig"_s)->setChecked(s.StatusFilterOn && s.ShowDone);
  toggle(u"Ikke anført"_s)->setChecked(s.ReadFilterOn && !s.ShowRead);
  toggle(u"Anført"_s)->setChecked(s.ReadFilterOn && s.ShowRead);
  const PeriodContext& p = App().period;
  // The period is held as "yyyy.MM.dd" texts; one that does not parse shows as empty.
  period_->setText(QDate::fromString(p.ReportPeriodFrom, u"yyyy.MM.dd"_s).toString(u"dd.MM.yyyy"_s) + u"  Til: "_s +
                   QDate::fromString(p.ReportPeriodTo, u"yyyy.MM.dd"_s).toString(u"dd.MM.yyyy"_s));
}

void TimeListForm::choosePeriod() {
  // A cancelled period dialog leaves the filter as it was.
  if (!leaveRow() || !bedrivo::ui::RunPeriodDialog(this)) return;
  ApplyCalendarFilter(dm_, CalendarFilter(dm_).ExtraCondition);
  syncPanel();
}

void TimeListForm::freeText() {
  if (!leaveRow()) return;
  const QString text = AskText(u"Filter:"_s);
  // Blank input keeps the current filter instead of clearing it.
  if (text.trimmed().isEmpty()) return;
  ApplyCalendarFilter(dm_, FreeTextCondition(text.trimmed()));
  syncPanel();
}

void TimeListForm::showFromMainWindow() {
  if (!leaveRow()) return;
  StartTimeRegistration(dm_);
  // The panel and caption that showFor may have changed are restored here.
  panel_->show();
  headerBand()->setCaption(description().listCaption);
  showList();
}

void TimeListForm::showFor(const QString& condition, const QString& caption) {
  if (!leaveRow()) return;
  // The list is shown before the condition is applied; the panel is hidden because its toggles do
  // not describe the foreign condition.
  if (!isVisible()) showList();
  FilterTimeListFor(dm_, condition);
  panel_->hide();
  headerBand()->setCaption(caption.isEmpty() ? description().listCaption : caption);
  updateCommands();
}

bool TimeListForm::eventFilter(QObject* watched, QEvent* e) {
  // Hidden on each show, since the base form shows it again whenever the filter changes.
  if (watched == filterNote() && e->type() == QEvent::Show) filterNote()->hide();
  return ListForm::eventFilter(watched, e);
}

void TimeListForm::changeEvent(QEvent* e) {
  ListForm::changeEvent(e);
  // Another screen may have changed the shared filter or the period while this window was
  // inactive.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) syncPanel();
}

}  // namespace bedrivo::timereg::ui
