#include "db/database_module.h"

#include "foundation/app_context.h"

namespace bedrivo::db {

const char* const kDocumentColumns =
    "document.created,document.document_created,document.updated,document.subject,document.category,"
    "document.userid,document.companyid,document.document_name,document.document_path,document.user,"
    "document.usergroup,document.id,document.systemid,document.jobid,document.productid,document.assetid,"
    "document.projectid,document.persons,document.document_size,document.document_type,document.regnumber,"
    "document.object_text,document.document_info,document.dataincluded,document.document_mime,"
    "document.document_info, document.rwx_group, document.rwx_all, initials,document.offerid,document.poid,"
    "document.orderid,document.invoiceid,document.entryid,document.newsid,document.bannerid,document.calendarid,"
    "document.otherid,document.object_tag";

namespace {

const QStringList kHeaderColumns = {QStringLiteral("id"), QStringLiteral("user"), QStringLiteral("usergroup"),
                                    QStringLiteral("rwx_all")};

}  // namespace

DatabaseModule::DatabaseModule(QObject* parent) : QObject(parent), command_(c_) {
  setObjectName(QStringLiteral("DatabaseModule"));

  // Tables: component, table, default order, default filter.
  companyTable_ = addTable(QStringLiteral("CompanyTable"), QStringLiteral("company"), QStringLiteral("companyname"), {});
  userTable_ = addTable(QStringLiteral("UserTable"), QStringLiteral("users"), QStringLiteral("realname"), {});
  calendarTable_ =
      addTable(QStringLiteral("CalendarTable"), QStringLiteral("calendar"), QStringLiteral("time_from"),
               QStringLiteral("status<20"));
  projectTable_ = addTable(QStringLiteral("ProjectTable"), QStringLiteral("project"),
                           QStringLiteral("startdate,projectnumber"), QStringLiteral("projectstatus=10"));
  subProjectTable_ =
      addTable(QStringLiteral("SubProjectTable"), QStringLiteral("subproject"), QStringLiteral("systemnumber"), {});
  productTable_ = addTable(QStringLiteral("ProductTable"), QStringLiteral("product"), QStringLiteral("productcode"),
                           QStringLiteral("web=1 OR sale=1 OR rwx_all=5"));
  // Its table can be another stock table; the rights stay those of "product".
  productTable_->setRightsKey(QStringLiteral("product"));
  productGroupTable_ = addTable(QStringLiteral("ProductGroupTable"), QStringLiteral("productview"),
                                QStringLiteral("productname"), {});
  packageTable_ = addTable(QStringLiteral("PackageTable"), QStringLiteral("package"), {}, {});
  newsTable_ = addTable(QStringLiteral("NewsTable"), QStringLiteral("news"), QStringLiteral("newsdate"),
                        QStringLiteral("status=1"));
  bannerTable_ = addTable(QStringLiteral("BannerTable"), QStringLiteral("banner"), QStringLiteral("time_from"), {});
  assetTable_ = addTable(QStringLiteral("AssetTable"), QStringLiteral("asset"), QStringLiteral("assetnumber"),
                         QStringLiteral("status<5"));
  groupTable_ = addTable(QStringLiteral("GroupTable"), QStringLiteral("groups"), QStringLiteral("group_id"), {});
  orderTable_ = addTable(
      QStringLiteral("OrderTable"), QStringLiteral("orders"), QStringLiteral("id"),
      QStringLiteral("status<>'Ferdig' AND status<>'Faktura' AND status<>'Balanse' AND status<>'Kontant'"));
  offerTable_ = addTable(QStringLiteral("OfferTable"), QStringLiteral("offer"), QStringLiteral("id"),
                         QStringLiteral("status='Ikke utsendt' OR status='Utsendt'"));
  poTable_ = addTable(
      QStringLiteral("POTable"), QStringLiteral("po"), QStringLiteral("id"),
      QStringLiteral("status<>'Alt mottatt' AND status<>'Faktura inn' AND status<>'Betalt' AND status<>'Kansellert'"));
  invoiceTable_ = addTable(QStringLiteral("InvoiceTable"), QStringLiteral("invoice"), QStringLiteral("id"),
                           QStringLiteral("status<>'Betalt' AND status<>'Kreditert' AND status<>'Kreditnota'"));
  accountTable_ = addTable(QStringLiteral("AccountTable"), QStringLiteral("accounts"), QStringLiteral("account"), {});
  entriesTable_ = addTable(QStringLiteral("EntriesTable"), QStringLiteral("entries"), QStringLiteral("entryno"),
                           App().period.YearEntriesFilter);
  deviationTable_ = addTable(QStringLiteral("DeviationTable"), QStringLiteral("deviations"), {}, {});
  certificateTable_ =
      addTable(QStringLiteral("CertificateTable"), QStringLiteral("certificate"), QStringLiteral("date_expire"), {});
  documentTable_ = addTable(QStringLiteral("DocumentTable"), QStringLiteral("document"), {}, {});
  // Its rows carry the stored files: small pages, few kept.
  documentTable_->setPageSize(10);
  documentTable_->setCacheLimit(30);

  // Queries over business tables. The four rebuildable ones start from their parts.
  jobParts_ = {QStringLiteral("*"), QStringLiteral("jobs"), {}, {}, {}, {}, QStringLiteral("job")};
  itemsParts_ = {QStringLiteral("*"), QStringLiteral("items"), {}, {}, QStringLiteral("id<1"), {},
                 QStringLiteral("date,mark")};
  contactParts_ = {QStringLiteral("contact.*, companyname"), QStringLiteral("contact"), QStringLiteral("company"),
                   QStringLiteral("contact.companyid=company.id"), {}, {}, QStringLiteral("realname")};
  documentParts_ = {QString::fromLatin1(kDocumentColumns), QStringLiteral("document"), QStringLiteral("users"),
                    QStringLiteral("document.user=users.id"), {}, {}, QStringLiteral("updated DESC LIMIT 10")};

  contactQuery_ = addQuery(QStringLiteral("ContactQuery"),
                           QStringLiteral("select contact.*, companyname from contact\n"
                                          "LEFT JOIN company ON contact.companyid=company.id\n"
                                          "ORDER BY realname"),
                           QStringLiteral("contact"));
  documentQuery_ = addQuery(QStringLiteral("DocumentQuery"), BuildSelect(documentParts_), QStringLiteral("document"));
  jobQuery_ = addQuery(QStringLiteral("JobQuery"), QStringLiteral("select * from jobs"), QStringLiteral("jobs"));
  itemsQuery_ =
      addQuery(QStringLiteral("ItemsQuery"), QStringLiteral("select * from items where id=1"), QStringLiteral("items"));
  companyMiniQuery_ = addQuery(QStringLiteral("CompanyMiniQuery"),
                               QStringLiteral("select product.vendor,companyname, COUNT(*) from product\n"
                                              "LEFT JOIN company ON product.vendor=company.id\n"
                                              "group by product.vendor, companyname"),
                               QStringLiteral("product"));
  // The quantity is named "antall", as in the consumption query that replaces this text,
  // so that the order on it works (the server knows no "antall" otherwise).
  productCountQuery_ = addQuery(QStringLiteral("ProductCountQuery"),
                                QStringLiteral("select productcode,COUNT(*), sum(itemcount) AS antall, producttext "
                                               "from items\nWHERE orderid>0\nGROUP by productcode \nORDER by antall DESC"),
                                QStringLiteral("items"));
  calProQuery_ = addQuery(
      QStringLiteral("CalProQuery"),
      QStringLiteral("SELECT count(*) AS Antall,projectid,project.projectnumber AS Prosjektnummer,sum(hours) AS Timer,"
                     "sum(hours_50) AS \"50%\",sum(hours_100) AS \"100%\","
                     "sum(hours)+sum(hours_50)+sum(hours_100) AS Total FROM calendar LEFT JOIN project ON "
                     "calendar.projectid=project.id where projectid>0 GROUP BY projectid"),
      QStringLiteral("calendar"));
  for (Dataset* q : {companyMiniQuery_, productCountQuery_, calProQuery_}) q->setReadOnly(true);

  // Lookup queries, in the order the login opens them.
  companyQS_ = addLookup(QStringLiteral("CompanyQS"), QStringLiteral("select id,companyname from company order by companyname"));
  contactQS_ = addLookup(QStringLiteral("ContactQS"), QStringLiteral("select id, realname from contact order by realname"));
  userQS_ = addLookup(QStringLiteral("UserQS"), QStringLiteral("select id,realname,initials from users order by initials"));
  projectQS_ = addLookup(QStringLiteral("ProjectQS"),
                         QStringLiteral("select id,projectnumber,projectname from project order by projectnumber"));
  systemQS_ = addLookup(QStringLiteral("SystemQS"),
                        QStringLiteral("select id,systemnumber,systemname from subproject order by systemnumber"));
  offerQS_ = addLookup(QStringLiteral("OfferQS"), QStringLiteral("select id,ordernumber from offer order by ordernumber"));
  orderQS_ = addLookup(QStringLiteral("OrderQS"), QStringLiteral("select id,ordernumber from orders order by ordernumber"));
  poQS_ = addLookup(QStringLiteral("PoQS"), QStringLiteral("select id,ordernumber from po order by ordernumber"));
  invoiceQS_ =
      addLookup(QStringLiteral("InvoiceQS"), QStringLiteral("select id,ordernumber from invoice order by ordernumber"));
  assetQS_ = addLookup(QStringLiteral("AssetQS"),
                       QStringLiteral("select id,assetnumber,assetname from asset order by assetnumber"));

  installRules();
}

DatabaseModule::~DatabaseModule() {
  // The datasets go before the connection they use.
  for (QList<Dataset*>* list : {&tables_, &queries_, &lookups_}) {
    qDeleteAll(*list);
    list->clear();
  }
}

Dataset* DatabaseModule::addTable(const QString& name, const QString& table, const QString& order,
                                  const QString& filter) {
  auto* d = new Dataset(c_, name);
  d->setTableName(table);
  d->setView(filter, order);
  d->setRequiredFields(kHeaderColumns);
  tables_ << d;
  return d;
}

Dataset* DatabaseModule::addQuery(const QString& name, const QString& sql, const QString& rightsKey) {
  auto* d = new Dataset(c_, name);
  d->setSql(sql);
  d->setRightsKey(rightsKey);
  queries_ << d;
  return d;
}

Dataset* DatabaseModule::addLookup(const QString& name, const QString& sql) {
  auto* d = new Dataset(c_, name);
  d->setSql(sql);
  d->setReadOnly(true);
  lookups_ << d;
  return d;
}

bool DatabaseModule::Connect(const ConnectionParams& params) { return c_.open(params); }

Dataset* DatabaseModule::component(const QString& name) const {
  for (const QList<Dataset*>* list : {&tables_, &queries_, &lookups_})
    for (Dataset* d : *list)
      if (d->name() == name) return d;
  return nullptr;
}

}  // namespace bedrivo::db
