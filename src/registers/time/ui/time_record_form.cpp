/*
 * The "Timedata" record screen for one calendar row. Most fields are bound through binder(); date,
 * from and to are plain line edits whose texts go through applyTimes and EntryTimes into time_from
 * and time_to. loading_ is set while this code writes those texts, so the handlers do not treat
 * them as typing. Each shown record runs rowShown, which refills the choice lists, reloads the
 * binder and times, shows or hides the absence kind and lets absence status follow the clock.
 * beforeSave runs applyTimes, so typed times reach the row before the table's save rule splits the
 * hours.
 */
#include "registers/time/ui/time_record_form.h"

#include "db/database_module.h"
#include "db/rights.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/workday.h"
#include "registers/time/registrations.h"
#include "registers/time/time_input.h"
#include "registers/time/time_register.h"
#include "shell/ui/record_binder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bedrivo::timereg::ui {

using namespace Qt::StringLiterals;
using shell::ChoiceItem;

namespace {

QList<ChoiceItem> PickItems(db::Dataset& lookup, const char* number, const char* name) {
  // The leading empty item with value 0 lets a link be cleared; if the lookup cannot be opened it
  // is the only item.
  QList<ChoiceItem> items{{QString(), 0}};
  if (!lookup.isOpen() && !lookup.open()) return items;
  for (int i = 0; i < lookup.rowCount(); ++i) {
    const QString n = lookup.valueAt(i, QString::fromLatin1(number)).toString();
    // "number  name", trimmed so a row without a name shows just the number.
    const QString text = name ? n + u"  "_s + lookup.valueAt(i, QString::fromLatin1(name)).toString() : n;
    items << ChoiceItem{text.trimmed(), lookup.valueAt(i, u"id"_s)};
  }
  return items;
}

}  // namespace

QList<ChoiceItem> TimeRecordForm::openOrderItems() {
  QList<ChoiceItem> items{{QString(), 0}};
  db::Result r;
  // Orders whose status is not one of the four closed ones; if the query fails, every order from
  // OrderQS is offered instead.
  if (!dm_.connection().query(u"SELECT id,ordernumber FROM orders WHERE status<>'Ferdig' AND status<>'Faktura' AND "
                              "status<>'Balanse' AND status<>'Kontant' ORDER BY ordernumber"_s,
                              r))
    return PickItems(dm_.OrderQS(), "ordernumber", nullptr);
  // Column 1 is the order number shown, column 0 the id stored.
  for (int i = 0; i < r.rowCount(); ++i) items << ChoiceItem{r.value(i, 1).toString(), r.value(i, 0)};
  return items;
}

