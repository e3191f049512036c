/*
 * Builds the time register: the choice lists of time types and absence kinds, the calendar table
 * with its hour summary query, the rules that fill new rows and correct rows before a save, the
 * colours of the list's marker cells and the description of both screens. InstallTimeRules reaches
 * the table through dm.CalendarTable(), which AddCalendarDatasets adds under that name. The save
 * rule runs as the table's beforeSave step, after whatever the screen wrote, and derives hours and
 * event_type from timetype and the times.
 */
#include "registers/time/time_register.h"

#include "db/database_module.h"
#include "db/record_rules.h"
#include "foundation/app_context.h"
#include "foundation/settings_store.h"
#include "foundation/workday.h"
#include "registers/time/calendar_filter.h"
#include "registers/time/hour_split.h"

#include <QDate>
#include <cmath>
#include <QDateTime>

namespace bedrivo::timereg {

using namespace Qt::StringLiterals;
using shell::ChoiceItem;
using shell::RecordField;
using M = db::DatabaseModule;

const QList<ChoiceItem>& TimeTypes() {
  // Built once on first call; callers keep the returned reference.
  static const QList<ChoiceItem> types = {{u"Timearbeid"_s, kHourlyWork},
                                          {u"Prosjekt og anbud"_s, kProjectAndTender},
                                          {u"Prosjekt tillegg"_s, kProjectAdditional},
                                          {u"Garantiarbeid"_s, kWarranty},
                                          {u"Avspasering"_s, kTimeOff},
                                          {u"Ferie"_s, kHoliday},
                                          {u"Fravær"_s, kAbsence}};
  return types;
}

const QList<ChoiceItem>& AbsenceTypes() {
  // The values 16 to 25 are stored in timetype2 and read only when timetype is kAbsence.
  static const QList<ChoiceItem> types = {{u"Egenmelding"_s, 16},
                                          {u"Sykemeldt 1-3 dager"_s, 17},
                                          {u"Sykemeldt 4-16 dager"_s, 18},
                                          {u"Sykemeldt  >16 dager"_s, 19},
                                          {u"Barns sykdom"_s, 20},
                                          {u"Omsorgpermisjon"_s, 21},
                                          {u"Lønnet permisjon"_s, 22},
                                          {u"Lønnet ferie"_s, 23},
                                          {u"Ulønnet permisjon"_s, 24},
                                          {u"SKOFT"_s, 25}};
  return types;
}

namespace {

// Linear search by value; a value with no item, such as an appointment's timetype 0, gives an
// empty text.
QString ChoiceText(const QList<ChoiceItem>& items, int value) {
  for (const ChoiceItem& c : items)
    if (c.value.toInt() == value) return c.text;
  return QString();
}

// Read on each call, so a changed setting takes effect at the next login step.
int HourDecimals() { return SettingBool(u"Arbeid_ToDesimaler"_s) ? 2 : 1; }

void NewRow(db::Dataset& d) {
  // Runs as the table's newRecord rule, after the header defaults, so the values below override
  // them.
  db::ApplyHeaderDefaults(d);
  // Written as DD.MM.YYYY (the column holds 10 characters) whatever the desktop's format.
  d.setValue(u"created"_s, QDate::currentDate().toString(u"dd.MM.yyyy"_s));
  d.setValue(u"user_created"_s, App().user.CurrentUserId);
  const QDateTime from = WorkdayStart(), to = WorkdayEnd();
  d.setValue(u"time_from"_s, from);
  d.setValue(u"time_to"_s, to);
  // Reserved date-times that older databases hold NOT NULL.
  d.setValue(u"deadline"_s, from);
  d.setValue(u"alarmtime"_s, from);
  d.setValue(u"userid"_s, App().user.CurrentUserId);
  // A new row starts with timetype 0, an appointment, until a screen sets a time type.
  for (const char* zero : {"rwx_all", "allday", "outdoor", "status", "event_type", "timetype", "timetype2", "read_order"})
    d.setValue(QString::fromLatin1(zero), 0);
}

}  // namespace

QString TimeTypeText(int timetype) { return ChoiceText(TimeTypes(), timetype); }
QString AbsenceTypeText(int timetype2) { return ChoiceText(AbsenceTypes(), timetype2); }

QString ShortFromText(const QVariant& from, const QVariant& to) {
  const QDateTime f = from.toDateTime(), t = to.toDateTime();
  if (!f.isValid()) return QString();
  return f.toString(u"dd.MM.yyyy HH:mm"_s) + u"-"_s + (t.isValid() ? t.toString(u"HH:mm"_s) : QString());
}

void AddCalendarDatasets(db::DatabaseModule& dm) {
  // The base condition status<20 keeps rows that are done (kDone is 20) out of the table.
  db::Dataset& calendar = dm.addTable(u"CalendarTable"_s, u"calendar"_s, u"time_from"_s, u"status<20"_s, M::kNoHeader);
  // Only calendar records carry their creation date and creator.
  calendar.setRequiredFields({u"id"_s, u"user"_s, u"usergroup"_s, u"rwx_all"_s, u"created"_s, u"user_created"_s});
  // The login step keeps this pointer, so the module must outlive the table's rules.
  db::DatabaseModule* module = &dm;
  // Every login starts with every switch off; the hours are shown as the settings ask.
  dm.setLoginSteps(calendar, [module](db::Dataset& d) {
    CalendarFilter(*module) = CalendarFilterState();
    ApplyCalendarFilter(*module, QString());
    for (const char* h : {"hours", "hours_50", "hours_100"}) d.setDisplayDecimals(QString::fromLatin1(h), HourDecimals());
  });
  // Counts and sums the three hour columns per project for rows with a project; read-only and not
  // opened at login.
  dm.addQuery(u"CalProQuery"_s,
              u"SELECT count(*) AS Antall,projectid,project.projectnumber AS Prosjektnummer,sum(hours) AS Timer,"
              "sum(hours_50) AS \"50%\",sum(hours_100) AS \"100%\","
              "sum(hours)+sum(hours_50)+sum(hours_100) AS Total FROM calendar LEFT JOIN project ON "
              "calendar.projectid=project.id where projectid>0 GROUP BY projectid"_s,
              u"calendar"_s, M::kNoHeader | M::kNotAtLogin)
      .setReadOnly(true);
}

void ApplySaveRule(db::Dataset& d) {
  const int timetype = d.value(u"timetype"_s).toInt();
  // Any nonzero timetype, negative included, clears persons.
  if (timetype != 0 && !d.value(u"persons"_s).toString().isEmpty()) d.setValue(u"persons"_s, QString());
  const QDateTime from = d.value(u"time_from"_s).toDateTime(), to = d.value(u"time_to"_s).toDateTime();
  // The next new registration starts on this date.
  if (from.isValid()) App().period.NewEntryDate = from.date();
  if (timetype > 0) {
    const double hours[] = {d.value(u"hours"_s).toDouble(), d.value(u"hours_50"_s).toDouble(),
                            d.value(u"hours_100"_s).toDouble()};
    const WorkTimes work = ReadWorkTimes();
    // All three hours at zero means none were typed, so they are always split when the times are
    // valid.
    bool split = (hours[0] == 0 && hours[1] == 0 && hours[2] == 0) || SettingBool(u"AutoCorrectHours"_s);
    // Hours that are still the split of the times before they changed were never typed by
    // hand: they follow the new times instead of going stale.
    if (!split && (d.isModified(u"time_from"_s) || d.isModified(u"time_to"_s))) {
      // Example: if the old times split to 7.5, 0, 0 and the fields still hold 7.5, 0, 0, the
      // hours follow the new times; if one was typed as 6, the typed hours are kept.
      const HourSplit before =
          SplitHours(d.oldValue(u"time_from"_s).toDateTime(), d.oldValue(u"time_to"_s).toDateTime(), work);
      const double was[] = {before.hours(), before.hours50(), before.hours100()};
      split = true;
      // The tolerance absorbs rounding below the two decimals the hours can show.
      for (int k = 0; k < 3; ++k) split = split && std::abs(was[k] - hours[k]) < 0.005;
    }
    if (split) {
      const HourSplit h = SplitHours(from, to, work);
      d.setValue(u"hours"_s, h.hours());
      d.setValue(u"hours_50"_s, h.hours50());
      d.setValue(u"hours_100"_s, h.hours100());
    }
  }
  // Example: timetype 3 gives event_type 4, 7 gives 16, 9 gives 20; for 1 and 4 only the value
  // 1024 is cleared to 0. An appointment gets 5 with an asset or 1028 with a project only when it
  // has no kind yet.
  int kind = d.value(u"event_type"_s).toInt();
  if (timetype > 0) {
    if (kind == 1024) kind = 0;
    if (timetype == kProjectAndTender || timetype == kProjectAdditional) kind = 4;
    else if (timetype == kTimeOff) kind = 16;
    else if (timetype == kHoliday) kind = 20;
  } else if (timetype == 0) {
    if (kind < 1 && d.value(u"assetid"_s).toInt() > 0) kind = 5;
    if (kind < 1 && d.value(u"projectid"_s).toInt() > 0) kind = 1028;
  }
  // Written only when changed, so an unchanged kind does not mark the row modified.
  if (kind != d.value(u"event_type"_s).toInt()) d.setValue(u"event_type"_s, kind);
}

void InstallTimeRules(db::DatabaseModule& dm) {
  db::Dataset& calendar = dm.CalendarTable();
  // Each entry adds a field that shows the lookup dataset's column for the row whose id equals the
  // calendar's key.
  const struct {
    const char* name;
    const char* key;
    db::Dataset* lookup;
    const char* result;
  } lookups[] = {
      {"calendar_initials", "userid", &dm.UserQS(), "initials"},
      {"projectnumber", "projectid", &dm.ProjectQS(), "projectnumber"},
      {"systemnumber", "systemid", &dm.SystemQS(), "systemnumber"},
      {"ordernumber", "orderid", &dm.OrderQS(), "ordernumber"},
      {"assetnumber", "assetid", &dm.AssetQS(), "assetnumber"},
  };
  for (const auto& l : lookups)
    calendar.addLookupField(QString::fromLatin1(l.name), QString::fromLatin1(l.key), l.lookup, u"id"_s,
                            QString::fromLatin1(l.result));
  // 22 characters is exactly the length of "dd.MM.yyyy HH:mm-HH:mm".
  calendar.addCalculatedField(u"ShortFrom"_s, db::FieldKind::Text, 22);
  db::Dataset::Rules& r = calendar.rules();
  r.calcFields.push_back(
      [](db::Dataset& d) { d.setValue(u"ShortFrom"_s, ShortFromText(d.value(u"time_from"_s), d.value(u"time_to"_s))); });
  r.newRecord.push_back(NewRow);
  // Returns true, so this rule never stops a save.
  r.beforeSave.push_back([](db::Dataset& d) {
    ApplySaveRule(d);
    return true;
  });
}

bool IsBillable(const MarkerRow& r) {
  // Example: hourly work with external_company 1 is billable even with no order; project
  // additional hours need a project.
  return (r.orderId > 0 && r.timetype == kHourlyWork) || (r.projectId > 0 && r.timetype == kProjectAdditional) ||
         (r.timetype == kHourlyWork && r.externalCompany == 1);
}

QColor MarkerColour(const QString& field, const MarkerRow& r) {
  // Done rows get the darker shade of their type's colour; an unknown type is white.
  if (field == u"timetype"_s) {
    switch (r.timetype) {
      case kHourlyWork: return r.status == kDone ? QColor(0x80, 0x00, 0x80) : QColor(0xFF, 0x00, 0xFF);
      case kProjectAdditional: return r.status == kDone ? QColor(0x00, 0x00, 0x80) : QColor(0x00, 0x00, 0xFF);
      case kProjectAndTender: return QColor(0x00, 0x00, 0xFF);
      case kWarranty: return QColor(0x00, 0x00, 0x00);
      case kTimeOff: return QColor(0xA6, 0xCA, 0xF0);
      case kHoliday: return QColor(0xC0, 0xC0, 0xC0);
      case kAbsence: return QColor(0x80, 0x80, 0x80);
      default: return QColor(0xFF, 0xFF, 0xFF);
    }
  }
  if (field == u"status"_s) return r.status == kDone ? QColor(0x00, 0x80, 0x00) : QColor(0xFF, 0xFF, 0x00);
  if (field == u"outdoor"_s) return r.outdoor > 0 ? QColor(0x80, 0x80, 0x80) : QColor();
  // The read_order cell is coloured only on billable rows: green when marked, red when not.
  if (field == u"read_order"_s && IsBillable(r))
    return r.readOrder == 1 ? QColor(0x00, 0x80, 0x00) : QColor(0xFF, 0x00, 0x00);
  return QColor();
}

shell::RegisterDescription TimeRegister() {
  shell::RegisterDescription d;
  d.dataset = u"CalendarTable"_s;
  d.listWindowName = u"CalendarRegListForm"_s;
  d.recordWindowName = u"CalendarRegDataForm"_s;
  d.listCaption = u"Timeregistrering"_s;
  d.recordCaption = u"Timedata"_s;
  d.recordTitle = u"Kalenderdata"_s;
  d.gridName = u"CalendarRegGrid"_s;
  // Each column gives caption, field and width; looked-up and calculated columns add the stored
  // field they come from.
  d.columns = {{u"T"_s, u"timetype"_s, 20},
               {u"S"_s, u"status"_s, 20},
               {u"Initialer"_s, u"calendar_initials"_s, 55, u"userid"_s},
               {u"Tidspunkt"_s, u"ShortFrom"_s, 160, u"time_from"_s},
               {u"."_s, u"outdoor"_s, 14},
               {u"Tekst"_s, u"subject"_s, 300},
               {u"Timer"_s, u"hours"_s, 50},
               {u"50%"_s, u"hours_50"_s, 45},
               {u"100%"_s, u"hours_100"_s, 45},
               {u"."_s, u"read_order"_s, 14},
               {u"Ordre"_s, u"ordernumber"_s, 60, u"orderid"_s},
               {u"Prosjekt"_s, u"projectnumber"_s, 70, u"projectid"_s},
               {u"System"_s, u"systemnumber"_s, 60, u"systemid"_s},
               {u"Utstyr"_s, u"assetnumber"_s, 60, u"assetid"_s},
               {u"Utstyrdel"_s, u"subassetid"_s, 55},
               {u"Jobbnr."_s, u"job"_s, 50}};
  // The list's own panel filters; the band of the other registers is not shown.
  d.filterBand = false;
  // The list opens on its last row and keeps the last shown id under LastCalendarID.
  d.goToLast = true;
  d.lastRecordKey = u"LastCalendarID"_s;
  d.fields = {
      RecordField::Line(u"Tekst:"_s, u"subject"_s),
      RecordField::Check(u"Ferdig"_s, u"status"_s, kDone, 0),
      RecordField::Check(u"Anført/Fakturert"_s, u"read_order"_s),
      RecordField::Choice(u"Timetype:"_s, u"timetype"_s, TimeTypes()),
      RecordField::Choice(u"Type fråvær:"_s, u"timetype2"_s, AbsenceTypes()),
      RecordField::Line(u"Timer:"_s, u"hours"_s),
      RecordField::Line(u"50%"_s, u"hours_50"_s),
      RecordField::Line(u"100%"_s, u"hours_100"_s),
      RecordField::Line(u"Utstyrdel:"_s, u"subassetid"_s),
      RecordField::Line(u"Jobb:"_s, u"job"_s),
      RecordField::Check(u"Ute (bortetillegg)"_s, u"outdoor"_s),
      RecordField::Memo(u"Notat"_s, u"object_text"_s),
  };
  return d;
}

}  // namespace bedrivo::timereg
