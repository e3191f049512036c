/*
 * Defines the data side of the document archive. It sets up two datasets over the document table,
 * with their new-row, save and calculated-field rules. It also holds the document kinds, the quick
 * filters and text search, and the description of the list and record screens. Every filter path
 * ends in ShowDocumentRows, which writes a condition and an order into the query parts the module
 * keeps for DocumentQuery and then rebuilds the query. Login restores the initial parts, and
 * InstallDocumentRules needs AddDocumentDatasets to have run first so that DocumentQuery exists.
 */
#include "registers/documents/document_register.h"

#include "db/build_select.h"
#include "db/database_module.h"
#include "db/record_filter.h"
#include "db/record_rules.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "foundation/settings_store.h"

#include <QDate>
#include <QDateTime>

namespace bedrivo::documents {

using namespace Qt::StringLiterals;
using shell::RecordField;
using M = db::DatabaseModule;

// One comma-separated string with no trailing comma; initials is left unqualified and comes from
// the users table that InitialParts joins.
const char* const kDocumentColumns =
    "document.created,document.document_created,document.updated,document.subject,document.category,"
    "document.userid,document.companyid,document.document_name,document.document_path,document.user,"
    "document.usergroup,document.id,document.systemid,document.jobid,document.productid,document.assetid,"
    "document.projectid,document.persons,document.document_size,document.document_type,document.regnumber,"
    "document.object_text,document.document_info,document.dataincluded,document.document_mime,"
    "document.document_info, document.rwx_group, document.rwx_all, initials,document.offerid,document.poid,"
    "document.orderid,document.invoiceid,document.entryid,document.newsid,document.bannerid,document.calendarid,"
    "document.otherid,document.object_tag";

// Same text as the order of the "Siste 10" quick filter, so the list built at login matches the
// choice the list form starts on.
QString InitialDocumentOrder() { return u"updated DESC LIMIT 10"_s; }

const QList<shell::ChoiceItem>& DocumentKinds() {
  static const QList<shell::ChoiceItem> kinds = {
      {u"Tekstfil"_s, kTextFile},        {u"MIME dokument"_s, kMimeDocument}, {u"Bilde"_s, kPicture},
      {u"Dokument"_s, kDocument},        {u"Programfil"_s, kProgramFile},     {u"Lenke"_s, kLink},
      {u"Notat"_s, kNote},               {u"Tegning"_s, kDrawing},            {u"HMS Datablad"_s, kDataSheet},
      {u"Kvalitetssikring"_s, kQualityAssurance}};
  return kinds;
}

// Linear search by value; a type with no entry, such as 2, gives an empty string.
QString DocumentKindText(int type) {
  for (const shell::ChoiceItem& k : DocumentKinds())
    if (k.value.toInt() == type) return k.text;
  return {};
}

// Selects kDocumentColumns from document joined to users on the owner, with two empty parts and
// the first order.
static db::QueryParts InitialParts() {
  return {QString::fromLatin1(kDocumentColumns), u"document"_s, u"users"_s, u"document.user=users.id"_s, {}, {},
          InitialDocumentOrder()};
}

void AddDocumentDatasets(db::DatabaseModule& dm) {
  const db::QueryParts parts = InitialParts();
  db::Dataset& query = dm.addRebuildableQuery(u"DocumentQuery"_s, parts, {}, u"document"_s,
                                              M::kNoHeader | M::kDeleteQuestion);
  db::DatabaseModule* module = &dm;
  // The step holds its own copy of the parts and a pointer to the module, so each login throws
  // away the filter and order left by the last session and rebuilds the SQL; the module must
  // outlive the query.
  dm.setLoginSteps(query, [module, parts](db::Dataset& q) {
    module->queryParts(q) = parts;
    q.setSql(db::BuildSelect(parts));
  });
  db::Dataset& table = dm.addTable(u"DocumentTable"_s, u"document"_s, {}, {}, M::kNoHeader | M::kNotAtLogin);
  // Its rows carry the stored files: small pages, few kept.
  table.setPageSize(10);
  // With at most 30 rows cached, three pages of ten stay in memory.
  table.setCacheLimit(30);
}

void InstallDocumentRules(db::DatabaseModule& dm) {
  db::Dataset& documents = dm.DocumentQuery();
  documents.addCalculatedField(u"Rev"_s, db::FieldKind::Text, 20);
  documents.rules().calcFields.push_back(
      [](db::Dataset& d) { d.setValue(u"Rev"_s, d.value(u"document_info"_s).toString().left(20)); });
  documents.rules().newRecord.push_back([](db::Dataset& d) {
    d.setValue(u"document_created"_s, QDate::currentDate());
    db::ApplyHeaderDefaults(d);
    // Set after ApplyHeaderDefaults, so a new row always starts with its content outside the
    // database.
    d.setValue(u"dataincluded"_s, 0);
  });
  documents.rules().beforeSave.push_back([](db::Dataset& d) {
    // Every save, insert or edit, gets the current time; returning true lets the save go on, and
    // the default "updated DESC" order then brings the row to the top.
    d.setValue(u"updated"_s, QDateTime::currentDateTime());
    return true;
  });
}

// ---------------------------------------------------------------------------- filters

const QList<QuickFilter>& QuickFilters() {
  // Positions are relied on elsewhere: index 1 is SearchChoice, 2 is LastTenChoice, and
  // DocumentRegister offers entries from kFirstQuickChoice on. An empty condition adds nothing
  // beyond the visibility filter, and an empty order falls back to "updated DESC".
  static const QList<QuickFilter> filters = {
      {u"Alle"_s, {}, {}},
      {u"Filter ..."_s, {}, {}},
      {u"Siste 10"_s, {}, u"updated DESC LIMIT 10"_s},
      {u"Mine dokument"_s, u"document.user=%U"_s, {}},
      {u"Linker"_s, u"document_type=6"_s, {}},
      {u"Notater"_s, u"document_type=9 AND dataincluded=0"_s, {}},
      {u"Tegninger"_s, u"document_type=1030"_s, {}},
      {u"Datablad"_s, u"document_type=1036"_s, {}},
      {u"Programfiler"_s, u"document_type=5"_s, {}},
      {u"Bilder"_s, u"document_type=3"_s, {}},
      {u"Dokument"_s, u"document_type<3 or document_type=4"_s, {}},
      {u"Publiserte"_s, u"document.rwx_all>0"_s, {}},
      {u"Siste 20 bilder"_s, u"document_type=3"_s, u"updated DESC LIMIT 20"_s},
      {u"Kvalitetssikring"_s, u"document_type=1037"_s, {}},
      {u"Kvalitetssikring (Mine)"_s, u"document_type=1037 and document.user=%U"_s, {}},
      {u"Epost"_s, u"document_mime='message/rfc822'"_s, {}},
  };
  return filters;
}

static constexpr int kFirstQuickChoice = 2;
// Indexes into QuickFilters; an entry inserted ahead of them shifts what these must return.
int LastTenChoice() { return 2; }
int SearchChoice() { return 1; }

QString QuickFilterCondition(int choice) {
  // An index outside the list, such as -1, gives no condition.
  if (choice < 0 || choice >= QuickFilters().size()) return {};
  QString c = QuickFilters()[choice].condition;
  // Every %U becomes the logged-in user's id as an SQL integer, so "Mine dokument" follows whoever
  // is logged in when the filter is applied.
  return c.replace(u"%U"_s, db::SqlInt(App().user.CurrentUserId));
}

QString QuickFilterOrder(int choice) {
  const QString order = choice >= 0 && choice < QuickFilters().size() ? QuickFilters()[choice].order : QString();
  // A choice that is out of range or has no order of its own sorts by "updated DESC"; "Siste 20
  // bilder" keeps its own limit of 20.
  return order.isEmpty() ? u"updated DESC"_s : order;
}

// The query with the rows the user may see (owned, the group's, published, or naming the
// user's initials) of the condition, in the order; the quick find's condition is dropped.
static bool ShowDocumentRows(db::DatabaseModule& dm, const QString& condition, const QString& order) {
  db::QueryParts& parts = dm.DocumentQueryParts();
  parts.extra.clear();
  // The RecordFilter visibility condition is joined to every condition passed here, so no choice
  // shows rows outside it.
  parts.filter = db::AndConditions(db::RecordFilter(u"document"_s, true), condition);
  parts.order = order;
  return dm.RebuildDocumentQuery();
}

bool ApplyQuickFilter(db::DatabaseModule& dm, int choice) {
  if (choice == SearchChoice())
    return ShowDocumentRows(dm, DocumentSearchCondition(ReadString(u"DocumentSearchStr"_s)), u"updated DESC"_s);
  // Matched by the entry's text, not its index; the hint is placed before ShowDocumentRows
  // rebuilds, so it applies to this rebuild.
  if (choice >= 0 && choice < QuickFilters().size() && QuickFilters()[choice].choice == u"Siste 20 bilder"_s &&
      ReadBool(u"AutoDocument_NoTypeIndex"_s))
    dm.SetDocumentQueryHint(u"ignore key(document_type_index)"_s);
  return ShowDocumentRows(dm, QuickFilterCondition(choice), QuickFilterOrder(choice));
}

QString DocumentSearchCondition(const QString& typed) {
  const QString t = typed.trimmed();
  // If the trimmed text is shorter than "DocumentFilterChars", there is no condition: with the
  // setting at 3, "ab" lists every visible row.
  if (t.isEmpty() || t.size() < ReadInteger(u"DocumentFilterChars"_s, 0)) return {};
  if (ReadBool(u"DocumentSearchWords"_s))
    return u"MATCH (category,subject,document_path,document_name) AGAINST ("_s + db::SqlText(t) + u")"_s;
  const QString like = db::SqlLike(u"%"_s + t + u"%"_s);
  QStringList terms;
  // Each of six columns is tested with LIKE on %text%, and the terms are joined by OR; for "pump"
  // that gives six terms.
  for (const char* column : {"category", "subject", "document_created", "object_text", "document_path", "document_name"})
    terms << u"document."_s + QLatin1String(column) + u" like "_s + like;
  return terms.join(u" OR "_s);
}

bool SearchDocuments(db::DatabaseModule& dm, const QString& text) {
  // Stored before the rebuild, so the search box and a later "Filter ..." choice both start from
  // this text.
  WriteString(u"DocumentSearchStr"_s, text);
  return ShowDocumentRows(dm, DocumentSearchCondition(text), u"updated DESC"_s);
}

bool FilterDocuments(db::DatabaseModule& dm, const QString& filter, bool withFilterPanel, int choice) {
  // With the filter panel, the filter argument is ignored and the given quick choice decides.
  if (withFilterPanel) return ApplyQuickFilter(dm, choice);
  return ShowDocumentRows(dm, filter, u"updated DESC"_s);
}

// ---------------------------------------------------------------------------- screens

shell::RegisterDescription DocumentRegister() {
  shell::RegisterDescription d;
  d.dataset = u"DocumentQuery"_s;
  d.listWindowName = u"DocumentListForm"_s;
  d.recordWindowName = u"DocumentDataForm"_s;
  d.listCaption = u"Dokumenter"_s;
  d.recordCaption = u"Dokumentdata"_s;
  d.recordTitle = u"Dokument ID:"_s;
  d.gridName = u"DocumentGrid"_s;
  d.columns = {{u"ID"_s, u"id"_s, 50},
               {u"Tekst"_s, u"subject"_s, 260},
               {u"Kategori"_s, u"category"_s, 110},
               {u"Oppdatert"_s, u"updated"_s, 120},
               {u"Filnavn"_s, u"document_name"_s, 200},
               {u"Mappe"_s, u"document_path"_s, 160},
               {u"Opprettet"_s, u"document_created"_s, 120},
               {u"Størrelse"_s, u"document_size"_s, 80}};
  // The band's choice box lists the quick filters ("Alle" and "Filter ..." come first).
  for (int i = kFirstQuickChoice; i < QuickFilters().size(); ++i)
    d.statusFilters.append({QuickFilters()[i].choice, QuickFilters()[i].condition});
  d.searchPrompt = u"Filter på dokumenter:"_s;
  d.searchKey = u"DocumentSearchStr"_s;
  d.panels = {{u"DocumentPanel"_s, 1, 3, false}, {u"LinksPanel"_s, 1, 2, true}};
  // The inPanel(1) fields are the links to other registers; their empty choice lists are filled by
  // name queries in the screens' WithNames.
  d.fields = {
      RecordField::Line(u"Tekst:"_s, u"subject"_s),
      RecordField::Line(u"Kategori:"_s, u"category"_s),
      RecordField::Choice(u"Eier:"_s, u"user"_s, {}),
      RecordField::Line(u"Opprettet:"_s, u"document_created"_s),
      RecordField::Display(u"Endret:"_s, u"updated"_s),
      RecordField::Check(u"Offentlig publisert"_s, u"rwx_all"_s, 5, 0),
      RecordField::Check(u"Privat"_s, u"rwx_group"_s, 0, 7),
      RecordField::Choice(u"Dokumenttype:"_s, u"document_type"_s, DocumentKinds()),
      RecordField::Line(u"MIME:"_s, u"document_mime"_s),
      RecordField::Check(u"Data i databasen"_s, u"dataincluded"_s),
      RecordField::Memo(u"Filinfo / Revisjon:"_s, u"document_info"_s),
      RecordField::Display(u"Størrelse:"_s, u"document_size"_s),
      RecordField::Line(u"Lastet:"_s, u"regnumber"_s),
      RecordField::Line(u"Spesifikk dokumenttype:"_s, u"object_tag"_s),
      RecordField::Display(u"Mappe:"_s, u"document_path"_s),
      RecordField::Line(u"Filnavn:"_s, u"document_name"_s).withButton(u"ChooseFile"_s, u"..."_s, u"Velg fil"_s),
      RecordField::Line(u"Personer:"_s, u"persons"_s).withButton(u"ChoosePersons"_s, u"..."_s, u"Velg personer"_s),
      RecordField::Memo(u"Notat:"_s, u"object_text"_s),
      RecordField::Choice(u"Jobb:"_s, u"jobid"_s, {}).inPanel(1),
      RecordField::Choice(u"Firma:"_s, u"companyid"_s, {}).inPanel(1),
      RecordField::Choice(u"Kontakt:"_s, u"userid"_s, {}).inPanel(1),
      RecordField::Choice(u"Prosjekt:"_s, u"projectid"_s, {}).inPanel(1),
      RecordField::Choice(u"System:"_s, u"systemid"_s, {}).inPanel(1),
      RecordField::Choice(u"Produkt:"_s, u"productid"_s, {}).inPanel(1),
      RecordField::Choice(u"Utstyr:"_s, u"assetid"_s, {}).inPanel(1),
      RecordField::Choice(u"Tilbud:"_s, u"offerid"_s, {}).inPanel(1),
      RecordField::Choice(u"Ordre:"_s, u"orderid"_s, {}).inPanel(1),
      RecordField::Choice(u"Innkjøp:"_s, u"poid"_s, {}).inPanel(1),
      RecordField::Choice(u"Faktura:"_s, u"invoiceid"_s, {}).inPanel(1),
      RecordField::Choice(u"Avvik:"_s, u"otherid"_s, {}).inPanel(1),
  };
  for (RecordField& f : d.fields) {
    // Each link field gets a clear button, the creation date a date picker, and both memo fields a
    // height cap of 70.
    if (f.panel == 1) f.clearButton = true;
    if (f.field == u"document_created"_s) f.datePicker = true;
    if (f.editor == shell::EditorKind::Memo) f.maxHeight = 70;
  }
  // openCurrent writes the opened document's id under this key name in the STANDARD section.
  d.lastRecordKey = u"LastDocID"_s;
  return d;
}

}  // namespace bedrivo::documents
