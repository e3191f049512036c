#include "db/record_rules.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/password_scramble.h"

#include <QDate>
#include <QDateTime>

namespace bedrivo::db {

void ApplyHeaderDefaults(Dataset& d) {
  const CurrentUserValues& u = App().user;
  d.setValue(QStringLiteral("usergroup"), u.CurrentGroupId);
  d.setValue(QStringLiteral("user"), u.CurrentUserId);
  d.setValue(QStringLiteral("rwx_all"), 0);
}

bool ConfirmDelete(Dataset&) {
  if (!App().rules.ConfirmDeletes) return true;
  return AskYesNo(QStringLiteral("Vil du slette denne posten?"), false);
}

ConfirmDeletesOff::ConfirmDeletesOff() : previous_(App().rules.ConfirmDeletes) { App().rules.ConfirmDeletes = false; }
ConfirmDeletesOff::~ConfirmDeletesOff() { App().rules.ConfirmDeletes = previous_; }

bool IsScrambled(const QString& value) {
  return value.size() >= 2 && value.startsWith(QLatin1Char('z')) && value.endsWith(QLatin1Char('2'));
}

namespace {

void refreshIfOpen(Dataset& d) {
  if (d.isOpen() && !d.isEditing()) d.refresh();
}

}  // namespace

void DatabaseModule::installRules() {
  const auto header = [](Dataset& d) { ApplyHeaderDefaults(d); };
  const auto confirm = [](Dataset& d) { return ConfirmDelete(d); };
  const auto reread = [](Dataset& d) { d.refresh(); };

  // New records: the common header values (each register's own rules add theirs after them).
  for (Dataset* d : {companyTable_, userTable_, groupTable_, projectTable_, subProjectTable_, productTable_,
                     productGroupTable_, newsTable_, bannerTable_, assetTable_, orderTable_, offerTable_, poTable_,
                     invoiceTable_, accountTable_, entriesTable_, contactQuery_, jobQuery_, itemsQuery_})
    d->rules().newRecord.push_back(header);
  for (Dataset* d : {packageTable_, deviationTable_, certificateTable_, documentTable_})
    d->setRequiredFields({QStringLiteral("id")});

  // Only calendar records carry their creation date and creator.
  calendarTable_->setRequiredFields({QStringLiteral("id"), QStringLiteral("user"), QStringLiteral("usergroup"),
                                     QStringLiteral("rwx_all"), QStringLiteral("created"),
                                     QStringLiteral("user_created")});
  calendarTable_->rules().newRecord.push_back([](Dataset& d) {
    ApplyHeaderDefaults(d);
    // Written as DD.MM.YYYY whatever the desktop's date format is.
    d.setValue(QStringLiteral("created"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    d.setValue(QStringLiteral("user_created"), App().user.CurrentUserId);
  });

  // Users: active when new; the personal number is shown plain while edited and stored
  // scrambled.
  userTable_->setRequiredFields({QStringLiteral("id"), QStringLiteral("user"), QStringLiteral("usergroup"),
                                 QStringLiteral("rwx_all"), QStringLiteral("activ"), QStringLiteral("ssid")});
  userTable_->rules().newRecord.push_back([](Dataset& d) { d.setValue(QStringLiteral("activ"), 1); });
  userTable_->rules().afterEdit.push_back([](Dataset& d) {
    if (!d.isEditing()) return;
    const QVariant v = d.value(QStringLiteral("ssid"));
    if (!v.isNull() && IsScrambled(v.toString())) d.setValue(QStringLiteral("ssid"), DecodePassword(v.toString()));
  });
  userTable_->rules().beforeSave.push_back([](Dataset& d) {
    const QVariant v = d.value(QStringLiteral("ssid"));
    if (!v.isNull() && !IsScrambled(v.toString())) d.setValue(QStringLiteral("ssid"), EncodePassword(v.toString()));
    return true;
  });

  // The document query: its own creation date and flags around the header values, the
  // change time written before every save, the revision shown from document_info.
  contactQuery_->setRequiredFields({QStringLiteral("id"), QStringLiteral("companyid")});
  contactQuery_->rules().newRecord.push_back(
      [](Dataset& d) { d.setValue(QStringLiteral("companyid"), App().doc.CurrentCompanyId); });
  documentQuery_->addCalculatedField(QStringLiteral("Rev"), FieldKind::Text, 20);
  documentQuery_->rules().calcFields.push_back([](Dataset& d) {
    d.setValue(QStringLiteral("Rev"), d.value(QStringLiteral("document_info")).toString().left(20));
  });
  documentQuery_->rules().newRecord.push_back([](Dataset& d) {
    d.setValue(QStringLiteral("document_created"), QDate::currentDate());
    ApplyHeaderDefaults(d);
    d.setValue(QStringLiteral("dataincluded"), 0);
  });
  documentQuery_->rules().beforeSave.push_back([](Dataset& d) {
    d.setValue(QStringLiteral("updated"), QDateTime::currentDateTime());
    return true;
  });

  // Saves that re-read their table, so server-made values show at once.
  for (Dataset* d : {companyTable_, assetTable_, orderTable_, offerTable_, poTable_, invoiceTable_, projectTable_,
                     subProjectTable_, userTable_, contactQuery_})
    d->rules().afterSave.push_back(reread);

  // A re-read main table re-reads its lookup query, so pick lists follow changes.
  const QList<QPair<Dataset*, Dataset*>> chain = {
      {companyTable_, companyQS_}, {contactQuery_, contactQS_}, {projectTable_, projectQS_},
      {subProjectTable_, systemQS_}, {orderTable_, orderQS_},   {offerTable_, offerQS_},
      {poTable_, poQS_},             {invoiceTable_, invoiceQS_}, {assetTable_, assetQS_}};
  for (const auto& [table, lookup] : chain) {
    Dataset* qs = lookup;
    table->rules().afterRefresh.push_back([qs](Dataset&) { refreshIfOpen(*qs); });
  }
  Dataset* userQS = userQS_;
  userTable_->rules().afterRefresh.push_back([userQS](Dataset&) {
    if (!App().user.LoggingIn) refreshIfOpen(*userQS);
  });

  // The common delete question, except where the owner asks its own (naming the record).
  for (Dataset* list : tables_ + QList<Dataset*>{contactQuery_, documentQuery_, jobQuery_})
    if (list != productTable_ && list != invoiceTable_ && list != orderTable_)
      list->rules().beforeDelete.push_back(confirm);

  // State changes reach the record screens.
  for (Dataset* d : tables_ + queries_) {
    connect(d, &Dataset::stateChanged, this, [this, d](Dataset::State s) { Q_EMIT recordStateChanged(d, s); });
  }
}

}  // namespace bedrivo::db
