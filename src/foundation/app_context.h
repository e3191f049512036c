#pragma once
// The program's single run-wide values, grouped by concern and reached through App().
// Screens and record rules set and read them; tests call ResetAppContext() between cases.
#include <QDate>
#include <QRect>
#include <QSet>
#include <QString>

namespace bedrivo {

// Who is logged in. Filled at login, replaced by "Bytt til denne brukeren".
struct CurrentUserValues {
  int CurrentUserId = 0;
  int CurrentGroupId = 0;
  QString CurrentUserInitials;
  QString CurrentUserName;
  QString CurrentUserRealName;
  QString CurrentUserDepartment;
  int OwnCompanyId = 0;
  QString CurrentUserRights;    // users.parameter
  QString CurrentUserPasswd;    // users.passwd as stored (only the web button reads it)
  QString ServerName;           // server as typed at login
  QString TypedPassword;        // password as typed at login; never logged
  bool AdministratorMode = false;
  int ConnectionState = 0;      // 0 before the attempt, 1 connected, -1 failed
  bool LoggingIn = false;       // true while the login runs: no message boxes, no refreshes
};

// The record whose screen is open, 0 otherwise; new lines, documents and files link to these.
struct CurrentDocumentContext {
  int CurrentOrderId = 0;
  int CurrentPOId = 0;
  int CurrentOfferId = 0;
  int CurrentInvoiceId = 0;
  int CurrentAssetId = 0;
  int CurrentSaleNumber = 0;
  int CurrentVatCode = 0;
  QString LastItemMark;
  int CurrentProjectId = 0;
  int CurrentSubProjectId = 0;
  int CurrentCompanyId = 0;
  int CurrentEntryId = 0;
  int PackageProductId = 0;
  int CurrentProductId = 0;  // the product whose record screen is open
};

// The presets of the period dialog, in the order of its list (foundation/report_period.h).
enum class PeriodPreset {
  ChosenDates, Today, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear, LastYear, LastTwoYears,
  Quarter1, Quarter2, Quarter3, Quarter4, FirstHalf, SecondHalf,
  JanFeb, MarApr, MayJun, JulAug, SepOct, NovDec,
};

// Report period and the texts derived from it; SetReportPeriod keeps them consistent.
struct PeriodContext {
  QString CurrentYear;          // four digits; the working year the year presets refer to
  QString ReportPeriodFrom;     // YYYY.MM.DD
  QString ReportPeriodTo;       // YYYY.MM.DD
  QString YearEntriesFilter;    // "entrydate<='to' AND entrydate>='from'"
  PeriodPreset Preset = PeriodPreset::ThisYear;  // last preset stored by the period dialog
  QString PeriodDescription;    // "<preset> (<from>-<to>)" for printouts
  int PeriodWeek = 0;           // ISO week of the period for the week presets, 0 otherwise
  QDate NewEntryDate;           // date of the next time registration; null = not set yet
};

// Run-wide switches of the record rules.
struct RuleSwitches {
  bool ConfirmDeletes = true;             // the common delete question is asked
  QSet<QString> ImportRunning;            // document tables being filled by the old-data import
  bool KroneAvrunding = false;            // price rounding to whole kroner
  bool Krone4Avrunding = false;           // price rounding variant
};

// Window behaviour: mode chosen at login and the rectangles dialogs centre on.
struct WindowContext {
  QString WindowMode;                     // "WinFrame", "Win8" or "Win7"
  QRect CurrentWindowRect;                // the most recently placed window
  QRect PreviousWindowRect;               // the one placed before it
  int RightDockWidth = 0;                 // main window's docks, taken off the work-area frame
  int BottomDockHeight = 0;
};

struct AppContext {
  CurrentUserValues user;
  CurrentDocumentContext doc;
  PeriodContext period;
  RuleSwitches rules;
  WindowContext window;

  bool IsImportRunning(const QString& table) const { return rules.ImportRunning.contains(table); }
  void SetImportRunning(const QString& table, bool on) {
    if (on) rules.ImportRunning.insert(table);
    else rules.ImportRunning.remove(table);
  }
  // Sets every current-record value to 0 (main menu and window list buttons).
  void ClearDocumentContext();
};

// The one program-wide instance.
AppContext& App();

// Back to the start values (tests; nothing else needs it): the report period is the
// current year, as at start.
void ResetAppContext();

// The report period at start: CurrentYear from today, 01.01 to 12.31 of that year.
void InitDateContext(const QDate& today = QDate::currentDate());

// Sets the report period and the filter derived from it. Only YYYY.MM.DD texts are taken
// (the filter is SQL text); false and nothing changed otherwise.
bool SetReportPeriod(const QString& from, const QString& to);

}  // namespace bedrivo
