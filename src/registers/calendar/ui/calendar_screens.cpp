/*
 * Builds and wires the calendar windows: the start page with its to-do list, appointments and four
 * warning panels; the calendar list and record with filter commands and from/to editors; and the
 * standard jobs' list and record with clock-time fields. CalendarScreens owns all three, registers
 * their screen keys when it is constructed and removes them in its destructor. The start page
 * fills its lists by querying the connection, and it opens an item by moving the shared calendar
 * table onto that id with PutCalendarOn. When an item is opened in the calendar, the page's
 * openInCalendar signal makes CalendarScreens show the calendar record. The flags filling_ and
 * showingTimes_ mark the time when widgets are being filled from code, so that the signals this
 * raises do not write back or refill again.
 */
#include "registers/calendar/ui/calendar_screens.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "db/open_table.h"
#include "db/record_filter.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/report_period.h"
#include "registers/reports/ui/report_windows.h"
#include "foundation/settings_store.h"
#include "registers/calendar/calendar_register.h"
#include "registers/calendar/ical_export.h"
#include "registers/calendar/jobs.h"
#include "registers/crm/ui/persons_select_form.h"
#include "registers/time/calendar_filter.h"
#include "shell/query_choices.h"
#include "shell/screen_registry.h"
#include "shell/ui/list_form.h"
#include "shell/ui/period_dialog.h"
#include "shell/ui/record_binder.h"
#include "shell/ui/record_form.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::calendar::ui {

using namespace Qt::StringLiterals;

namespace {

// The most rows that refill asks for in each of the to-do and appointment lists.
constexpr int kListLimit = 1000;
// This array and kWarningScreens are read together by index: entry i names a panel and its label,
// and gives the screen its link opens. refill relies on the same order (certificates, deviations,
// orders, purchases), and it treats index 1 as the deviation label.
const char* const kWarnings[] = {"Sertifikater", "Avvik", "Ordre", "Innkjøp"};
const char* const kWarningScreens[] = {"CertificateList", "DeviationList", "OrderList", "POList"};

// Names of other registers' rows for the id fields of a description.
shell::RegisterDescription WithNames(shell::RegisterDescription d, db::DatabaseModule& dm) {
  // This may be null, and then external_contact gets no choice source.
  db::Dataset* table = dm.component(d.dataset);
  const QHash<QString, QString> sources = {
      {u"userid"_s, u"SELECT id, initials FROM users ORDER BY initials"_s},
      {u"external_company"_s, u"SELECT id, companyname FROM company ORDER BY companyname"_s},
      {u"projectid"_s, u"SELECT id, CONCAT_WS(' ', projectnumber, projectname) FROM project ORDER BY projectnumber"_s},
      {u"systemid"_s, u"SELECT id, CONCAT_WS(' ', systemnumber, systemname) FROM subproject ORDER BY systemnumber"_s},
      {u"assetid"_s, u"SELECT id, CONCAT_WS(' ', assetnumber, assetname) FROM asset ORDER BY assetnumber"_s},
  };
  // Only Choice fields that have no fixed choices get a source. The lambdas hold dm by reference,
  // so the module must outlive the returned description, and each call of a source runs its query
  // again.
  for (shell::RecordField& f : d.fields) {
    if (f.editor != shell::EditorKind::Choice || !f.choices.isEmpty()) continue;
    if (sources.contains(f.field)) {
      const QString sql = sources.value(f.field);
      f.choiceSource = [&dm, sql] { return shell::QueryChoices(dm.connection(), sql); };
    } else if (f.field == u"external_contact"_s && table) {
      // The company's own contacts, and the one stored.
      f.choiceSource = [&dm, table] {
        // Reads a column from the current row, or gives 0 when the table is closed, has no current
        // row, or holds null, so the query never gets a null parameter. For example, with no
        // company and stored contact 5, the query becomes companyid=0 OR id=5, which lists only
        // the stored contact.
        const auto id = [table](const QString& name) {
          const QVariant v = table->isOpen() && table->hasCurrent() ? table->value(name) : QVariant();
          return v.isNull() ? QVariant(0) : v;
        };
        return shell::QueryChoices(dm.connection(),
                                   u"SELECT id, realname FROM contact WHERE companyid=? OR id=? ORDER BY realname"_s,
                                   {id(u"external_company"_s), id(u"external_contact"_s)});
      };
    }
  }
  // d was taken by value, so the changed copy is returned and the caller's description is left
  // untouched.
  return d;
}

// The action is parented to parent, and parent is also the connection's context, so the slot is
// dropped when parent is destroyed.
QAction* Command(QObject* parent, const QString& text, const std::function<void()>& run) {
  auto* a = new QAction(text, parent);
  QObject::connect(a, &QAction::triggered, parent, run);
  return a;
}

}  // namespace

