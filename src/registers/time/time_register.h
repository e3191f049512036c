#pragma once
// The time register, top to bottom: the calendar table it shares with the calendar and
// the hour summary query, the time types and kinds of absence, the descriptions of the
// time list and record screens, and the record rules of the calendar table (new row,
// the save rule with the split into normal hours and overtime, the shown fields).
#include "shell/register_description.h"

#include <QColor>
#include <QList>
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::timereg {

// Time types (timetype) as the radio group "Timetype:" offers them.
inline constexpr int kHourlyWork = 1, kProjectAndTender = 2, kProjectAdditional = 3, kWarranty = 4,
                     kTimeOff = 7, kHoliday = 9, kAbsence = 16;
const QList<shell::ChoiceItem>& TimeTypes();
// Kinds of absence (timetype2) when timetype is kAbsence: 16 to 25.
const QList<shell::ChoiceItem>& AbsenceTypes();
// The text of a time type or kind of absence; empty for none.
QString TimeTypeText(int timetype);
QString AbsenceTypeText(int timetype2);
// The registration is done ("Ferdig"): status 20.
inline constexpr int kDone = 20;

// CalendarTable (calendar; the filter of the login reset on every login) and the hour
// summary query CalProQuery.
void AddCalendarDatasets(db::DatabaseModule& dm);

// Time registration list "Timeregistrering" (CalendarRegListForm) and record "Timedata"
// (CalendarRegDataForm).
shell::RegisterDescription TimeRegister();

// The calendar table's rules: the values of a new row, the save rule, the looked-up
// numbers and ShortFrom, the hours shown with one decimal (two with "Arbeid_ToDesimaler"
// at login).
void InstallTimeRules(db::DatabaseModule& dm);

// The save rule on the row being saved: persons emptied for time registrations, the date
// remembered for the next new registration (NewEntryDate), the hours of a time
// registration split anew when none are typed, when "AutoCorrectHours" is on, or when the
// times change and the hours are still the split of the times before; and the kind
// code (event_type) from the time type. Appointments (timetype 0) keep their hours.
void ApplySaveRule(db::Dataset& d);

// The coloured marker cells of the time list: "T" (timetype), "S" (status), "." outdoor
// and "." read_order. Invalid: the cell keeps the grid's own colour.
struct MarkerRow {
  int timetype = 0, status = 0, outdoor = 0, readOrder = 0;
  qint64 orderId = 0, projectId = 0, externalCompany = 0;
};
QColor MarkerColour(const QString& field, const MarkerRow& row);
// Billable rows: an order and hourly work, a project and additional hours, or hourly work
// for the billable company mark (external_company 1).
bool IsBillable(const MarkerRow& row);

// "dd.mm.yyyy hh:mm-hh:mm".
QString ShortFromText(const QVariant& from, const QVariant& to);

}  // namespace bedrivo::timereg
