/*
 * Registers the sales area's datasets with the database module and builds the descriptions the
 * shell reads to make the record and list windows of orders, offers, purchase orders, invoices and
 * packages. Each list description starts from its record description through DocumentList, so
 * dataset, record window, link codes and remembered record are the same on both screens. The
 * default filters of the order, purchase-order and invoice tables are built from the status
 * constants of status_rules.h, so a renamed status carries over into the filter. InstallSalesRules
 * ties each document table to its pick list and then installs the rules kept in the other sales
 * files.
 */
#include "registers/sales/sales_register.h"

#include "db/database_module.h"
#include "registers/sales/document_filters.h"
#include "registers/sales/document_rules.h"
#include "registers/sales/insale.h"
#include "registers/sales/line_rules.h"
#include "registers/sales/package_list.h"
#include "registers/sales/status_rules.h"

namespace bedrivo::sales {

using namespace Qt::StringLiterals;

namespace {

// "status<>'A' AND status<>'B' ...": the statuses a list leaves out by default.
QString StatusesLeftOut(std::initializer_list<const char*> statuses) {
  // Each status becomes its own term, quoted as it stands: {"Ferdig", "Faktura"} gives
  // "status<>'Ferdig' AND status<>'Faktura'". An empty list gives an empty string. In SQL a row
  // whose status is NULL fails every such term, so it is left out as well.
  QStringList terms;
  for (const char* s : statuses) terms << u"status<>'"_s + QString::fromUtf8(s) + u"'"_s;
  return terms.join(u" AND "_s);
}

// What the order and invoice lists share with their record screens.
shell::RegisterDescription DocumentList(const shell::RegisterDescription& record) {
  // Only the fields shared with the record screen are copied; each caller then sets the list's own
  // window, columns, colours and filters. Every document list searches ordernumber and subject and
  // has goToLast set.
  shell::RegisterDescription d;
  d.dataset = record.dataset;
  d.recordWindowName = record.recordWindowName;
  d.recordCaption = record.recordCaption;
  d.recordTitle = record.recordTitle;
  d.searchColumns = {u"ordernumber"_s, u"subject"_s};
  d.searchPrompt = u"Filtrer etter ..."_s;
  d.goToLast = true;
  d.linkCodes = record.linkCodes;
  d.linkHeadingField = record.linkHeadingField;
  d.lastRecordKey = record.lastRecordKey;
  return d;
}

}  // namespace

void AddSalesDatasets(db::DatabaseModule& dm) {
  using M = db::DatabaseModule;
  const db::QueryParts items = {u"*"_s, u"items"_s, {}, {}, u"id<1"_s, {}, u"date,mark"_s};
  const QString itemsSql = u"select * from items where id=1"_s;
  // Lines get the header values; their deletion gives back stock instead of the question.
  db::Dataset& lines = dm.addRebuildableQuery(u"ItemsQuery"_s, items, itemsSql, u"items"_s, 0);
  // At each login the line query gets its fixed starting text back, replacing whatever text it
  // held before.
  dm.setLoginSteps(lines, [itemsSql](db::Dataset& q) { q.setSql(itemsSql); });
  // Every document table is read again after saving; orders and invoices also take
  // kOwnDeleteQuestion, purchase orders and offers do not.
  const int documents = M::kRereadAfterSave;
  dm.addTable(u"OrderTable"_s, u"orders"_s, u"id"_s,
              StatusesLeftOut({kOrderFinished, kOrderInvoiced, kOrderBalance, kOrderCash}),
              documents | M::kOwnDeleteQuestion);
  // By default the purchase-order table hides received, invoiced-in, paid and cancelled orders.
  // What stays is every status from "Ikke bestilt" through "Delvis mottatt", plus any status that
  // is not in the status table.
  dm.addTable(u"POTable"_s, u"po"_s, u"id"_s, StatusesLeftOut({kPoReceived, kPoInvoiceIn, kPoPaid, kPoCancelled}),
              documents);
  dm.addTable(u"OfferTable"_s, u"offer"_s, u"id"_s, OffersUndecidedFilter(), documents);
  dm.addTable(u"InvoiceTable"_s, u"invoice"_s, u"id"_s,
              StatusesLeftOut({kInvoicePaid, kInvoiceCredited, kInvoiceCreditNote}),
              documents | M::kOwnDeleteQuestion);
  // Each pick list pairs id with ordernumber, sorted by ordernumber. InstallSalesRules links each
  // list to its document table through refreshLookupWith.
  dm.addLookup(u"OfferQS"_s, u"select id,ordernumber from offer order by ordernumber"_s,
               u"Henter tilbud for oppslag..."_s);
  dm.addLookup(u"OrderQS"_s, u"select id,ordernumber from orders order by ordernumber"_s,
               u"Henter ordre for oppslag..."_s);
  dm.addLookup(u"PoQS"_s, u"select id,ordernumber from po order by ordernumber"_s,
               u"Henter innkjøp for oppslag..."_s);
  dm.addLookup(u"InvoiceQS"_s, u"select id,ordernumber from invoice order by ordernumber"_s,
               u"Henter faktura for oppslag..."_s);
  // The quantity is named "antall", as in the consumption query that replaces this text,
  // so that the order on it works (the server knows no "antall" otherwise).
  dm.addQuery(u"ProductCountQuery"_s,
              u"select productcode,COUNT(*), sum(itemcount) AS antall, producttext "
              "from items\nWHERE orderid>0\nGROUP by productcode \nORDER by antall DESC"_s,
              u"items"_s, M::kNoHeader | M::kNotAtLogin)
      .setReadOnly(true);
}

shell::RegisterDescription OrderRegister() {
  shell::RegisterDescription d;
  d.dataset = u"OrderTable"_s;
  d.recordWindowName = u"OrderDataForm"_s;
  d.recordCaption = u"Ordredata"_s;
  d.recordTitle = u"Ordredata"_s;
  // The link codes differ by document kind ("136A" here, "1A" for invoices and purchase orders,
  // "1" for offers). They are kept exactly as written.
  d.linkCodes = u"136A"_s;
  d.linkHeadingField = u"ordernumber"_s;
  d.lastRecordKey = u"LastOrderID"_s;
  return d;
}

shell::RegisterDescription InvoiceRegister() {
  shell::RegisterDescription d;
  d.dataset = u"InvoiceTable"_s;
  d.recordWindowName = u"InvoiceDataForm"_s;
  d.recordCaption = u"Faktura"_s;
  d.recordTitle = u"Fakturadata"_s;
  d.linkCodes = u"1A"_s;
  d.linkHeadingField = u"ordernumber"_s;
  d.lastRecordKey = u"LastInvoiceID"_s;
  return d;
}

shell::RegisterDescription OrderListRegister() {
  shell::RegisterDescription d = DocumentList(OrderRegister());
  d.listWindowName = u"OrderListForm"_s;
  d.listCaption = u"Ordrer"_s;
  d.gridName = u"OrderListGrid"_s;
  // Column 2 is "Navn". The sortSql below addresses it by that index, so if these columns are
  // reordered the index must move with them.
  d.columns = {{u"Ordrenr."_s, u"ordernumber"_s, 70},
               {u"Dato"_s, u"orderdate"_s, 80},
               {u"Navn"_s, u"companyname"_s, 200, u"companyid"_s},
               {u"Status"_s, u"status"_s, 90},
               {u"Tekst"_s, u"subject"_s, 200},
               {u"Vår kontakt"_s, u"contact_int"_s, 120, u"userid"_s},
               {u"Deres kontakt"_s, u"contact_ex"_s, 120, u"external_contact"_s},
               {u"Ordresum"_s, u"ordertotal"_s, 90},
               {u"Startdato"_s, u"startdate"_s, 80},
               {u"Lever.dato"_s, u"deliverydate"_s, 80}};
  // "Navn" sorts by the company's name, not by its number.
  d.columns[2].sortSql = u"(SELECT companyname FROM company WHERE company.id=orders.companyid)"_s;
  d.rowColours = {{u"ListGrey"_s, QColor(Qt::gray)}};
  // Each status listed gets a filter for exactly that status, in this order. "Venter på andre",
  // "Balanse" and "Kreditordre" get no filter of their own.
  for (const char* s : {kOrderNew, kOrderInProgress, kOrderPostponed, kOrderFinished, kOrderInvoiced, kOrderCash,
                        kOrderWaitingForInspection})
    d.statusFilters << shell::StatusFilter(QString::fromUtf8(s), DocumentStatusFilter(QString::fromUtf8(s)));
  d.statusFilters << shell::StatusFilter(u"Ikke ferdig"_s, OrdersNotFinishedFilter());
  // Made when chosen (see OrderListForm).
  d.statusFilters << shell::StatusFilter(u"Denne kunden"_s, u"companyid=-1"_s);
  d.statusFilters << shell::StatusFilter(u"Mine pågående"_s, u"userid=-1"_s);
  d.searchKey = u"OrderSearchStr"_s;
  return d;
}

shell::RegisterDescription InvoiceListRegister() {
  shell::RegisterDescription d = DocumentList(InvoiceRegister());
  d.listWindowName = u"InvoiceListForm"_s;
  d.listCaption = u"Fakturaer"_s;
  d.gridName = u"InvoiceListGrid"_s;
  // As in the order list, column 2 is "Navn", and the sortSql below depends on that position.
  d.columns = {{u"Fakturanr."_s, u"ordernumber"_s, 70},
               {u"Dato"_s, u"orderdate"_s, 80},
               {u"Navn"_s, u"companyname"_s, 200, u"companyid"_s},
               {u"Status"_s, u"status"_s, 90},
               {u"Fakturasum"_s, u"ordertotal"_s, 90},
               {u"Inkl. mva"_s, u"SumInclVAT"_s, 90},
               {u"Tekst"_s, u"subject"_s, 200}};
  // "Navn" sorts by the company's name, not by its number.
  d.columns[2].sortSql = u"(SELECT companyname FROM company WHERE company.id=invoice.companyid)"_s;
  // Paid is grey; overdue and unpaid is red (the later colour wins where both would).
  d.rowColours = {{u"ListGrey"_s, QColor(Qt::gray)}, {u"ListRed"_s, QColor(Qt::red)}};
  // "Forfalt", "Kreditnota" and "Kreditert" get no plain status filter here. The "Forfalt" entry
  // below has the same label as kInvoiceOverdue, but its condition is a placeholder rather than a
  // status match.
  for (const char* s : {kInvoiceNew, kInvoiceApproved, kInvoiceReminded, kInvoicePaid, kInvoiceWrong})
    d.statusFilters << shell::StatusFilter(QString::fromUtf8(s), DocumentStatusFilter(QString::fromUtf8(s)));
  // Made when chosen (see InvoiceListForm).
  d.statusFilters << shell::StatusFilter(u"Utestående"_s, u"payd=-1"_s);
  // "Utestående" and "Forfalt" both use payd, with different placeholder values, so each filter
  // keeps a condition distinct from the other.
  d.statusFilters << shell::StatusFilter(u"Forfalt"_s, u"payd=-2"_s);
  d.statusFilters << shell::StatusFilter(u"Denne kunden"_s, u"companyid=-1"_s);
  d.statusFilters << shell::StatusFilter(u"Siste uke"_s, u"id=-1"_s);
  d.searchKey = u"InvoiceSearchStr"_s;
  return d;
}

shell::RegisterDescription OfferRegister() {
  shell::RegisterDescription d;
  d.dataset = u"OfferTable"_s;
  d.recordWindowName = u"OfferDataForm"_s;
  d.recordCaption = u"Tilbudsdata"_s;
  d.recordTitle = u"Tilbudsdata"_s;
  d.linkCodes = u"1"_s;
  d.linkHeadingField = u"ordernumber"_s;
  d.lastRecordKey = u"LastOfferID"_s;
  return d;
}

shell::RegisterDescription PurchaseOrderRegister() {
  shell::RegisterDescription d;
  d.dataset = u"POTable"_s;
  d.recordWindowName = u"PODataForm"_s;
  d.recordCaption = u"Bestilling/Innkjøp"_s;
  d.recordTitle = u"Bestilling/Innkjøp"_s;
  d.linkCodes = u"1A"_s;
  d.linkHeadingField = u"ordernumber"_s;
  d.lastRecordKey = u"LastPOID"_s;
  return d;
}

shell::RegisterDescription OfferListRegister() {
  shell::RegisterDescription d = DocumentList(OfferRegister());
  d.listWindowName = u"OfferListForm"_s;
  d.listCaption = u"Tilbud"_s;
  d.gridName = u"OfferListGrid"_s;
  d.columns = {{u"Tilbudnr."_s, u"ordernumber"_s, 70},
               {u"Dato"_s, u"orderdate"_s, 80},
               {u"Navn"_s, u"companyname"_s, 200, u"companyid"_s},
               {u"Status"_s, u"status"_s, 90},
               {u"Tekst"_s, u"subject"_s, 200},
               {u"Tilbudsum"_s, u"ordertotal"_s, 90}};
  // Offers have one row colour only; every offer status gets a filter.
  d.rowColours = {{u"ListPurple"_s, QColor(128, 0, 128)}};
  for (const char* s : {kOfferNotSent, kOfferSent, kOfferAccepted, kOfferRejected})
    d.statusFilters << shell::StatusFilter(QString::fromUtf8(s), DocumentStatusFilter(QString::fromUtf8(s)));
  // Made when chosen (see OfferListForm).
  d.statusFilters << shell::StatusFilter(u"Denne kunden"_s, u"companyid=-1"_s);
  d.statusFilters << shell::StatusFilter(u"Mine pågående"_s, u"Mine"_s, u"userid=-1"_s);
  d.searchKey = u"OfferSearchStr"_s;
  return d;
}

shell::RegisterDescription PurchaseOrderListRegister() {
  shell::RegisterDescription d = DocumentList(PurchaseOrderRegister());
  d.listWindowName = u"POListForm"_s;
  d.listCaption = u"Innkjøp"_s;
  d.gridName = u"POListGrid"_s;
  // Status is 110 wide here, against 90 in the other lists.
  d.columns = {{u"Best.nr."_s, u"ordernumber"_s, 70},
               {u"Dato"_s, u"orderdate"_s, 80},
               {u"Navn"_s, u"companyname"_s, 200, u"companyid"_s},
               {u"Status"_s, u"status"_s, 110},
               {u"Tekst"_s, u"subject"_s, 200},
               {u"Sum"_s, u"ordercost"_s, 90},
               {u"Vår kontakt"_s, u"contact_int"_s, 120, u"userid"_s},
               {u"Deres kontakt"_s, u"contact_ex"_s, 120, u"external_contact"_s}};
  // Received is grey, ordered dark red.
  d.rowColours = {{u"ListGrey"_s, QColor(Qt::gray)}, {u"ListDarkRed"_s, QColor(Qt::darkRed)}};
  // "Levert" matches "Alt mottatt". "Mine ikke mottatt" and "Alle mine" both use userid, with
  // different placeholder values (-1 and -2), so their conditions stay distinct.
  d.statusFilters << shell::StatusFilter(QString::fromUtf8(kPoNotOrdered), DocumentStatusFilter(QString::fromUtf8(kPoNotOrdered)))
                  << shell::StatusFilter(u"Ikke mottatt"_s, PurchaseOrdersNotReceivedFilter())
                  // Made when chosen (see PurchaseOrderListForm).
                  << shell::StatusFilter(u"Mine ikke mottatt"_s, u"userid=-1"_s)
                  << shell::StatusFilter(u"Levert"_s, DocumentStatusFilter(QString::fromUtf8(kPoReceived)))
                  << shell::StatusFilter(u"Denne leverandøren"_s, u"companyid=-1"_s)
                  << shell::StatusFilter(u"Alle mine"_s, u"userid=-2"_s)
                  << shell::StatusFilter(u"Prisforespørsler"_s, DocumentStatusFilter(QString::fromUtf8(kPoPriceRequest)));
  d.searchKey = u"POSearchStr"_s;
  return d;
}

// A list only: there is no record window or link codes. The grid is edited in place and has no
// filter band. PackageTable is not among the datasets AddSalesDatasets adds.
shell::RegisterDescription PackageRegister() {
  shell::RegisterDescription d;
  d.dataset = u"PackageTable"_s;
  d.listWindowName = u"PackageListForm"_s;
  d.listCaption = u"Pakkeliste"_s;
  d.editableGrid = true;
  d.filterBand = false;
  d.columns = {{u"Pos/Nr"_s, u"packagecode"_s, 80},
               {u"Varenr."_s, u"productcode"_s, 140},
               {u"Tekst"_s, u"packagetext"_s, 300},
               {u"Antall"_s, u"itemcount"_s, 80},
               {u"Kostpris"_s, u"cost"_s, 100},
               {u"Sum kostpris"_s, u"sumcost"_s, 100}};
  return d;
}

// First each document table is tied to its pick list. Then the line, package, document and insale
// rules are installed, in that order.
void InstallSalesRules(db::DatabaseModule& dm) {
  dm.refreshLookupWith(dm.OrderTable(), dm.OrderQS());
  dm.refreshLookupWith(dm.OfferTable(), dm.OfferQS());
  dm.refreshLookupWith(dm.POTable(), dm.PoQS());
  dm.refreshLookupWith(dm.InvoiceTable(), dm.InvoiceQS());
  InstallLineRules(dm);
  InstallPackageRules(dm);
  InstallDocumentRules(dm);
  InstallInsaleRules(dm);
}

}  // namespace bedrivo::sales
