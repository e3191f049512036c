/*
 * Holds the single AppContext in a function-local static made by Initial(), so it exists from the
 * first App() call with the report period set to the current year. FillPeriod is the one place
 * that writes the period's from and to texts together with the SQL filter built from them, and
 * both FillYear and SetReportPeriod go through it. ResetAppContext replaces the whole instance
 * with a fresh Initial().
 */
#include "foundation/app_context.h"

#include "foundation/report_period.h"

#include <QRegularExpression>

namespace bedrivo {

namespace {

bool IsSqlDateText(const QString& s) {
  // Only the shape is checked: four, two and two digits separated by dots.
  static const QRegularExpression re(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
  return re.match(s).hasMatch();
}

void FillPeriod(PeriodContext& p, const QString& from, const QString& to) {
  p.ReportPeriodFrom = from;
  p.ReportPeriodTo = to;
  // Both ends go in as quoted literals and are inclusive.
  p.YearEntriesFilter = QStringLiteral("entrydate<='") + to + QStringLiteral("'") +
                        QStringLiteral(" AND entrydate>=") + QStringLiteral("'") + from + QStringLiteral("'");
}

void FillYear(PeriodContext& p, const QDate& today) {
  // CurrentYear is characters 7-10 of today's DD.MM.YYYY text.
  p.CurrentYear = today.toString(QStringLiteral("dd.MM.yyyy")).mid(6, 4);
  // The year runs from 01.01 to 12.31 in YYYY.MM.DD form.
  FillPeriod(p, p.CurrentYear + QStringLiteral(".01.01"), p.CurrentYear + QStringLiteral(".12.31"));
  p.Preset = PeriodPreset::ThisYear;
  p.PeriodWeek = 0;
  p.PeriodDescription = PeriodDescriptionText(p.Preset, QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
}

AppContext Initial() {
  AppContext c;
  FillYear(c.period, QDate::currentDate());
  return c;
}

AppContext& Instance() {
  static AppContext context = Initial();
  return context;
}

}  // namespace

AppContext& App() { return Instance(); }

void AppContext::ClearDocumentContext() {
  doc.CurrentProductId = 0;
  doc.CurrentOrderId = 0;
  doc.CurrentPOId = 0;
  doc.CurrentOfferId = 0;
  doc.CurrentInvoiceId = 0;
  doc.CurrentProjectId = 0;
  doc.CurrentSubProjectId = 0;
  doc.CurrentAssetId = 0;
  doc.CurrentCompanyId = 0;
  doc.PackageProductId = 0;
  doc.CurrentSaleNumber = 0;
}

// Assigns a fresh Initial(), so every group is back to its defaults, not just the period.
void ResetAppContext() { Instance() = Initial(); }

// Only the period group changes; user, document, rule and window values stay as they are.
void InitDateContext(const QDate& today) { FillYear(App().period, today); }

bool SetReportPeriod(const QString& from, const QString& to) {
  // The period goes into SQL texts as it is, so only plain YYYY.MM.DD texts are taken.
  if (!IsSqlDateText(from) || !IsSqlDateText(to)) return false;
  FillPeriod(App().period, from, to);
  return true;
}

}  // namespace bedrivo
