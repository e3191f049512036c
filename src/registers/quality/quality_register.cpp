/*
 * Describes the deviation, equipment and certificate registers to the generic register shell:
 * their choice lists, list columns, filters, related lists and record fields. It also registers
 * their datasets with the database module and installs new-record rules and lookup fields on them.
 * The Register functions refer to datasets and fields by the names the Add functions and the
 * tables use. InstallQualityRules reaches the same tables through the module's accessors and adds
 * the display fields that the register columns show. Choice lists are function statics built on
 * first use and returned by reference.
 */
#include "registers/quality/quality_register.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "db/record_rules.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"
#include "registers/quality/certificates.h"
#include "shell/query_choices.h"

#include <QDate>

namespace bedrivo::quality {

using namespace Qt::StringLiterals;
using shell::ChoiceItem;
using shell::RecordField;
using M = db::DatabaseModule;

namespace {

// Codes count up from first, so Numbered({"a","b"}, 1) gives a = 1 and b = 2. The default of 0
// makes each code equal to the entry's position.
QList<ChoiceItem> Numbered(const QStringList& texts, int first = 0) {
  QList<ChoiceItem> items;
  for (int i = 0; i < texts.size(); ++i) items.append({texts[i], first + i});
  return items;
}

}  // namespace

// The codes are the shared status constants, the same ones CountDeviations uses to pick statistics
// columns and the new-record rule uses for a new deviation.
const QList<ChoiceItem>& DeviationStatuses() {
  static const QList<ChoiceItem> s = {{u"Registrert"_s, kRegistered},
                                      {u"Under behandling"_s, kInTreatment},
                                      {u"Ferdigstilt"_s, kFinished},
                                      {u"Avist"_s, kRejected}};
  return s;
}

// Text and code are converted through the same list, so the two directions stay in step.
QString DeviationStatusText(int status) { return shell::ChoiceText(DeviationStatuses(), status); }

int DeviationStatusFromText(const QString& text) { return shell::ChoiceCodeFromText(DeviationStatuses(), text); }

const QList<ChoiceItem>& DeviationGrades() {
  // Grades are numbered 1 to 5 rather than from 0.
  static const QList<ChoiceItem> g = Numbered(
      {u"Mindre betydelig"_s, u"Betydelig"_s, u"Alvorlig"_s, u"Meget alvorlig"_s, u"Svært alvorlig"_s}, 1);
  return g;
}

// Each list has a field name, a caption and its entries. A stored check list keeps one character
// per entry by position, so reordering or inserting entries here would shift the meaning of codes
// already saved.
const QList<CheckList>& DeviationCheckLists() {
  static const QList<CheckList> lists = {
      {u"damagetype"_s, u"Type avvik:"_s,
       {u"Feil fra leverandør"_s, u"Feil til kunde"_s, u"Feil i egen utførelse"_s, u"Materiell skade"_s,
        u"Produksjonsfeil"_s, u"Transportskade"_s, u"Nestenulykke"_s, u"Personkonflikt"_s, u"Personskade"_s,
        u"Død"_s}},
      {u"cause"_s, u"Årsak:"_s,
       {u"Manglende verneutstyr"_s, u"Mekanisk svikt"_s, u"Menneskelig svikt"_s, u"Prosedyrefeil"_s,
        u"Systemfeil"_s, u"Uvøren adferd"_s, u"Vær og vind"_s, u"Utenforliggende årsak"_s, u"Ukjent"_s}},
      {u"impact"_s, u"Konsekvens:"_s,
       {u"Sikkerhet"_s, u"Miljø"_s, u"Helse"_s, u"Fremdrift"_s, u"Kvalitet"_s, u"Økonomi"_s, u"Personlige"_s,
        u"Sykmelding"_s, u"Eget renomé"_s, u"Tap av data"_s}},
      {u"corrective"_s, u"Standard tiltak:"_s,
       {u"Erstatning til kunde"_s, u"Erstatning fra leverandør"_s, u"Kreditering"_s, u"Sikring av utstyr"_s,
        u"Reperasjon"_s, u"Korreks til ansvarlig"_s}},
  };
  return lists;
}

void AddQualityDatasets(db::DatabaseModule& dm) {
  // The deviation table is registered with no order field and no condition, only module flags.
  dm.addTable(u"DeviationTable"_s, u"deviations"_s, {}, {}, M::kNotAtLogin | M::kRereadAfterSave);
  // New certificates get no header values.
  dm.addTable(u"CertificateTable"_s, u"certificate"_s, u"date_expire"_s, {}, M::kNoHeader | M::kNotAtLogin);
}

void AddAssetDatasets(db::DatabaseModule& dm) {
  // The asset table's condition status<5 is the same as the "Tilgjengelig utstyr" filter in
  // AssetRegister.
  dm.addTable(u"AssetTable"_s, u"asset"_s, u"assetnumber"_s, u"status<5"_s, M::kRereadAfterSave);
  // The lookup reads id, number and name ordered by number; InstallQualityRules ties it to the
  // asset table.
  dm.addLookup(u"AssetQS"_s, u"select id,assetnumber,assetname from asset order by assetnumber"_s,
               u"Henter utstyr for oppslag..."_s);
}

shell::RegisterDescription DeviationRegister() {
  shell::RegisterDescription d;
  d.dataset = u"DeviationTable"_s;
  d.listWindowName = u"DeviationListForm"_s;
  d.recordWindowName = u"DeviationDataForm"_s;
  d.listCaption = u"Avvik"_s;
  d.recordCaption = u"Avvik"_s;
  d.recordTitle = u"Avvik"_s;
  d.gridName = u"DeviationGrid"_s;
  // A fourth element names the key field behind a displayed column; for example companyname is
  // shown for companyid. These display fields are the lookup fields InstallQualityRules adds to
  // the dataset.
  d.columns = {{u"id"_s, u"id"_s, 50},
               {u"dato"_s, u"deviationdate"_s, 80},
               {u"tekst"_s, u"subject"_s, 260},
               {u"saksbehandler"_s, u"initials"_s, 90, u"userid"_s},
               {u"kunde"_s, u"companyname"_s, 180, u"companyid"_s},
               {u"Leverandør"_s, u"vendorname"_s, 180, u"vendorid"_s},
               {u"ordrenr."_s, u"ordernumber"_s, 80, u"orderid"_s}};
  // These conditions use literal status numbers rather than the status constants, so they must
  // match the codes in DeviationStatuses.
  d.statusFilters = {{u"Registrert"_s, u"status=1"_s},
                     {u"Under behandling"_s, u"status=3"_s},
                     {u"Åpne avvik"_s, u"status<5"_s},
                     {u"Ferdigstilt"_s, u"status=5"_s}};
  d.searchColumns = {u"documentinfo"_s, u"description"_s, u"customersolution"_s};
  d.searchKey = u"DeviationSearchStr"_s;
  d.searchPrompt = u"Filter på avvik:"_s;
  // Documents are matched through document.otherid, the same link that documents registered while
  // a deviation record is open get through CurrentDeviationId.
  d.related = {{u"Dokumenter"_s, u"documents"_s, u"document.otherid=%1"_s}};
  d.linkCodes = u"1XXXXXXXX"_s;
  d.linkHeadingField = u"id"_s;
  // Fields marked inPanel(1) go to the second panel; all others stay in panel 0.
  d.panels = {{u"DeviationPanel"_s, 2, 3, false}, {u"LinksPanel"_s, 1, 2, true}};
  d.fields = {
      RecordField::Display(u"Avvik nr.:"_s, u"id"_s),
      RecordField::Line(u"Dato:"_s, u"deviationdate"_s),
      RecordField::Choice(u"Status:"_s, u"status"_s, DeviationStatuses()),
      RecordField::Choice(u"Saksbehandler:"_s, u"userid"_s, {}),
      RecordField::Line(u"Tekst:"_s, u"subject"_s),
      RecordField::Memo(u"Beskrivelse av avvik:"_s, u"description"_s),
      RecordField::Line(u"Involverte:"_s, u"persons"_s).withButton(u"ChoosePersons"_s, u"..."_s, u"Velg involverte"_s),
      RecordField::Choice(u"Ansvarlig:"_s, u"mainperson"_s, {}),
      RecordField::Choice(u"Alvorlighetsgrad:"_s, u"grade"_s, DeviationGrades()),
      RecordField::Memo(u"Korrigerende tiltak:"_s, u"correctivetext"_s),
      RecordField::Line(u"Frist:"_s, u"duedate"_s),
      RecordField::Line(u"Kostnad:"_s, u"cost"_s),
      RecordField::Choice(u"Prosjekt:"_s, u"projectid"_s, {}).inPanel(1),
      RecordField::Choice(u"System:"_s, u"systemid"_s, {}).inPanel(1),
      RecordField::Choice(u"Produkt:"_s, u"productid"_s, {}).inPanel(1),
      RecordField::Choice(u"Utstyr:"_s, u"assetid"_s, {}).inPanel(1),
      RecordField::Choice(u"Leverandør:"_s, u"vendorid"_s, {}).inPanel(1),
      RecordField::Line(u"Kollinr./parti:"_s, u"kolli"_s).inPanel(1),
      RecordField::Choice(u"Bestillingnr.:"_s, u"poid"_s, {}).inPanel(1),
      RecordField::Line(u"Kreditnota inn:"_s, u"creditinvoice"_s).inPanel(1),
      RecordField::Memo(u"Avtalt med leverandør:"_s, u"vendortext"_s).inPanel(1),
      RecordField::Choice(u"Kunde:"_s, u"companyid"_s, {}).inPanel(1),
      RecordField::Choice(u"Kundekontakt:"_s, u"contactid"_s, {}).inPanel(1),
      RecordField::Memo(u"Avtalt løsning med kunde:"_s, u"customersolution"_s).inPanel(1),
      RecordField::Choice(u"Ordre:"_s, u"orderid"_s, {}).inPanel(1),
      RecordField::Choice(u"Faktura:"_s, u"invoiceid"_s, {}).inPanel(1),
  };
  // Layout flags are set in one pass by field name and editor kind rather than on each line. The
  // two date fields get pickers, every memo is capped at height 70, and panel-0 memos plus subject
  // and persons span the whole row.
  for (RecordField& f : d.fields) {
    if (f.field == u"deviationdate"_s || f.field == u"duedate"_s) f.datePicker = true;
    if (f.editor == shell::EditorKind::Memo) f.maxHeight = 70;
    if (f.editor == shell::EditorKind::Memo && f.panel == 0) f.wholeRow = true;
    if (f.field == u"subject"_s || f.field == u"persons"_s) f.wholeRow = true;
  }
  d.lastRecordKey = u"LastDeviationID"_s;
  return d;
}

const QList<ChoiceItem>& AssetStatuses() {
  static const QList<ChoiceItem> s = Numbered(
      {u"Ny, ikke brukt"_s, u"Reservert"_s, u"Klar til bruk"_s, u"Reserve"_s, u"I drift"_s, u"Utlånt"_s,
       u"Ute av drift"_s, u"Inne på service"_s, u"Under reperasjon"_s, u"Defekt"_s, u"Skrotet"_s});
  return s;
}

const QList<ChoiceItem>& AssetTypes() {
  static const QList<ChoiceItem> t = Numbered(
      {u"- ikke spesifisert -"_s, u"Duppeditt"_s, u"Bærbart / Håndverktøy"_s, u"Flyttbar maskin"_s,
       u"Kjøretøy / anleggsmaskin"_s, u"Stasjonært utstyr"_s, u"Fastmontert utstyr"_s, u"Installerte systemer"_s,
       u"Lokale / Rigg"_s, u"Bygning"_s, u"Eiendom"_s});
  return t;
}

const QList<ChoiceItem>& AssetPriorities() {
  static const QList<ChoiceItem> p =
      Numbered({u"Ingen prioritet"_s, u"Laveste"_s, u"Lav"_s, u"Middels"_s, u"Høy"_s, u"Høyeste"_s});
  return p;
}

// Code 5 gets a filter label that differs from its choice text; every other status reuses its
// choice text.
QString AssetStatusFilterText(int code) { return code == 5 ? u"På utlån"_s : shell::ChoiceText(AssetStatuses(), code); }
QString AssetTypeFilterText(int code) {
  // Types 0 and 4 get filter labels of their own; the other types reuse the choice text.
  if (code == 0) return u"Ikke spesifisert"_s;
  if (code == 4) return u"Kjøretøy / Anleggsmaskin"_s;
  return shell::ChoiceText(AssetTypes(), code);
}
// Priority 0 reads "Ingen" in filters, which AssetRegister turns into "Prioritet ingen".
QString AssetPriorityFilterText(int code) { return code == 0 ? u"Ingen"_s : shell::ChoiceText(AssetPriorities(), code); }

// Passed to TextChoice as a function rather than as a list.
QStringList CurrentKinds() { return {u"AC"_s, u"DC"_s, u"AC/DC"_s}; }

shell::RegisterDescription AssetRegister() {
  shell::RegisterDescription d;
  d.dataset = u"AssetTable"_s;
  d.listWindowName = u"AssetListForm"_s;
  d.recordWindowName = u"AssetDataForm"_s;
  d.listCaption = u"Utstyr"_s;
  d.recordCaption = u"Utstyrdata"_s;
  d.recordTitle = u"Utstyr"_s;
  d.gridName = u"AssetGrid"_s;
  d.columns = {{u"Nummer"_s, u"assetnumber"_s, 180}, {u"Navn"_s, u"assetname"_s, 352},
               {u"Modell"_s, u"model"_s, 356},       {u"Serienr."_s, u"serial"_s, 200},
               {u"Service"_s, u"nextservice"_s, 120}, {u"Lokasjon"_s, u"location"_s, 243},
               {u"id"_s, u"id"_s, 80}};
  // Filters appear in the order they are appended: the service agreement, available equipment,
  // then one per type, one per status and one per priority. The three-element entries add a second
  // text that begins with the group name.
  d.statusFilters.append({u"Utstyr med Serviceavtale"_s, u"service=1"_s});
  d.statusFilters.append({u"Tilgjengelig utstyr"_s, u"Status: Tilgjengelig utstyr"_s, u"status<5"_s});
  // For example, type code 4 gives the label "Kjøretøy / Anleggsmaskin", the second text
  // "Utstyrstype: Kjøretøy / Anleggsmaskin" and the condition assettype=4.
  for (const ChoiceItem& c : AssetTypes()) {
    const QString text = AssetTypeFilterText(c.value.toInt());
    d.statusFilters.append({text, u"Utstyrstype: "_s + text, u"assettype="_s + c.value.toString()});
  }
  for (const ChoiceItem& c : AssetStatuses()) {
    const QString text = AssetStatusFilterText(c.value.toInt());
    d.statusFilters.append({text, u"Status: "_s + text, u"status="_s + c.value.toString()});
  }
  for (const ChoiceItem& c : AssetPriorities()) {
    const QString text = AssetPriorityFilterText(c.value.toInt());
    // The label is lowercased after "Prioritet ", so code 3 becomes "Prioritet middels" while the
    // second text keeps "Prioritering: Middels".
    d.statusFilters.append({u"Prioritet "_s + text.toLower(), u"Prioritering: "_s + text,
                            u"priority="_s + c.value.toString()});
  }
  d.searchColumns = {u"assetname"_s, u"model"_s,         u"assetnumber"_s, u"serial"_s,
                     u"uniqueid"_s,  u"object_text"_s,   u"sparepart"_s,   u"location"_s};
  d.searchKey = u"LastAssetSearch"_s;
  d.searchPrompt = u"Søk i utstyrslisten:"_s;
  d.related = {{u"Dokumenter"_s, u"documents"_s, u"document.assetid=%1"_s},
               {u"Varetransaksjoner"_s, u"items"_s, u"assetid=%1"_s},
               {u"Timeregistreringer"_s, u"timeregistrations"_s, u"assetid=%1"_s},
               {u"Tilbud"_s, u"offers"_s, u"assetid=%1"_s},
               {u"Ordrer"_s, u"orders"_s, u"assetid=%1"_s},
               {u"Innkjøp"_s, u"purchaseorders"_s, u"assetid=%1"_s},
               {u"Fakturaer"_s, u"invoices"_s, u"assetid=%1"_s},
               {u"Avvik"_s, u"deviations"_s, u"assetid=%1"_s}};
  d.linkCodes = u"1234567AX"_s;
  d.linkHeadingField = u"assetnumber"_s;
  d.panels = {{u"AssetPanel"_s, 2, 3, false}, {u"ExtendedPanel"_s, 1, 2, true}};
  d.fields = {
      RecordField::Line(u"Utstyrnr.:"_s, u"assetnumber"_s)
          .withButton(u"TfmNumber"_s, u"TFM"_s, u"Lag nummer fra TverrFaglig Merkesystem"_s),
      RecordField::Line(u"Utstyrnavn:"_s, u"assetname"_s),
      RecordField::Line(u"Serienummer:"_s, u"serial"_s),
      RecordField::Line(u"Modell:"_s, u"model"_s),
      RecordField::Choice(u"Leverandør:"_s, u"vendor"_s, {}),
      RecordField::Line(u"Innkjøpt:"_s, u"installed"_s),
      RecordField::Line(u"Pris:"_s, u"price"_s),
      RecordField::Line(u"ID:"_s, u"uniqueid"_s),
      RecordField::Line(u"Neste service:"_s, u"nextservice"_s),
      RecordField::Check(u"Serviceavtale"_s, u"service"_s),
      RecordField::Line(u"Lokasjon:"_s, u"location"_s),
      RecordField::Line(u"Sist avlest:"_s, u"runhourdate"_s),
      RecordField::Line(u"Tellerstand:"_s, u"runhours"_s),
      RecordField::Line(u"Personer:"_s, u"persons"_s).withButton(u"ChoosePersons"_s, u"..."_s, u"Velg personer"_s),
      RecordField::Choice(u"Bruker:"_s, u"assetuser"_s, {}),
      RecordField::Choice(u"Utstyrstype:"_s, u"assettype"_s, AssetTypes()),
      RecordField::Choice(u"Status:"_s, u"status"_s, AssetStatuses()),
      RecordField::Choice(u"Prioritering:"_s, u"priority"_s, AssetPriorities()),
      RecordField::Choice(u"Prosjekt:"_s, u"projectid"_s, {}),
      RecordField::Choice(u"System:"_s, u"systemid"_s, {}),
      RecordField::Memo(u"Notat:"_s, u"object_text"_s).inPanel(1),
      RecordField::Memo(u"Reservedelsbehov:"_s, u"sparepart"_s).inPanel(1),
      RecordField::Line(u"Strømforbruk (W):"_s, u"watt"_s).inPanel(1),
      RecordField::Line(u"Volt:"_s, u"voltage"_s).inPanel(1),
      RecordField::TextChoice(u"Strøm:"_s, u"current"_s, CurrentKinds).inPanel(1),
      RecordField::Line(u"Fase:"_s, u"phase"_s).inPanel(1),
  };
  // The three date fields get pickers by name and persons gets caption clicks. Memos here are
  // capped at 160, taller than the 70 used for deviations.
  for (RecordField& f : d.fields) {
    if (f.field == u"installed"_s || f.field == u"nextservice"_s || f.field == u"runhourdate"_s) f.datePicker = true;
    if (f.field == u"persons"_s) f.captionClicks = true;
    if (f.editor == shell::EditorKind::Memo) f.maxHeight = 160;
  }
  d.lastRecordKey = u"LastAssetID"_s;
  return d;
}

QStringList CertificateTypes() {
  // This function is passed to the certificate type field's TextChoice, in the same way as
  // CurrentKinds.
  return {u"Adgangskort"_s, u"Bankgaranti"_s, u"Byggkort"_s, u"Dykkersertifikat"_s, u"Fagbrev"_s, u"Garanti"_s,
          u"Godkjenning"_s, u"HMS-kurs"_s, u"Kurs"_s, u"Leigeavtale"_s, u"Lisens"_s, u"Patent"_s,
          u"Sertifikat for anleggesmaskiner"_s, u"Sertifikat for kjøretøy"_s, u"Spresiellt sertifikat"_s,
          u"Sveisesertifikat"_s, u"Varmtarbeidssertifikat"_s};
}

shell::RegisterDescription CertificateRegister() {
  shell::RegisterDescription d;
  d.dataset = u"CertificateTable"_s;
  d.listWindowName = u"CertificateListForm"_s;
  d.recordWindowName = u"CertificateDataForm"_s;
  d.listCaption = u"Sertifikater"_s;
  d.recordCaption = u"Sertifikatdata"_s;
  d.recordTitle = u"Seritfikatdata"_s;
  d.gridName = u"CertificateGrid"_s;
  d.columns = {{u"Eier"_s, u"ownername"_s, 246, u"certowner"_s},
               {u"Firma"_s, u"companyname"_s, 254, u"certcompany"_s},
               {u"Type"_s, u"certtype"_s, 165},
               {u"Klasse"_s, u"certclass"_s, 157},
               {u"Utgår"_s, u"date_expire"_s, 90},
               {u"Utsteder"_s, u"certifiername"_s, 233, u"certifier"_s},
               {u"Nr."_s, u"certkey"_s, 200}};
  // Filters of dates and of the user are made when chosen (certificates.h).
  d.statusFilters = {{u"Gyldige"_s, QString()},
                     {u"Kritiske"_s, QString()},
                     {u"Mine"_s, QString()},
                     {u"Byggkort"_s, u"certtype='Byggkort'"_s}};
  // The date is read each time the filter is made, not when the register is built, so a list kept
  // open past midnight uses the new day the next time the filter is chosen.
  d.statusFilters[0].made = [] { return ValidCertificatesFilter(QDate::currentDate()); };
  d.statusFilters[1].made = [] { return CriticalCertificatesFilter(QDate::currentDate()); };
  // The logged-in user is read when the filter is made, so the filter follows whoever is logged in
  // at that moment.
  d.statusFilters[2].made = MyCertificatesFilter;
  d.searchColumns = {u"certtype"_s, u"certkey"_s, u"certclass"_s};
  d.searchPrompt = u"Filter på sertifikater:"_s;
  d.fields = {
      RecordField::Choice(u"Eier:"_s, u"certowner"_s, {}),
      RecordField::TextChoice(u"Type:"_s, u"certtype"_s, CertificateTypes),
      RecordField::Line(u"Bildefil:"_s, u"picture"_s),
      RecordField::Choice(u"Firma:"_s, u"certcompany"_s, {}),
      RecordField::Choice(u"Utsteder:"_s, u"certifier"_s, {}),
      RecordField::Line(u"Klasse:"_s, u"certclass"_s),
      RecordField::Line(u"Nummer:"_s, u"certkey"_s),
      RecordField::Line(u"Utstedelsedato:"_s, u"date_renewed"_s),
      RecordField::Line(u"Første dato:"_s, u"date_new"_s),
      RecordField::Line(u"Gyldighetsdato:"_s, u"date_expire"_s),
      RecordField::Memo(u"Notat:"_s, u"object_text"_s),
  };
  // Every field whose name starts with date_ gets a picker: date_renewed, date_new and
  // date_expire.
  for (RecordField& f : d.fields)
    if (f.field.startsWith(u"date_"_s)) f.datePicker = true;
  return d;
}

void InstallQualityRules(db::DatabaseModule& dm) {
  db::Dataset& deviations = dm.DeviationTable();
  // This rule is appended to the dataset's new-record rules. Header defaults are applied first,
  // then user, status and today's date are set, so these three replace any header value for the
  // same fields.
  deviations.rules().newRecord.push_back([](db::Dataset& d) {
    db::ApplyHeaderDefaults(d);
    d.setValue(u"userid"_s, App().user.CurrentUserId);
    d.setValue(u"status"_s, kRegistered);
    d.setValue(u"deviationdate"_s, QDate::currentDate());
  });
  // The helper adds a display field to t, filled by matching t's key field against the lookup's id
  // and taking the result column.
  const auto name = [](db::Dataset& t, const char* field, const char* key, db::Dataset& lookup, const char* result) {
    t.addLookupField(QLatin1String(field), QLatin1String(key), &lookup, u"id"_s, QLatin1String(result));
  };
  // companyname and vendorname both resolve through CompanyQS, so vendors are looked up among the
  // same company rows.
  name(deviations, "companyname", "companyid", dm.CompanyQS(), "companyname");
  name(deviations, "vendorname", "vendorid", dm.CompanyQS(), "companyname");
  // initials and userinitials both resolve userid; maininitials resolves mainperson through the
  // same user lookup.
  name(deviations, "initials", "userid", dm.UserQS(), "initials");
  name(deviations, "userinitials", "userid", dm.UserQS(), "initials");
  name(deviations, "maininitials", "mainperson", dm.UserQS(), "initials");
  name(deviations, "contactname", "contactid", dm.ContactQS(), "realname");
  name(deviations, "ordernumber", "orderid", dm.OrderQS(), "ordernumber");
  // Purchase-order and invoice numbers are both read from the ordernumber column of their own
  // lookups.
  name(deviations, "ponumber", "poid", dm.PoQS(), "ordernumber");
  name(deviations, "invoicenumber", "invoiceid", dm.InvoiceQS(), "ordernumber");
  deviations.setDisplayDecimals(u"cost"_s, 2);

  db::Dataset& assets = dm.AssetTable();
  // New assets get the current group, the current user and rwx_all set to 0. No header defaults
  // are applied here, unlike deviations.
  assets.rules().newRecord.push_back([](db::Dataset& d) {
    const CurrentUserValues& u = App().user;
    d.setValue(u"usergroup"_s, u.CurrentGroupId);
    d.setValue(u"user"_s, u.CurrentUserId);
    d.setValue(u"rwx_all"_s, 0);
  });
  assets.setDisplayDecimals(u"price"_s, 2);
  dm.refreshLookupWith(assets, dm.AssetQS());

  db::Dataset& certificates = dm.CertificateTable();
  // Certificates get only lookup fields and no new-record rule. The display names match the fields
  // used by the certificate list columns.
  name(certificates, "ownername", "certowner", dm.UserQS(), "realname");
  name(certificates, "companyname", "certcompany", dm.CompanyQS(), "companyname");
  name(certificates, "certifiername", "certifier", dm.CompanyQS(), "companyname");
}

}  // namespace bedrivo::quality