TimeRecordForm::TimeRecordForm(db::DatabaseModule& dm, QWidget* parent)
    : RecordForm(TimeRegister(), dm.CalendarTable(), Commands{true, true, false}, parent), dm_(dm) {
  auto* page = new QWidget(this);
  page->setObjectName(u"Fields"_s);
  auto* g = new QGridLayout(page);
  int row = 0;
  auto caption = [&](const QString& text, int r, int c) { g->addWidget(new QLabel(text, page), r, c); };
  auto line = [&](const QString& field) {
    auto* e = new QLineEdit(page);
    e->setObjectName(field);
    binder().bindLine(e, field);
    return e;
  };
  auto check = [&](const QString& text, const QString& field, const QVariant& on) {
    auto* c = new QCheckBox(text, page);
    c->setObjectName(field);
    // Ticked writes on, unticked 0.
    binder().bindCheck(c, field, on, 0);
    return c;
  };

  caption(u"Initialer:"_s, row, 0);
  person_ = new QComboBox(page);
  person_->setObjectName(u"userid"_s);
  // Filled with people in loadChoices, when a record is shown.
  binder().bindChoice(person_, u"userid"_s, {});
  g->addWidget(person_, row, 1, 1, 3);
  // Not bound to a field; startNew reads it together with lockedPerson_.
  lock_ = new QCheckBox(u"LÅS"_s, page);
  g->addWidget(lock_, row++, 4);

  caption(u"Dato:"_s, row, 0);
  date_ = new QLineEdit(page);
  date_->setObjectName(u"Date"_s);
  g->addWidget(date_, row, 1);
  caption(u"Fra:"_s, row, 2);
  from_ = new QLineEdit(page);
  from_->setObjectName(u"From"_s);
  g->addWidget(from_, row, 3);
  caption(u"Til:"_s, row, 4);
  to_ = new QLineEdit(page);
  to_->setObjectName(u"To"_s);
  g->addWidget(to_, row++, 5);
  for (QLineEdit* e : {date_, from_, to_}) {
    // Typing here edits the row as typing in a bound field does.
    connect(e, &QLineEdit::textEdited, this, [this] {
      // The first keystroke in date, from or to puts the row into editing, as a bound field would.
      if (!loading_ && !dataset().isEditing()) dataset().edit();
    });
    connect(e, &QLineEdit::editingFinished, this, [this] {
      // Applied only while editing, so leaving a field while browsing changes nothing.
      if (!loading_ && dataset().isEditing()) applyTimes();
    });
  }

  caption(u"Timer:"_s, row, 0);
  g->addWidget(line(u"hours"_s), row, 1);
  caption(u"50%"_s, row, 2);
  g->addWidget(line(u"hours_50"_s), row, 3);
  caption(u"100%"_s, row, 4);
  g->addWidget(line(u"hours_100"_s), row++, 5);

  caption(u"Tekst:"_s, row, 0);
  g->addWidget(line(u"subject"_s), row++, 1, 1, 5);
  g->addWidget(check(u"Ferdig"_s, u"status"_s, kDone), row, 1);
  QCheckBox* billed = check(u"Anført/Fakturert"_s, u"read_order"_s, 1);
  // Marking hours as entered or billed needs the 'D' right on calendar.
  billed->setEnabled(db::HasRight(u"calendar"_s, QLatin1Char('D')));
  g->addWidget(billed, row, 2, 1, 2);
  g->addWidget(check(u"Ute (bortetillegg)"_s, u"outdoor"_s, 1), row++, 4, 1, 2);

  caption(u"Timetype:"_s, row, 0);
  type_ = new QComboBox(page);
  type_->setObjectName(u"timetype"_s);
  binder().bindChoice(type_, u"timetype"_s, TimeTypes());
  g->addWidget(type_, row, 1);
  absenceCaption_ = new QLabel(u"Type fråvær:"_s, page);
  g->addWidget(absenceCaption_, row, 2);
  absence_ = new QComboBox(page);
  absence_->setObjectName(u"timetype2"_s);
  binder().bindChoice(absence_, u"timetype2"_s, AbsenceTypes());
  g->addWidget(absence_, row++, 3, 1, 3);
  connect(&binder(), &bedrivo::ui::RecordBinder::edited, this, [this](const QString& field) {
    // Only a choice made on the screen reaches typeChosen; a timetype loaded from the row does
    // not.
    if (field == u"timetype"_s) typeChosen();
  });

  const struct {
    const char* caption;
    const char* field;
  } links[] = {{"Prosjekt:", "projectid"}, {"System:", "systemid"}, {"Ordre:", "orderid"}, {"Utstyr:", "assetid"}};
  int column = 0;
  for (const auto& l : links) {
    caption(QString::fromUtf8(l.caption), row, column);
    auto* box = new QComboBox(page);
    box->setObjectName(QString::fromLatin1(l.field));
    binder().bindChoice(box, QString::fromLatin1(l.field), {});
    g->addWidget(box, row, column + 1);
    links_ << qMakePair(QString::fromLatin1(l.field), box);
    // Two links per grid row: Prosjekt and System on one, Ordre and Utstyr on the next.
    column += 2;
    if (column >= 4) {
      column = 0;
      ++row;
    }
  }
  caption(u"Utstyrdel:"_s, row, 0);
  g->addWidget(line(u"subassetid"_s), row, 1);
  caption(u"Firma:"_s, row, 2);
  g->addWidget(line(u"external_company"_s), row, 3);
  caption(u"Jobb:"_s, row, 4);
  g->addWidget(line(u"job"_s), row++, 5);

  caption(u"Notat"_s, row, 0);
  auto* note = new QPlainTextEdit(page);
  note->setObjectName(u"object_text"_s);
  note->setMaximumHeight(140);
  binder().bindMemo(note, u"object_text"_s);
  g->addWidget(note, row++, 1, 1, 5);

  duplicate_ = new QPushButton(u"Dupliser timeoppføring"_s, page);
  duplicate_->setObjectName(u"Duplicate"_s);
  nextDay_ = new QCheckBox(u"Øk dato"_s, page);
  // Duplicates go to the next day unless this is unticked.
  nextDay_->setChecked(true);
  g->addWidget(duplicate_, row, 1, 1, 2);
  g->addWidget(nextDay_, row++, 3);
  g->setRowStretch(row, 1);
  connect(duplicate_, &QPushButton::clicked, this, [this] { duplicate(); });
  addContent(page, 1);

  // A date or time that cannot be read blocks the save after showing its message.
  beforeSave = [this] { return applyTimes(); };
  connect(this, &RecordForm::recordShown, this, [this] { rowShown(); });
  connect(&dataset(), &db::Dataset::stateChanged, this, [this](db::Dataset::State s) {
    // Back in browse after a save or cancel, the times are reloaded and the person kept for LÅS.
    if (!isVisible() || s != db::Dataset::State::Browse) return;
    loadTimes();
    if (dataset().hasCurrent()) lockedPerson_ = dataset().value(u"userid"_s).toLongLong();
  });
  connect(&dataset(), &db::Dataset::currentChanged, this, [this] {
    // While editing, a current-row change keeps the typed texts.
    if (isVisible() && !dataset().isEditing()) loadTimes();
  });
}

