/*
 * Keeps the catalogue of datasets the registers add: each add call builds a Dataset on the shared
 * connection, files it in a per-kind list and under its component name, and keeps per-dataset
 * settings in an Entry keyed by the dataset's address. add() attaches the common rules the flags
 * choose and forwards state changes as recordStateChanged. The login later reads the flags,
 * progress text and before/after steps through opensAtLogin, loginText and runLoginStep. Lookups
 * skip add(), so they get no rules and no flags and stay out of the catalogue list.
 */
#include "db/database_module.h"

#include "db/record_rules.h"
#include "foundation/log.h"

namespace bedrivo::db {

namespace {

// Columns every header table must have; setRequiredFields makes the dataset's open fail when one
// is missing.
const QStringList kHeaderColumns = {QStringLiteral("id"), QStringLiteral("user"), QStringLiteral("usergroup"),
                                    QStringLiteral("rwx_all")};

// A dataset being edited is left alone, because refresh refuses while editing; a closed one stays
// closed.
void refreshIfOpen(Dataset& d) {
  if (d.isOpen() && !d.isEditing()) d.refresh();
}

}  // namespace

DatabaseModule::DatabaseModule(QObject* parent) : QObject(parent), command_(c_) {
  setObjectName(QStringLiteral("DatabaseModule"));
}

// Only the three per-kind lists own datasets; all_ and byName_ point into them, so deleting those
// would delete twice.
DatabaseModule::~DatabaseModule() {
  // The datasets go before the connection they use.
  for (QList<Dataset*>* list : {&tables_, &queries_, &lookups_}) {
    qDeleteAll(*list);
    list->clear();
  }
}

// Rules are appended, so they run after any the dataset already holds; the flags stay in its Entry
// for opensAtLogin.
Dataset& DatabaseModule::add(Dataset* d, int flags) {
  Q_ASSERT(!byName_.contains(d->name()));
  byName_.insert(d->name(), d);
  entries_[d].flags = flags;
  if (!(flags & kNoHeader)) d->rules().newRecord.push_back([](Dataset& row) { ApplyHeaderDefaults(row); });
  if (flags & kRereadAfterSave) d->rules().afterSave.push_back([](Dataset& row) { row.refresh(); });
  // The common delete question: tables unless the owner asks its own (naming the record),
  // queries when asked for.
  if (d->isQuery() ? (flags & kDeleteQuestion) != 0 : !(flags & kOwnDeleteQuestion))
    d->rules().beforeDelete.push_back([](Dataset& row) { return ConfirmDelete(row); });
  // State changes reach the record screens.
  connect(d, &Dataset::stateChanged, this, [this, d](Dataset::State s) { Q_EMIT recordStateChanged(d, s); });
  all_ << d;
  return *d;
}

Dataset& DatabaseModule::addTable(const QString& name, const QString& table, const QString& order,
                                  const QString& filter, int flags) {
  auto* d = new Dataset(c_, name);
  d->setTableName(table);
  d->setView(filter, order);
  // A kNoHeader table only needs "id".
  d->setRequiredFields(flags & kNoHeader ? QStringList{QStringLiteral("id")} : kHeaderColumns);
  tables_ << d;
  return add(d, flags);
}

Dataset& DatabaseModule::addQuery(const QString& name, const QString& sql, const QString& rightsKey, int flags) {
  auto* d = new Dataset(c_, name);
  d->setSql(sql);
  d->setRightsKey(rightsKey);
  queries_ << d;
  return add(d, flags);
}

Dataset& DatabaseModule::addRebuildableQuery(const QString& name, const QueryParts& parts, const QString& sql,
                                             const QString& rightsKey, int flags) {
  // add() already created the Entry with the flags; entries_[&d] returns that same entry and adds
  // the parts to it.
  Dataset& d = addQuery(name, sql.isEmpty() ? BuildSelect(parts) : sql, rightsKey, flags);
  Entry& e = entries_[&d];
  e.rebuildable = true;
  e.parts = parts;
  return d;
}

Dataset& DatabaseModule::addLookup(const QString& name, const QString& sql, const QString& loginText) {
  auto* d = new Dataset(c_, name);
  d->setSql(sql);
  d->setReadOnly(true);
  lookups_ << d;
  // Found by component() and named(), but kept out of all_; its Entry has flags 0, so opensAtLogin
  // is true for it.
  byName_.insert(name, d);
  entries_[d].loginText = loginText;
  return *d;
}

void DatabaseModule::refreshLookupWith(Dataset& table, Dataset& lookup) {
  Dataset* qs = &lookup;
  // The hook runs after each successful refresh of the table and holds only the lookup's address.
  table.rules().afterRefresh.push_back([qs](Dataset&) { refreshIfOpen(*qs); });
}

void DatabaseModule::setLoginSteps(Dataset& d, std::function<void(Dataset&)> before,
                                   std::function<void(Dataset&)> after) {
  Entry& e = entries_[&d];
  e.beforeLogin = std::move(before);
  e.afterLogin = std::move(after);
}

bool DatabaseModule::opensAtLogin(const Dataset& d) const {
  const auto it = entries_.find(&d);
  // A dataset that was never added has no Entry and does not open at login.
  return it != entries_.end() && !(it->second.flags & kNotAtLogin);
}

QString DatabaseModule::loginText(const Dataset& d) const {
  const auto it = entries_.find(&d);
  return it == entries_.end() ? QString() : it->second.loginText;
}

void DatabaseModule::runLoginStep(Dataset& d, bool before) {
  const auto it = entries_.find(&d);
  if (it == entries_.end()) return;
  const auto& step = before ? it->second.beforeLogin : it->second.afterLogin;
  if (step) step(d);
}

bool DatabaseModule::Connect(const ConnectionParams& params) { return c_.open(params); }

Dataset* DatabaseModule::component(const QString& name) const { return byName_.value(name); }

Dataset& DatabaseModule::named(const char* name) {
  Dataset* d = byName_.value(QString::fromLatin1(name));
  // qFatal ends the process, so the returned reference is never null.
  if (!d) qFatal("The data module has no %s: the registers were not installed (InstallRegisters).", name);
  return *d;
}

// operator[] creates an empty Entry for a dataset that was never added.
QueryParts& DatabaseModule::queryParts(Dataset& query) { return entries_[&query].parts; }

void DatabaseModule::setQueryHint(Dataset& query, const QString& hint) { entries_[&query].hint = hint; }

}  // namespace bedrivo::db
