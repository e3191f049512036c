/*
 * Two small dialogs of the product register. ProductSetupForm reads its two check boxes from the
 * standard settings section on every show and writes them back in done. Qt routes accept, reject
 * and closing through done, so every close stores the boxes. ProductPriceWeightForm passes the
 * group and the price per kilo to AdjustPricesByWeight as text, exactly as typed.
 */
#include "registers/products/ui/product_setup_forms.h"

#include "db/database_module.h"
#include "foundation/settings_store.h"
#include "registers/products/product_actions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bedrivo::products::ui {

ProductSetupForm::ProductSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ProductSetupForm"));
  setWindowTitle(QStringLiteral("Innstillinger vareregister"));
  setModal(true);
  krone_ = new QCheckBox(QStringLiteral("Krone avrunding (opp)"), this);
  krone4_ = new QCheckBox(QStringLiteral("Avrund 4 kroner"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(krone_);
  layout->addWidget(krone4_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void ProductSetupForm::showEvent(QShowEvent* e) {
  // The reads happen inside the standard section, which is reset before the base show event runs.
  PushSection(QString::fromLatin1(kStandardSection));
  krone_->setChecked(ReadBool(QStringLiteral("KroneAvrunding")));
  krone4_->setChecked(ReadBool(QStringLiteral("Krone4Avrunding")));
  ResetSection();
  QDialog::showEvent(e);
}

// Runs for OK and for Escape or close alike, so the boxes are stored whichever way the dialog
// ends.
void ProductSetupForm::done(int r) {
  PushSection(QString::fromLatin1(kStandardSection));
  WriteBool(QStringLiteral("KroneAvrunding"), krone_->isChecked());
  WriteBool(QStringLiteral("Krone4Avrunding"), krone4_->isChecked());
  ResetSection();
  QDialog::done(r);
}

ProductPriceWeightForm::ProductPriceWeightForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("ProductPriceWeightForm"));
  setWindowTitle(QStringLiteral("Prisjustering på vekt"));
  group_ = new QLineEdit(this);
  kilo_ = new QLineEdit(QStringLiteral("0"), this);
  update_ = new QPushButton(QStringLiteral("Oppdater priser"), this);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Varegruppe:"), group_);
  form->addRow(QStringLiteral("Kr pr KG:"), kilo_);
  form->addRow(update_);
  connect(update_, &QPushButton::clicked, this, &ProductPriceWeightForm::updatePrices);
}

// The clicked connection ignores the result; it is returned for callers that invoke the slot
// directly.
bool ProductPriceWeightForm::updatePrices() {
  return AdjustPricesByWeight(dm_, group_->text(), kilo_->text());
}

}  // namespace bedrivo::products::ui