QComboBox* TimeRecordForm::linkBox(const QString& field) const {
  // Null for any field other than the four links.
  for (const auto& [f, box] : links_)
    if (f == field) return box;
  return nullptr;
}

void TimeRecordForm::loadChoices() {
  QList<ChoiceItem> people{{QString(), 0}};
  db::Dataset& users = dm_.UserQS();
  if (users.isOpen() || users.open())
    for (int i = 0; i < users.rowCount(); ++i)
      people << ChoiceItem{users.valueAt(i, u"initials"_s).toString() + u"  "_s + users.valueAt(i, u"realname"_s).toString(),
                           users.valueAt(i, u"id"_s)};
  binder().setChoiceItems(person_, people);
  // Choosing another person needs the 'D' right on calendar.
  person_->setEnabled(db::HasRight(u"calendar"_s, QLatin1Char('D')));
  binder().setChoiceItems(linkBox(u"projectid"_s), PickItems(dm_.ProjectQS(), "projectnumber", "projectname"));
  binder().setChoiceItems(linkBox(u"systemid"_s), PickItems(dm_.SystemQS(), "systemnumber", "systemname"));
  // A new row offers only open orders; an existing row lists all orders so a closed one it links
  // to still shows.
  binder().setChoiceItems(linkBox(u"orderid"_s), dataset().state() == db::Dataset::State::Insert
                                                     ? openOrderItems()
                                                     : PickItems(dm_.OrderQS(), "ordernumber", nullptr));
  binder().setChoiceItems(linkBox(u"assetid"_s), PickItems(dm_.AssetQS(), "assetnumber", "assetname"));
}

void TimeRecordForm::loadTimes() {
  loading_ = true;
  const QDateTime f = dataset().hasCurrent() || dataset().isEditing() ? dataset().value(u"time_from"_s).toDateTime()
                                                                     : QDateTime();
  const QDateTime t = f.isValid() ? dataset().value(u"time_to"_s).toDateTime() : QDateTime();
  date_->setText(f.isValid() ? f.toString(u"dd.MM.yyyy"_s) : QString());
  from_->setText(f.isValid() ? f.toString(u"HH:mm"_s) : QString());
  to_->setText(t.isValid() ? t.toString(u"HH:mm"_s) : QString());
  // Sundays in red, Saturdays in blue.
  const int day = f.isValid() ? f.date().dayOfWeek() : 0;
  date_->setStyleSheet(day == 7 ? u"color: red"_s : day == 6 ? u"color: blue"_s : QString());
  loading_ = false;
}

