/*
 * Declares the calendar and standard-job registers for the shell. It holds fixed pick lists for
 * entry kinds and job time groups, the JobQuery dataset over the jobs table, and
 * RegisterDescription values the shell turns into list and record windows. JobSearchCondition
 * turns job search text into SQL, and JobClockTime turns typed clock text into a stored time.
 * InstallCalendarRules hooks defaults into JobQuery's new-record step and date normalisation into
 * its save step.
 */
#include "registers/calendar/calendar_register.h"

#include "db/database_module.h"
#include "db/record_rules.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/settings_store.h"
#include "registers/time/time_input.h"

#include <QTime>

namespace bedrivo::calendar {

using namespace Qt::StringLiterals;
using shell::ChoiceItem;
using shell::RecordField;
using M = db::DatabaseModule;

const QList<ChoiceItem>& EventTypes() {
  // The numbers are the stored event_type values. IsToDoKind treats 1024 to 2047 as to-do kinds,
  // so both the kToDo entry and 1028 count as to-dos. The static list is built once, on the first
  // call.
  static const QList<ChoiceItem> types = {
      {u"Kalender"_s, 0},          {u"Avtale"_s, 1},       {u"Møte"_s, 2},          {u"Ekstern hendelse"_s, 3},
      {u"Prosjektoppføring"_s, 1028}, {u"Utstyroppføring"_s, 5}, {u"Oppgave"_s, kToDo}, {u"Avspasering"_s, 16},
      {u"Helligdag"_s, 32},        {u"Ferie"_s, 20},       {u"Fravær"_s, 24},       {u"Arrangement"_s, 2048}};
  return types;
}

const QList<ChoiceItem>& JobTimeGroups() {
  // Each number is the value timetype stores. As with EventTypes, the list is built once and
  // shared by reference.
  static const QList<ChoiceItem> groups = {{u"Kun kalender"_s, 0},      {u"Timearbeid"_s, 1},
                                           {u"Prosjekt og anbud"_s, 2}, {u"Prosjekt tillegg"_s, 3},
                                           {u"Garantiarbeid"_s, 4},     {u"Avspasering"_s, 7},
                                           {u"Ferie"_s, 9},             {u"Fråvær"_s, 16}};
  return groups;
}

void AddJobDatasets(db::DatabaseModule& dm) {
  const QString sql = u"select * from jobs"_s;
  db::Dataset& jobs = dm.addRebuildableQuery(u"JobQuery"_s, {u"*"_s, u"jobs"_s, {}, {}, {}, {}, u"job"_s}, sql,
                                             u"jobs"_s, M::kDeleteQuestion);
  // The lambda holds its own copy of the SQL, so each login step restores the plain select and
  // re-reads the setting. Hours show 2 decimals when Arbeid_ToDesimaler is on and 1 otherwise.
  dm.setLoginSteps(jobs, [sql](db::Dataset& q) {
    q.setSql(sql);
    // "Timeforbruk:" as the hours of the calendar are shown.
    q.setDisplayDecimals(u"hours"_s, SettingBool(u"Arbeid_ToDesimaler"_s) ? 2 : 1);
  });
}

QString JobSearchCondition(const QString& text) {
  // Wrapping the text in % makes a substring match in any of the three columns. An empty text
  // gives %%, which matches every row where the column is not null. Example: "tak" yields (subject
  // like L OR location like L OR object_text like L), where L is the literal SqlLike makes of
  // %tak%.
  const QString like = db::SqlLike(u"%"_s + text + u"%"_s);
  return u"(subject like "_s + like + u" OR location like "_s + like + u" OR object_text like "_s + like + u")"_s;
}

bool JobClockTime(const QString& typed, QVariant* value, QString* why) {
  const QString t = typed.trimmed();
  // Blank or whitespace-only input is accepted and stored as a null date-time, which clears the
  // time.
  if (t.isEmpty()) {
    *value = QVariant(QMetaType(QMetaType::QDateTime));
    return true;
  }
  int minutes = 0;
  // ParseClock reports minutes since midnight, so 465 becomes QTime(7, 45) on kJobClockDay. Text
  // it rejects leaves *value untouched and, when why is given, names the text.
  if (!timereg::ParseClock(t, &minutes)) {
    if (why) *why = u"Ugyldig klokkeslett: "_s + t;
    return false;
  }
  *value = QDateTime(kJobClockDay, QTime(minutes / 60, minutes % 60));
  return true;
}

shell::RegisterDescription CalendarRegister() {
  shell::RegisterDescription d;
  d.dataset = u"CalendarTable"_s;
  d.listWindowName = u"CalendarListForm"_s;
  d.recordWindowName = u"CalendarDataForm"_s;
  d.listCaption = u"Kalender"_s;
  d.recordCaption = u"Kalenderdata"_s;
  d.recordTitle = u"Kalenderdata"_s;
  d.gridName = u"CalendarGrid"_s;
  // Each column is a caption, a field and a width; "Eier" carries a fourth value, userid.
  d.columns = {{u"Fra"_s, u"time_from"_s, 130},
               {u"Eier"_s, u"calendar_initials"_s, 50, u"userid"_s},
               {u"Emne"_s, u"subject"_s, 320},
               {u"Prioritet"_s, u"priority"_s, 60}};
  // The panel of toggles filters; the band of the other registers is not shown.
  d.filterBand = false;
  d.goToLast = true;
  d.lastRecordKey = u"LastCalendarID"_s;
  d.fields = {
      RecordField::Choice(u"Oppføringstype:"_s, u"event_type"_s, EventTypes()),
      RecordField::Check(u"Full dag"_s, u"allday"_s),
      RecordField::Line(u"Tekst:"_s, u"subject"_s),
      RecordField::Line(u"Sted:"_s, u"location"_s),
      RecordField::Choice(u"Ansatt:"_s, u"userid"_s, {}),
      RecordField::Line(u"Personer:"_s, u"persons"_s).withButton(u"ChoosePersons"_s, u"..."_s, u"Velg personer"_s),
      RecordField::Check(u"Ute"_s, u"outdoor"_s),
      RecordField::Check(u"Ferdig"_s, u"status"_s, 20, 0),
      RecordField::Check(u"Publisert"_s, u"rwx_all"_s, 5, 0),
      RecordField::Choice(u"Firma:"_s, u"external_company"_s, {}),
      RecordField::Choice(u"Kontakt:"_s, u"external_contact"_s, {}),
      RecordField::Choice(u"Prosjekt:"_s, u"projectid"_s, {}),
      RecordField::Choice(u"System:"_s, u"systemid"_s, {}),
      RecordField::Memo(u"Notat"_s, u"object_text"_s),
  };
  return d;
}

shell::RegisterDescription JobRegister() {
  shell::RegisterDescription d;
  d.dataset = u"JobQuery"_s;
  d.listWindowName = u"JobListForm"_s;
  d.recordWindowName = u"JobDataForm"_s;
  d.listCaption = u"Standardjobber"_s;
  d.recordCaption = u"Standardjobb"_s;
  d.recordTitle = u"Standardjobb"_s;
  d.gridName = u"JobGrid"_s;
  d.columns = {{u"Jobbnr."_s, u"job"_s, 60}, {u"Jobbtekst"_s, u"subject"_s, 320}, {u"Sted"_s, u"location"_s, 160}};
  d.searchPrompt = u"Filter på jobber:"_s;
  d.searchKey = u"JobSearchStr"_s;
  d.searchColumns = {u"subject"_s, u"location"_s, u"object_text"_s};
  d.searchCondition = JobSearchCondition;
  d.goToField = u"job"_s;
  // Each related list names a table and a filter in which %1 is filled in for the job.
  d.related = {{u"Dokumenter"_s, u"documents"_s, u"document.jobid=%1"_s},
               {u"Timeregistreringer"_s, u"timeregistrations"_s, u"job=%1"_s},
               {u"Ordrer"_s, u"orders"_s, u"jobid=%1"_s},
               {u"Innkjøp"_s, u"purchaseorders"_s, u"jobid=%1"_s}};
  d.fields = {
      RecordField::Line(u"Jobbnr.:"_s, u"job"_s),
      RecordField::Line(u"Tekst:"_s, u"subject"_s),
      RecordField::Line(u"Sted:"_s, u"location"_s),
      RecordField::Line(u"Timeforbruk:"_s, u"hours"_s),
      RecordField::Choice(u"Ansatt:"_s, u"userid"_s, {}),
      RecordField::Line(u"Intervall:"_s, u"day_interval"_s),
      RecordField::Label(u"JobClockTimes"_s),
      RecordField::Choice(u"Timegruppe:"_s, u"timetype"_s, JobTimeGroups()),
      RecordField::Line(u"Personer:"_s, u"persons"_s).withButton(u"ChoosePersons"_s, u"..."_s, u"Velg personer"_s),
      RecordField::Choice(u"Firma:"_s, u"external_company"_s, {}),
      RecordField::Choice(u"Kontakt:"_s, u"external_contact"_s, {}),
      RecordField::Choice(u"Prosjekt:"_s, u"projectid"_s, {}),
      RecordField::Choice(u"System:"_s, u"systemid"_s, {}),
      RecordField::Choice(u"Utstyr:"_s, u"assetid"_s, {}),
      RecordField::Check(u"Full dag"_s, u"allday"_s),
      RecordField::Check(u"Ute"_s, u"outdoor"_s),
      RecordField::Memo(u"Notat"_s, u"object_text"_s),
  };
  return d;
}

void InstallCalendarRules(db::DatabaseModule& dm) {
  db::Dataset& jobs = dm.JobQuery();
  // New job rows first get the shared header defaults. The flags, time group and interval are then
  // set to 0 so they are never null, and the current user and update time are filled in.
  jobs.rules().newRecord.push_back([](db::Dataset& d) {
    db::ApplyHeaderDefaults(d);
    for (const char* zero : {"allday", "outdoor", "timetype", "day_interval"}) d.setValue(QString::fromLatin1(zero), 0);
    d.setValue(u"userid"_s, App().user.CurrentUserId);
    d.setValue(u"updated"_s, QDateTime::currentDateTime());
  });
  // Clock times live on the one day, whatever date a typed value came with.
  jobs.rules().beforeSave.push_back([](db::Dataset& d) {
    // Each valid time is moved to kJobClockDay and keeps its clock part, so 14:30 on any other day
    // is saved as 14:30 on kJobClockDay. Null or invalid values are left alone.
    for (const char* f : {"time_from", "time_to"}) {
      const QString field = QString::fromLatin1(f);
      const QDateTime t = d.value(field).toDateTime();
      if (t.isValid() && t.date() != kJobClockDay) d.setValue(field, QDateTime(kJobClockDay, t.time()));
    }
    // Returning true lets the save go on; this rule never blocks it.
    return true;
  });
}

}  // namespace bedrivo::calendar
