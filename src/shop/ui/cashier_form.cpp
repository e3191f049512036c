/*
 * Runs the cashier window and its sale cycle. A non-spontaneous show reloads the highest existing
 * sale and locks input, and NYTT SALG draws a number and unlocks it. While the sale is open, quick
 * buttons (clicked or F1–F12) and Enter in the amount field add lines through the shop_sales
 * functions. KONTANT or KORT books the sale and locks the form again; cash also shows the change
 * panel. Three members tie it together: sale_ says which sale every call acts on, open_ lets the
 * input handlers act, and runningTotal_ is set by updateTotal and read by updateChange.
 */
#include "shop/ui/cashier_form.h"

#include "db/database_module.h"
#include "db/rights.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/number_text.h"
#include "foundation/settings_store.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/line_query.h"
#include "registers/sales/ui/line_grid.h"
#include "shell/screen_registry.h"
#include "shell/ui/guide_help.h"
#include "shell/ui/window_placement.h"
#include "shop/shop_sales.h"
#include "shop/ui/shop_dialogs.h"
#include "shop/ui/shop_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace bedrivo::shop::ui {

namespace {

// Settings section that the two receipt ticks write to when clicked.
const QString kStd = QStringLiteral("STANDARD");

// Builds the tall touch buttons; the object name is what button() later finds them by through
// findChild.
QPushButton* bigButton(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setMinimumHeight(48);
  b->setFocusPolicy(Qt::NoFocus);  // the amount field keeps the scanner's keys
  return b;
}

}  // namespace

