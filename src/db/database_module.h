#pragma once
// The data module: the one connection of the run and the catalogue, the tables, queries
// and lookup queries the registers add under their component names (each register's
// Add<Area>Datasets, run by registers/register_list.h), with the common record rules of
// the header columns, and the shared data services (free SQL, scripts, query rebuilds).
#include "db/build_select.h"
#include "db/connection.h"
#include "db/dataset.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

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

// The id of the first row (lowest id) whose column equals the text, compared without case
// and by its own query, leaving the shared tables' filter and cursor alone; 0 for an empty
// text or no match. The registers' Find*Id use it.
int FindIdByNumber(Connection& c, const QString& table, const QString& column, const QString& text);

class DatabaseModule : public QObject {
  Q_OBJECT
 public:
  explicit DatabaseModule(QObject* parent = nullptr);
  ~DatabaseModule() override;

  Connection& connection() { return c_; }
  bool Connect(const ConnectionParams& params);
  QString databaseName() const { return c_.params().database; }

  // ---- Adding to the catalogue (the registers' Add<Area>Datasets). The login opens the
  // tables and queries in the order they were added, with the rights of their key.
  enum AddFlag {
    kNoHeader = 1,           // no header columns ("id" only), no header values on a new record
    kOwnDeleteQuestion = 2,  // the register asks its own question, naming the record
    kRereadAfterSave = 4,    // a save re-reads the table, so server-made values show at once
    kNotAtLogin = 8,         // opened by its screen or operation only
    kDeleteQuestion = 16,    // a query that asks the common delete question
  };
  // A table with its default filter and order: paged by id, the header values on a new
  // record, the common delete question, state changes reported (recordStateChanged).
  Dataset& addTable(const QString& name, const QString& table, const QString& order, const QString& filter,
                    int flags = 0);
  // A query over business tables (rights of rightsKey); with parts, it is rebuilt from them
  // (queryParts, rebuildQuery).
  Dataset& addQuery(const QString& name, const QString& sql, const QString& rightsKey, int flags = kNoHeader);
  // Its first SQL is `sql` (BuildSelect(parts) when empty).
  Dataset& addRebuildableQuery(const QString& name, const QueryParts& parts, const QString& sql,
                               const QString& rightsKey, int flags = kNoHeader);
  // A read-only pick list, opened by the login with its progress text.
  Dataset& addLookup(const QString& name, const QString& sql, const QString& loginText);
  // A re-read of the table re-reads its lookup query, so pick lists follow changes.
  void refreshLookupWith(Dataset& table, Dataset& lookup);
  // Steps of the login around opening the dataset (its SQL or table chosen anew, say).
  void setLoginSteps(Dataset& d, std::function<void(Dataset&)> before, std::function<void(Dataset&)> after = {});

  // By component name ("OrderTable"); nullptr when unknown.
  Dataset* component(const QString& name) const;
  // The table components, the queries and the lookup queries, each in the order added.
  const QList<Dataset*>& tables() const { return tables_; }
  const QList<Dataset*>& queries() const { return queries_; }
  const QList<Dataset*>& lookupQueries() const { return lookups_; }
  // Tables and queries in the order added, and what the login does with each.
  const QList<Dataset*>& catalogue() const { return all_; }
  bool opensAtLogin(const Dataset& d) const;
  QString loginText(const Dataset& d) const;
  void runLoginStep(Dataset& d, bool before);

  // ---- The datasets by the names the code uses; each is the one its register added
  // (a missing one is a program fault: the registers were not installed).
  Dataset& CompanyTable() { return named("CompanyTable"); }
  Dataset& UserTable() { return named("UserTable"); }
  Dataset& CalendarTable() { return named("CalendarTable"); }
  Dataset& ProjectTable() { return named("ProjectTable"); }
  Dataset& SubProjectTable() { return named("SubProjectTable"); }
  Dataset& ProductTable() { return named("ProductTable"); }
  Dataset& ProductGroupTable() { return named("ProductGroupTable"); }
  Dataset& PackageTable() { return named("PackageTable"); }
  Dataset& NewsTable() { return named("NewsTable"); }
  Dataset& BannerTable() { return named("BannerTable"); }
  Dataset& AssetTable() { return named("AssetTable"); }
  Dataset& GroupTable() { return named("GroupTable"); }
  Dataset& OrderTable() { return named("OrderTable"); }
  Dataset& OfferTable() { return named("OfferTable"); }
  Dataset& POTable() { return named("POTable"); }
  Dataset& InvoiceTable() { return named("InvoiceTable"); }
  Dataset& AccountTable() { return named("AccountTable"); }
  Dataset& EntriesTable() { return named("EntriesTable"); }
  Dataset& DeviationTable() { return named("DeviationTable"); }
  Dataset& CertificateTable() { return named("CertificateTable"); }
  Dataset& DocumentTable() { return named("DocumentTable"); }

