#include "registers/planned/planned_registers.h"

#include "db/database_module.h"
#include "db/record_rules.h"
#include "foundation/app_context.h"

#include <QDate>
#include <QDateTime>

namespace bedrivo::planned {

using namespace Qt::StringLiterals;
using M = db::DatabaseModule;

const char* const kDocumentColumns =
    "document.created,document.document_created,document.updated,document.subject,document.category,"
    "document.userid,document.companyid,document.document_name,document.document_path,document.user,"
    "document.usergroup,document.id,document.systemid,document.jobid,document.productid,document.assetid,"
    "document.projectid,document.persons,document.document_size,document.document_type,document.regnumber,"
    "document.object_text,document.document_info,document.dataincluded,document.document_mime,"
    "document.document_info, document.rwx_group, document.rwx_all, initials,document.offerid,document.poid,"
    "document.orderid,document.invoiceid,document.entryid,document.newsid,document.bannerid,document.calendarid,"
    "document.otherid,document.object_tag";

void AddWebDatasets(db::DatabaseModule& dm) {
  dm.addTable(u"NewsTable"_s, u"news"_s, u"newsdate"_s, u"status=1"_s);
  dm.addTable(u"BannerTable"_s, u"banner"_s, u"time_from"_s, {});
}

void AddDocumentDatasets(db::DatabaseModule& dm) {
  const db::QueryParts parts = {QString::fromLatin1(kDocumentColumns), u"document"_s, u"users"_s,
                                u"document.user=users.id"_s, {}, {}, u"updated DESC LIMIT 10"_s};
  db::Dataset& query = dm.addRebuildableQuery(u"DocumentQuery"_s, parts, {}, u"document"_s,
                                              M::kNoHeader | M::kDeleteQuestion);
  db::DatabaseModule* module = &dm;
  dm.setLoginSteps(query, [module, parts](db::Dataset& q) {
    module->queryParts(q) = parts;
    q.setSql(db::BuildSelect(parts));
  });
  db::Dataset& table = dm.addTable(u"DocumentTable"_s, u"document"_s, {}, {}, M::kNoHeader | M::kNotAtLogin);
  // Its rows carry the stored files: small pages, few kept.
  table.setPageSize(10);
  table.setCacheLimit(30);
}

void InstallPlannedRules(db::DatabaseModule& dm) {
  // The document query: its own creation date and flags around the header values, the
  // change time written before every save, the revision shown from document_info.
  db::Dataset& documents = dm.DocumentQuery();
  documents.addCalculatedField(u"Rev"_s, db::FieldKind::Text, 20);
  documents.rules().calcFields.push_back(
      [](db::Dataset& d) { d.setValue(u"Rev"_s, d.value(u"document_info"_s).toString().left(20)); });
  documents.rules().newRecord.push_back([](db::Dataset& d) {
    d.setValue(u"document_created"_s, QDate::currentDate());
    db::ApplyHeaderDefaults(d);
    d.setValue(u"dataincluded"_s, 0);
  });
  documents.rules().beforeSave.push_back([](db::Dataset& d) {
    d.setValue(u"updated"_s, QDateTime::currentDateTime());
    return true;
  });
}

int FindProjectId(db::DatabaseModule& dm, const QString& number) {
  return db::FindIdByNumber(dm.connection(), u"project"_s, u"projectnumber"_s, number);
}

int FindSubProjectId(db::DatabaseModule& dm, const QString& number) {
  return db::FindIdByNumber(dm.connection(), u"subproject"_s, u"systemnumber"_s, number);
}

int FindAssetId(db::DatabaseModule& dm, const QString& number) {
  return db::FindIdByNumber(dm.connection(), u"asset"_s, u"assetnumber"_s, number);
}

}  // namespace bedrivo::planned
