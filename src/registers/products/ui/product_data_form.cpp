/*
 * Builds the product record screen on the shared RecordForm. It adds an EAN symbol label to the
 * content, wires the EAN and package field buttons, and adds menu commands for package lines,
 * technical information, documents and the main menu. The package list and technical screen are
 * reached only through the showPackageList and showTechnical callbacks, so those commands do
 * nothing until a caller sets them. drawSymbol re-renders from the EAN editor whenever its text or
 * the current row changes, and updateButtons ties the package button and action to the recalc_id
 * checkbox. Each show refreshes the current row, reloads supplier choices if the company count
 * changed, and then redraws the symbol.
 */
#include "registers/products/ui/product_data_form.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "registers/products/ean_barcode.h"
#include "registers/products/product_registers.h"
#include "shell/ui/list_host.h"
#include "shell/ui/record_binder.h"
#include "shell/ui/related_lists.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::products::ui {

ProductDataForm::ProductDataForm(db::DatabaseModule& dm, QWidget* parent)
    : RecordForm(ProductRegister(), dm.ProductTable(), parent), dm_(dm) {
  // Files dropped on "FILSLEPP" meanwhile link to the product whose record is open.
  connect(this, &RecordForm::recordShown, this, [](qint64 id) { App().doc.CurrentProductId = static_cast<int>(id); });
  // Zero stands for no open product, so the id is cleared as soon as the record closes.
  connect(this, &RecordForm::recordClosed, this, [] { App().doc.CurrentProductId = 0; });
  symbol_ = new QLabel(this);
  symbol_->setObjectName(QStringLiteral("EanSymbol"));
  symbol_->setAlignment(Qt::AlignCenter);
  addContent(symbol_);
  if (auto* lock = qobject_cast<QCheckBox*>(editor(QStringLiteral("usertag"))))
    lock->setToolTip(QStringLiteral("Utpris blir ikke kalkulert av kostpris, men er fat"));

  // Generates EAN numbers with false as the second argument (the list's menu command passes true),
  // then reloads the editors from the dataset so the new number shows, then redraws the symbol.
  connect(fieldButton(QString::fromUtf8(kGenerateEanButton)), &QToolButton::clicked, this, [this] {
    GenerateEanNumbers(dm_, false);
    binder().load();
    drawSymbol();
  });
  // The field button and the "Pakkelinjer" action share one callback; while it is unset, neither
  // does anything.
  connect(fieldButton(QString::fromUtf8(kPackageButton)), &QToolButton::clicked, this, [this] {
    if (showPackageList) showPackageList();
  });
  // Redrawn on each keystroke, so a partial or unencodable code clears the label instead of
  // leaving the old symbol.
  if (auto* ean = qobject_cast<QLineEdit*>(editor(QStringLiteral("EAN"))))
    connect(ean, &QLineEdit::textChanged, this, &ProductDataForm::drawSymbol);
  // Toggling the checkbox reruns updateButtons, so the bold font, package button and action follow
  // it at once.
  if (auto* pack = qobject_cast<QCheckBox*>(editor(QStringLiteral("recalc_id"))))
    connect(pack, &QCheckBox::toggled, this, &ProductDataForm::updateButtons);

  package_ = new QAction(QStringLiteral("Pakkelinjer"), this);
  connect(package_, &QAction::triggered, this, [this] {
    if (showPackageList) showPackageList();
  });
  addCommand(package_);
  technical_ = new QAction(QStringLiteral("Teknisk informasjon"), this);
  connect(technical_, &QAction::triggered, this, [this] {
    if (showTechnical) showTechnical();
  });
  addCommand(technical_);
  auto* documents = new QAction(QStringLiteral("Dokumenter"), this);
  connect(documents, &QAction::triggered, this, [this] {
    // A currentId of 0 means there is no current record, and no list opens. The documents filter
    // uses the numeric id, and the caption ends with the product code.
    if (const qint64 id = dataset().currentId())
      bedrivo::ui::ShowRelatedList(QStringLiteral("documents"), QStringLiteral("document.productid=%1").arg(id),
                                   QStringLiteral("Dokument til varenr. ") +
                                       dataset().value(QStringLiteral("productcode")).toString());
  });
  addCommand(documents);
  auto* mainMenu = new QAction(QStringLiteral("Hovedmeny"), this);
  mainMenu->setShortcut(QKeySequence(Qt::Key_F10));
  connect(mainMenu, &QAction::triggered, this, [] {
    // Does nothing when there is no current list host.
    if (bedrivo::ui::ListHost* host = bedrivo::ui::CurrentListHost()) host->ShowMainWindow();
  });
  addCommand(mainMenu);
  // Moving to another row redraws the symbol for that row's EAN.
  connect(&dataset(), &db::Dataset::currentChanged, this, &ProductDataForm::drawSymbol);
  // Sets the initial state now that package_ exists, so the package button matches the loaded
  // checkbox.
  updateButtons();
}

