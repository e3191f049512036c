#pragma once
// The data module: the one connection of the run, every table, query and lookup query of
// the catalogue under its component name, the record rules attached to them, and the
// shared data services (free SQL, scripts, query rebuilds, lookups of ids, hour
// summaries, the calendar filter).
#include "db/build_select.h"
#include "db/connection.h"
#include "db/dataset.h"

#include <QList>
#include <QObject>
#include <QString>

namespace bedrivo::db {

// The one command object of the data module: executes any SQL text on the shared
// connection, statement by statement.
class SqlCommand {
 public:
  explicit SqlCommand(Connection& c) : c_(c) {}
  void setText(const QString& text) { text_ = text; }
  const QString& text() const { return text_; }
  // Runs every statement of the text in turn and stops at the first failure.
  bool execute();
  int failedStatement() const { return failedStatement_; }  // 1-based, 0 when none failed
  int failedLine() const { return failedLine_; }
  QString failedText() const { return failedText_; }
  const QString& lastError() const { return lastError_; }
  int statementsRun() const { return run_; }

 private:
  Connection& c_;
  QString text_;
  int failedStatement_ = 0, failedLine_ = 0, run_ = 0;
  QString failedText_, lastError_;
};

// The switches of the calendar table's filter, shared by the calendar, to-do and time
// screens and the time sheet. Every switch is off at start.
struct CalendarFilterState {
  bool TimeMode = false;        // the calendar table holds time registrations
  bool OnlyMine = false;        // with UserFilterOn: the current user's rows only
  bool UserFilterOn = false;
  bool StatusFilterOn = false;  // with ShowDone: done rows (status 20), else open ones
  bool ShowDone = false;
  bool ReadFilterOn = false;    // with ShowRead: read_order=1, else read_order=0
  bool ShowRead = false;
  QString ExtraCondition;       // the last extra condition given to the filter
};

// The document column list of the document query: every column but the two content
// columns, document_info twice, and the owner's initials.
extern const char* const kDocumentColumns;

class DatabaseModule : public QObject {
  Q_OBJECT
 public:
  explicit DatabaseModule(QObject* parent = nullptr);
  ~DatabaseModule() override;

  Connection& connection() { return c_; }
  bool Connect(const ConnectionParams& params);
  QString databaseName() const { return c_.params().database; }

  // ---- The catalogue.
  Dataset& CompanyTable() { return *companyTable_; }
  Dataset& UserTable() { return *userTable_; }
  Dataset& CalendarTable() { return *calendarTable_; }
  Dataset& ProjectTable() { return *projectTable_; }
  Dataset& SubProjectTable() { return *subProjectTable_; }
  Dataset& ProductTable() { return *productTable_; }
  Dataset& ProductGroupTable() { return *productGroupTable_; }
  Dataset& PackageTable() { return *packageTable_; }
  Dataset& NewsTable() { return *newsTable_; }
  Dataset& BannerTable() { return *bannerTable_; }
  Dataset& AssetTable() { return *assetTable_; }
  Dataset& GroupTable() { return *groupTable_; }
  Dataset& OrderTable() { return *orderTable_; }
  Dataset& OfferTable() { return *offerTable_; }
  Dataset& POTable() { return *poTable_; }
  Dataset& InvoiceTable() { return *invoiceTable_; }
  Dataset& AccountTable() { return *accountTable_; }
  Dataset& EntriesTable() { return *entriesTable_; }
  Dataset& DeviationTable() { return *deviationTable_; }
  Dataset& CertificateTable() { return *certificateTable_; }
  Dataset& DocumentTable() { return *documentTable_; }

  Dataset& ContactQuery() { return *contactQuery_; }
  Dataset& DocumentQuery() { return *documentQuery_; }
  Dataset& JobQuery() { return *jobQuery_; }
  Dataset& ItemsQuery() { return *itemsQuery_; }
  Dataset& CompanyMiniQuery() { return *companyMiniQuery_; }
  Dataset& ProductCountQuery() { return *productCountQuery_; }
  Dataset& CalProQuery() { return *calProQuery_; }

  Dataset& CompanyQS() { return *companyQS_; }
  Dataset& ContactQS() { return *contactQS_; }
  Dataset& UserQS() { return *userQS_; }
  Dataset& ProjectQS() { return *projectQS_; }
  Dataset& SystemQS() { return *systemQS_; }
  Dataset& OrderQS() { return *orderQS_; }
  Dataset& OfferQS() { return *offerQS_; }
  Dataset& InvoiceQS() { return *invoiceQS_; }
  Dataset& PoQS() { return *poQS_; }
  Dataset& AssetQS() { return *assetQS_; }