// ------------------------------------------------------------------------ start page

StartPageForm::StartPageForm(db::DatabaseModule& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName(u"CalendarToDoListForm"_s);
  setWindowTitle(u"Oppgaver"_s);
  auto* outer = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  auto* heading = new QLabel(u"<b>Oppgaver</b>"_s, this);
  left->addWidget(heading);
  todo_ = new QListWidget(this);
  todo_->setObjectName(u"ToDoList"_s);
  left->addWidget(todo_, 1);
  involved_ = new QCheckBox(u"Vis alle oppgaver, egne og der hvor jeg er involvert"_s, this);
  involved_->setObjectName(u"ShowInvolved"_s);
  left->addWidget(involved_);
  auto* buttons = new QHBoxLayout;
  // The object names here are how the constructor finds each button again with findChild further
  // down, so a name must match in both places. The texts are read as UTF-8 because of "Åpne".
  const struct {
    const char* text;
    const char* name;
  } commands[] = {{"Ny", "NewToDo"},
                  {"Åpne", "OpenToDo"},
                  {"Åpne oppgave i timeregistrering", "OpenToDoAsTime"},
                  {"Skriv ut", "PrintToDo"},
                  {"Lukk", "CloseStartPage"}};
  for (const auto& c : commands) {
    auto* b = new QPushButton(QString::fromUtf8(c.text), this);
    b->setObjectName(QString::fromLatin1(c.name));
    buttons->addWidget(b);
  }
  left->addLayout(buttons);
  outer->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  // Each panel is named after its warning plus "Panel", and its text label takes the bare warning
  // name; warning() and warningPanel() look them up by exactly these names.
  for (int i = 0; i < 4; ++i) {
    auto* panel = new QWidget(this);
    panel->setObjectName(QString::fromUtf8(kWarnings[i]) + u"Panel"_s);
    auto* row = new QVBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    const QString screen = QString::fromLatin1(kWarningScreens[i]);
    // The href value is never read; the captured screen key decides what the link opens.
    auto* link = new QLabel(u"<a href=\"x\">"_s + QString::fromUtf8(kWarnings[i]) + u"</a>"_s, panel);
    connect(link, &QLabel::linkActivated, this, [screen] { shell::OpenScreen(screen); });
    auto* text = new QLabel(panel);
    text->setWordWrap(true);
    text->setObjectName(QString::fromUtf8(kWarnings[i]));
    row->addWidget(link);
    row->addWidget(text);
    right->addWidget(panel);
    panels_ << panel;
    warnings_ << text;
  }
  // Unlike the panel links, here the href itself is the screen key that is handed to OpenScreen.
  auto* links = new QLabel(u"<a href=\"CalendarList\">Kalender</a>  <a href=\"TimeList\">timeregistrering</a>"_s, this);
  connect(links, &QLabel::linkActivated, this, [](const QString& screen) { shell::OpenScreen(screen); });
  right->addWidget(links);
  appointments_ = new QListWidget(this);
  appointments_->setObjectName(u"AppointmentList"_s);
  right->addWidget(appointments_, 1);
  period_ = new QLabel(this);
  right->addWidget(period_);
  month_ = new QCalendarWidget(this);
  month_->setGridVisible(true);
  right->addWidget(month_);
  outer->addLayout(right, 1);

  // itemChanged also fires while refill creates and unchecks items; ticked ignores those calls
  // through filling_.
  connect(todo_, &QListWidget::itemChanged, this, &StartPageForm::ticked);
  connect(todo_, &QListWidget::itemDoubleClicked, this, [this] { openToDo(); });
  connect(appointments_, &QListWidget::itemClicked, this, &StartPageForm::openAppointment);
  // refill calls setChecked, which emits toggled; filling_ stops that from writing the setting
  // back and starting a nested refill.
  connect(involved_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    WriteSectionString(u"STANDARD"_s, u"ShowInvolvedInToDo"_s, on ? u"1"_s : u"0"_s);
    refill();
  });
  // The clicked date is not used; any click opens the period dialog.
  connect(month_, &QCalendarWidget::clicked, this, [this] { choosePeriod(); });
  connect(findChild<QPushButton*>(u"NewToDo"_s), &QPushButton::clicked, this, [this] { newToDo(); });
  connect(findChild<QPushButton*>(u"OpenToDo"_s), &QPushButton::clicked, this, [this] { openToDo(); });
  connect(findChild<QPushButton*>(u"OpenToDoAsTime"_s), &QPushButton::clicked, this, [this] { openToDoAsTime(); });
  connect(findChild<QPushButton*>(u"CloseStartPage"_s), &QPushButton::clicked, this, &QWidget::close);
  // "Oppgaveliste for <initials>": the list as shown, on the receipt printer; nothing when empty.
  connect(findChild<QPushButton*>(u"PrintToDo"_s), &QPushButton::clicked, this, [this] {
    QStringList items;
    for (int i = 0; i < todo_->count(); ++i) items << todo_->item(i)->text();
    reports::ui::PrintToDoItems(App().user.CurrentUserInitials, items, this);
  });
}

