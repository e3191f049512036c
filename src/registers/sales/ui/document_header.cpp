/*
 * Builds the list of record fields and panels for the header of every sales document kind. The
 * field order is the layout order. The header fields fill two columns, and the extended-panel
 * fields are tagged with the panel index. The descriptor's flags add or drop single fields, which
 * shifts the column parity that the VAT pair later corrects for. Lookups are created empty, and
 * text lists are read through functions each time they are asked for, so the setup can change them
 * while the program runs.
 */
#include "registers/sales/ui/document_header.h"

#include "registers/sales/ui/document_kind.h"
#include "shell/company_setup.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace bedrivo::sales::ui {

namespace {

// This index must match the position of "ExtendedPanel" in the list that DocumentHeaderPanels
// returns.
constexpr int kExtended = 1;  // the panels: 0 the header, 1 the extended panel

// Both members of each item are the text itself, so the stored value is what the user sees. With
// withEmpty, one blank item comes first and lets the field be left empty: {"NOK","EUR"} gives two
// items without it and three with it.
QList<shell::ChoiceItem> TextItems(const QStringList& texts, bool withEmpty) {
  QList<shell::ChoiceItem> items;
  if (withEmpty) items << shell::ChoiceItem{QString(), QString()};
  for (const QString& t : texts) items << shell::ChoiceItem{t, t};
  return items;
}

// A text list of the company setup, read from its file when asked (the setup may have
// written it since), under the program's own name as the setup dialog uses it.
std::function<QStringList()> CompanyTexts(int list) {
  // The list index is captured by value and the setup file is read on every call, not once when
  // the fields are built. If the setup has no list at that index, value() yields an empty list.
  return [list] {
    // completeBaseName drops the directory and only the last suffix, so "C:/x/sales.exe" gives
    // "sales".
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return shell::ReadCompanySetup(program).texts.value(list);
  };
}

// The choice starts with no items; the document screen fills it later. clear adds the "X" button
// beside the field.
shell::RecordField Lookup(const QString& caption, const QString& field, bool clear = false) {
  shell::RecordField f = shell::RecordField::Choice(caption, field, {});
  f.clearButton = clear;
  return f;
}

shell::RecordField DateLine(const QString& caption, const QString& field) {
  shell::RecordField f = shell::RecordField::Line(caption, field);
  f.datePicker = true;
  return f;
}

}  // namespace

// The order of this list gives the panel indices: the header is 0 and the extended panel is 1.
QList<shell::FieldPanel> DocumentHeaderPanels() {
  return {shell::FieldPanel{QStringLiteral("HeaderPanel"), 2, 3, false},
          shell::FieldPanel{QStringLiteral("ExtendedPanel"), 2, 2, true}};
}