CashierForm::CashierForm(db::DatabaseModule& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName(QStringLiteral("CashierForm"));
  setWindowFlag(Qt::Window);
  auto* outer = new QHBoxLayout(this);

  // Left: total, amount field, quick buttons, ticks.
  auto* left = new QVBoxLayout;
  total_ = new QLabel(this);
  total_->setObjectName(QStringLiteral("TotalLabel"));
  total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont big = total_->font();
  // The total is drawn at twice the base size plus 6 (a 9 pt base gives 24 pt); the change label
  // reuses this font.
  big.setPointSize(big.pointSize() * 2 + 6);
  big.setBold(true);
  total_->setFont(big);
  left->addWidget(total_);
  returnNote_ = new QLabel(QStringLiteral("RETUR: neste vare tas i retur"), this);
  returnNote_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
  returnNote_->hide();
  left->addWidget(returnNote_);
  amount_ = new QLineEdit(this);
  amount_->setObjectName(QStringLiteral("AmountEdit"));
  amount_->setPlaceholderText(QStringLiteral("Beløp, beløp*antall eller strekkode"));
  QFont af = amount_->font();
  af.setPointSize(af.pointSize() + 6);
  amount_->setFont(af);
  // F1 here belongs to the amount field, because eventFilter turns it into quick button 1.
  amount_->setProperty(bedrivo::ui::kOwnF1Property, true);
  // The filter below turns F1–F12 into quick buttons and Enter into a scan for this field.
  amount_->installEventFilter(this);
  left->addWidget(amount_);
  auto* quick = new QGridLayout;
  // Two columns: button n goes to row (n-1)/2 and column (n-1)%2, so button 14 lands in row 6,
  // column 1. The lambda copies n, so each button keeps its own number.
  for (int n = 1; n <= kQuickButtonCount; ++n) {
    quick_[n - 1] = bigButton(QString(), QStringLiteral("QuickButton%1").arg(n), this);
    quick->addWidget(quick_[n - 1], (n - 1) / 2, (n - 1) % 2);
    connect(quick_[n - 1], &QPushButton::clicked, this, [this, n] { pressQuickButton(n); });
  }
  left->addLayout(quick);
  printReceipt_ = new QCheckBox(QStringLiteral("Utskrift av kvittering"), this);
  printVat_ = new QCheckBox(QStringLiteral("Spesifiser MVA"), this);
  // Hooked to clicked, not toggled, so only a user's click writes the setting; setChecked in
  // reinitialise does not write it back.
  connect(printReceipt_, &QCheckBox::clicked, this,
          [](bool on) { WriteSectionString(kStd, QStringLiteral("PrintBong"), on ? QStringLiteral("1") : QStringLiteral("0")); });
  connect(printVat_, &QCheckBox::clicked, this, [](bool on) {
    WriteSectionString(kStd, QStringLiteral("SmallPrinterPrintVAT"), on ? QStringLiteral("1") : QStringLiteral("0"));
  });
  left->addWidget(printReceipt_);
  left->addWidget(printVat_);
  // The stretch factors 3, 2 and 4 share the width between the left column, the middle and the
  // menu panel.
  outer->addLayout(left, 3);

  // Middle: payment and sale buttons, the cash panel.
  auto* mid = new QVBoxLayout;
  cash_ = bigButton(QStringLiteral("KONTANT"), QStringLiteral("CashButton"), this);
  card_ = bigButton(QStringLiteral("KORT"), QStringLiteral("CardButton"), this);
  newSale_ = bigButton(QStringLiteral("NYTT SALG"), QStringLiteral("NewSaleButton"), this);
  copy_ = bigButton(QStringLiteral("KVITTERING"), QStringLiteral("ReceiptButton"), this);
  returnButton_ = bigButton(QStringLiteral("RETUR"), QStringLiteral("ReturnButton"), this);
  // Checkable so that it stays down until the next line is added; the toggled connection below
  // shows or hides the red note.
  returnButton_->setCheckable(true);
  products_ = bigButton(QStringLiteral("VAREREGISTER"), QStringLiteral("ProductsButton"), this);
  menu_ = bigButton(QStringLiteral("MENY"), QStringLiteral("MenuButton"), this);
  menu_->setCheckable(true);
  for (QPushButton* b : {cash_, card_, newSale_, copy_, returnButton_, products_, menu_}) mid->addWidget(b);
  // Hidden until a cash payment, where it takes the amount tendered and shows the change.
  cashPanel_ = new QWidget(this);
  cashPanel_->setObjectName(QStringLiteral("CashPanel"));
  auto* cp = new QGridLayout(cashPanel_);
  tendered_ = new QLineEdit(cashPanel_);
  tendered_->setObjectName(QStringLiteral("TenderedEdit"));
  change_ = new QLabel(cashPanel_);
  change_->setObjectName(QStringLiteral("ChangeLabel"));
  change_->setFont(big);
  cp->addWidget(new QLabel(QStringLiteral("Betal med:"), cashPanel_), 0, 0);
  cp->addWidget(tendered_, 0, 1);
  cp->addWidget(new QLabel(QStringLiteral("Tilbake:"), cashPanel_), 1, 0);
  cp->addWidget(change_, 1, 1);
  mid->addWidget(cashPanel_);
  mid->addStretch();
  outer->addLayout(mid, 2);

  // Right: the menu with the line grid.
  menuPanel_ = new QWidget(this);
  menuPanel_->setObjectName(QStringLiteral("MenuPanel"));
  auto* mp = new QVBoxLayout(menuPanel_);
  auto* menuButtons = new QHBoxLayout;
  auto* report = bigButton(QStringLiteral("RAPPORT"), QStringLiteral("ReportButton"), menuPanel_);
  settings_ = bigButton(QStringLiteral("INNSTILLINGER"), QStringLiteral("SettingsButton"), menuPanel_);
  auto* refreshButton = bigButton(QStringLiteral("OPPFRISK"), QStringLiteral("RefreshButton"), menuPanel_);
  delete_ = bigButton(QStringLiteral("SLETT"), QStringLiteral("DeleteButton"), menuPanel_);
  auto* shopButton = bigButton(QStringLiteral("BUTIKKDATA"), QStringLiteral("ShopButton"), menuPanel_);
  for (QPushButton* b : {report, settings_, refreshButton, delete_, shopButton}) menuButtons->addWidget(b);
  mp->addLayout(menuButtons);
  grid_ = new sales::ui::LineGrid(dm_, sales::ui::LineGridKind::Shop, menuPanel_);
  // The shop grid shows only product, price with VAT, count and sum with VAT.
  grid_->lineModel()->setColumns({{QStringLiteral("producttext"), QStringLiteral("produkt")},
                                  {QStringLiteral("priceVAT"), QStringLiteral("pris")},
                                  {QStringLiteral("itemcount"), QStringLiteral("antall")},
                                  {QStringLiteral("sumVAT"), QStringLiteral("sum")}});
  // The grid's FocusOut is caught in eventFilter so the total is read again after edits made in
  // the grid.
  grid_->installEventFilter(this);
  mp->addWidget(grid_);
  menuPanel_->hide();
  outer->addWidget(menuPanel_, 4);

  connect(newSale_, &QPushButton::clicked, this, &CashierForm::newSale);
  // 1 and 2 match PaymentMethod::Cash and PaymentMethod::Card, which pay() maps to.
  connect(cash_, &QPushButton::clicked, this, [this] { pay(1); });
  connect(card_, &QPushButton::clicked, this, [this] { pay(2); });
  connect(copy_, &QPushButton::clicked, this, [this] {
    // A copy is printed only when a sale number is set; sale 0 means none is shown.
    if (sale_ > 0) PrintReceipt(dm_, sale_, this);
  });
  connect(returnButton_, &QPushButton::toggled, returnNote_, &QWidget::setVisible);
  connect(products_, &QPushButton::clicked, this, [] {
    sales::ProductPickMode() = true;
    shell::OpenScreen(QStringLiteral("ProductList"));
  });
  connect(menu_, &QPushButton::toggled, menuPanel_, &QWidget::setVisible);
  connect(report, &QPushButton::clicked, this, [this] {
    CashReportDialog d(dm_, this);
    d.exec();
  });
  connect(settings_, &QPushButton::clicked, this, [this] {
    CashierSetupForm f(this);
    f.exec();
    // Runs after the setup dialog closes so the captions and ticks show what it saved.
    reinitialise();
  });
  connect(refreshButton, &QPushButton::clicked, this, &CashierForm::refresh);
  connect(delete_, &QPushButton::clicked, this, [this] {
    db::Dataset& items = dm_.ItemsQuery();
    // Removes only a current row that has a positive id; SLETT is enabled only while a sale is
    // open.
    if (items.hasCurrent() && items.currentId() > 0) items.remove();
    updateTotal();
  });
  connect(shopButton, &QPushButton::clicked, this, &CashierForm::openShop);
  // The change is worked out again on every keystroke in the tendered field.
  connect(tendered_, &QLineEdit::textChanged, this, &CashierForm::updateChange);
  resize(1100, 640);
}

