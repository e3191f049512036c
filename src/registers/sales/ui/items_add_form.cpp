/*
 * Adds product lines to the current document, or to a package when one is open. In product mode it
 * takes the current product and asks only for a quantity; in code mode it takes a typed product
 * code or a scanned EAN. prepare resets the fields for the mode and must run before exec, which
 * run does. Return or Enter in the three edits is caught by eventFilter and sent to codeEntered or
 * quantityEntered. These look the product up, add it and return focus for the next entry. The last
 * mark is kept in App().doc.LastItemMark and the skip-count choice in the settings section.
 */
#include "registers/sales/ui/items_add_form.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/encodings.h"
#include "foundation/number_text.h"
#include "foundation/settings_store.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/package_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace bedrivo::sales::ui {

ItemsAddForm::ItemsAddForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("ItemsAddForm"));
  setWindowTitle(QStringLiteral("Hent vare"));
  setModal(true);
  code_ = new QLineEdit(this);
  code_->setObjectName(QStringLiteral("CodeEdit"));
  quantity_ = new QLineEdit(this);
  quantity_->setObjectName(QStringLiteral("QuantityEdit"));
  mark_ = new QComboBox(this);
  mark_->setObjectName(QStringLiteral("MarkBox"));
  mark_->setEditable(true);
  skipCount_ = new QCheckBox(QStringLiteral("Hopp over antall (bruk strekkodeleser)"), this);
  skipCount_->setObjectName(QStringLiteral("SkipCountBox"));
  marker_ = new QLabel(this);
  marker_->setObjectName(QStringLiteral("NotFoundMarker"));
  marker_->setFixedSize(16, 16);
  // A 16 pixel red dot beside the code, shown when a code was not found.
  marker_->setStyleSheet(QStringLiteral("background-color: red; border-radius: 8px;"));
  marker_->hide();

  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(code_, 1);
  codeRow->addWidget(marker_);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Varenummer:"), codeRow);
  form->addRow(QStringLiteral("Antall:"), quantity_);
  form->addRow(QStringLiteral("Merk:"), mark_);
  form->addRow(skipCount_);
  for (QWidget* w : {static_cast<QWidget*>(code_), static_cast<QWidget*>(quantity_), static_cast<QWidget*>(mark_)})
    w->installEventFilter(this);
  // Each toggle by the user is stored at once as "1" or "0".
  connect(skipCount_, &QCheckBox::toggled, this, [](bool on) {
    WriteSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("ItemsSkipCount"),
                       on ? QStringLiteral("1") : QStringLiteral("0"));
  });
}

QStringList ItemsAddForm::StandardMarks() {
  // A missing or unreadable file gives an empty list. Carriage returns are removed and blank lines
  // dropped, but other spaces are kept.
  QFile f(Settings().SettingsFolder() + QStringLiteral("FIRMA.TXV"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList marks;
  for (const QString& line : DecodeText(f.readAll()).split(QLatin1Char('\n'))) {
    const QString m = QString(line).remove(QLatin1Char('\r'));
    if (!m.trimmed().isEmpty()) marks << m;
  }
  return marks;
}

void ItemsAddForm::prepare(Mode mode) {
  mode_ = mode;
  marker_->hide();
  mark_->clear();
  mark_->addItems(StandardMarks());
  // The combo is editable, so the remembered mark shows even when it is not among the standard
  // marks.
  mark_->setCurrentText(App().doc.LastItemMark);
  quantity_->setText(QStringLiteral("1"));
  {
    // Blocks toggled while the stored choice is restored, so loading does not write the setting
    // back.
    const QSignalBlocker block(skipCount_);
    skipCount_->setChecked(ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("ItemsSkipCount"))
                               .toInt() != 0);
  }
  // Product mode fixes the code to the current product and disables bar-code mode, so only a
  // quantity is entered.
  if (mode == Mode::Product) {
    ProductForLine p;
    CurrentProduct(dm_, &p);
    code_->setText(p.productcode);
    code_->setEnabled(false);
    skipCount_->setEnabled(false);
    quantity_->setFocus();
    quantity_->selectAll();
  } else {
    // Codes are looked up in the whole register, whatever the product list shows.
    dm_.ProductTable().setFilter(QString());
    code_->clear();
    code_->setEnabled(true);
    skipCount_->setEnabled(true);
    code_->setFocus();
  }
}

int ItemsAddForm::run(Mode mode) {
  prepare(mode);
  return exec();
}

void ItemsAddForm::done(int r) {
  // The mark is remembered on every close, Cancel included.
  App().doc.LastItemMark = mark_->currentText();
  QDialog::done(r);
}

bool ItemsAddForm::add(const ProductForLine& product, double quantity) {
  // A non-zero PackageProductId sends the product to the open package instead of the document.
  if (App().doc.PackageProductId != 0) return AddProductToPackage(dm_, product, quantity);
  return AddProductLine(dm_, product, true, quantity);
}

bool ItemsAddForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
  const auto* k = static_cast<QKeyEvent*>(e);
  // Only Return or Enter with no modifier other than the keypad flag is taken. Shift+Return, for
  // example, goes to the base handler. Enter in the quantity or mark edit counts as a quantity
  // entry.
  if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->modifiers() & ~Qt::KeypadModifier)
    return QDialog::eventFilter(watched, e);
  if (watched == code_) codeEntered();
  else quantityEntered();
  return true;
}

void ItemsAddForm::codeEntered() {
  const QString typed = code_->text().trimmed();
  // Typing "00" closes the dialog as accepted.
  if (typed == QLatin1String("00")) {
    accept();
    return;
  }
  // Without bar-code mode, Enter in the code edit only moves on to the quantity.
  if (!skipCount_->isChecked()) {
    quantity_->setFocus();
    quantity_->selectAll();
    return;
  }
  // Bar-code mode: the scanned EAN, quantity 1, and straight back for the next one.
  ProductForLine p;
  if (FindProductByEan(dm_, typed, &p)) {
    App().doc.LastItemMark = mark_->currentText();
    add(p, 1);
    marker_->hide();
    code_->clear();
  } else {
    marker_->show();
  }
  // Beeps on both outcomes, and the red marker tells them apart, so the scanner user can keep
  // going.
  QApplication::beep();
  code_->setFocus();
  code_->selectAll();
}

void ItemsAddForm::quantityEntered() {
  App().doc.LastItemMark = mark_->currentText();
  // A quantity that is not a number adds nothing.
  if (!IsNumericInput(quantity_->text())) {
    QApplication::beep();
    quantity_->setFocus();
    quantity_->selectAll();
    return;
  }
  const double quantity = ParseNumber(quantity_->text());
  if (mode_ == Mode::Product) {
    ProductForLine p;
    // In product mode the dialog closes even when CurrentProduct fails, and then nothing is added.
    if (CurrentProduct(dm_, &p)) add(p, quantity);
    accept();
    return;
  }
  ProductForLine p;
  // In code mode the dialog stays open after each lookup: found codes are added, unknown ones show
  // the marker, and focus returns to the code.
  if (FindProductByCode(dm_, code_->text().trimmed(), &p)) {
    add(p, quantity);
    marker_->hide();
  } else {
    marker_->show();
  }
  QApplication::beep();
  code_->setFocus();
  code_->selectAll();
}

}  // namespace bedrivo::sales::ui
