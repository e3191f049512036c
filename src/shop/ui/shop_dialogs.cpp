/*
 * Dialogs used by the cashier: a receipt printout for one sale, the cash report for a date range
 * shown on screen and printed on the receipt printer, a table for setting up the quick buttons,
 * and the receipt printer settings. Both setup dialogs load their fields in showEvent and save in
 * done(). Since accept, reject, Esc and the window's close button all end in done(), every way of
 * closing saves. The quick button setup refuses to close while a row is invalid.
 */
#include "shop/ui/shop_dialogs.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/input_checks.h"
#include "foundation/settings_store.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "print/ui/print_now.h"
#include "print/ui/printer_surface.h"
#include "registers/ledger/vat_rates.h"
#include "shell/ui/period_dialog.h"
#include "shell/ui/window_placement.h"
#include "shop/cash_report.h"
#include "shop/receipt.h"
#include "shop/shop_sales.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bedrivo::shop::ui {

namespace {

// Settings section that the receipt printer setup writes under.
const QString kStd = QStringLiteral("STANDARD");

// Day-first date text shown on the period buttons.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Runs a receipt-printer printout that PrepareReceipt/PrepareCashReport set up.
bool printSmall(QWidget* parent) {
  // The small-printer job is ended whether the printout succeeded or not, so a cancelled print
  // does not leave a prepared job behind.
  const bool ok = print::PrintNow(parent);
  EndSmallPrinterJob();
  return ok;
}

}  // namespace

// Returns false and shows the reason when the sale cannot be read. It also returns false, with no
// message and no printout, when the sale has no lines.
bool PrintReceipt(db::DatabaseModule& dm, qint64 sale, QWidget* parent) {
  Receipt receipt;
  QString why;
  if (!ReadReceipt(dm.connection(), sale, &receipt, &why)) {
    ShowFailure(QStringLiteral("Kan ikke lese salget: ") + why);
    return false;
  }
  if (receipt.lines.isEmpty()) return false;
  PrepareReceipt(receipt, ReadReceiptOptions());
  return printSmall(parent);
}