  Dataset& ContactQuery() { return named("ContactQuery"); }
  Dataset& DocumentQuery() { return named("DocumentQuery"); }
  Dataset& JobQuery() { return named("JobQuery"); }
  Dataset& ItemsQuery() { return named("ItemsQuery"); }
  Dataset& CompanyMiniQuery() { return named("CompanyMiniQuery"); }
  Dataset& ProductCountQuery() { return named("ProductCountQuery"); }
  Dataset& CalProQuery() { return named("CalProQuery"); }

  Dataset& CompanyQS() { return named("CompanyQS"); }
  Dataset& ContactQS() { return named("ContactQS"); }
  Dataset& UserQS() { return named("UserQS"); }
  Dataset& ProjectQS() { return named("ProjectQS"); }
  Dataset& SystemQS() { return named("SystemQS"); }
  Dataset& OrderQS() { return named("OrderQS"); }
  Dataset& OfferQS() { return named("OfferQS"); }
  Dataset& InvoiceQS() { return named("InvoiceQS"); }
  Dataset& PoQS() { return named("PoQS"); }
  Dataset& AssetQS() { return named("AssetQS"); }

  SqlCommand& SQLCommand() { return command_; }

  // ---- Free SQL and scripts.
  // Runs the text (one or more statements) with the command object. "SQL: " + text is
  // logged in verbose mode and "SQL ERROR: " + text on failure, passwords masked; no
  // message is shown. True on success.
  bool ExecuteSql(const QString& sql);
  // Runs a script file statement by statement, stopping at the first error. Logs
  // "Kjører SQL-script: " + path and, on failure, "SQL-Script ERROR: " + path with the
  // failing statement's number, line and error in the next line. True on success.
  bool RunSqlScript(const QString& path);

  // ---- Rebuildable queries: registers change a part and call the rebuild. A rebuilt
  // query that fails to open stays closed.
  QueryParts& queryParts(Dataset& query);
  bool rebuildQuery(Dataset& query);
  // An index hint written after the table name of the query's next build, then cleared.
  void setQueryHint(Dataset& query, const QString& hint);
  QueryParts& JobQueryParts() { return queryParts(JobQuery()); }
  QueryParts& ItemsQueryParts() { return queryParts(ItemsQuery()); }
  QueryParts& ContactQueryParts() { return queryParts(ContactQuery()); }
  QueryParts& DocumentQueryParts() { return queryParts(DocumentQuery()); }
  bool RebuildJobQuery() { return rebuildQuery(JobQuery()); }
  bool RebuildItemsQuery() { return rebuildQuery(ItemsQuery()); }
  bool RebuildContactQuery() { return rebuildQuery(ContactQuery()); }
  bool RebuildDocumentQuery() { return rebuildQuery(DocumentQuery()); }
  void SetDocumentQueryHint(const QString& hint) { setQueryHint(DocumentQuery(), hint); }

  // Opens, with the user's rights, each of company, project, subproject, asset and users
  // that is closed, and the contact query when it is closed.
  void EnsureLookupTablesOpen();

 Q_SIGNALS:
  // A table changed between browse, edit and insert: its record screen updates its buttons.
  void recordStateChanged(bedrivo::db::Dataset* dataset, bedrivo::db::Dataset::State state);

 private:
  struct Entry {
    int flags = 0;
    QString loginText;
    std::function<void(Dataset&)> beforeLogin, afterLogin;
    bool rebuildable = false;
    QueryParts parts;
    QString hint;
  };
  Dataset& add(Dataset* d, int flags);
  Dataset& named(const char* name);

  Connection c_;
  SqlCommand command_;
  QList<Dataset*> tables_, queries_, lookups_, all_;
  QHash<QString, Dataset*> byName_;
  std::map<const Dataset*, Entry> entries_;
};

}  // namespace bedrivo::db