QList<shell::RecordField> DocumentHeaderFields(const DocumentDescriptor& kind) {
  using shell::RecordField;
  QList<RecordField> h;
  // These ten fields are common to every kind. Only the captions and the total's field come from
  // the descriptor.
  h << RecordField::Display(kind.numberCaption, QStringLiteral("ordernumber"))
    << RecordField::Line(QStringLiteral("Dato:"), QStringLiteral("orderdate"))
    << Lookup(QStringLiteral("Firma:"), QStringLiteral("companyid"))
           .withButton(QStringLiteral("CompanyRecordButton"), QStringLiteral("..."), QStringLiteral("Vis firma"))
    << RecordField::Display(kind.totalCaption, kind.totalField)
    << RecordField::Choice(QStringLiteral("Status:"), QStringLiteral("status"), TextItems(kind.statuses, false))
    << RecordField::TextChoice(QStringLiteral("Tekst:"), QStringLiteral("subject"), CompanyTexts(0))
    << Lookup(QStringLiteral("Vår kontakt:"), QStringLiteral("userid"))
    << Lookup(QStringLiteral("Deres kontakt:"), QStringLiteral("external_contact"), true)
           .withButton(QStringLiteral("ContactRecordButton"), QStringLiteral("..."), QStringLiteral("Vis kontakt"))
    << DateLine(QStringLiteral("Leveringsdato:"), QStringLiteral("deliverydate"));
  // Of the four kinds, only orders set startDate.
  if (kind.startDate) h << DateLine(QStringLiteral("Startdato:"), QStringLiteral("startdate"));
  // The empty first item lets a document have no delivery condition. Currency, below, gets no
  // empty item, so some currency is always chosen.
  RecordField terms = RecordField::Choice(QStringLiteral("Leveringsbetingelse:"), QStringLiteral("deliverycondition"),
                                          TextItems(DeliveryConditions(), true))
                          .withButton(QStringLiteral("IncotermsButton"), QStringLiteral("?"),
                                      QStringLiteral("Leveringsbetingelser (Incoterms)"));
  // The caption opens the Incoterms help as the "?" does.
  terms.captionClicks = true;
  // The screen finds the caption label by this name to connect its clicks.
  terms.captionName = QStringLiteral("DeliveryConditionLabel");
  h << terms << RecordField::Choice(QStringLiteral("Valuta"), QStringLiteral("currency"), TextItems(Currencies(), false))
    << RecordField::Choice(QStringLiteral("Betalingsbetingelse:"), QStringLiteral("payment"),
                           TextItems(kind.paymentTerms, true));
  // Only invoices set dueDate, and only purchase orders set orderLink, so each of these adds at
  // most one field.
  if (kind.dueDate) h << RecordField::Line(QStringLiteral("Forfallsdato:"), QStringLiteral("paymentdate"));
  if (kind.orderLink) h << Lookup(QStringLiteral("OrdreNr:"), QStringLiteral("orderid"), true);
  RecordField vat = RecordField::Line(QStringLiteral("Kode:"), QStringLiteral("vatcode"))
                        .withButton(QStringLiteral("VatToLinesButton"),
                                    QStringLiteral("Oppdater til samme momskode for alle varelinjer"));
  vat.tip = QStringLiteral("Momskode: 0=Vanlig moms 1=matmoms 4=uten moms");
  // "Kode:" with its long button goes in the left column, so that it never squeezes the
  // left column's company box: before "MVA:" when that would start a row.
  const RecordField vatAmount = RecordField::Display(QStringLiteral("MVA:"), QStringLiteral("orderVAT"));
  // An even count means the next field starts a row. Orders have 10 + start date + terms, currency
  // and payment = 14, so "Kode:" goes first. Offers reach 13, so "MVA:" fills the right column and
  // "Kode:" starts the next row. Invoices and purchase orders also reach 14.
  if (h.size() % 2 == 0) {
    h << vat << vatAmount;
  } else {
    h << vatAmount << vat;
  }
  // Whole-row fields come only after the VAT pair, so they never disturb the parity count above.
  // maxHeight caps the memo at 70.
  RecordField address = RecordField::Memo(QStringLiteral("Leveringsadresse:"), QStringLiteral("deliveryaddress"))
                            .withButton(QStringLiteral("AddressButton"), QStringLiteral("Hent adresse fra firmaregisteret"));
  address.buttonFollowsEditing = true;
  address.wholeRow = true;
  address.maxHeight = 70;
  // An unbound label taking a whole row; the screen finds it by this name to mark that the
  // document has a note.
  RecordField note = RecordField::Label(QStringLiteral("NoteMarker"));
  note.wholeRow = true;
  h << address << note;

  // DepartmentChoices is passed as a function, not called, so the department list is read from the
  // settings each time it is asked for.
  h << Lookup(QStringLiteral("Prosjekt:"), QStringLiteral("projectid"), true).inPanel(kExtended)
    << Lookup(QStringLiteral("System:"), QStringLiteral("systemid"), true).inPanel(kExtended)
    << RecordField::Check(QStringLiteral("Fast pris"), QStringLiteral("pricelock")).inPanel(kExtended)
    << RecordField::Line(QStringLiteral("Fastpris tekst:"), QStringLiteral("pricelocktext")).inPanel(kExtended)
    << RecordField::Line(QStringLiteral("Fast pris:"), QStringLiteral("lockedprice")).inPanel(kExtended)
    << RecordField::Line(QStringLiteral("Vekt kg:"), QStringLiteral("weight")).inPanel(kExtended)
    << RecordField::Line(QStringLiteral("Volum m^3:"), QStringLiteral("volume")).inPanel(kExtended)
    << Lookup(QStringLiteral("Utstyr:"), QStringLiteral("assetid"), true).inPanel(kExtended)
    << RecordField::TextChoice(QStringLiteral("Avdeling:"), QStringLiteral("department"), DepartmentChoices)
           .inPanel(kExtended)
    << Lookup(QStringLiteral("Jobb:"), QStringLiteral("jobid"), true).inPanel(kExtended)
    << RecordField::Display(QStringLiteral("Fortjeneste:"), QStringLiteral("profit")).inPanel(kExtended);
  // The profit percentage label is placed beside the profit display rather than on a row of its
  // own.
  RecordField percent = RecordField::Label(QStringLiteral("ProfitPercent")).inPanel(kExtended);
  percent.beside = true;
  h << percent
    << RecordField::TextChoice(QStringLiteral("Transportmåte:"), QStringLiteral("transport"), CompanyTexts(4))
           .inPanel(kExtended);
  // Only the order descriptor sets persons.
  if (kind.persons) {
    RecordField persons = RecordField::Line(QStringLiteral("Personer:"), QStringLiteral("persons"))
                              .withButton(QStringLiteral("PersonsButton"), QStringLiteral("..."))
                              .inPanel(kExtended);
    persons.buttonFollowsEditing = true;
    h << persons;
  }
  return h;
}

}  // namespace bedrivo::sales::ui
