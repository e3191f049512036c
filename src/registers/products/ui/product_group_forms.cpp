/*
 * Builds the product selection record screen and the selection list. The record screen's two field
 * buttons let the user pick a local file and store it in picture or object_url as a web-folder
 * address. The list's "Dokumentasjon" and "Vis bilde" commands turn those addresses back into
 * local paths and open them with the desktop. A double click and a plain Enter on the grid both go
 * to chooseSelection. That method applies the selection to an open product list through the
 * callbacks and closes this list, or otherwise edits the row.
 */
#include "registers/products/ui/product_group_forms.h"

#include "comm/web_folders.h"
#include "db/database_module.h"
#include "foundation/settings_store.h"
#include "foundation/start_program.h"
#include "registers/products/product_registers.h"
#include "shell/ui/record_binder.h"

#include <QAction>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>

namespace bedrivo::products::ui {

namespace {

// A stored web-folder address opened with the desktop, in its local form.
void openStored(const QString& address) {
  // An empty address opens nothing, and neither does an address that cannot be converted
  // (nullopt).
  if (address.isEmpty()) return;
  const std::optional<QString> local = comm::UrlToLocal(address, false);
  if (local) StartProgram(*local);
}

}  // namespace

ProductGroupDataForm::ProductGroupDataForm(db::DatabaseModule& dm, QWidget* parent)
    : RecordForm(ProductGroupRegister(), dm.ProductGroupTable(), parent) {
  connect(fieldButton(QString::fromUtf8(kPictureButton)), &QToolButton::clicked, this,
          [this] { chooseFile(QStringLiteral("picture")); });
  connect(fieldButton(QString::fromUtf8(kDocumentationButton)), &QToolButton::clicked, this,
          [this] { chooseFile(QStringLiteral("object_url")); });
}

void ProductGroupDataForm::chooseFile(const QString& field) {
  // The file dialog starts in the folder stored under DOC_LOCAL in the standard settings section.
  const QString start = ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("DOC_LOCAL"));
  const QString file = QFileDialog::getOpenFileName(this, QString(), start);
  // A cancelled dialog returns an empty name and leaves the field unchanged.
  if (file.isEmpty()) return;
  const std::optional<QString> address = comm::LocalToUrl(file, false);
  // The editors reload only when the conversion gives an address and the dataset accepts the
  // value.
  if (address && dataset().setValue(field, *address)) binder().load();
}

ProductGroupListForm::ProductGroupListForm(db::DatabaseModule& dm, QWidget* parent)
    : ListForm(ProductGroupRegister(), dm.ProductGroupTable(), parent) {
  setRecordForm(new ProductGroupDataForm(dm, this));
  documentation_ = new QAction(QStringLiteral("Dokumentasjon"), this);
  documentation_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return));
  connect(documentation_, &QAction::triggered, this,
          [this] { openStored(dataset().value(QStringLiteral("object_url")).toString()); });
  addCommand(documentation_);
  picture_ = new QAction(QStringLiteral("Vis bilde"), this);
  connect(picture_, &QAction::triggered, this,
          [this] { openStored(dataset().value(QStringLiteral("picture")).toString()); });
  addCommand(picture_);
  // Drops the base list's double-click handling, so a double click only runs chooseSelection.
  disconnect(grid(), &QTableView::doubleClicked, nullptr, nullptr);
  connect(grid(), &QTableView::doubleClicked, this, &ProductGroupListForm::chooseSelection);
  // Lets eventFilter see the grid's keys before the grid does.
  grid()->installEventFilter(this);
  updateCommands();
}

void ProductGroupListForm::updateCommands() {
  ListForm::updateCommands();
  if (!documentation_) return;  // still being built
  const bool current = dataset().isOpen() && dataset().hasCurrent();
  // An empty address hides "Dokumentasjon" but only disables "Vis bilde".
  documentation_->setVisible(current && !dataset().value(QStringLiteral("object_url")).toString().isEmpty());
  picture_->setEnabled(current && !dataset().value(QStringLiteral("picture")).toString().isEmpty());
}

void ProductGroupListForm::chooseSelection() {
  // Nothing happens without a current row or when leaveRow refuses.
  if (!dataset().hasCurrent() || !leaveRow()) return;
  // Both callbacks must be set and productListOpen must return true. Otherwise the selection's own
  // record opens through editRow.
  if (productListOpen && productListOpen() && applySelection) {
    applySelection();
    closeList();
  } else {
    editRow();
  }
}

bool ProductGroupListForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == grid() && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    // Only Return or Enter with no modifier other than the keypad flag is taken, so Shift+Enter
    // and similar keys reach the base filter.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & ~Qt::KeypadModifier) == 0) {
      chooseSelection();
      // Returning true consumes the key, so the grid never sees it.
      return true;
    }
  }
  return ListForm::eventFilter(watched, e);
}

}  // namespace bedrivo::products::ui