void TimeRecordForm::rowShown() {
  loadChoices();
  binder().load();
  loadTimes();
  showAbsence();
  // May change the absence status and save the row at once.
  AbsenceStatusFollowsClock(dataset());
}

bool TimeRecordForm::applyTimes() {
  QDateTime start, end;
  QString why;
  // Today completes a partial date such as "5" or "5.3".
  if (!EntryTimes(date_->text(), from_->text(), to_->text(), QDate::currentDate(), &start, &end, &why)) {
    ShowFailure(why, u"Feil"_s);
    return false;
  }
  // If the row cannot be put into editing, nothing is written and no message is shown here.
  if (!dataset().isEditing() && !dataset().edit()) return false;
  // Written only when different, so the save rule sees the times as modified only when they really
  // change.
  if (dataset().value(u"time_from"_s).toDateTime() != start) dataset().setValue(u"time_from"_s, start);
  if (dataset().value(u"time_to"_s).toDateTime() != end) dataset().setValue(u"time_to"_s, end);
  loading_ = true;
  // The texts are written back normalised, so "930" becomes "09:30"; the date is the start's.
  date_->setText(start.toString(u"dd.MM.yyyy"_s));
  from_->setText(start.toString(u"HH:mm"_s));
  to_->setText(end.toString(u"HH:mm"_s));
  loading_ = false;
  return true;
}

void TimeRecordForm::showAbsence() {
  const bool absence = type_->currentData().toInt() == kAbsence;
  absence_->setVisible(absence);
  absenceCaption_->setVisible(absence);
}

void TimeRecordForm::typeChosen() {
  const int type = type_->currentData().toInt();
  showAbsence();
  // Only time off and holiday get a default text and times.
  if (type != kTimeOff && type != kHoliday) return;
  // Example: an empty text becomes "Avspasering" for type 7.
  if (dataset().value(u"subject"_s).toString().isEmpty()) dataset().setValue(u"subject"_s, TimeTypeText(type));
  // Only a new row gets 08:00 to 16:00; the typed date is kept.
  if (dataset().state() == db::Dataset::State::Insert) {
    from_->setText(u"08:00"_s);
    to_->setText(u"16:00"_s);
    applyTimes();
  }
  // Reloaded so the subject set directly on the row shows.
  binder().load();
}

void TimeRecordForm::startNew(bool today) {
  // With today false, the times set when the row was created are kept.
  if (today) {
    App().period.NewEntryDate = QDate::currentDate();
    dataset().setValue(u"time_from"_s, WorkdayStart());
    dataset().setValue(u"time_to"_s, WorkdayEnd());
  }
  dataset().setValue(u"timetype"_s, kHourlyWork);
  // With LÅS ticked, the person of the last browsed row carries over.
  if (lock_->isChecked() && lockedPerson_ != 0) dataset().setValue(u"userid"_s, lockedPerson_);
  // A new registration is for an order still being worked on.
  binder().setChoiceItems(linkBox(u"orderid"_s), openOrderItems());
  binder().load();
  loadTimes();
}

qint64 TimeRecordForm::duplicate() {
  // Typed times are applied first; if they cannot be read, applyTimes has shown why.
  if (dataset().isEditing() && !applyTimes()) return 0;
  QString why;
  const qint64 id = DuplicateRegistration(dm_, nextDay_->isChecked(), &why);
  if (id == 0) {
    ShowFailure(u"Kan ikke duplisere: "_s + why, u"Feil"_s);
    return 0;
  }
  // When the filter hides the copy, it is kept shown anyway.
  if (!dataset().locate(id)) keepShowing(id);
  loadTimes();
  return id;
}

}  // namespace bedrivo::timereg::ui