QPushButton* CashierForm::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

// Reloads the quick button captions, the settings button's visibility and the ticks from the
// stored settings.
void CashierForm::reinitialise() {
  for (int n = 1; n <= kQuickButtonCount; ++n) {
    const QuickButton b = ReadQuickButton(n);
    // A button not set up yet still says which one it is (INNSTILLINGER sets it up).
    const QString text = b.text.isEmpty() ? QStringLiteral("Knapp %1").arg(n) : b.text;
    // Only buttons 1–12 get an "F<n>" second line, because eventFilter maps only F1–F12; "Kaffe"
    // on button 3 shows as "Kaffe\nF3", while 13 and 14 are click-only.
    quick_[n - 1]->setText(n <= 12 ? QStringLiteral("%1\nF%2").arg(text).arg(n) : text);
  }
  // Setup needs the admin right on items and no open sale, the same rule setSaleOpen applies.
  settings_->setVisible(db::CanAdmin(QStringLiteral("items")) && !open_);
  printReceipt_->setChecked(SettingBool(QStringLiteral("PrintBong")));
  printVat_->setChecked(SettingBool(QStringLiteral("SmallPrinterPrintVAT")));
}

// Only a show the program asks for resets the form; a spontaneous show from the window system
// skips this, so an open sale is kept.
void CashierForm::showEvent(QShowEvent* e) {
  if (!e->spontaneous()) {
    CloseDocumentScreens();
    qint64 last = 0;
    QString why;
    // On a failed read the message is shown and last stays 0, so showSale(0) shows an empty sale.
    if (!HighestSaleNumber(dm_.connection(), &last, &why)) ShowFailure(QStringLiteral("Kan ikke lese salgsnumrene: ") + why);
    bedrivo::ui::RestoreWindowPlacement(this, QStringLiteral("CashierForm"), placementMode_);
    open_ = false;
    showSale(last);
    setSaleOpen(false);
    reinitialise();
    cashPanel_->hide();
  }
  QWidget::showEvent(e);
}

void CashierForm::closeEvent(QCloseEvent* e) {
  bedrivo::ui::SaveWindowPlacement(this, QStringLiteral("CashierForm"), placementMode_);
  // Clears the current sale number on close so the sale is no longer the current one after the
  // window is gone.
  App().doc.CurrentSaleNumber = 0;
  QWidget::closeEvent(e);
}

void CashierForm::showSale(qint64 sale) {
  // Set before updateTotal, which reads totals for sale_.
  sale_ = sale;
  ShowSale(dm_, sale);
  setWindowTitle(QStringLiteral("Kassetransaksjon nr. %1").arg(sale));
  updateTotal();
}

// The single place that locks or unlocks input; every handler that adds or pays also checks open_.
void CashierForm::setSaleOpen(bool open) {
  open_ = open;
  amount_->setEnabled(open);
  for (QPushButton* b : quick_) b->setEnabled(open);
  cash_->setEnabled(open);
  card_->setEnabled(open);
  returnButton_->setEnabled(open);
  // Closing the sale unticks RETUR so a pending return does not carry into the next sale.
  if (!open) returnButton_->setChecked(false);
  delete_->setEnabled(open);
  newSale_->setVisible(!open);
  settings_->setVisible(!open && db::CanAdmin(QStringLiteral("items")));
}

