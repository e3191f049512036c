/*
 * Builds the print dialogs for orders, offers, purchase orders and order deliveries, and turns
 * each dialog's choices into one document printout. Each constructor lays out a heading combo and
 * its ticks, restores some ticks from the print settings, and calls finishPrintDialog to add
 * "Skriv ut" and "Avbryt"; the dialog closes only when its print() returns true. print() writes
 * the ticks back to the settings, fills a DocPrintOptions and hands it to PrintCurrentOrder.
 * PrintCurrentOrder picks the table from the printout kind, prepares the printout for that table's
 * current record and prints it. Ticks are found by their exact caption through check(), so the
 * captions in print() must match those in the constructor.
 */
#include "registers/sales/ui/order_print_forms.h"

#include "db/database_module.h"
#include "foundation/log.h"
#include "print/database_document_source.h"
#include "print/document_printout.h"
#include "print/engine.h"
#include "print/print_settings.h"
#include "print/ui/print_now.h"
#include "foundation/ask.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/offers.h"
#include "registers/sales/orders.h"
#include "registers/sales/status_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>

namespace bedrivo::sales::ui {

namespace {

// Prepares the printout of the current order with the options and prints it.
bool PrintCurrentOrder(db::DatabaseModule& dm, print::Printout printout, const print::DocPrintOptions& options,
                       QWidget* parent) {
  // Offers and purchase orders come from their own tables; every other kind, including packing
  // slip and picking list, uses the order table's current record.
  db::Dataset& orders = printout == print::Printout::Offer           ? dm.OfferTable()
                        : printout == print::Printout::PurchaseOrder ? dm.POTable()
                                                                     : dm.OrderTable();
  // Without a current record nothing is printed, and the false result keeps the dialog open.
  if (!orders.hasCurrent()) return false;
  print::DatabaseDocumentSource source(dm.connection());
  // The options are assigned before PrepareDocumentPrintout is called, so they are in place when
  // the printout is prepared.
  print::PrintOptions() = options;
  QString error;
  // The record id is narrowed to int for the engine; a preparation error is shown under "FEIL" and
  // nothing is printed.
  if (!print::PrepareDocumentPrintout(source, printout, static_cast<int>(orders.currentId()), &error)) {
    print::ShowPrintMessage(QStringLiteral("FEIL"), error);
    return false;
  }
  return print::PrintNow(parent);
}

// The form above "Skriv ut" and "Avbryt"; the dialog closes once print succeeds.
void finishPrintDialog(QDialog* dialog, QFormLayout* form, const std::function<bool()>& print) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* go = buttons->addButton(QStringLiteral("Skriv ut"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
  // The lambda captures its own copy of print, because the caller's std::function reference does
  // not outlive this call.
  QObject::connect(go, &QPushButton::clicked, dialog, [dialog, print] {
    if (print()) dialog->accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

}  // namespace

OrderPrintForm::OrderPrintForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("OrderPrintForm"));
  setWindowTitle(QStringLiteral("Ordreutskrift"));
  print::PrintSettings& s = print::Settings();
  heading_ = new QComboBox(this);
  heading_->addItems({QStringLiteral("ORDRE"), QStringLiteral("ORDREBEKREFTELSE"), QStringLiteral("ORDREBESKRIVELSE")});
  // "ORDREBEKREFTELSE" is the default heading; a credit order adds "KREDITORDRE" and selects it
  // instead.
  heading_->setCurrentIndex(1);
  if (dm_.OrderTable().value(QStringLiteral("status")).toString() == QLatin1String(kOrderCredit)) {
    heading_->addItem(QStringLiteral("KREDITORDRE"));
    heading_->setCurrentText(QStringLiteral("KREDITORDRE"));
  }
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Ordreoverskrift:"), heading_);
  // These captions are the keys that check() and print() use to find the ticks, so renaming one
  // here means renaming it there too.
  for (const char* text : {"Vis priser", "Kostpriser", "Ikke skriv ut varer uten pris", "Skriv alltid overskrift i avsnitt",
                           "Skriv sum på avsnitt", "Bruk valgt sortering", "Bruk språkoversetting", "Skriv detaljer",
                           "Bruk stor listefont"}) {
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    checks_ << c;
    form->addRow(c);
  }
  // Only three ticks are restored, and "Vis priser" is ticked when no setting is stored; the other
  // ticks start unticked each time the dialog opens.
  check(QStringLiteral("Vis priser"))->setChecked(s.ReadBool(QStringLiteral("ShowPriceInOrder"), true));
  check(QStringLiteral("Ikke skriv ut varer uten pris"))->setChecked(s.ReadBool(QStringLiteral("OrderNoPriceNoPrint")));
  check(QStringLiteral("Bruk språkoversetting"))->setChecked(s.ReadBool(QStringLiteral("UseTranselate")));
  finishPrintDialog(this, form, [this] { return print(); });
}

QCheckBox* OrderPrintForm::check(const QString& text) const {
  for (QCheckBox* c : checks_)
    if (c->text() == text) return c;
  return nullptr;
}

bool OrderPrintForm::print() {
  print::PrintSettings& s = print::Settings();
  // on() finds a tick by its caption, so every text passed to it must be one of the constructor's
  // captions.
  const auto on = [this](const char* text) { return check(QString::fromUtf8(text))->isChecked(); };
  // The large list font is size 9 and the normal one is 8; the delivery dialog uses 10 for large
  // instead.
  s.WriteInteger(QStringLiteral("Salgutskrift_Or_FontSize"), on("Bruk stor listefont") ? 9 : 8);
  s.WriteBool(QStringLiteral("ShowPriceInOrder"), on("Vis priser"));
  s.WriteBool(QStringLiteral("OrderNoPriceNoPrint"), on("Ikke skriv ut varer uten pris"));
  print::DocPrintOptions o;
  o.CostPrices = on("Kostpriser");
  o.Title = heading_->currentText();
  // Example: heading "ORDRE" with "Kostpriser" ticked prints as "ORDRE KOSTPRIS".
  if (o.CostPrices) o.Title += QStringLiteral(" KOSTPRIS");
  // A fixed price hides the line prices, unless cost prices are what is printed.
  const bool locked = dm_.OrderTable().value(QStringLiteral("pricelock")).toInt() == 1;
  // Example: "Vis priser" ticked on an order with pricelock 1 prints no prices, but with
  // "Kostpriser" also ticked the prices show.
  o.ShowPrices = on("Vis priser") && (!locked || o.CostPrices);
  o.SkipNoPrice = on("Ikke skriv ut varer uten pris");
  o.AlwaysSectionHeading = on("Skriv alltid overskrift i avsnitt");
  o.SectionSums = on("Skriv sum på avsnitt");
  o.OwnSort = on("Bruk valgt sortering");
  o.ShowDetails = on("Skriv detaljer");
  // The language tick holds for this printout only.
  const bool translate = s.ReadBool(QStringLiteral("UseTranselate"));
  s.WriteBool(QStringLiteral("UseTranselate"), on("Bruk språkoversetting"));
  const bool ok = PrintCurrentOrder(dm_, print::Printout::Order, o, this);
  // The saved value is written back even when printing failed, so the stored setting never keeps
  // this dialog's tick.
  s.WriteBool(QStringLiteral("UseTranselate"), translate);
  return ok;
}

OfferPrintForm::OfferPrintForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("OfferPrintForm"));
  setWindowTitle(QStringLiteral("Utskrift av tilbud"));
  // The totals as the lines are now.
  if (dm_.OfferTable().hasCurrent()) {
    dm_.OfferTable().refresh();
    // This is skipped when there is no current offer, so an empty table opens the dialog without
    // recalculating any sums.
    SumDocumentLines(dm_, DocumentKind::Offer);
  }
  print::PrintSettings& s = print::Settings();
  heading_ = new QComboBox(this);
  // No index is set, so the combo opens on its first entry, "TILBUD".
  heading_->addItems({QStringLiteral("TILBUD"), QStringLiteral("Foreløbig tilbud"), QStringLiteral("Kostnadsoverslag")});
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Tilbudoverskrift:"), heading_);
  for (const char* text : {"Vis enhetpriser", "Kostpriser", "Ikke skriv ut varer uten pris",
                           "Bruk uker eller dager som leveringstid", "Skriv alltid overskrift i avsnitt",
                           "Skriv sum på avsnitt", "Bruk valgt sortering", "Bruk språkoversetting",
                           "Ta med standardtekst på tilbud", "Skriv ut varelinje 2", "Bruk stor listefont"}) {
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    checks_ << c;
    form->addRow(c);
  }
  check(QStringLiteral("Vis enhetpriser"))->setChecked(s.ReadBool(QStringLiteral("ShowPriceInOrder"), true));
  check(QStringLiteral("Ikke skriv ut varer uten pris"))->setChecked(s.ReadBool(QStringLiteral("OrderNoPriceNoPrint")));
  check(QStringLiteral("Bruk uker eller dager som leveringstid"))
      ->setChecked(s.ReadBool(QStringLiteral("UseDayWeekConvert")));
  check(QStringLiteral("Bruk språkoversetting"))->setChecked(s.ReadBool(QStringLiteral("UseTranselate")));
  check(QStringLiteral("Ta med standardtekst på tilbud"))->setChecked(s.ReadBool(QStringLiteral("OfferPrintStdText")));
  // The text as read is kept in readText_, so done() can pass both the old and the edited text to
  // the writer.
  readText_ = ReadOfferStandardText();
  text_ = new QPlainTextEdit(readText_, this);
  form->addRow(QStringLiteral("Standardtekst:"), text_);
  finishPrintDialog(this, form, [this] { return print(); });
}

QCheckBox* OfferPrintForm::check(const QString& text) const {
  for (QCheckBox* c : checks_)
    if (c->text() == text) return c;
  return nullptr;
}

void OfferPrintForm::done(int result) {
  const QString now = text_->toPlainText();
  // accept and reject both end in done(), so edits to the standard text are written whether the
  // user prints or cancels; a write failure is shown, not returned.
  ShowFailure(WriteOfferStandardText(readText_, now));
  // The old text is updated here, so a later done() passes the text just written as the old one.
  readText_ = now;
  QDialog::done(result);
}

bool OfferPrintForm::print() {
  print::PrintSettings& s = print::Settings();
  const auto on = [this](const char* text) { return check(QString::fromUtf8(text))->isChecked(); };
  s.WriteInteger(QStringLiteral("Salgutskrift_Or_FontSize"), on("Bruk stor listefont") ? 9 : 8);
  s.WriteBool(QStringLiteral("ShowPriceInOrder"), on("Vis enhetpriser"));
  s.WriteBool(QStringLiteral("OrderNoPriceNoPrint"), on("Ikke skriv ut varer uten pris"));
  s.WriteBool(QStringLiteral("UseDayWeekConvert"), on("Bruk uker eller dager som leveringstid"));
  s.WriteBool(QStringLiteral("OfferPrintStdText"), on("Ta med standardtekst på tilbud"));
  print::DocPrintOptions o;
  o.CostPrices = on("Kostpriser");
  o.Title = heading_->currentText();
  if (o.CostPrices) o.Title += QStringLiteral(" KOSTPRIS");
  // A fixed price hides the unit prices, unless cost prices are what is printed.
  const bool locked = dm_.OfferTable().value(QStringLiteral("pricelock")).toInt() == 1;
  o.ShowPrices = on("Vis enhetpriser") && (!locked || o.CostPrices);
  o.SkipNoPrice = on("Ikke skriv ut varer uten pris");
  o.DayWeekConvert = on("Bruk uker eller dager som leveringstid");
  o.AlwaysSectionHeading = on("Skriv alltid overskrift i avsnitt");
  o.SectionSums = on("Skriv sum på avsnitt");
  o.OwnSort = on("Bruk valgt sortering");
  // The "Skriv ut varelinje 2" tick drives ShowDetails, the same option that the order dialog's
  // "Skriv detaljer" sets.
  o.ShowDetails = on("Skriv ut varelinje 2");
  o.AddStandardText = on("Ta med standardtekst på tilbud");
  // Each line of the edit box becomes one standard text line, even when "Ta med standardtekst på
  // tilbud" is unticked.
  o.StandardText = text_->toPlainText().split(QLatin1Char('\n'));
  // The language tick holds for this printout only.
  const bool translate = s.ReadBool(QStringLiteral("UseTranselate"));
  s.WriteBool(QStringLiteral("UseTranselate"), on("Bruk språkoversetting"));
  const bool ok = PrintCurrentOrder(dm_, print::Printout::Offer, o, this);
  s.WriteBool(QStringLiteral("UseTranselate"), translate);
  return ok;
}

PurchaseOrderPrintForm::PurchaseOrderPrintForm(db::DatabaseModule& dm, QWidget* parent)
    : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("PurchaseOrderPrintForm"));
  setWindowTitle(QStringLiteral("Utskrift innkjøp"));
  db::Dataset& po = dm_.POTable();
  if (po.hasCurrent()) {
    po.refresh();
    SumDocumentLines(dm_, DocumentKind::PurchaseOrder);
  }
  print::PrintSettings& s = print::Settings();
  heading_ = new QComboBox(this);
  heading_->addItems({QStringLiteral("BESTILLING"), QStringLiteral("PRISFORESPØRSEL"), QStringLiteral("INNKJØPSORDRE")});
  // A price request is asked for as one.
  if (po.hasCurrent() && po.value(QStringLiteral("status")).toString() == QString::fromUtf8(kPoPriceRequest))
    heading_->setCurrentIndex(1);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Innkjøpsoverskrift:"), heading_);
  for (const char* text : {"Vis priser i utskrift", "Fjern prefiks i varenummer"}) {
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    checks_ << c;
    form->addRow(c);
  }
  // Prices are shown when no setting is stored yet.
  check(QStringLiteral("Vis priser i utskrift"))->setChecked(s.ReadBool(QStringLiteral("ShowPriceInPO"), true));
  check(QStringLiteral("Fjern prefiks i varenummer"))->setChecked(s.ReadBool(QStringLiteral("RMprefixPO")));
  // The address is restored as text, and print() saves it back trimmed.
  confirmMail_ = new QLineEdit(s.ReadString(QStringLiteral("OrderConfirmMail")), this);
  form->addRow(QStringLiteral("Epost for ordrebekreftelse:"), confirmMail_);
  // These two ticks come after the address field, so checks_ holds four boxes in layout order with
  // the line edit between them.
  for (const char* text : {"Ta med på bestilling", "Bruk stor listefont"}) {
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    checks_ << c;
    form->addRow(c);
  }
  check(QStringLiteral("Ta med på bestilling"))->setChecked(s.ReadBool(QStringLiteral("UseOrderConfirmMail")));
  finishPrintDialog(this, form, [this] { return print(); });
}

