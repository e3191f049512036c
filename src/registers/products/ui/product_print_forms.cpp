/*
 * Two dialogs print products from the product table: a list print with a choice of five list modes
 * plus options, and a label print with field boxes, layout numbers, a printer and a count. Both
 * build their widgets from the constant tables below, which pair each caption with a Settings key
 * and default. Both later find their checkboxes again by caption through findCheck. Each reads its
 * rows through readProducts, which reports its own failure. The list dialog drops the rows before
 * the current product unless it prints from the start, and the label dialog keeps only the current
 * product unless "Skriv ut utvalget" is ticked. The label dialog writes its settings back on every
 * print and on close.
 */
#include "registers/products/ui/product_print_forms.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "print/print_settings.h"
#include "print/ui/list_print.h"
#include "print/ui/print_now.h"
#include "print/ui/printer_dialog.h"
#include "print/ui/printer_surface.h"
#include "registers/products/product_printouts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace bedrivo::products::ui {

using namespace Qt::StringLiterals;
using print::Settings;

namespace {

// The rows of the product table in use, as the list shows them; false (told) on failure.
bool readProducts(db::Dataset& table, QList<ProductPrintRow>* rows, QWidget* parent) {
  // The wait cursor covers only the read and is restored before the error box, so the message is
  // not shown under a busy cursor.
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = ReadProductPrintRows(print::SourceOf(table), table.tableName(), rows, &error);
  QApplication::restoreOverrideCursor();
  if (!ok) QMessageBox::critical(parent, u"FEIL"_s, u"Kan ikke lese vareregisteret: "_s + error);
  return ok;
}

// Lookup is by exact visible caption, and the first match wins. Callers use the result without a
// null check, so every caption passed in must be one of the created boxes.
QCheckBox* findCheck(const QList<QCheckBox*>& checks, const QString& text) {
  for (QCheckBox* c : checks)
    if (c->text() == text) return c;
  return nullptr;
}

// One checkbox setting: its caption, the Settings key it is kept under, and the value used when
// the key is absent.
struct CheckSetting {
  const char* text;
  const char* key;
  bool def;
};
// The list dialog's options. The constructor reads each key to set the box, and print() later
// finds the same boxes by these captions.
constexpr CheckSetting kListChecks[] = {
    {"Ta med strekkode", "ProductPrintBarCode", false},
    {"Ta med EAN-nummer", "ProductPrintBarCodeEAN", false},
    {"Dobbel linjeavstand", "ProductPrintDoubleFeed", false},
    {"Skriv ut i fra start", "ProductPrintFromStart", true},
    {"Streklinje mellom varer", "ProductPrintSeperatorLine", false},
};
// Label fields. store() walks this table and finds each box by its caption, so a caption here must
// stay identical to the one built in the constructor.
constexpr CheckSetting kLabelChecks[] = {
    {"Strekkode", "ProductLabelPrintBarcode", true},          {"EAN-nummer", "ProductLabelPrintBarcodeEAN", true},
    {"Varenummer", "ProductLabelPrintProductCode", true},     {"Varetekst", "ProductLabelPrintProductText", true},
    {"Ekstratekst", "ProductLabelPrintExtraText", false},     {"Varegruppe", "ProductLabelPrintProductGroup", true},
    {"Pris", "ProductLabelPrintPrice", false},
};
struct NumberSetting {
  const char* text;
  const char* key;
  int def;
};
// Label layout values, edited as free text. store() writes them back by position in numbers_, so
// this table's order must match the order the edits were created.
constexpr NumberSetting kLabelNumbers[] = {
    {"Etikett Venstremarg:", "ProductLabelMarginLeft", 4}, {"Etikett Toppmarg:", "ProductLabelMarginTop", 2},
    {"Tekst Venstremarg:", "ProductLabelPosLeft", 4},      {"Tekst Toppmarg:", "ProductLabelPosTop", 2},
    {"Tekst Høyremarg:", "ProductLabelPosRight", 2},       {"Strekkodehøyde:", "ProductLabelBarcodeHeight", 10},
    {"Strekkodebredde:", "ProductLabelBarcodeWidth", 0},   {"Fontstørrelse::", "LabelPrintFont", 10},
};

}  // namespace

// ---------------------------------------------------------------- list print dialog

