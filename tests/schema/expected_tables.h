/*
 * Lists, as plain data, the tables of the business database and of the settings database, with the
 * columns each is expected to have in table order. Each ExpectedTable names a table, picks one of
 * the Header shapes for its leading record-header columns, and then gives its own columns as
 * strings. The header runs, the three tails and the three macros hold column runs that several
 * tables share. A column added to one of them therefore changes every table built from it.
 */
#pragma once
// What each register expects of its table, written down from the registers' own column
// lists (not read back from the schema script), so that the script is checked against them.
//
// A column is "name type", optionally followed by "NN" (NOT NULL) and "=default" (the
// default as the server reports it, e.g. =0, ='NOK'). Types are the server's column
// types; money and quantities are double.

#include <vector>

namespace bedrivo::test::schema {

// Header picks the run of record-header columns that comes before a table's own columns.
// kHeaderFirst13 holds 13 columns: only id and updated are NOT NULL, rwx_user and rwx_group
// default to 7, and created is text (varchar(10)), not a date. The tails kFullTail, kShortTail and
// kNewsTail carry the Full, Short and News names. With None there is no header run, so each None
// table lists all of its columns itself: userparameters starts at its own "id int(11) NN", and
// counters has no id column at all.
enum class Header { Full, Short, News, None };

// One table's expectation, built by brace initialisation in the lists below. name and the column
// strings point at string literals, which have static storage, so they stay valid for as long as
// the vectors do.
struct ExpectedTable {
  // The table name, e.g. "items" or "po". "company" and "userparameters" occur in both lists, once
  // per database.
  const char* name;
  // Full for most registers; Short for items, certificate and accounts; News for entries and news;
  // None for userparameters, counters and both settings tables.
  Header header;
  // Each string is one column. "currency varchar(6) ='NOK'" reads as name currency, type
  // varchar(6), no NN, and the default 'NOK' with its quotes kept. "productid int(11) NN =0" has
  // NN before the default, the order every such column here uses. For Header::None the vector
  // starts at the table's first column.
  std::vector<const char*> columns;  // after the header, in table order
};

// The record header shapes.
inline const std::vector<const char*> kHeaderFirst13 = {
    "id int(11) NN",          "created varchar(10)", "user_created int(11)",
    "updated timestamp NN",   "rec_lock int(11)",    "rwx_spesial int(11)",
    "rwx_user int(11) =7",    "rwx_group int(11) =7", "rwx_all int(11)",
    "user int(11)",           "usergroup int(11)",   "checked int(11)",
    "user_favorite int(11)"};
// The Full tail has six columns and ends in object_text and usertag, the same two columns that end
// the Short tail. Before them it carries picture and the four object_ columns instead of the Short
// tail's header.
inline const std::vector<const char*> kFullTail = {"picture varchar(128)", "object_url varchar(128)",
                                                   "object_name varchar(64)", "object_tag int(11)",
                                                   "object_text text", "usertag int(11)"};
// The Short tail is header, object_text and usertag. Like every list here it is an inline
// variable, so all files that include this header share one definition of it.
inline const std::vector<const char*> kShortTail = {"header varchar(128)", "object_text text", "usertag int(11)"};
// The News tail puts picture last and as varchar(127), while kFullTail has it first as
// varchar(128), so the two runs differ in both position and width. newsdate is a datetime.
inline const std::vector<const char*> kNewsTail = {"newsdate datetime", "header varchar(128)", "object_text text",
                                                   "usertag int(11)", "picture varchar(127)"};

// Columns of orders from regnumber to vatcode, shared by invoice and offer (po stops at volume).
#define BEDRIVO_DOC_COLUMNS_TO_VOLUME                                                                         \
  "regnumber int(11) =0", "companyid int(11)", "external_contact int(11) =0", "userid int(11)",              \
      "projectid int(11)", "systemid int(11)", "assetid int(11)", "assetpartid int(11)", "jobid int(11)",    \
      "department varchar(60)", "subject varchar(128)", "ordernumber varchar(40)", "ordertotal double",      \
      "ordercost double", "orderVAT double", "currency varchar(6) ='NOK'", "sum double", "discount double",   \
      "deliveryaddress tinyblob", "orderdate date", "deliverydate date", "status varchar(40)",               \
      "profit double", "transport varchar(127)", "deliverycondition varchar(63)", "payment varchar(63)",     \
      "lockedprice double", "pricelock tinyint(4) =0", "pricelocktext varchar(127)", "weight double",       \
      "volume double"

// users without inifile; contact repeats it and adds home_email.
#define BEDRIVO_PERSON_COLUMNS                                                                                \
  "activ int(11)", "activationkey varchar(60)", "doorkey varchar(30)", "username varchar(30)",               \
      "domain varchar(64)", "passwd varchar(50)", "passwdvariant int(11)", "realname varchar(60)",           \
      "email varchar(60)", "defaultgroup int(11)", "streetaddress varchar(80)", "postaladdress varchar(80)",  \
      "postalcode varchar(6)", "city varchar(50)", "homephone varchar(20)", "mobilephone varchar(20)",       \
      "telefax varchar(20)", "internalphone varchar(20)", "lastip varchar(40)", "homeip varchar(40)",        \
      "homepage varchar(80)", "logoncount int(11) =0", "parameter blob", "sql_hostname varchar(128)",        \
      "sql_database varchar(64)", "sql_user varchar(64)", "sql_passwd varchar(64)", "companyid int(11)",     \
      "title varchar(40)", "department varchar(60)", "defaulthost int(11)", "birth varchar(10)",             \
      "ssid varchar(30)", "orgcode int(11)", "gender int(11)", "skypeaddress varchar(64)",                   \
      "initials varchar(8)", "persons text"

// calendar from repeatfrom through outdoor; jobs has the same.
#define BEDRIVO_CALENDAR_COLUMNS                                                                              \
  "repeatfrom int(11)", "allday int(11)", "event_type int(11) =0", "status int(11) =0", "persons text",      \
      "time_from datetime", "time_to datetime", "subject varchar(128)", "location varchar(128)",             \
      "deadline datetime", "transfer int(11)", "alarmtime datetime", "alarm_go int(11)",                     \
      "alarm_done int(11)", "userid int(11)", "hours double", "hours_50 double", "hours_100 double",         \
      "projectid int(11)", "systemid int(11)", "assetid int(11)", "job int(11)", "timetype int(11)",         \
      "timetype2 int(11)", "cost_work double", "cost_parts double", "regnumber int(11)", "read_order int(11)", \
      "done int(11)", "priority int(11)", "routine int(11)", "privacy int(11)", "category varchar(60)",      \
      "percent_complete int(11) =0", "external int(11)", "external_company int(11)",                        \
      "external_contact int(11)", "journalref int(11)", "rrule text", "document_id int(11)", "outdoor int(11)"

// The business database's tables, in this order. Several entries splice a macro into the braces;
// each macro expands to a comma-separated run of string literals, so the run becomes separate
// vector elements and any column written after it follows with a comma. users and contact share
// the person run and differ only in the last column (inifile text against home_email varchar(60)).
// orders, invoice, offer and po share the document run, with po putting orderid before its
// vatcode. calendar and jobs share the calendar run, and calendar adds orderid and subassetid
// before day_interval.
inline const std::vector<ExpectedTable> kBusinessTables = {
    {"users", Header::Full, {BEDRIVO_PERSON_COLUMNS, "inifile text"}},
    {"groups",
     Header::Full,
     {"group_id int(11)", "group_name varchar(30)", "group_members mediumtext", "passwd varchar(50)",
      "passwdvariant int(11)", "persons text"}},
    {"company",
     Header::Full,
     {"orgnumber varchar(20)", "companyname varchar(80)", "email varchar(60)", "streetaddress varchar(80)",
      "postaladdress varchar(80)", "postalcode varchar(6)", "city varchar(50)", "country int(11) =47",
      "phone varchar(20)", "telefax varchar(20)", "homepage varchar(80)", "customer int(11)", "vendor int(11)",
      "equipvendor int(11)", "partner int(11)", "mycontact int(11)", "defaultcontact int(11)",
      "blacklisted int(11)", "branch varchar(128)", "company_domain varchar(64)", "company_wan varchar(40)",
      "payment int(11)", "custno varchar(40)", "tax int(11) =1", "bankaccount varchar(40)",
      "companyfolder varchar(255)", "accountnr int(11)", "persons text", "inifile text"}},
    {"contact", Header::Full, {BEDRIVO_PERSON_COLUMNS, "home_email varchar(60)"}},
    {"items",
     Header::Short,
     {"vendorid int(11)",          "projectid int(11)",          "subprojectid int(11)",
      "customerid int(11)",        "assetid int(11)",            "orderid int(11)",
      "customerorder varchar(63)", "weight double =0",           "VATcode tinyint(4) =0",
      "date datetime",             "jobid int(11)",              "from_location varchar(127)",
      "to_location varchar(127)",  "from_pos varchar(63)",       "to_pos varchar(63)",
      "original_productid int(11)", "productcode varchar(40)",   "producttext varchar(128)",
      "EAN varchar(40)",           "serial varchar(63)",         "price double =0",
      "itemcount double =0",       "discount double =0",         "itemdelivered double =0",
      "piece varchar(20)",         "extra tinyint(4) =0",        "done tinyint(4) =0",
      "volume double",             "sum double =0",              "mark varchar(63)",
      "cost double =0",            "sumcost double =0",          "itemremain double =0",
      "poid int(11)",              "invoiceid int(11)",          "offerid int(11)",
      "read_order int(11) =0"}},
    {"package",
     Header::Full,
     {"packagecode varchar(40)", "packagetext varchar(128)", "itemcount double =0", "variable smallint(6) =1",
      "productcode varchar(40)", "productid int(11) NN =0", "cost double =0", "sumcost double =0"}},
    {"orders", Header::Full, {BEDRIVO_DOC_COLUMNS_TO_VOLUME, "vatcode int(11)", "persons text", "startdate date"}},
    {"invoice",
     Header::Full,
     {BEDRIVO_DOC_COLUMNS_TO_VOLUME, "vatcode int(11)", "paymentdate date", "payd_date date", "notice_date date",
      "paynotice int(11) =0", "credit int(11) =0", "mortage int(11) =0", "sum_paid double =0", "payd int(11) =0",
      "remainderdate1 date", "remainderdate2 date", "remaindersum1 double =0", "remaindersum2 double =0"}},
    {"offer", Header::Full, {BEDRIVO_DOC_COLUMNS_TO_VOLUME, "vatcode int(11)"}},
    {"po", Header::Full, {BEDRIVO_DOC_COLUMNS_TO_VOLUME, "orderid int(11)", "vatcode int(11)"}},
    {"product",
     Header::Full,
     {"productcode varchar(40) NN",  "recalc_id int(11)",          "recalc_number double =0",
      "EAN varchar(40)",             "producttext varchar(128)",   "internaltext text",
      "piece varchar(20)",           "productgroup varchar(20)",   "lastpriceupdate timestamp",
      "cost double =0",              "currency varchar(30) ='NOK'", "currencycost double =0",
      "price double =0",             "vatcode int(11) =0",         "freight double =0",
      "addpercent double =0",        "addsum double =0",           "value double =0",
      "ownproduction int(11) =0",    "internalwork double =0",     "firstsale timestamp",
      "lastsale timestamp",          "lastorder timestamp",        "instock double =0",
      "insale double =0",            "inorder double =0",          "vendor int(11)",
      "vendorid varchar(40)",        "vendor2 int(11)",            "vendorid2 varchar(40)",
      "maxstock double =0",          "minstock double =0",         "drawing varchar(128)",
      "folder varchar(128)",         "weight double",              "height int(11)",
      "width int(11)",               "deepth int(11)",             "volume double",
      "standard varchar(80)",        "sale int(11) =0",            "web int(11) =0",
      "warranty int(11) =0",         "requirement varchar(128)",   "persons text",
      "discount double =0",          "direct_cost double =0",      "real_cost double =0",
      "location varchar(63)",        "locationpos varchar(63)",    "inrecentstock double =0",
      "inrecentstockdate timestamp"}},
    {"productview",
     Header::Full,
     {"persons text", "productgroup varchar(20)", "from_product varchar(40)", "to_product varchar(40)",
      "productname varchar(128)", "discount double =0"}},
    {"project",
     Header::Full,
     {"mainproject int(11)",       "projectnumber varchar(36)", "projectname varchar(80)",
      "internalcontact int(11)",   "projectcompany int(11)",    "projectcontact int(11)",
      "adminaddress text",         "projectlocation text",      "cadfile varchar(128)",
      "schemafile varchar(128)",   "startdate datetime",        "enddate datetime",
      "account int(11)",           "calc_cost double",          "acc_cost double",
      "calc_hours double",         "acc_hours double",          "hour_cost double =0",
      "hour_cost_50 double =0",    "hour_cost_100 double =0",   "cal_cost_items double =0",
      "acc_cost_items double =0",  "cal_cost_entries double =0", "acc_cost_entries double =0",
      "cal_profit double =0",      "acc_profit double =0",      "cal_total double =0",
      "acc_total double =0",       "projectstatus int(11)",     "projettype int(11)",
      "subtype int(11)",           "department varchar(60)",    "assetid int(11)",
      "assetpart int(11)",         "persons text"}},
    {"subproject",
     Header::Full,
     {"project int(11)", "presystem int(11)", "postsystem int(11)", "systemnumber varchar(36)",
      "systemname varchar(80)", "internalcontact int(11)", "systemcompany int(11)", "systemcontact int(11)",
      "adminaddress text", "systemlocation text", "cadfile varchar(128)", "schemafile varchar(128)",
      "startdate timestamp", "enddate timestamp", "account int(11)", "calc_cost double", "acc_cost double",
      "calc_hours double", "acc_hours double", "systemstatus int(11)", "systemtype int(11)", "subtype int(11)",
      "department varchar(60)", "assetid int(11)", "assetpart int(11)", "persons text"}},
    {"calendar",
     Header::Full,
     {BEDRIVO_CALENDAR_COLUMNS, "orderid int(11)", "subassetid int(11)", "day_interval int(11)"}},
    {"jobs", Header::Full, {BEDRIVO_CALENDAR_COLUMNS, "day_interval int(11)"}},
    {"document",
     Header::Full,
     {"regnumber int(11) =0",       "reference varchar(64)",      "companyid int(11)",
      "external_contact int(11) =0", "userid int(11)",            "projectid int(11)",
      "systemid int(11)",           "assetid int(11)",            "assetpartid int(11)",
      "assetgroupid int(11)",       "jobid int(11)",              "department varchar(60)",
      "subject varchar(128)",       "category varchar(64)",       "document_created timestamp",
      "document_name varchar(128)", "document_path varchar(128)", "document_data longblob",
      "document_type int(11)",      "document_info text",         "document_mime varchar(64)",
      "document_size int(11)",      "productid int(11)",          "dataincluded int(11) =0",
      "persons text",               "document_tumb_data mediumblob", "offerid int(11)",
      "poid int(11)",               "orderid int(11)",            "invoiceid int(11)",
      "entryid int(11)",            "newsid int(11)",             "bannerid int(11)",
      "calendarid int(11)",         "otherid int(11)",            "countrycode int(11)",
      "document_sha256 char(64)"}},
    {"deviations",
     Header::Full,
     {"companyid int(11) =0",  "companymemo text",        "vendorid int(11) =0",
      "contactid int(11) =0",  "invoiceid int(11) =0",    "creditinvoice varchar(128)",
      "documentinfo text",     "deviationdate date",      "status int(11) =0",
      "description text",      "userid int(11) =0",       "vendortext text",
      "poid int(11) =0",       "customersolution text",   "orderid int(11) =0",
      "correctivetext text",   "persons text",            "mainperson int(11) =0",
      "documentid int(11) =0", "projectid int(11) =0",    "systemid int(11) =0",
      "assetid int(11) =0",    "productid int(11) =0",    "itemsid int(11)",
      "entryid int(11)",       "calendarid int(11)",      "impact varchar(45)",
      "impacttext varchar(128)", "remediation varchar(45)", "closedate date",
      "duedate date",          "cost double",             "damagetype varchar(45)",
      "grade int(11) =0",      "cause varchar(45)",       "subject varchar(128)",
      "corrective varchar(45)", "kolli varchar(80)"}},
    {"asset",
     Header::Full,
     {"serial varchar(80)",    "model varchar(80)",       "uniqueid varchar(60)",  "vendor int(11)",
      "price double",          "account int(11)",         "sparepart text",        "location varchar(128)",
      "installed datetime",    "service int(11)",         "nextservice datetime",  "typenr varchar(60)",
      "runhours int(11)",      "runhourdate datetime",    "assetname varchar(128)", "priority int(11)",
      "status int(11)",        "watt int(11)",            "type int(11)",          "subtype int(11)",
      "underasset int(11)",    "assetgroup int(11)",      "assettype int(11)",     "spare int(11)",
      "copy int(11)",          "assetowner int(11)",      "assetuser int(11)",     "cost double",
      "costtype int(11)",      "persons text",            "assetnumber varchar(255)", "voltage int(11)",
      "current varchar(5)",    "phase tinyint(4)",        "projectid int(11)",     "systemid int(11)"}},
    {"certificate",
     Header::Short,
     {"sum double =0", "date_new date", "date_expire date", "date_renewed date", "certkey varchar(200)",
      "certtype varchar(80)", "certclass varchar(45)", "certowner int(11)", "certcompany int(11)",
      "certifier int(11)", "picture varchar(255)", "documentid int(11)"}},
    {"accounts",
     Header::Short,
     {"sum double", "budget double", "accountname varchar(127)", "account int(11)", "vatcode tinyint(4) =0",
      "bankaccount tinyint(4) =0", "bankaccountnumber varchar(63)", "mortage double", "credit double",
      "vattype tinyint(4) =0", "active tinyint(4) =0", "lastyearsum double", "projectid int(11)",
      "systemid int(11)", "companyid int(11)", "assetid int(11)", "documentid int(11)", "mainaccount int(11)"}},
    {"entries",
     Header::News,
     {"entrydate date", "sum double", "from_account int(11)", "to_account int(11)", "entrytext varchar(127)",
      "vatcode tinyint(4)", "vatsum double", "companyid int(11)", "projectid int(11)", "department varchar(63)",
      "assetid int(11)", "subprojectid int(11)", "subassetid int(11)", "invoiceno varchar(63)",
      "documentid int(11)", "entryno int(11)"}},
    {"news",
     Header::News,
     {"status int(11)",         "topic varchar(127)",     "category varchar(60)",  "bruker varchar(40)",
      "source varchar(128)",    "sourcename varchar(128)", "starttime datetime",   "stopptime datetime",
      "object_url varchar(128)", "object_name varchar(64)", "object_tag int(11)",  "moretext text",
      "picturetext text",       "picturefloat int(11)",   "picturewidth int(11) =0", "pictureheight int(11) =0",
      "comment text",           "treads text",            "author int(11)",        "newscompany int(11)",
      "newsarea varchar(60)",   "relnews int(11)",        "newsoffer int(11)",     "persons text",
      "countrycode int(11)"}},
    {"banner",
     Header::Full,
     {"time_from datetime", "time_to datetime", "productid int(11) =0", "companyid int(11)",
      "companyname varchar(127)", "browserstr varchar(255)", "ipstring varchar(255)", "width int(11)",
      "height int(11)", "show_order int(11)", "position int(11)", "persons text", "countrycode int(11)"}},
    // Settings parameters: the program reads them from the business database when it runs
    // against the local test server.
    {"userparameters",
     Header::None,
     {"id int(11) NN", "company varchar(80)", "machine varchar(45)", "user varchar(80)", "category varchar(45)",
      "parametername varchar(80)", "parametervalue varchar(255)", "prev_value varchar(255)", "updated datetime",
      "usertag int(11)"}},
    // The last number drawn per kind of document and posting.
    {"counters", Header::None, {"kind varchar(20) NN", "lastnumber bigint(20) NN =0"}},
};

// The settings database holds two tables, both without a header run. Its company has only id,
// companyname, company_domain and inifile, separate from the business company with Header::Full.
// Its userparameters lists the same ten columns as the business entry, but as a separate literal
// that must be edited on its own. The three column macros are undefined right after these lists,
// so no file that includes this header sees them.
inline const std::vector<ExpectedTable> kSettingsTables = {
    {"company",
     Header::None,
     {"id int(11) NN", "companyname varchar(80)", "company_domain varchar(64)", "inifile text"}},
    {"userparameters",
     Header::None,
     {"id int(11) NN", "company varchar(80)", "machine varchar(45)", "user varchar(80)", "category varchar(45)",
      "parametername varchar(80)", "parametervalue varchar(255)", "prev_value varchar(255)", "updated datetime",
      "usertag int(11)"}},
};

#undef BEDRIVO_DOC_COLUMNS_TO_VOLUME
#undef BEDRIVO_PERSON_COLUMNS
#undef BEDRIVO_CALENDAR_COLUMNS

}  // namespace bedrivo::test::schema
