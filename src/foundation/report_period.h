#pragma once
// The period dialog's presets and stepping without widgets, and the storing of a chosen period
// as the run-wide report period (App().period) that lists, costing and printouts read.
#include "foundation/app_context.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace bedrivo {

// The list texts, in the order of PeriodPreset.
const QStringList& PeriodPresetTexts();
QString PeriodPresetText(PeriodPreset preset);

// "<preset> (<from>-<to>)", dates as dd.mm.yyyy.
QString PeriodDescriptionText(PeriodPreset preset, const QDate& from, const QDate& to);

// What the period dialog shows: a preset, two dates and the working year. Nothing here touches
// the run-wide period until StoreReportPeriod(), so a cancelled dialog leaves it as it was.
class PeriodChoice {
 public:
  // Starts from the run-wide period: its dates, preset and working year.
  static PeriodChoice FromReportPeriod(const QDate& today = QDate::currentDate());
  PeriodChoice(PeriodPreset preset, const QDate& from, const QDate& to, int workingYear, const QDate& today);

  // Selects a preset and computes its dates. "Valgt dato" keeps the shown dates.
  void select(PeriodPreset preset);
  // Dates typed by the user: the preset becomes "Valgt dato"; a to-date before the from-date
  // becomes the from-date. An invalid date leaves the shown one.
  void setTypedDates(const QDate& from, const QDate& to);
  // "<<" (-1) and ">>" (+1): a day for "I dag", seven days for the week presets, a whole month
  // for the month presets, a whole calendar year for the year presets; others do not move.
  void step(int direction);

  PeriodPreset preset() const { return preset_; }
  QDate from() const { return from_; }
  QDate to() const { return to_; }
  int workingYear() const { return year_; }
  // ISO week of the from-date for "Denne uken" and "Forrige uke", 0 otherwise.
  int weekNumber() const;
  QString description() const { return PeriodDescriptionText(preset_, from_, to_); }

 private:
  PeriodPreset preset_;
  QDate from_;
  QDate to_;
  int year_;
  QDate today_;
};

// Stores the choice as the run-wide period: ReportPeriod, the ledger condition
// (YearEntriesFilter), working year, preset, week number and description.
void StoreReportPeriod(const PeriodChoice& choice);

// Selects a preset on the run-wide period and stores it, without a dialog.
void SetPeriodPreset(PeriodPreset preset, const QDate& today = QDate::currentDate());

}  // namespace bedrivo