// Opens on today to today; both date buttons open the same period dialog.
CashReportDialog::CashReportDialog(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("CashReportForm"));
  setWindowTitle(QStringLiteral("Rapport kasse"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("Kasserapport"), this);
  QFont f = heading->font();
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  heading->setFont(f);
  layout->addWidget(heading);
  auto* form = new QFormLayout;
  from_ = new QPushButton(this);
  from_->setObjectName(QStringLiteral("FromDate"));
  to_ = new QPushButton(this);
  to_->setObjectName(QStringLiteral("ToDate"));
  form->addRow(QStringLiteral("Fra dato:"), from_);
  form->addRow(QStringLiteral("Til dato:"), to_);
  layout->addLayout(form);
  figures_ = new QLabel(this);
  figures_->setObjectName(QStringLiteral("Figures"));
  figures_->setTextFormat(Qt::PlainText);
  figures_->setFont(QFont(QStringLiteral("Monospace")));
  layout->addWidget(figures_);
  auto* buttons = new QHBoxLayout;
  print_ = new QPushButton(QStringLiteral("Utskrift"), this);
  auto* close = new QPushButton(QStringLiteral("Lukk"), this);
  buttons->addStretch();
  buttons->addWidget(print_);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(from_, &QPushButton::clicked, this, &CashReportDialog::choosePeriod);
  connect(to_, &QPushButton::clicked, this, &CashReportDialog::choosePeriod);
  connect(print_, &QPushButton::clicked, this, [this] { printReport(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  setPeriod(QDate::currentDate(), QDate::currentDate());
}

void CashReportDialog::setPeriod(const QDate& from, const QDate& to, int week) {
  fromDate_ = from;
  // A "to" date before "from" is raised to it: from 10.03 to 05.03 becomes 10.03 to 10.03.
  toDate_ = to < from ? from : to;
  // Kept for the printout, which passes the week to PrepareCashReport.
  week_ = week;
  from_->setText(dateText(fromDate_));
  to_->setText(dateText(toDate_));
  showFigures();
}

void CashReportDialog::choosePeriod() {
  if (!bedrivo::ui::RunPeriodDialog(this)) return;
  const PeriodContext& p = App().period;
  // The period context holds its dates as "yyyy.MM.dd" text, unlike the "dd.MM.yyyy" shown on the
  // buttons.
  setPeriod(QDate::fromString(p.ReportPeriodFrom, QStringLiteral("yyyy.MM.dd")),
            QDate::fromString(p.ReportPeriodTo, QStringLiteral("yyyy.MM.dd")), p.PeriodWeek);
}

void CashReportDialog::showFigures() {
  CashReport r;
  QString why;
  if (!ReadCashReport(dm_.connection(), fromDate_, toDate_, 0, &r, &why)) {
    figures_->setText(QStringLiteral("Kan ikke lese kassesalgene: ") + why);
    return;
  }
  // The heading gives the lowest and highest transaction numbers found in the period.
  QStringList lines{QStringLiteral("Transaksjon %1 - %2").arg(r.lowest).arg(r.highest)};
  // Labels are padded to 22 characters and values right-aligned in 14, which lines up in columns
  // only because the label uses a monospace font.
  for (const ReportRow& row : CashReportRows(r)) lines << row.label.leftJustified(22) + row.value.rightJustified(14);
  figures_->setText(lines.join(QLatin1Char('\n')));
}

// Reads the figures again instead of reusing the screen text, so both the screen and the printout
// show the current state of the sales.
bool CashReportDialog::printReport() {
  CashReport r;
  QString why;
  if (!ReadCashReport(dm_.connection(), fromDate_, toDate_, 0, &r, &why)) {
    ShowFailure(QStringLiteral("Kan ikke lese kassesalgene: ") + why);
    return false;
  }
  showFigures();
  PrepareCashReport(r, week_, ReadReceiptOptions());
  return printSmall(this);
}

// --- Kasseoppsett ---------------------------------------------------------------------

CashierSetupForm::CashierSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CashierSetupForm"));
  setWindowTitle(QStringLiteral("Kasseoppsett"));
  auto* layout = new QVBoxLayout(this);
  // One row per quick button, with five columns in the order of the QuickButton fields: code,
  // text, VAT code, default price and cost percent.
  grid_ = new QTableWidget(kQuickButtonCount, 5, this);
  grid_->setHorizontalHeaderLabels({QStringLiteral("Varenr"), QStringLiteral("Tekst"), QStringLiteral("MK"),
                                    QStringLiteral("Utpris inkl. mva"), QStringLiteral("Påslag i %")});
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  auto* printer = new QPushButton(QStringLiteral("Innstillinger Kvitteringsskriver"), this);
  auto* close = new QPushButton(QStringLiteral("Lukk"), this);
  buttons->addWidget(printer);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(printer, &QPushButton::clicked, this, [this] {
    ReceiptPrinterSetupForm f(this);
    f.exec();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(720, 520);
}

void CashierSetupForm::showEvent(QShowEvent* e) {
  // Loaded on every show, so the table always starts from the stored settings and unsaved edits
  // from an earlier opening are gone.
  load();
  QDialog::showEvent(e);
}

void CashierSetupForm::load() {
  for (int n = 1; n <= kQuickButtonCount; ++n) {
    const QuickButton b = ReadQuickButton(n);
    const QStringList cells{b.code, b.text, QString::number(b.vatCode), QString::number(b.defaultSum, 'f', 2),
                            QString::number(b.costPercent)};
    // setItem replaces any earlier item in the cell, and the table takes ownership of the new one.
    for (int c = 0; c < cells.size(); ++c) grid_->setItem(n - 1, c, new QTableWidgetItem(cells[c]));
  }
}

// Checks every row before writing any. The first bad row shows a message and returns false with
// nothing stored. An empty VAT cell counts as 0, and empty price or percent cells keep the default
// 0.
bool CashierSetupForm::save() {
  QList<QuickButton> rows;
  // A cell that was never filled has no item and reads as empty text.
  const auto cell = [this](int r, int c) { return grid_->item(r, c) ? grid_->item(r, c)->text().trimmed() : QString(); };
  for (int r = 0; r < kQuickButtonCount; ++r) {
    QuickButton b;
    b.code = cell(r, 0);
    b.text = cell(r, 1);
    bool ok = false;
    b.vatCode = cell(r, 2).isEmpty() ? 0 : cell(r, 2).toInt(&ok);
    // A non-empty cell that is not a whole number (such as "x") fails toInt and is refused even
    // though vatCode then holds 0.
    if ((!cell(r, 2).isEmpty() && !ok) || !ledger::IsValidVatCode(b.vatCode)) {
      ShowFailure(QStringLiteral("Rad %1: MVA-koden «%2» kan ikke brukes (0 til 4).").arg(r + 1).arg(cell(r, 2)));
      return false;
    }
    QString why;
    // Columns 3 and 4 parse straight into the button's fields through the pointers. An error names
    // the row and the column header, for example "Rad 3, Utpris inkl. mva: …".
    for (const auto& [column, value] : {std::pair{3, &b.defaultSum}, std::pair{4, &b.costPercent}}) {
      if (!cell(r, column).isEmpty() && !ParseInputNumber(cell(r, column), value, &why)) {
        ShowFailure(QStringLiteral("Rad %1, %2: %3").arg(r + 1).arg(grid_->horizontalHeaderItem(column)->text(), why));
        return false;
      }
    }
    rows << b;
  }
  // Buttons are numbered from 1, so table row r is stored as button r + 1.
  for (int r = 0; r < rows.size(); ++r) WriteQuickButton(r + 1, rows[r]);
  return true;
}

void CashierSetupForm::done(int result) {
  // A failed save keeps the dialog open on every way of closing, Esc included.
  if (!save()) return;
  QDialog::done(result);
}

// --- Oppsett kvitteringsskriver --------------------------------------------------------

ReceiptPrinterSetupForm::ReceiptPrinterSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ReceiptPrinterSetupForm"));
  setWindowTitle(QStringLiteral("Oppsett kvitteringsskriver"));
  auto* form = new QFormLayout(this);
  printer_ = new QComboBox(this);
  form->addRow(QStringLiteral("Skriver:"), printer_);
  const char* labels[] = {"Venstre:", "Høyre:", "Topp:", "Bunn:"};
  for (int i = 0; i < 4; ++i) {
    margins_[i] = new QSpinBox(this);
    // Margins are whole millimetres from 0 to 100.
    margins_[i]->setRange(0, 100);
    margins_[i]->setSuffix(QStringLiteral(" mm"));
    form->addRow(QString::fromUtf8(labels[i]), margins_[i]);
  }
  vat_ = new QCheckBox(QStringLiteral("Ta med mva prosentsats"), this);
  code_ = new QCheckBox(QStringLiteral("Ta med varenummer"), this);
  feed_ = new QCheckBox(QStringLiteral("Løse ark i skriver (ikke rull)"), this);
  form->addRow(vat_);
  form->addRow(code_);
  form->addRow(feed_);
  auto* close = new QPushButton(QStringLiteral("Lukk"), this);
  form->addRow(close);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

namespace {
// Setting keys in the order left, right, top, bottom, the same order as the labels and the
// margins_ array.
const char* const kMarginKeys[] = {"SmallPrinterMargin_Left", "SmallPrinterMargin_Right", "SmallPrinterMargin_Top",
                                   "SmallPrinterMargin_Bottom"};
}

void ReceiptPrinterSetupForm::showEvent(QShowEvent* e) {
  printer_->clear();
  // The PDF printer always comes first, followed by the installed printers.
  printer_->addItems(QStringList{print::PdfPrinterName()} + print::InstalledPrinterNames());
  const QString name = SettingText(QStringLiteral("SmallPrinterName"));
  // A stored printer that is no longer installed is added to the list so the stored choice still
  // shows and can be kept. With no stored name, the first entry (PDF) is selected.
  if (!name.isEmpty() && printer_->findText(name) < 0) printer_->addItem(name);
  printer_->setCurrentIndex(name.isEmpty() ? 0 : printer_->findText(name));
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const int v = SettingText(QString::fromLatin1(kMarginKeys[i])).toInt(&ok);
    // A margin that is missing or not a whole number shows as 3 mm.
    margins_[i]->setValue(ok ? v : 3);
  }
  vat_->setChecked(SettingBool(QStringLiteral("SmallPrinterPrintVAT")));
  code_->setChecked(SettingBool(QStringLiteral("SmallPrinterPrintProductCode")));
  feed_->setChecked(SettingBool(QStringLiteral("SmallPrinterFormFeed")));
  QDialog::showEvent(e);
}

void ReceiptPrinterSetupForm::save() {
  WriteSectionString(kStd, QStringLiteral("SmallPrinterName"), printer_->currentText());
  // The index is saved with the name and refers to the list order built in showEvent.
  WriteSectionString(kStd, QStringLiteral("SmallPrinterIndex"), QString::number(printer_->currentIndex()));
  for (int i = 0; i < 4; ++i)
    WriteSectionString(kStd, QString::fromLatin1(kMarginKeys[i]), QString::number(margins_[i]->value()));
  const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  WriteSectionString(kStd, QStringLiteral("SmallPrinterPrintVAT"), flag(vat_->isChecked()));
  WriteSectionString(kStd, QStringLiteral("SmallPrinterPrintProductCode"), flag(code_->isChecked()));
  WriteSectionString(kStd, QStringLiteral("SmallPrinterFormFeed"), flag(feed_->isChecked()));
}

void ReceiptPrinterSetupForm::done(int result) {
  // Saves on every close without checks; the spin box ranges already limit the margins.
  save();
  QDialog::done(result);
}

}  // namespace bedrivo::shop::ui
