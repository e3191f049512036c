/*
 * Shows a window of check boxes for batch formatting steps, with a button that runs them over
 * companies or contacts. Each toggle re-runs follow(), which asks FormatBoxesEnabled which phone
 * steps can be combined and enables or disables those boxes. run() reads the choices through
 * options() and passes them to FormatCompanies or FormatContacts with a progress callback. Boxes
 * are found by their visible text, so the strings in kBoxes, options() and follow() must match
 * exactly.
 */
#include "registers/crm/ui/format_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace bedrivo::crm::ui {

namespace {
// These texts are both the box labels and the keys box() looks them up by.
const char* const kBoxes[] = {"Formater navn",
                              "Oppdater poststed",
                              "Store bokstaver på poststed",
                              "Fjern bindestrek i telefonnummer",
                              "Fjern blanke i telefonnummer",
                              "Formatér telefonnummer",
                              "Legg til +47 på norske nummer",
                              "Fjern +47 på norske nummer",
                              "Fjern doble blanke"};
}  // namespace

FormatForm::FormatForm(db::DatabaseModule& dm, Register which, QWidget* parent)
    : QWidget(parent, Qt::Window), dm_(dm), which_(which) {
  const bool companies = which == Register::Companies;
  setObjectName(companies ? QStringLiteral("CompanyFormatForm") : QStringLiteral("ContactFormatForm"));
  setWindowTitle(companies ? QStringLiteral("Formatér firmaer") : QStringLiteral("Formatering av kontaktinformasjon"));
  auto* layout = new QVBoxLayout(this);
  for (const char* text : kBoxes) {
    // The contact variant gets no "Fjern doble blanke" box, so box() returns null for it and
    // options() reports removeDoubleBlanks as false.
    if (!companies && QLatin1String(text) == QLatin1String("Fjern doble blanke")) continue;
    auto* b = new QCheckBox(QString::fromUtf8(text), this);
    boxes_ << b;
    layout->addWidget(b);
    // follow() runs only on a toggle, so every box starts enabled until the first one is clicked.
    connect(b, &QCheckBox::toggled, this, &FormatForm::follow);
  }
  format_ = new QPushButton(QStringLiteral("Formatér"), this);
  progress_ = new QProgressBar(this);
  progress_->hide();
  layout->addWidget(format_);
  layout->addWidget(progress_);
  connect(format_, &QPushButton::clicked, this, &FormatForm::run);
}

QCheckBox* FormatForm::box(const QString& text) const {
  // Linear search by exact text that returns the first match, or null when no box has that text.
  for (QCheckBox* b : boxes_)
    if (b->text() == text) return b;
  return nullptr;
}

FormatOptions FormatForm::options() const {
  const auto on = [this](const char* text) {
    QCheckBox* b = box(QString::fromUtf8(text));
    // A box counts only when it exists, is checked and is enabled. A box left checked after
    // follow() disabled it is therefore ignored.
    return b && b->isChecked() && b->isEnabled();
  };
  FormatOptions o;
  o.formatNames = on("Formater navn");
  o.updateCity = on("Oppdater poststed");
  o.upperCaseCity = on("Store bokstaver på poststed");
  o.removeHyphens = on("Fjern bindestrek i telefonnummer");
  o.removeBlanks = on("Fjern blanke i telefonnummer");
  o.formatPhones = on("Formatér telefonnummer");
  o.addPrefix = on("Legg til +47 på norske nummer");
  o.removePrefix = on("Fjern +47 på norske nummer");
  o.removeDoubleBlanks = on("Fjern doble blanke");
  return o;
}

void FormatForm::follow() {
  // Only the five phone steps are filled in, and the other options stay at their defaults. All
  // five texts are in both variants, so box() finds them.
  FormatOptions checked;
  const auto is = [this](const char* text) { return box(QString::fromUtf8(text))->isChecked(); };
  checked.removeHyphens = is("Fjern bindestrek i telefonnummer");
  checked.removeBlanks = is("Fjern blanke i telefonnummer");
  checked.formatPhones = is("Formatér telefonnummer");
  checked.addPrefix = is("Legg til +47 på norske nummer");
  checked.removePrefix = is("Fjern +47 på norske nummer");
  const FormatBoxState s = FormatBoxesEnabled(checked);
  box(QStringLiteral("Formatér telefonnummer"))->setEnabled(s.formatPhonesEnabled);
  box(QStringLiteral("Fjern bindestrek i telefonnummer"))->setEnabled(s.removeHyphensEnabled);
  box(QStringLiteral("Fjern blanke i telefonnummer"))->setEnabled(s.removeBlanksEnabled);
  box(QStringLiteral("Legg til +47 på norske nummer"))->setEnabled(s.addPrefixEnabled);
  box(QStringLiteral("Fjern +47 på norske nummer"))->setEnabled(s.removePrefixEnabled);
}

FormatResult FormatForm::run() {
  // The button is hidden during the run and the bar takes its place until the register functions
  // return.
  format_->hide();
  progress_->setValue(0);
  progress_->show();
  const auto step = [this](int done, int total) {
    progress_->setMaximum(total);
    progress_->setValue(done);
    // Events are processed only when done is a multiple of 50 (0, 50, 100, ...), which repaints
    // the bar without taking clicks or keys mid-run.
    if (done % 50 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  // options() is read when the run starts, so the boxes' state at that moment decides the steps.
  const FormatResult r =
      which_ == Register::Companies ? FormatCompanies(dm_, options(), step) : FormatContacts(dm_, options(), step);
  progress_->hide();
  format_->show();
  return r;
}

}  // namespace bedrivo::crm::ui
