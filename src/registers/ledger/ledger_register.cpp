/*
 * Declares the ledger's two datasets and describes the screens built on them. AddLedgerDatasets
 * registers AccountTable without a filter and EntriesTable limited by the period's
 * YearEntriesFilter, which is applied again at each login. The description functions return value
 * objects that the list and record forms consume; ProjectAccountRegister starts from
 * AccountRegister and changes only its list side. The choice lists are function-local statics,
 * built once and shared by reference.
 */
#include "registers/ledger/ledger_register.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "registers/ledger/accounts.h"

namespace bedrivo::ledger {

using namespace Qt::StringLiterals;
using shell::ChoiceItem;
using shell::RecordField;

void AddLedgerDatasets(db::DatabaseModule& dm) {
  // The empty last argument means no filter.
  dm.addTable(u"AccountTable"_s, u"accounts"_s, u"account"_s, {});
  db::Dataset& entries = dm.addTable(u"EntriesTable"_s, u"entries"_s, u"entryno"_s, App().period.YearEntriesFilter);
  // The filter is read again at login, so a period chosen after the table was added takes effect.
  dm.setLoginSteps(entries, [](db::Dataset& d) { d.setFilter(App().period.YearEntriesFilter); });
}

const QList<ChoiceItem>& AccountCodes() {
  // Each item pairs a caption with the value stored in vattype; value 2 has no item.
  static const QList<ChoiceItem> codes = {{u"Ingen behandling"_s, 0},
                                          {u"Fradrag inngående avgift"_s, 1},
                                          {u"Særbehandling inngående avgift"_s, 3},
                                          {u"Utgående avgift"_s, 4}};
  return codes;
}

const QList<ChoiceItem>& VatCodeChoices() {
  // The captions are the code numbers themselves; the same list serves both the account and the
  // posting record screens.
  static const QList<ChoiceItem> codes = {{u"0"_s, 0}, {u"1"_s, 1}, {u"2"_s, 2}, {u"3"_s, 3}, {u"4"_s, 4}};
  return codes;
}

shell::RegisterDescription AccountRegister() {
  shell::RegisterDescription d;
  d.dataset = u"AccountTable"_s;
  d.listWindowName = u"AccountListForm"_s;
  d.recordWindowName = u"AccountDataForm"_s;
  d.listCaption = u"Kontoplan og regnskap"_s;
  d.recordCaption = u"Kontodata"_s;
  d.recordTitle = u"Konto"_s;
  d.gridName = u"AccountGrid"_s;
  // Each column gives caption, field and width.
  d.columns = {{u"Kontonr."_s, u"account"_s, 70},   {u"Kontonavn"_s, u"accountname"_s, 220},
               {u"Sum"_s, u"sum"_s, 100},           {u"Budsjett"_s, u"budget"_s, 100},
               {u"Forrige år"_s, u"lastyearsum"_s, 100}, {u"MVA-kode"_s, u"vatcode"_s, 60}};
  d.searchColumns = {u"accountname"_s, u"object_text"_s};
  // The function itself builds the filter from the typed search text.
  d.searchCondition = AccountSearchFilter;
  d.searchPrompt = u"Filter på kontoer:"_s;
  d.goToField = u"account"_s;
  d.fields = {
      RecordField::Line(u"Kontonummer:"_s, u"account"_s),
      RecordField::Line(u"Kontonavn:"_s, u"accountname"_s),
      RecordField::Line(u"Sum:"_s, u"sum"_s),
      RecordField::Line(u"Budsjett:"_s, u"budget"_s),
      RecordField::Line(u"Forrige år:"_s, u"lastyearsum"_s),
      RecordField::Choice(u"MVA-kode:"_s, u"vatcode"_s, VatCodeChoices()),
      RecordField::Choice(u"Konto-kode:"_s, u"vattype"_s, AccountCodes()),
      RecordField::Check(u"Bankkonto"_s, u"bankaccount"_s),
      RecordField::Line(u"Kontonummer bank:"_s, u"bankaccountnumber"_s),
      RecordField::Line(u"Rente:"_s, u"mortage"_s),
      RecordField::Line(u"Kreditt:"_s, u"credit"_s),
      RecordField::Memo(u"Notat:"_s, u"object_text"_s),
  };
  return d;
}

shell::RegisterDescription ProjectAccountRegister() {
  // A copy of the account register: dataset, record window and fields stay, and only the list side
  // below changes.
  shell::RegisterDescription d = AccountRegister();
  d.listWindowName = u"ProjectAccountForm"_s;
  d.listCaption = u"Kontoer for prosjekt"_s;
  d.gridName = u"ProjectAccountGrid"_s;
  d.modal = true;
  d.editableGrid = true;
  d.filterBand = false;
  // Budget comes before Sum here, and the VAT code gets a narrow "MK" column.
  d.columns = {{u"Kontonr."_s, u"account"_s, 70},
               {u"Kontonavn"_s, u"accountname"_s, 220},
               {u"Budsjett"_s, u"budget"_s, 100},
               {u"Sum"_s, u"sum"_s, 100},
               {u"MK"_s, u"vatcode"_s, 40}};
  return d;
}

shell::RegisterDescription EntriesRegister() {
  shell::RegisterDescription d;
  d.dataset = u"EntriesTable"_s;
  d.listWindowName = u"EntriesListForm"_s;
  d.recordWindowName = u"EntriesDataForm"_s;
  d.listCaption = u"Posteringsliste"_s;
  d.recordCaption = u"Posteringsdata"_s;
  d.recordTitle = u"Postering"_s;
  d.gridName = u"EntriesGrid"_s;
  // The list opens on the last posting.
  d.goToLast = true;
  d.columns = {{u"Nr."_s, u"entryno"_s, 50},
               {u"Dato"_s, u"entrydate"_s, 80},
               {u"Fra konto"_s, u"from_account"_s, 70},
               {u"Til konto"_s, u"to_account"_s, 70},
               {u"Sum"_s, u"sum"_s, 90},
               {u"inkl. mva."_s, u"inclvat"_s, 90, u"sum"_s},
               {u"Firmanr."_s, u"companyid"_s, 60},
               {u"Firma"_s, u"companyname"_s, 160, u"companyid"_s},
               {u"Tekst"_s, u"entrytext"_s, 200},
               {u"MVA-kode"_s, u"vatcode"_s, 60},
               {u"MVA"_s, u"vatsum"_s, 80},
               {u"Fakturanr."_s, u"invoiceno"_s, 80},
               {u"Avdeling"_s, u"department"_s, 100}};
  d.searchColumns = {u"object_text"_s, u"department"_s, u"invoiceno"_s, u"entrytext"_s};
  // The typed search is combined with the year filter, and allCondition returns the year filter
  // alone, so "all" means the period rather than the whole table.
  d.searchCondition = [](const QString& text) { return EntrySearchFilter(text, App().period.YearEntriesFilter); };
  d.allCondition = [] { return App().period.YearEntriesFilter; };
  d.searchPrompt = u"Filter på posteringer:"_s;
  d.fields = {
      RecordField::Display(u"Nr.:"_s, u"entryno"_s),
      RecordField::Line(u"Dato:"_s, u"entrydate"_s),
      RecordField::Choice(u"Firma:"_s, u"companyid"_s, {}),
      RecordField::Choice(u"INN:"_s, u"to_account"_s, {}),
      RecordField::Choice(u"UT:"_s, u"from_account"_s, {}),
      RecordField::Line(u"Sum:"_s, u"sum"_s).withButton(u"CalculatorButton"_s, u"Kalkulator"_s, u"Kalkulatoren: tall dras til Sum:"_s),
      RecordField::Line(u"Tekst:"_s, u"entrytext"_s),
      RecordField::Choice(u"MVA-kode:"_s, u"vatcode"_s, VatCodeChoices()),
      RecordField::Display(u"MVA:"_s, u"vatsum"_s),
      RecordField::Display(u"Inkl. MVA:"_s, u"inclvat"_s),
      RecordField::Choice(u"Prosjekt:"_s, u"projectid"_s, {}),
      RecordField::Choice(u"Prosjektdel:"_s, u"subprojectid"_s, {}),
      RecordField::Line(u"Utstyr:"_s, u"assetid"_s),
      RecordField::Line(u"Utstyrdel:"_s, u"subassetid"_s),
      RecordField::Line(u"Dokument-ID:"_s, u"documentid"_s),
      RecordField::Line(u"Fakturanummer:"_s, u"invoiceno"_s),
      RecordField::Line(u"Avdeling:"_s, u"department"_s),
      RecordField::Memo(u"Notat:"_s, u"object_text"_s),
  };
  // The flags are set by field name after the list is built, so reordering the fields keeps them.
  for (RecordField& f : d.fields) {
    if (f.field == u"entrydate"_s) f.datePicker = true;
    // Clear buttons go only on the optional references.
    if (f.field == u"projectid"_s || f.field == u"subprojectid"_s || f.field == u"assetid"_s ||
        f.field == u"documentid"_s)
      f.clearButton = true;
  }
  return d;
}

}  // namespace bedrivo::ledger