QCheckBox* PurchaseOrderPrintForm::check(const QString& text) const {
  for (QCheckBox* c : checks_)
    if (c->text() == text) return c;
  return nullptr;
}

bool PurchaseOrderPrintForm::print() {
  print::PrintSettings& s = print::Settings();
  const auto on = [this](const char* text) { return check(QString::fromUtf8(text))->isChecked(); };
  const QString mail = confirmMail_->text().trimmed();
  // Example: "Ta med på bestilling" ticked with an address of only spaces trims to empty and is
  // refused before any setting is written.
  if (on("Ta med på bestilling") && mail.isEmpty()) {
    ShowMessage(windowTitle(), QStringLiteral("Skriv inn epost for ordrebekreftelse, eller fjern «Ta med på bestilling»."));
    confirmMail_->setFocus();
    return false;
  }
  s.WriteInteger(QStringLiteral("Salgutskrift_Or_FontSize"), on("Bruk stor listefont") ? 9 : 8);
  s.WriteBool(QStringLiteral("ShowPriceInPO"), on("Vis priser i utskrift"));
  s.WriteBool(QStringLiteral("RMprefixPO"), on("Fjern prefiks i varenummer"));
  s.WriteString(QStringLiteral("OrderConfirmMail"), mail);
  s.WriteBool(QStringLiteral("UseOrderConfirmMail"), on("Ta med på bestilling"));
  print::DocPrintOptions o;
  o.Title = heading_->currentText();
  const bool locked = dm_.POTable().value(QStringLiteral("pricelock")).toInt() == 1;
  // Unlike the order and offer dialogs there is no cost-price exception, so a price-locked
  // purchase order is printed without prices here.
  o.ShowPrices = on("Vis priser i utskrift") && !locked;
  o.SkipNoPrice = false;
  o.StripCodePrefix = on("Fjern prefiks i varenummer");
  return PrintCurrentOrder(dm_, print::Printout::PurchaseOrder, o, this);
}