void CashierForm::newSale() {
  qint64 n = 0;
  // The floor passed is 0. ShowFailure reports a failed outcome and yields false, so nothing
  // changes when no number could be drawn.
  if (!ShowFailure(NewSaleNumber(dm_.connection(), 0, &n))) return;
  // The drawn number is stored as the shop screen's "ShopTransaction" setting.
  WriteSectionString(kStd, QStringLiteral("ShopTransaction"), QString::number(n));
  showSale(n);
  setSaleOpen(true);
  cashPanel_->hide();
  amount_->clear();
  amount_->setFocus();
}

void CashierForm::pressQuickButton(int n) {
  if (!open_) return;
  QuickLine line;
  // The amount field's text is priced against the button's stored settings, with its default
  // taking over for an empty or zero amount.
  const Outcome priced = PriceQuickButton(ReadQuickButton(n), amount_->text(), &line);
  if (!priced) {
    ShowFailure(priced);
    return;
  }
  // RETUR forces the count negative whatever sign was typed: "50*2" with RETUR gives count -2.
  if (returnButton_->isChecked()) line.count = -std::abs(line.count);
  if (!ShowFailure(AddQuickLine(dm_, line))) return;
  amount_->clear();
  // A return covers one line only; the button is released after each added line.
  returnButton_->setChecked(false);
  updateTotal();
  amount_->setFocus();
}

void CashierForm::scan() {
  const QString code = amount_->text().trimmed();
  if (!open_ || code.isEmpty()) return;
  bool found = false;
  // Each scan adds one unit, or takes one back (-1) while RETUR is down.
  if (!ShowFailure(AddProductByCode(dm_, code, returnButton_->isChecked() ? -1 : 1, &found))) return;
  if (!found) {
    // Nothing added; the text stays for the user to see and type over.
    QApplication::beep();
    amount_->selectAll();
    return;
  }
  amount_->clear();
  returnButton_->setChecked(false);
  updateTotal();
}

// Pays through PaySale, refreshes the total, prints if the receipt tick is set, then locks the
// form; a cash payment also opens the change panel.
void CashierForm::pay(int method) {
  if (!open_) return;
  int booked = 0;
  // On failure the sale stays open and unchanged, so the cashier can try again.
  if (!ShowFailure(PaySale(dm_, sale_, method == 1 ? PaymentMethod::Cash : PaymentMethod::Card, &booked))) return;
  updateTotal();
  if (printReceipt_->isChecked()) PrintReceipt(dm_, sale_, this);
  setSaleOpen(false);
  // The panel shows only for cash; for card it is hidden.
  cashPanel_->setVisible(method == 1);
  if (method == 1) {
    tendered_->clear();
    // Called directly because clear() on an already empty field emits no textChanged, which would
    // leave an old change figure on screen.
    updateChange();
    tendered_->setFocus();
  }
}

void CashierForm::refresh() {
  sales::RefreshItems(dm_);
  updateTotal();
}

void CashierForm::updateTotal() {
  SaleTotals t;
  QString why;
  if (!ReadSaleTotals(dm_.connection(), sale_, &t, &why)) {
    total_->setText(QStringLiteral("FEIL"));
    return;
  }
  // On a failed read the label shows FEIL and runningTotal_ keeps its previous value.
  runningTotal_ = t.total;
  total_->setText(MoneyText(t.total));
}

void CashierForm::updateChange() {
  // Cash is paid in whole kroner.
  const double due = CashRounding(runningTotal_);
  const QString text = tendered_->text().trimmed();
  // With a total of 99.50 the amount due rounds to 100, so "200" tendered shows "100.00" back; an
  // empty field shows nothing.
  change_->setText(text.isEmpty() ? QString() : QString::number(ParseNumber(text) - due, 'f', 2));
}

bool CashierForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == amount_) {
      // Only unmodified F1–F12 count; F5 gives button 5. Returning true keeps the key from
      // reaching the field.
      if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12 && k->modifiers() == Qt::NoModifier) {
        pressQuickButton(k->key() - Qt::Key_F1 + 1);
        return true;
      }
      // Both the main Return and the keypad Enter run a scan, which covers scanners that end a
      // code with either key.
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        scan();
        return true;
      }
    }
  } else if (event->type() == QEvent::FocusOut && watched == grid_) {
    updateTotal();
  }
  // All other events, including the ones acted on above without returning, go on to the base
  // filter.
  return QWidget::eventFilter(watched, event);
}

}  // namespace bedrivo::shop::ui