  SqlCommand& SQLCommand() { return command_; }

  // By component name ("OrderTable"); nullptr when unknown.
  Dataset* component(const QString& name) const;
  // The table components, the queries and the lookup queries, each in catalogue order
  // (lookup queries in the order the login opens them).
  const QList<Dataset*>& tables() const { return tables_; }
  const QList<Dataset*>& queries() const { return queries_; }
  const QList<Dataset*>& lookupQueries() const { return lookups_; }

  // ---- Free SQL and scripts.
  // Runs the text (one or more statements) with the command object. "SQL: " + text is
  // logged in verbose mode and "SQL ERROR: " + text on failure, passwords masked; no
  // message is shown. True on success.
  bool ExecuteSql(const QString& sql);
  // Runs a script file statement by statement, stopping at the first error. Logs
  // "Kjører SQL-script: " + path and, on failure, "SQL-Script ERROR: " + path with the
  // failing statement's number, line and error in the next line. True on success.
  bool RunSqlScript(const QString& path);

  // ---- The four rebuildable queries: their parts live here, registers change a part
  // and call the rebuild. A rebuilt query that fails to open stays closed.
  QueryParts& JobQueryParts() { return jobParts_; }
  QueryParts& ItemsQueryParts() { return itemsParts_; }
  QueryParts& ContactQueryParts() { return contactParts_; }
  QueryParts& DocumentQueryParts() { return documentParts_; }
  bool RebuildJobQuery();
  bool RebuildItemsQuery();
  bool RebuildContactQuery();
  bool RebuildDocumentQuery();
  // An index hint written after the table name of the next document query built, then cleared.
  void SetDocumentQueryHint(const QString& hint) { documentHint_ = hint; }
  const QString& documentQueryHint() const { return documentHint_; }

  // ---- Ids by register number: a search of their own (not case sensitive) that leaves
  // the shared tables' filter and cursor alone. 0 for an empty text or no match.
  int FindProjectId(const QString& number);
  int FindProductId(const QString& code);
  // Initials for a text shorter than 4 characters, the full name otherwise.
  int FindUserId(const QString& text);
  int FindContactId(const QString& name);
  int FindSubProjectId(const QString& number);
  int FindAssetId(const QString& number);

  // ---- Hour summaries into CalProQuery, for the report period (and the current user
  // when OnlyMine is on). The texts are returned as well.
  QString HoursByAsset();
  QString HoursByProject();
  QString HoursByOrder();

  // ---- The calendar table's filter. Builds it from the switches and the extra
  // condition, sets it on CalendarTable (ordered by time_from when it has no order) and
  // returns it.
  CalendarFilterState& CalendarFilter() { return calendarFilter_; }
  QString ApplyCalendarFilter(const QString& extraCondition);

  // Opens, with the user's rights, each of company, project, subproject, asset and users
  // that is closed, and the contact query when it is closed.
  void EnsureLookupTablesOpen();

 Q_SIGNALS:
  // A table changed between browse, edit and insert: its record screen updates its buttons.
  void recordStateChanged(bedrivo::db::Dataset* dataset, bedrivo::db::Dataset::State state);

 private:
  Dataset* addTable(const QString& name, const QString& table, const QString& order, const QString& filter);
  Dataset* addQuery(const QString& name, const QString& sql, const QString& rightsKey);
  Dataset* addLookup(const QString& name, const QString& sql);
  bool rebuild(Dataset& query, const QueryParts& parts, const QString& hint);
  int findId(const QString& table, const QString& column, const QString& text);
  QString hoursSummary(const QString& head, const QString& groupBy);
  void installRules();

  Connection c_;
  SqlCommand command_;
  QList<Dataset*> tables_, queries_, lookups_;
  QueryParts jobParts_, itemsParts_, contactParts_, documentParts_;
  QString documentHint_;
  CalendarFilterState calendarFilter_;

  Dataset *companyTable_, *userTable_, *calendarTable_, *projectTable_, *subProjectTable_, *productTable_,
      *productGroupTable_, *packageTable_, *newsTable_, *bannerTable_, *assetTable_, *groupTable_, *orderTable_,
      *offerTable_, *poTable_, *invoiceTable_, *accountTable_, *entriesTable_, *deviationTable_, *certificateTable_,
      *documentTable_;
  Dataset *contactQuery_, *documentQuery_, *jobQuery_, *itemsQuery_, *companyMiniQuery_, *productCountQuery_,
      *calProQuery_;
  Dataset *companyQS_, *contactQS_, *userQS_, *projectQS_, *systemQS_, *orderQS_, *offerQS_, *invoiceQS_, *poQS_,
      *assetQS_;
};

}  // namespace bedrivo::db