OrderDeliveryPrintForm::OrderDeliveryPrintForm(db::DatabaseModule& dm, Kind preselect, QWidget* parent)
    : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("OrderDeliveryPrintForm"));
  setWindowTitle(QStringLiteral("Ordrelevering"));
  kind_ = new QComboBox(this);
  kind_->addItems({QStringLiteral("PAKKSEDDEL"), QStringLiteral("PLUKKLISTE")});
  // The preselect only sets the combo entry; the user can still switch between packing slip and
  // picking list.
  kind_->setCurrentIndex(preselect == Kind::PackingSlip ? 0 : 1);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Skriv ut:"), kind_);
  auto* scope = new QGroupBox(this);
  auto* sl = new QVBoxLayout(scope);
  for (const char* text : {"Alle varelinjer", "Varelinjer i avsnitt", "Valgt varelinje"}) {
    auto* r = new QRadioButton(QString::fromUtf8(text), scope);
    sl->addWidget(r);
    scope_ << r;
  }
  const int type = print::Settings().ReadInteger(QStringLiteral("OrderDeliveryPrintType"));
  // The three scope buttons share one group box, so only one can be checked; a stored type outside
  // 0..2 falls back to "Alle varelinjer".
  scope_.value(type >= 0 && type < 3 ? type : 0)->setChecked(true);
  form->addRow(scope);
  skipNoPrice_ = new QCheckBox(QStringLiteral("Ikke skriv ut varer uten pris"), this);
  large_ = new QCheckBox(QStringLiteral("Bruk stor listefont"), this);
  form->addRow(skipNoPrice_);
  form->addRow(large_);
  finishPrintDialog(this, form, [this] { return print(); });
}