// suppliersFor_ holds the company row count at the last fill. Its start value of -1 forces the
// first fill, and only a change in the count triggers another rebuild.
void ProductDataForm::loadSuppliers() {
  db::Dataset& companies = dm_.CompanyQS();
  if (!companies.isOpen() || companies.rowCount() == suppliersFor_) return;
  // The leading item has empty text and a null value, so a product can be left without a supplier.
  QList<shell::ChoiceItem> items{{QString(), QVariant()}};
  const int name = companies.fieldIndex(QStringLiteral("companyname")), id = companies.fieldIndex(QStringLiteral("id"));
  for (int r = 0; r < companies.rowCount(); ++r)
    items << shell::ChoiceItem{companies.valueAt(r, name).toString(), companies.valueAt(r, id)};
  // Both vendor and vendor2 get the same list, and each item's data is the company id.
  for (const char* field : {"vendor", "vendor2"})
    if (auto* box = qobject_cast<QComboBox*>(editor(QString::fromLatin1(field)))) binder().setChoiceItems(box, items);
  suppliersFor_ = companies.rowCount();
}

void ProductDataForm::updateButtons() {
  RecordForm::updateButtons();
  auto* pack = qobject_cast<QCheckBox*>(editor(QStringLiteral("recalc_id")));
  // Calls that arrive before the constructor has created package_, or on a form without the
  // recalc_id checkbox, get only the base behaviour.
  if (!pack || !package_) return;  // still being built
  const bool isPackage = pack->isChecked();
  QFont f = pack->font();
  f.setBold(isPackage);
  pack->setFont(f);
  fieldButton(QString::fromUtf8(kPackageButton))->setVisible(isPackage);
  package_->setEnabled(dataset().hasCurrent() && isPackage);
  // The EAN generator is disabled on a read-only dataset.
  fieldButton(QString::fromUtf8(kGenerateEanButton))->setEnabled(!dataset().isReadOnly());
}

void ProductDataForm::drawSymbol() {
  QString ean;
  if (auto* e = qobject_cast<QLineEdit*>(editor(QStringLiteral("EAN")))) ean = e->text().trimmed();
  // An empty EAN skips rendering. A null image from the renderer also clears the label.
  const QImage img = ean.isEmpty() ? QImage() : RenderEan128(ean, 2, 50, true);
  if (img.isNull()) symbol_->clear();
  else symbol_->setPixmap(QPixmap::fromImage(img));
}

void ProductDataForm::showEvent(QShowEvent* e) {
  // The stock figures as they are now, unless the row is being typed into.
  db::Dataset& p = dataset();
  if (!p.isReadOnly() && !p.isEditing() && p.hasCurrent()) p.refresh();
  loadSuppliers();
  RecordForm::showEvent(e);
  // Drawn last, so the symbol matches the EAN after the refresh and the base show.
  drawSymbol();
}

}  // namespace bedrivo::products::ui