ProductPrintForm::ProductPrintForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(u"ProductPrintForm"_s);
  setWindowTitle(u"Utskrift vareliste"_s);
  auto* box = new QGroupBox(u"Utskrift av:"_s, this);
  auto* boxLayout = new QVBoxLayout(box);
  // Mode m (1 to 5) is the ProductListMode with that value. Its radio button sits at index m - 1
  // in modes_, which mode() and print() rely on.
  for (int m = 1; m <= 5; ++m) {
    auto* r = new QRadioButton(ProductListModeText(static_cast<ProductListMode>(m)), box);
    modes_ << r;
    boxLayout->addWidget(r);
  }
  const int mode = Settings().ReadInteger(u"ProductPrintMode"_s, 1);
  // A stored mode outside 1 to 5, for example 0 or 7, falls back to the first button, mode 1.
  modes_.value(mode >= 1 && mode <= 5 ? mode - 1 : 0)->setChecked(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  for (const CheckSetting& c : kListChecks) {
    auto* check = new QCheckBox(QString::fromUtf8(c.text), this);
    check->setChecked(Settings().ReadBool(QString::fromLatin1(c.key), c.def));
    checks_ << check;
    layout->addWidget(check);
  }
  // The EAN text goes with the barcode only.
  QCheckBox* barcode = check(u"Ta med strekkode"_s);
  QCheckBox* ean = check(u"Ta med EAN-nummer"_s);
  // Sets the starting state once; the connection below keeps the EAN box enabled only while the
  // barcode box is ticked.
  ean->setEnabled(barcode->isChecked());
  connect(barcode, &QCheckBox::toggled, ean, &QWidget::setEnabled);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* go = buttons->addButton(u"&Utskrift"_s, QDialogButtonBox::AcceptRole);
  buttons->addButton(u"Avbryt"_s, QDialogButtonBox::RejectRole);
  // The dialog accepts only when printing succeeds. After a failed read or print it stays open
  // with its choices kept.
  connect(go, &QPushButton::clicked, this, [this] {
    if (print()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QCheckBox* ProductPrintForm::check(const QString& text) const { return findCheck(checks_, text); }

bool ProductPrintForm::print() {
  ProductListOptions o;
  // Index i maps back to mode i + 1. The buttons share one group box, so Qt's auto-exclusive
  // radios leave at most one checked.
  for (int i = 0; i < modes_.size(); ++i)
    if (modes_[i]->isChecked()) o.mode = static_cast<ProductListMode>(i + 1);
  o.barcode = check(u"Ta med strekkode"_s)->isChecked();
  // The EAN choice counts only together with the barcode. For example, EAN ticked with barcode
  // unticked gives false, matching the disabled box.
  o.barcodeEan = o.barcode && check(u"Ta med EAN-nummer"_s)->isChecked();
  o.doubleFeed = check(u"Dobbel linjeavstand"_s)->isChecked();
  o.separator = check(u"Streklinje mellom varer"_s)->isChecked();
  const bool fromStart = check(u"Skriv ut i fra start"_s)->isChecked();
  // Options are written before the read, so they are kept even when the read fails.
  WriteProductListOptions(o, fromStart);
  db::Dataset& table = dm_.ProductTable();
  QList<ProductPrintRow> rows;
  if (!readProducts(table, &rows, this)) return false;
  // Otherwise from the current product on.
  if (!fromStart && table.hasCurrent()) {
    const qint64 id = table.currentId();
    const auto at = std::find_if(rows.begin(), rows.end(), [id](const ProductPrintRow& r) { return r.id == id; });
    if (at != rows.end()) rows.erase(rows.begin(), at);
  }
  // The rows are moved into the prepared printout; they are not used here afterwards.
  PrepareProductListPrintout(o, std::move(rows));
  return print::PrintListNow(this);
}

// ---------------------------------------------------------------- label dialog

ProductLabelPrintForm::ProductLabelPrintForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(u"ProductLabelPrintForm"_s);
  setWindowTitle(u"Etikett"_s);
  auto* layout = new QVBoxLayout(this);
  auto* what = new QHBoxLayout;
  for (const CheckSetting& c : kLabelChecks) {
    auto* check = new QCheckBox(QString::fromUtf8(c.text), this);
    check->setChecked(Settings().ReadBool(QString::fromLatin1(c.key), c.def));
    checks_ << check;
    what->addWidget(check);
  }
  layout->addLayout(what);

  settingsPanel_ = new QGroupBox(u"Innstillinger for etikettutskrift"_s, this);
  auto* form = new QFormLayout(settingsPanel_);
  for (const NumberSetting& n : kLabelNumbers) {
    // Each edit starts with the stored text, or the default number as text, for example "10" for
    // the barcode height.
    auto* edit = new QLineEdit(Settings().ReadString(QString::fromLatin1(n.key), QString::number(n.def)), settingsPanel_);
    numbers_ << edit;
    form->addRow(QString::fromUtf8(n.text), edit);
  }
  printer_ = new QComboBox(settingsPanel_);
  // The PDF printer comes first, then the installed ones. A stored name selects its entry only if
  // an item has that text; otherwise the first item stays current.
  printer_->addItems(QStringList{print::PdfPrinterName()} + print::InstalledPrinterNames());
  const QString chosen = Settings().ReadString(u"LabelPrinterName"_s);
  if (!chosen.isEmpty()) printer_->setCurrentText(chosen);
  form->addRow(u"Skriver:"_s, printer_);
  auto* direct = new QCheckBox(u"Direkte utskrift til valgt skriver:"_s, settingsPanel_);
  direct->setChecked(Settings().ReadBool(u"ProductLabelPrintDirect"_s));
  // The direct-print and selection boxes also join checks_, so check() can find them by caption
  // just like the field boxes.
  checks_ << direct;
  form->addRow(direct);
  // The settings panel starts hidden; the button below toggles it.
  settingsPanel_->setVisible(false);
  auto* toggle = new QPushButton(u"Innstillinger for etikettutskrift"_s, this);
  connect(toggle, &QPushButton::clicked, this, [this] { settingsPanel_->setVisible(!settingsPanel_->isVisible()); });
  layout->addWidget(toggle);
  layout->addWidget(settingsPanel_);

  auto* bottom = new QFormLayout;
  count_ = new QSpinBox(this);
  // The range clamps the spin box's initial value up to 1, so at least one is always asked for.
  count_->setRange(1, 999);
  bottom->addRow(u"Antall:"_s, count_);
  auto* selection = new QCheckBox(u"Skriv ut utvalget"_s, this);
  checks_ << selection;
  bottom->addRow(selection);
  layout->addLayout(bottom);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* go = buttons->addButton(u"Utskrift"_s, QDialogButtonBox::AcceptRole);
  buttons->addButton(u"Lukk"_s, QDialogButtonBox::RejectRole);
  // The result is ignored and the dialog stays open for further runs. "Lukk" goes through close(),
  // so closeEvent stores the settings.
  connect(go, &QPushButton::clicked, this, [this] { print(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
}

QCheckBox* ProductLabelPrintForm::check(const QString& text) const { return findCheck(checks_, text); }

// Check settings are matched to boxes by caption, and numbers by index into kLabelNumbers.
void ProductLabelPrintForm::store() {
  for (const CheckSetting& c : kLabelChecks)
    Settings().WriteBool(QString::fromLatin1(c.key), check(QString::fromUtf8(c.text))->isChecked());
  for (int i = 0; i < numbers_.size(); ++i) Settings().WriteString(QString::fromLatin1(kLabelNumbers[i].key), numbers_[i]->text());
  Settings().WriteBool(u"ProductLabelPrintDirect"_s, check(u"Direkte utskrift til valgt skriver:"_s)->isChecked());
  Settings().WriteString(u"LabelPrinterName"_s, printer_->currentText());
  // Both the printer's name and its position in the combo box are kept.
  Settings().WriteInteger(u"LabelPrinterIndex"_s, printer_->currentIndex());
}

void ProductLabelPrintForm::closeEvent(QCloseEvent* event) {
  store();
  QDialog::closeEvent(event);
}

int ProductLabelPrintForm::print() {
  store();
  db::Dataset& table = dm_.ProductTable();
  QCheckBox* selection = check(u"Skriv ut utvalget"_s);
  QList<ProductPrintRow> rows;
  // -1 both when reading fails and when the current product is not among the rows read.
  if (!readProducts(table, &rows, this)) return -1;
  if (!selection->isChecked()) {
    const qint64 id = table.currentId();
    const auto at = std::find_if(rows.begin(), rows.end(), [id](const ProductPrintRow& r) { return r.id == id; });
    if (at == rows.end()) return -1;
    // With rows 10, 20 and 30 and current product 20, only the row for 20 is printed.
    rows = {*at};
  }
  // The printer of the run: the one chosen here, or the one picked in the printer dialog.
  QString printer = printer_->currentText();
  // Without direct printing, the printer dialog is given the installed printers and the chosen
  // name. Cancelling it returns 0 and prints nothing.
  if (!check(u"Direkte utskrift til valgt skriver:"_s)->isChecked()) {
    print::PrinterDialog dialog(print::InstalledPrinterNames(), printer, this);
    if (dialog.exec() != QDialog::Accepted) return 0;
    printer = dialog.PrinterName();
  }
  // store() has just written the combo's choice, so this is that name. The run's printer replaces
  // it only while PrintLabels runs, and the guard puts it back on any return path.
  const QString stored = Settings().ReadString(u"LabelPrinterName"_s);
  const auto restore = qScopeGuard([stored] { Settings().WriteString(u"LabelPrinterName"_s, stored); });
  Settings().WriteString(u"LabelPrinterName"_s, printer);
  const int printed = PrintLabels(ReadLabelOptions(), rows, count_->value(), [this] { return print::PrintNow(this); });
  // Unticked after each run, so the next run goes back to the current product alone.
  selection->setChecked(false);
  return printed;
}

}  // namespace bedrivo::products::ui
