/*
 * Runs the counter-sale screen: tool buttons, a code and quantity entry, the sale's line grid, and
 * cash and card panels below. The current sale number lives in both the ShopTransaction setting
 * and sale_. newSale takes the next number, addCode books products onto it, and pay or cancelSale
 * closes it. setSaleOpen keeps buttons and fields in step with open_. Each change to the lines is
 * followed by updateSums, which reads the totals from the database and caches total_ and
 * cashDueValue_ for the change and card-sum fields. Buttons are found again by object name through
 * button(), so names given at construction must match those used by the connections and the
 * function-key table.
 */
#include "shop/ui/shop_form.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/input_checks.h"
#include "foundation/number_text.h"
#include "foundation/settings_store.h"
#include "registers/sales/line_query.h"
#include "registers/sales/ui/line_grid.h"
#include "shell/screen_registry.h"
#include "shell/ui/window_placement.h"
#include "shop/cash_report.h"
#include "shop/shop_sales.h"
#include "shop/ui/shop_dialogs.h"
#include "shop/ui/shop_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace bedrivo::shop::ui {

namespace {

// Section that writeShopSetting stores the ShopTransaction key under.
const QString kStd = QStringLiteral("STANDARD");

// Last sale number the shop used; 0 when the setting is empty or not a number, since toLongLong
// gives 0 on failure.
qint64 shopSetting() { return SettingText(QStringLiteral("ShopTransaction")).toLongLong(); }
void writeShopSetting(qint64 n) { WriteSectionString(kStd, QStringLiteral("ShopTransaction"), QString::number(n)); }

// A button takes no focus, so clicking it leaves the keyboard focus in the code or payment field,
// where the scanner types.
QPushButton* toolButton(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// Large bold right-aligned label for money figures, four points above the inherited font size.
QLabel* figure(const QString& name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont f = l->font();
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

ShopForm::ShopForm(db::DatabaseModule& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName(QStringLiteral("ShopForm"));
  setWindowFlag(Qt::Window);
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout;
  // Object names here are what button() and keyPressEvent look the buttons up by; the text shows
  // the function key that clicks them.
  const struct {
    const char* text;
    const char* name;
  } buttons[] = {{"F4: Nytt salg", "NewSaleButton"}, {"F9: Kontant", "CashButton"},   {"F10: Kort", "CardButton"},
                 {"F8:Utskrift", "PrintButton"},     {"Avbryt", "CancelButton"},      {"<", "BackButton"},
                 {">", "ForwardButton"},             {"I DAG", "TodayButton"},        {"Rapport", "ReportButton"},
                 {"KASSE", "CashierButton"},         {"Kalkulator", "CalculatorButton"}};
  for (const auto& b : buttons) tools->addWidget(toolButton(QString::fromUtf8(b.text), QString::fromLatin1(b.name), this));
  tools->addStretch();
  layout->addLayout(tools);

  auto* entry = new QHBoxLayout;
  entry->addWidget(new QLabel(QStringLiteral("Varenr./EAN:"), this));
  code_ = new QLineEdit(this);
  code_->setObjectName(QStringLiteral("CodeEdit"));
  entry->addWidget(code_, 3);
  entry->addWidget(new QLabel(QStringLiteral("Antall:"), this));
  quantity_ = new QLineEdit(QStringLiteral("1"), this);
  quantity_->setObjectName(QStringLiteral("QuantityEdit"));
  quantity_->setMaximumWidth(80);
  entry->addWidget(quantity_);
  entry->addStretch(1);
  entry->addWidget(new QLabel(QStringLiteral("Sum:"), this));
  sum_ = figure(QStringLiteral("SumLabel"), this);
  entry->addWidget(sum_);
  layout->addLayout(entry);

  grid_ = new sales::ui::LineGrid(dm_, sales::ui::LineGridKind::Shop, this);
  grid_->lineModel()->setColumns({{QStringLiteral("EAN"), QStringLiteral("EAN")},
                                  {QStringLiteral("producttext"), QStringLiteral("produkt")},
                                  {QStringLiteral("priceVAT"), QStringLiteral("pris")},
                                  {QStringLiteral("itemcount"), QStringLiteral("antall")},
                                  {QStringLiteral("piece"), QStringLiteral("enh.")},
                                  {QStringLiteral("discount"), QStringLiteral("rabatt")},
                                  {QStringLiteral("sumVAT"), QStringLiteral("sum")},
                                  {QStringLiteral("user"), QStringLiteral("Selger")},
                                  {QStringLiteral("price"), QStringLiteral("eks.mva.")},
                                  {QStringLiteral("productcode"), QStringLiteral("varenr.")}});
  layout->addWidget(grid_, 1);

  auto* bottom = new QHBoxLayout;
  // Uses the large figure font but is left-aligned, since it shows words rather than an amount.
  paymentText_ = figure(QStringLiteral("PaymentText"), this);
  paymentText_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  bottom->addWidget(paymentText_, 1);
  // The cash and card panels stay hidden until pay shows the one matching the payment method.
  cashPanel_ = new QWidget(this);
  cashPanel_->setObjectName(QStringLiteral("CashPanel"));
  auto* cp = new QGridLayout(cashPanel_);
  cashDue_ = figure(QStringLiteral("CashDueLabel"), cashPanel_);
  tendered_ = new QLineEdit(cashPanel_);
  tendered_->setObjectName(QStringLiteral("TenderedEdit"));
  change_ = figure(QStringLiteral("ChangeLabel"), cashPanel_);
  cp->addWidget(new QLabel(QStringLiteral("Å betale"), cashPanel_), 0, 0);
  cp->addWidget(cashDue_, 0, 1);
  cp->addWidget(new QLabel(QStringLiteral("Betal med"), cashPanel_), 1, 0);
  cp->addWidget(tendered_, 1, 1);
  cp->addWidget(new QLabel(QStringLiteral("Tilbake"), cashPanel_), 2, 0);
  cp->addWidget(change_, 2, 1);
  bottom->addWidget(cashPanel_);
  cardPanel_ = new QWidget(this);
  cardPanel_->setObjectName(QStringLiteral("CardPanel"));
  auto* kp = new QGridLayout(cardPanel_);
  cardDue_ = figure(QStringLiteral("CardDueLabel"), cardPanel_);
  extra_ = new QLineEdit(cardPanel_);
  extra_->setObjectName(QStringLiteral("ExtraEdit"));
  cardSum_ = figure(QStringLiteral("CardSumLabel"), cardPanel_);
  kp->addWidget(new QLabel(QStringLiteral("Å betale"), cardPanel_), 0, 0);
  kp->addWidget(cardDue_, 0, 1);
  kp->addWidget(new QLabel(QStringLiteral("Ekstra fra kort"), cardPanel_), 1, 0);
  kp->addWidget(extra_, 1, 1);
  kp->addWidget(new QLabel(QStringLiteral("Sum kort"), cardPanel_), 2, 0);
  kp->addWidget(cardSum_, 2, 1);
  bottom->addWidget(cardPanel_);
  layout->addLayout(bottom);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLabel"));
  layout->addWidget(status_);

  connect(button(QStringLiteral("NewSaleButton")), &QPushButton::clicked, this, &ShopForm::newSale);
  // Cash is method 1 and card is method 2, as pay expects.
  connect(button(QStringLiteral("CashButton")), &QPushButton::clicked, this, [this] { pay(1); });
  connect(button(QStringLiteral("CardButton")), &QPushButton::clicked, this, [this] { pay(2); });
  connect(button(QStringLiteral("PrintButton")), &QPushButton::clicked, this, &ShopForm::printReceipt);
  connect(button(QStringLiteral("CancelButton")), &QPushButton::clicked, this, &ShopForm::cancelSale);
  connect(button(QStringLiteral("BackButton")), &QPushButton::clicked, this, [this] { step(-1); });
  connect(button(QStringLiteral("ForwardButton")), &QPushButton::clicked, this, [this] { step(1); });
  connect(button(QStringLiteral("TodayButton")), &QPushButton::clicked, this, &ShopForm::showToday);
  // The report dialog is modal and lives only for the exec call.
  connect(button(QStringLiteral("ReportButton")), &QPushButton::clicked, this, [this] {
    CashReportDialog d(dm_, this);
    d.exec();
  });
  connect(button(QStringLiteral("CashierButton")), &QPushButton::clicked, this, &ShopForm::openCashier);
  // The calculator is opened by its registered screen name, so this form holds no link to it.
  connect(button(QStringLiteral("CalculatorButton")), &QPushButton::clicked, this,
          [] { shell::OpenScreen(QStringLiteral("Calculator")); });
  connect(code_, &QLineEdit::returnPressed, this, &ShopForm::addCode);
  // Change is the tendered amount minus cashDueValue_, cached by updateSums: 500 tendered against
  // 387.50 due shows 112.50. An empty field clears the label instead of showing minus the amount
  // due.
  connect(tendered_, &QLineEdit::textChanged, this, [this](const QString& t) {
    change_->setText(t.trimmed().isEmpty() ? QString() : MoneyText(ParseNumber(t) - cashDueValue_));
  });
  // Card sum is the cached total_ plus the extra amount: 387.50 with 100 extra shows 487.50.
  connect(extra_, &QLineEdit::textChanged, this,
          [this](const QString& t) { cardSum_->setText(MoneyText(total_ + ParseNumber(t))); });
  resize(1000, 600);
}

// findChild searches all descendants and returns null for an unknown name; callers use the result
// without a check, so only names given in the constructor may be passed.
QPushButton* ShopForm::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

// Upper bound for browsing: the larger of the highest sale number the database reports and the
// stored ShopTransaction number. A failed query leaves highest at 0, so the setting alone decides.
qint64 ShopForm::lastNumber() const {
  qint64 highest = 0;
  QString why;
  HighestSaleNumber(dm_.connection(), &highest, &why);
  return std::max(highest, shopSetting());
}

// Spontaneous show events come from the window system, such as a restore after minimising; only a
// show by the program resets the screen. Document screens are closed first because they share the
// line query. The last stored sale is shown closed, with both payment panels hidden.
void ShopForm::showEvent(QShowEvent* e) {
  if (!e->spontaneous()) {
    CloseDocumentScreens();
    bedrivo::ui::RestoreWindowPlacement(this, QStringLiteral("ShopForm"), placementMode_);
    showSale(shopSetting());
    setSaleOpen(false);
    paymentText_->clear();
    cashPanel_->hide();
    cardPanel_->hide();
  }
  QWidget::showEvent(e);
}

// Clearing the current sale number leaves the shared context with no shop sale once this window
// closes.
void ShopForm::closeEvent(QCloseEvent* e) {
  bedrivo::ui::SaveWindowPlacement(this, QStringLiteral("ShopForm"), placementMode_);
  App().doc.CurrentSaleNumber = 0;
  QWidget::closeEvent(e);
}

// F4, F9, F10 and F8 without modifiers click the matching button only when it is enabled, so the
// keys follow the same open and closed rules as the mouse. A matched key is consumed even when its
// button is disabled; any other key goes on to QWidget.
void ShopForm::keyPressEvent(QKeyEvent* e) {
  const struct {
    int key;
    const char* name;
  } keys[] = {{Qt::Key_F4, "NewSaleButton"}, {Qt::Key_F9, "CashButton"}, {Qt::Key_F10, "CardButton"},
              {Qt::Key_F8, "PrintButton"}};
  for (const auto& k : keys) {
    if (e->key() == k.key && e->modifiers() == Qt::NoModifier) {
      QPushButton* b = button(QString::fromLatin1(k.name));
      if (b->isEnabled()) b->click();
      return;
    }
  }
  QWidget::keyPressEvent(e);
}

// ShowSale points the line query at the sale; the window title and status then carry its number,
// and updateSums refreshes the figures.
void ShopForm::showSale(qint64 sale) {
  sale_ = sale;
  ShowSale(dm_, sale);
  setWindowTitle(QStringLiteral("Kvistel Butikk - Transaksjon nr. %1").arg(sale));
  status_->setText(QStringLiteral("Transaksjon nr. %1").arg(sale));
  updateSums();
}

// A new sale can start only while none is open, and pay and cancel work only while one is; the
// entry fields and the grid follow the same flag. The print button is never touched here.
void ShopForm::setSaleOpen(bool open) {
  open_ = open;
  button(QStringLiteral("NewSaleButton"))->setEnabled(!open);
  for (const char* name : {"CashButton", "CardButton", "CancelButton"}) button(QString::fromLatin1(name))->setEnabled(open);
  // No browsing away from an open sale: its lines would be left behind unpaid.
  for (const char* name : {"BackButton", "ForwardButton", "TodayButton"}) button(QString::fromLatin1(name))->setEnabled(!open);
  code_->setEnabled(open);
  quantity_->setEnabled(open);
  grid_->setEnabled(open);
}

// NewSaleNumber derives the next number from the stored one. The result is stored at once, so
// lastNumber and a later start both see it. Panels and payment fields are reset, quantity goes
// back to 1, and focus moves to the code field for the scanner. A failure is shown and leaves the
// screen unchanged.
void ShopForm::newSale() {
  if (open_) return;
  qint64 n = 0;
  if (!ShowFailure(NewSaleNumber(dm_.connection(), shopSetting(), &n))) return;
  writeShopSetting(n);
  paymentText_->clear();
  cashPanel_->hide();
  cardPanel_->hide();
  tendered_->clear();
  extra_->clear();
  showSale(n);
  setSaleOpen(true);
  quantity_->setText(QStringLiteral("1"));
  code_->clear();
  code_->setFocus();
}

// Runs on Enter in the code field. An empty quantity means 1. A quantity that does not parse, or
// is 0, is refused with a message and the code is kept; a negative quantity passes. An unknown
// code beeps and selects the text so the next scan replaces it. On success, the code is cleared,
// quantity returns to 1 and the sums are re-read.
void ShopForm::addCode() {
  const QString code = code_->text().trimmed();
  if (!open_ || code.isEmpty()) return;
  double quantity = 1;
  QString why;
  if (!quantity_->text().trimmed().isEmpty() && (!ParseInputNumber(quantity_->text(), &quantity, &why) || quantity == 0)) {
    ShowFailure(QStringLiteral("Ugyldig antall «%1»").arg(quantity_->text()));
    return;
  }
  bool found = false;
  if (!ShowFailure(AddProductByCode(dm_, code, quantity, &found))) return;
  if (!found) {
    QApplication::beep();
    status_->setText(QStringLiteral("Finner ingen vare med koden «%1»").arg(code));
    code_->selectAll();
    return;
  }
  status_->setText(QStringLiteral("Transaksjon nr. %1").arg(sale_));
  code_->clear();
  quantity_->setText(QStringLiteral("1"));
  updateSums();
}

// When the read fails, the sum shows FEIL while the cached values and the other labels keep their
// previous figures. Card due is always the full total; cash due comes separately from
// ReadSaleTotals and can differ.
void ShopForm::updateSums() {
  SaleTotals t;
  QString why;
  if (!ReadSaleTotals(dm_.connection(), sale_, &t, &why)) {
    sum_->setText(QStringLiteral("FEIL"));
    return;
  }
  total_ = t.total;
  cashDueValue_ = t.cashDue;
  sum_->setText(MoneyText(t.total));
  cashDue_->setText(MoneyText(t.cashDue));
  cardDue_->setText(MoneyText(t.total));
}

// Sums are refreshed before booking, so the panels use current totals. A failed PaySale leaves the
// sale open. On success, the sale is closed, the totals are read again, a receipt is printed when
// the PrintBong setting is true, and only the panel of the chosen method is shown, with focus in
// its input field.
void ShopForm::pay(int method) {
  if (!open_) return;
  updateSums();
  int booked = 0;
  if (!ShowFailure(PaySale(dm_, sale_, method == 1 ? PaymentMethod::Cash : PaymentMethod::Card, &booked))) return;
  paymentText_->setText(method == 1 ? QStringLiteral("BETALT KONTANT") : QStringLiteral("BETALT MED KORT"));
  setSaleOpen(false);
  updateSums();
  if (SettingBool(QStringLiteral("PrintBong"))) PrintReceipt(dm_, sale_, this);
  cashPanel_->setVisible(method == 1);
  cardPanel_->setVisible(method == 2);
  if (method == 1) {
    tendered_->clear();
    tendered_->setFocus();
  } else {
    extra_->clear();
    cardSum_->setText(MoneyText(total_));
    extra_->setFocus();
  }
}

// Works on whatever sale is shown, open or paid, since setSaleOpen never disables this button;
// PrintReceipt prints nothing for a sale without lines.
void ShopForm::printReceipt() {
  updateSums();
  PrintReceipt(dm_, sale_, this);
}

// On success, the stored number steps back by one, never below 0, and that earlier sale is shown:
// cancelling 42 stores and shows 41. A failure leaves the sale open and unchanged.
void ShopForm::cancelSale() {
  if (!open_) return;
  int deleted = 0;
  if (!ShowFailure(CancelSale(dm_, sale_, &deleted))) return;
  const qint64 n = std::max<qint64>(0, sale_ - 1);
  writeShopSetting(n);
  paymentText_->clear();
  cashPanel_->hide();
  cardPanel_->hide();
  setSaleOpen(false);
  showSale(n);
}

// Moves only within 1 to lastNumber(): from sale 1, back does nothing, and at the highest number,
// forward does nothing.
void ShopForm::step(int direction) {
  if (open_) return;
  const qint64 n = sale_ + direction;
  if (n < 1 || n > lastNumber()) return;
  paymentText_->clear();
  showSale(n);
}

void ShopForm::showToday() {
  if (open_) return;
  // Filters the line query to today's sales lines with usertag above 0, in the half-open range
  // from today's start to the next day's start. The sum label then shows the day's total and the
  // status the number of sales. sale_ is not changed, and a failed report read leaves both labels
  // as they were.
  const QDate today = QDate::currentDate();
  App().doc.CurrentSaleNumber = 0;
  // Dates only: nothing typed reaches the condition.
  sales::SetItemsFilter(dm_, QStringLiteral("usertag>0 AND date>='%1' AND date<'%2'")
                                 .arg(today.toString(Qt::ISODate), today.addDays(1).toString(Qt::ISODate)));
  CashReport r;
  QString why;
  if (ReadCashReport(dm_.connection(), today, today, 0, &r, &why)) {
    sum_->setText(MoneyText(r.total));
    status_->setText(QStringLiteral("I dag: %1 salg").arg(r.sales));
  }
}

}  // namespace bedrivo::shop::ui