bool OrderDeliveryPrintForm::print() {
  int type = 0;
  for (int i = 0; i < scope_.size(); ++i)
    if (scope_[i]->isChecked()) type = i;
  print::PrintSettings& s = print::Settings();
  s.WriteInteger(QStringLiteral("OrderDeliveryPrintType"), type);
  // The large font is 10 here, where the other dialogs use 9, yet all of them write the same
  // setting.
  s.WriteInteger(QStringLiteral("Salgutskrift_Or_FontSize"), large_->isChecked() ? 10 : 8);
  print::DocPrintOptions o;
  o.Title = kind_->currentText();
  o.SkipNoPrice = skipNoPrice_->isChecked();
  // Scope index 0, 1 or 2 is passed as it is: all lines, the lines in the section, or the selected
  // line.
  o.DeliveryPrintType = type;
  db::Dataset& items = dm_.ItemsQuery();
  // The selected line's id is sent only when the items query is open and has a current row;
  // otherwise 0 is sent.
  o.CurrentLineId = items.isOpen() && items.hasCurrent() ? static_cast<int>(items.currentId()) : 0;
  // Entry 0, "PAKKSEDDEL", prints the packing slip and entry 1 the picking list; the title is the
  // entry's own text.
  const print::Printout p = kind_->currentIndex() == 0 ? print::Printout::PackingSlip : print::Printout::PickingList;
  return PrintCurrentOrder(dm_, p, o, this);
}

}  // namespace bedrivo::sales::ui