// findChild searches recursively, so it finds the labels that sit inside the panels.
QLabel* StartPageForm::warning(const QString& name) const { return findChild<QLabel*>(name); }
QWidget* StartPageForm::warningPanel(const QString& name) const { return findChild<QWidget*>(name + u"Panel"_s); }

qint64 StartPageForm::selectedToDo() const {
  const QListWidgetItem* item = todo_->currentItem();
  // The id comes from the one refill stored under Qt::UserRole.
  return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void StartPageForm::showPage() {
  // The period is set to this week before refill, so the appointments list starts on the current
  // week each time the page is shown.
  SetPeriodPreset(PeriodPreset::ThisWeek);
  db::OpenTable(dm_.CalendarTable());
  refill();
  show();
  raise();
  activateWindow();
}

void StartPageForm::refill() {
  // filling_ stays set for the whole fill, and nothing returns early, so the reset at the end
  // always runs.
  filling_ = true;
  const Whose w = CurrentWhose();
  involved_->setChecked(w.involved);
  QList<StartItem> items;
  QString why;
  todo_->clear();
  // When the query fails the list stays empty, and the reason in why is not shown.
  if (ToDoItems(dm_.connection(), w, kListLimit, &items, &why)) {
    for (const StartItem& i : items) {
      auto* item = new QListWidgetItem(i.text, todo_);
      item->setData(Qt::UserRole, i.id);
      // Items are user-checkable because ticking one marks it done. They start unchecked, so only
      // a user's tick reaches MarkDone.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    // The first row is made current so that Open and the other buttons have a target straight
    // away.
    if (todo_->count()) todo_->setCurrentRow(0);
  }
  appointments_->clear();
  const PeriodContext& p = App().period;
  // The period strings are stored as yyyy.MM.dd. A string that does not parse gives an invalid
  // date, which shows as an empty part in the label and leaves the month calendar where it was.
  const QDate from = QDate::fromString(p.ReportPeriodFrom, u"yyyy.MM.dd"_s);
  const QDate to = QDate::fromString(p.ReportPeriodTo, u"yyyy.MM.dd"_s);
  period_->setText(from.toString(u"dd.MM.yyyy"_s) + u" - "_s + to.toString(u"dd.MM.yyyy"_s));
  if (from.isValid()) month_->setSelectedDate(from);
  if (Appointments(dm_.connection(), w, from, to, kListLimit, &items, &why))
    for (const StartItem& i : items) (new QListWidgetItem(i.text, appointments_))->setData(Qt::UserRole, i.id);

  db::Connection& c = dm_.connection();
  const QDate today = QDate::currentDate();
  const CertificateWarning cw = CertificatesWarning(c, today);
  const DeviationWarning dw = DeviationsWarning(c, today);
  const OrderWarning ow = OrdersWarning(c, w, today);
  // Purchases are matched on the user id alone, without the initials that orders use.
  const PurchaseWarning pw = PurchasesWarning(c, w.userId, today);
  const QString texts[] = {cw.text, dw.text, ow.text, pw.text};
  const int counts[] = {cw.count, dw.count, ow.count, pw.count};
  for (int i = 0; i < 4; ++i) {
    warnings_[i]->setText(texts[i]);
    // A warning with a count of 0 hides its whole panel, link included.
    panels_[i]->setVisible(counts[i] > 0);
  }
  // The deviation figures a user should look at are red.
  const bool red = dw.count > 0 && (dw.newestRed() || dw.countRed() || dw.oldestRed());
  // Index 1 is the deviation label. For example, count 3, newest 10 days and oldest 61 days makes
  // oldestRed true, so the text turns red. A count of 0 never turns red.
  warnings_[1]->setStyleSheet(red ? u"color: #C00000"_s : QString());
  filling_ = false;
}

void StartPageForm::ticked(QListWidgetItem* item) {
  // Only a new tick made by the user acts. After it, refill rebuilds the list: on success the item
  // drops out of the open items, and on failure the tick is cleared again.
  if (filling_ || item->checkState() != Qt::Checked) return;
  QString why;
  if (!MarkDone(dm_, item->data(Qt::UserRole).toLongLong(), &why)) ShowMessage(u"FEIL"_s, why);
  refill();
}

bool StartPageForm::newToDo() {
  // Blank or whitespace-only text is treated as a cancel and shows no message.
  const QString text = AskText(u"Skriv inn tekst på ny oppgave:"_s);
  if (text.trimmed().isEmpty()) return false;
  QString why;
  const bool ok = AddToDo(dm_, text, &why) != 0;
  if (!ok) ShowMessage(u"FEIL"_s, why);
  // The list is refilled even after a failure, so it always matches the database.
  refill();
  return ok;
}

bool StartPageForm::openToDo() {
  const qint64 id = selectedToDo();
  // The signal is emitted only when the calendar table could be put on the row, so the receiver
  // can show the current record without using the id.
  if (id == 0 || !PutCalendarOn(dm_, id)) return false;
  Q_EMIT openInCalendar(id);
  return true;
}

bool StartPageForm::openToDoAsTime() {
  const qint64 id = selectedToDo();
  // The time registration screen opens only after the calendar table is on the item, and the &&
  // chain stops at the first failure.
  return id != 0 && PutCalendarOn(dm_, id) && shell::OpenScreen(u"TimeRecord"_s);
}

// Appointments open in time registration, not in the calendar record.
bool StartPageForm::openAppointment(QListWidgetItem* item) {
  const qint64 id = item ? item->data(Qt::UserRole).toLongLong() : 0;
  return id != 0 && PutCalendarOn(dm_, id) && shell::OpenScreen(u"TimeRecord"_s);
}

void StartPageForm::choosePeriod() {
  // The lists are refilled only when the dialog is accepted.
  if (bedrivo::ui::RunPeriodDialog(this)) refill();
}

void StartPageForm::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The page refills each time its window becomes active, for example when the user comes back
  // after editing in the calendar, so changes made elsewhere show up. filling_ keeps this from
  // starting a second fill.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && !filling_) refill();
}

// ------------------------------------------------------------------------ screens

CalendarScreens::CalendarScreens(db::DatabaseModule& dm, QObject* parent)
    : QObject(parent), dm_(dm), start_(std::make_unique<StartPageForm>(dm)) {
  // start_ is already built in the initializer list, so the connect below can use it. The lambda
  // ignores the id and relies on openToDo having already placed the calendar table on the row.
  buildCalendar();
  buildJobs();
  connect(start_.get(), &StartPageForm::openInCalendar, this, [this] { calendarRecord()->showRecord(); });
  shell::RegisterScreen(u"CalendarList"_s, [this] { ShowCalendarList(); });
  shell::RegisterScreen(u"TodoList"_s, [this] { ShowStartPage(); });
  shell::RegisterScreen(u"JobList"_s, [this] { ShowJobList(); });
}

CalendarScreens::~CalendarScreens() {
  // The registered closures capture this, so the keys are removed before the object goes away.
  for (const char* key : {"CalendarList", "TodoList", "JobList"}) shell::UnregisterScreen(QString::fromLatin1(key));
}

bedrivo::ui::RecordForm* CalendarScreens::calendarRecord() const { return calendar_->recordForm(); }
bedrivo::ui::RecordForm* CalendarScreens::jobRecord() const { return jobs_->recordForm(); }

void CalendarScreens::applyCalendar(const QString& condition) {
  // The filter is applied first, and the table is then opened if it was closed.
  timereg::ApplyCalendarFilter(dm_, condition);
  if (!dm_.CalendarTable().isOpen()) db::OpenTable(dm_.CalendarTable());
}

void CalendarScreens::buildCalendar() {
  shell::RegisterDescription d = WithNames(CalendarRegister(), dm_);
  // The lambda stored in d captures a pointer to the module.
  db::DatabaseModule* module = &dm_;
  // "Vis alle": the calendar's own filter without an extra condition.
  d.allCondition = [module] { return timereg::CalendarFilterText(*module, QString()); };
  calendar_ = std::make_unique<bedrivo::ui::ListForm>(d, dm_.CalendarTable());
  bedrivo::ui::ListForm* list = calendar_.get();
  list->newAction()->setText(u"Ny timeoppføring"_s);
  list->editAction()->setText(u"Rediger timeoppføring"_s);
  list->refreshAction()->setText(u"Opppfrisk tabell"_s);
  list->deleteAction()->setText(u"Slett timeoppføring"_s);
  // The filter commands change fields of this shared filter state and then apply its
  // ExtraCondition. "Mine ikke utført", "Publisert" and "Vedlikeholdsjobber" pass a literal
  // condition instead, and "Vis alle" clears OnlyMine and adds no extra condition.
  timereg::CalendarFilterState* s = &timereg::CalendarFilter(dm_);
  const struct {
    const char* text;
    std::function<void()> run;
  } filters[] = {
      {"Filtrer etter ..",
       [this] {
         const QString t = AskText(u"Filter:"_s);
         // An empty answer changes nothing.
         if (!t.isEmpty()) applyCalendar(timereg::FreeTextCondition(t));
       }},
      {"Ikke utført", [this, s] { s->StatusFilterOn = true; s->ShowDone = false; applyCalendar(s->ExtraCondition); }},
      {"Utført", [this, s] { s->StatusFilterOn = true; s->ShowDone = true; applyCalendar(s->ExtraCondition); }},
      {"Mine ikke utført",
       [this] { applyCalendar(u"status<20 AND userid="_s + db::SqlInt(App().user.CurrentUserId)); }},
      {"Alle mine", [this, s] { s->OnlyMine = true; s->UserFilterOn = true; applyCalendar(s->ExtraCondition); }},
      {"Publisert", [this] { applyCalendar(u"rwx_all>0"_s); }},
      {"Vedlikeholdsjobber", [this] { applyCalendar(u"assetid>0 AND status<20"_s); }},
      {"Vis alle", [this, s] { s->OnlyMine = false; applyCalendar(QString()); }},
  };
  for (const auto& f : filters) list->addCommand(Command(list, QString::fromUtf8(f.text), f.run));
  list->addCommand(Command(list, u"Rediger som timeregistrering"_s, [] { shell::OpenScreen(u"TimeRecord"_s); }));
  list->addCommand(Command(list, u"Eksporter kalender"_s, [this] { ExportShown(); }), u"Eksporter kalender"_s);

  bedrivo::ui::RecordForm* record = list->recordForm();
  crm::ui::ConnectPersonsButton(*record, dm_.connection());
  // "Fra:" and "Til:": date and time together, dates only for a whole-day entry.
  auto* times = new QWidget(record);
  auto* form = new QFormLayout(times);
  // Each editor's object name is the column name it shows, because showTimes reads
  // t.value(e->objectName()); renaming an editor breaks that read.
  from_ = new QDateTimeEdit(times);
  to_ = new QDateTimeEdit(times);
  from_->setObjectName(u"time_from"_s);
  to_->setObjectName(u"time_to"_s);
  for (QDateTimeEdit* e : {from_, to_}) {
    e->setCalendarPopup(true);
    e->setMaximumWidth(190);
  }
  form->addRow(u"Fra:"_s, from_);
  form->addRow(u"Til:"_s, to_);
  record->addContent(times);
  connect(from_, &QDateTimeEdit::editingFinished, this, [this] { timeEdited(true); });
  connect(to_, &QDateTimeEdit::editingFinished, this, [this] { timeEdited(false); });
  connect(record, &bedrivo::ui::RecordForm::recordShown, this, [this] { showTimes(); });
  // Keeps the editors following the cursor when the calendar row changes without the record being
  // shown again.
  connect(&dm_.CalendarTable(), &db::Dataset::currentChanged, this, [this] { showTimes(); });
  // Changing allday switches the editors between date-only and date-with-time display.
  connect(&record->binder(), &bedrivo::ui::RecordBinder::edited, this, [this](const QString& field) {
    if (field == u"allday"_s) showTimes();
  });
}

void CalendarScreens::showTimes() {
  db::Dataset& t = dm_.CalendarTable();
  // With no current row the editors keep whatever they showed before.
  if (!t.isOpen() || !t.hasCurrent()) return;
  // timeEdited returns at once while this is set, so filling the editors is never taken as a user
  // edit.
  showingTimes_ = true;
  const bool allDay = t.value(u"allday"_s).toInt() == 1;
  for (QDateTimeEdit* e : {from_, to_}) {
    e->setDisplayFormat(allDay ? u"dd.MM.yyyy"_s : u"dd.MM.yyyy HH:mm"_s);
    e->setDateTime(t.value(e->objectName()).toDateTime());
  }
  showingTimes_ = false;
}

void CalendarScreens::timeEdited(bool from) {
  db::Dataset& t = dm_.CalendarTable();
  // Nothing is written while the editors are being filled, when there is no row, or when the table
  // is read-only.
  if (showingTimes_ || !t.isOpen() || !t.hasCurrent() || t.isReadOnly()) return;
  QDateTime start = from_->dateTime(), end = to_->dateTime();
  // For an all-day entry the times are set to midnight; for example, 12.03 14:30 becomes 12.03
  // 00:00.
  if (t.value(u"allday"_s).toInt() == 1) {
    start.setTime(QTime(0, 0));
    end.setTime(QTime(0, 0));
  }
  // An end before the start becomes the start.
  if (end < start) end = start;
  // Unchanged values return here before edit(), so the row is not put into edit mode for nothing.
  if (start == t.value(u"time_from"_s).toDateTime() && end == t.value(u"time_to"_s).toDateTime()) return;
  if (!t.isEditing() && !t.edit()) return;
  t.setValue(u"time_from"_s, start);
  t.setValue(u"time_to"_s, end);
  Q_UNUSED(from);
  // Shows the stored values again, so the user sees a clamped end or a changed all-day time.
  showTimes();
}

void CalendarScreens::ShowCalendarList() {
  timereg::CalendarFilterState& s = timereg::CalendarFilter(dm_);
  // The calendar opens in calendar mode, not time mode, with only items not yet done and no read
  // filter, and with no extra condition.
  s.TimeMode = false;
  s.StatusFilterOn = true;
  s.ShowDone = false;
  s.ReadFilterOn = false;
  timereg::ApplyCalendarFilter(dm_, QString());
  calendar_->showList();
}

bool CalendarScreens::ExportShown(QString path) {
  const QString user = App().user.CurrentUserName;
  // A path given by the caller skips the dialog and the suffix check. A path from the dialog gets
  // .ics added when it lacks it; for example, "uke12" becomes "uke12.ics".
  if (path.isEmpty()) {
    path = QFileDialog::getSaveFileName(calendar_.get(), u"Eksporter kalender"_s, ProposedExportName(user),
                                        u"iCalendar (*.ics)"_s);
    if (path.isEmpty()) return false;
    if (!path.endsWith(u".ics"_s, Qt::CaseInsensitive)) path += u".ics"_s;
  }
  int count = 0;
  QString why;
  // Exports the rows that match the calendar table's current filter, so the file holds what the
  // list shows. The identity passed is user@server.
  if (!ExportCalendar(dm_.connection(), dm_.CalendarTable().filter(),
                      user + u"@"_s + ServerNameForExport(dm_.connection()), path, &count, &why)) {
    ShowMessage(u"FEIL"_s, u"Kan ikke skrive "_s + path + u": "_s + why);
    return false;
  }
  return true;
}

void CalendarScreens::buildJobs() {
  jobs_ = std::make_unique<bedrivo::ui::ListForm>(WithNames(JobRegister(), dm_), dm_.JobQuery());
  bedrivo::ui::ListForm* list = jobs_.get();
  auto* make = Command(list, u"Lag oppføring"_s, [this] { MakeEntryFromJob(); });
  list->addCommand(make, u"Hent jobb til kalender / timeregistrering"_s);
  bedrivo::ui::RecordForm* record = list->recordForm();
  crm::ui::ConnectPersonsButton(*record, dm_.connection());
  auto* times = new QWidget(record);
  auto* form = new QFormLayout(times);
  jobFrom_ = new QLineEdit(times);
  jobTo_ = new QLineEdit(times);
  jobFrom_->setObjectName(u"JobFrom"_s);
  jobTo_->setObjectName(u"JobTo"_s);
  for (QLineEdit* e : {jobFrom_, jobTo_}) {
    e->setPlaceholderText(u"tt:mm"_s);
    e->setMaximumWidth(80);
  }
  form->addRow(u"Fra kl.:"_s, jobFrom_);
  form->addRow(u"Til kl.:"_s, jobTo_);
  record->addContent(times);
  // Typing a time puts the job row into edit mode, so that saving the record reaches beforeSave.
  for (QLineEdit* e : {jobFrom_, jobTo_})
    connect(e, &QLineEdit::textEdited, this, [this] {
      db::Dataset& j = dm_.JobQuery();
      if (j.hasCurrent() && !j.isEditing() && !j.isReadOnly()) j.edit();
    });
  // storeJobTimes shows a message and returns false when either time does not parse, and that
  // result is what beforeSave returns.
  record->beforeSave = [this] { return storeJobTimes(); };
  connect(record, &bedrivo::ui::RecordForm::recordShown, this, [this] { showJobTimes(); });
  connect(&dm_.JobQuery(), &db::Dataset::currentChanged, this, [this] { showJobTimes(); });
}

void CalendarScreens::showJobTimes() {
  db::Dataset& j = dm_.JobQuery();
  const bool has = j.isOpen() && j.hasCurrent();
  // Shows the stored date-times as HH:mm, and empty fields when there is no row.
  jobFrom_->setText(has ? j.value(u"time_from"_s).toDateTime().toString(u"HH:mm"_s) : QString());
  jobTo_->setText(has ? j.value(u"time_to"_s).toDateTime().toString(u"HH:mm"_s) : QString());
}

bool CalendarScreens::storeJobTimes() {
  db::Dataset& j = dm_.JobQuery();
  QVariant from, to;
  QString why;
  // Both times are parsed before anything is written, so a bad value in either field writes
  // neither; why holds the reason from the field that failed.
  if (!JobClockTime(jobFrom_->text(), &from, &why) || !JobClockTime(jobTo_->text(), &to, &why)) {
    ShowMessage(u"FEIL"_s, why);
    return false;
  }
  // Only a value that differs is written, which leaves an unchanged field untouched.
  if (from.toDateTime() != j.value(u"time_from"_s).toDateTime()) j.setValue(u"time_from"_s, from);
  if (to.toDateTime() != j.value(u"time_to"_s).toDateTime()) j.setValue(u"time_to"_s, to);
  return true;
}

void CalendarScreens::ShowStartPage() { start_->showPage(); }
void CalendarScreens::ShowJobList() { jobs_->showList(); }

qint64 CalendarScreens::MakeEntryFromJob() {
  db::Dataset& j = dm_.JobQuery();
  if (!j.isOpen() || !j.hasCurrent()) return 0;
  // An edit on the job row has to be left through leaveRow first; if that is refused, no entry is
  // made.
  if (j.isEditing() && !jobs_->leaveRow()) return 0;
  QString why;
  const qint64 id =
      MakeFromJob(dm_, j.currentId(), JobTarget::NewRow, JobTimes::Today, QDateTime::currentDateTime(), &why);
  if (id == 0) {
    ShowMessage(u"FEIL"_s, u"Ingen kalenderoppføring laget: "_s + why);
    return 0;
  }
  // The new id is returned even when the calendar cannot be put on it and the time screen does not
  // open.
  if (PutCalendarOn(dm_, id)) shell::OpenScreen(u"TimeRecord"_s);
  return id;
}

}  // namespace bedrivo::calendar::ui
