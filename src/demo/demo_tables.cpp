/*
 * Builds, once, the list of tables that the demo load writes and the columns of each. Every table
 * starts with the eleven shared header columns and then appends its own, given as space-separated
 * words. The four document tables also share one block. DemoTables() keeps the list in a
 * function-local static, and DemoColumns() finds one table's columns by name for
 * DemoState::writer.
 */
#include "demo/demo_tables.h"

namespace bedrivo::demo {

namespace {

// The header columns every shape has and the demo data fills; the rest of the header
// keeps its defaults (`updated` is the server's).
QStringList header() {
  // DemoState::header writes exactly these eleven values in this order, so adding, removing or
  // moving a name here must be matched there.
  return {QStringLiteral("id"),       QStringLiteral("created"), QStringLiteral("user_created"),
          QStringLiteral("rwx_user"), QStringLiteral("rwx_group"), QStringLiteral("rwx_all"),
          QStringLiteral("user"),     QStringLiteral("usergroup"), QStringLiteral("user_favorite"),
          QStringLiteral("object_text"), QStringLiteral("usertag")};
}

// Empty parts are skipped, so the trailing spaces where the string literals join, or a double
// space, never make an empty column name.
QStringList words(const char* spaceSeparated) {
  return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Used by offer, orders, invoice and po. Each follows it with its own columns, and all four add
// vatcode.
QStringList documentColumns() {
  return words(
      "regnumber companyid external_contact userid projectid systemid assetid assetpartid jobid department subject "
      "ordernumber ordertotal ordercost orderVAT currency sum discount deliveryaddress orderdate deliverydate status "
      "profit transport deliverycondition payment lockedprice pricelock pricelocktext weight volume");
}

// The order here sets the order of DemoTables(), and appends is true only for groups and users.
std::vector<DemoTable> build() {
  std::vector<DemoTable> t;
  t.push_back({QStringLiteral("groups"), header() + words("group_id group_name group_members persons"), true});
  t.push_back({QStringLiteral("users"),
               header() + words("activ username passwdvariant realname email defaultgroup streetaddress postaladdress "
                                "postalcode city mobilephone internalphone logoncount parameter companyid title "
                                "department birth gender initials"),
               true});
  t.push_back({QStringLiteral("company"),
               header() + words("orgnumber companyname email streetaddress postaladdress postalcode city country "
                                "phone telefax homepage customer vendor equipvendor partner mycontact defaultcontact "
                                "blacklisted branch company_wan custno tax bankaccount persons"),
               false});
  t.push_back({QStringLiteral("contact"),
               header() + words("activ realname email streetaddress postaladdress postalcode city mobilephone "
                                "internalphone companyid title department initials home_email"),
               false});
  t.push_back({QStringLiteral("product"),
               header() + words("productcode recalc_id recalc_number EAN producttext internaltext piece productgroup "
                                "lastpriceupdate cost currency currencycost price vatcode freight addpercent addsum "
                                "value ownproduction internalwork firstsale lastsale lastorder instock insale inorder "
                                "vendor vendorid vendor2 vendorid2 maxstock minstock weight height width deepth volume "
                                "sale web warranty discount direct_cost real_cost location locationpos inrecentstock "
                                "inrecentstockdate"),
               false});
  t.push_back({QStringLiteral("productview"),
               header() + words("productgroup from_product to_product productname discount"), false});
  t.push_back({QStringLiteral("project"),
               header() + words("projectnumber projectname internalcontact projectcompany projectcontact adminaddress "
                                "projectlocation startdate enddate calc_cost acc_cost calc_hours acc_hours "
                                "projectstatus department persons"),
               false});
  t.push_back({QStringLiteral("subproject"),
               header() + words("project systemnumber systemname internalcontact systemcompany systemcontact "
                                "startdate enddate calc_cost acc_cost calc_hours acc_hours systemstatus department "
                                "persons"),
               false});
  // offer adds only vatcode to the document block, while orders on the next line also adds persons
  // and startdate.
  t.push_back({QStringLiteral("offer"), header() + documentColumns() + words("vatcode"), false});
  t.push_back({QStringLiteral("orders"), header() + documentColumns() + words("vatcode persons startdate"), false});
  t.push_back({QStringLiteral("invoice"),
               header() + documentColumns() +
                   words("vatcode paymentdate paynotice credit mortage sum_paid payd remainderdate1 remainderdate2 "
                         "remaindersum1 remaindersum2"),
               false});
  // po puts orderid before vatcode, so it is the only document table whose extra columns do not
  // start with vatcode.
  t.push_back({QStringLiteral("po"), header() + documentColumns() + words("orderid vatcode"), false});
  t.push_back({QStringLiteral("items"),
               header() + words("vendorid projectid subprojectid customerid assetid orderid customerorder weight "
                                "VATcode date jobid productcode producttext EAN price itemcount discount "
                                "itemdelivered piece extra done volume sum mark cost sumcost itemremain poid "
                                "invoiceid offerid read_order"),
               false});
  t.push_back({QStringLiteral("calendar"),
               header() + words("allday event_type status persons time_from time_to subject location deadline userid "
                                "hours hours_50 hours_100 projectid systemid assetid job timetype timetype2 "
                                "read_order priority privacy category percent_complete external_company "
                                "external_contact outdoor orderid"),
               false});
  t.push_back({QStringLiteral("accounts"),
               header() + words("sum budget accountname account vatcode bankaccount bankaccountnumber vattype active "
                                "lastyearsum projectid"),
               false});
  t.push_back({QStringLiteral("entries"),
               header() + words("entrydate sum from_account to_account entrytext vatcode vatsum companyid projectid "
                                "department assetid subprojectid invoiceno documentid entryno"),
               false});
  return t;
}

}  // namespace

// A function-local static is initialised once, thread-safely since C++11, on the first call, and
// every later call returns the same vector without rebuilding it.
const std::vector<DemoTable>& DemoTables() {
  // The vector is never rebuilt, so the returned references stay valid for the whole program, and
  // DemoColumns can hand out references into it.
  static const std::vector<DemoTable> tables = build();
  return tables;
}

// Linear, case-sensitive search by name. An unknown table gets a reference to a static empty list
// instead of an error, so a misspelt name shows up only as a writer with no columns.
const QStringList& DemoColumns(const QString& table) {
  for (const DemoTable& t : DemoTables())
    if (t.name == table) return t.columns;
  static const QStringList none;
  // Also static, so the returned reference does not dangle.
  return none;
}

}  // namespace bedrivo::demo
