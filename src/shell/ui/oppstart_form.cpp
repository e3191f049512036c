/*
 * Shows one check box per entry of kOptions and keeps each box in options_ with its key and
 * inversion. The constructor reads every key from section STANDARD, and done() writes every box
 * back as "1" or "0". done() runs for Ok, cancel and the close box alike, so any way of closing
 * saves the boxes.
 */
#include "shell/ui/oppstart_form.h"

#include "foundation/settings_store.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

namespace {
struct Def {
  const char* caption;
  const char* key;
  // An inverted option shows the opposite of its stored flag: a stored NotLoadParameters of "1"
  // leaves "Last innstillinger fra server ved oppstart" unchecked.
  bool inverted;
};
const Def kOptions[] = {
    {"Automatisk pålogging", "autologon", false},
    {"Detaljert logging", "VerboseLogging", false},
    {"Logg til fil", "LogToFile", false},
    {"Slett loggfil ved oppstartt", "ClearLogFileOnStartup", false},
    {"Slett midlertidige filer", "DeleteTemporaryFiles", false},
    {"Slett midlertidige systemfiler", "DeleteSystemTemporaryFiles", false},
    {"Direkte logging til fil", "DirectLogging", false},
    {"Nettsky modus", "NimbaConfig", false},
    {"Hent sist brukte feltverdier i tabeller", "LoadDBGridValues", false},
    {"Last innstillinger fra server ved oppstart", "NotLoadParameters", true},
};
}  // namespace

OppstartForm::OppstartForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("OppstartForm"));
  setWindowTitle(QStringLiteral("Oppstart"));
  auto* layout = new QVBoxLayout(this);
  const QString std = QString::fromLatin1(kStandardSection);
  for (const Def& d : kOptions) {
    auto* box = new QCheckBox(QString::fromUtf8(d.caption), this);
    const QString key = QString::fromLatin1(d.key);
    box->setObjectName(key);
    // A missing or non-numeric value converts to 0, so such an option starts unchecked, or checked
    // when inverted.
    const bool value = ReadSectionString(std, key).toInt() != 0;
    box->setChecked(d.inverted ? !value : value);
    layout->addWidget(box);
    if (key == QLatin1String("LoadDBGridValues")) {
      auto* note = new QLabel(QStringLiteral("(posisjon og bredde på kolonner)"), this);
      note->setIndent(24);
      layout->addWidget(note);
    }
    options_ << Option{box, key, d.inverted};
  }
  // box() matches captions, so these texts must equal the kOptions captions exactly, or the
  // lookups return null.
  QCheckBox* temp = box(QStringLiteral("Slett midlertidige filer"));
  QCheckBox* system = box(QStringLiteral("Slett midlertidige systemfiler"));
  // The system-files option can be changed only while the temp-files option is checked; its state
  // is still written in done().
  system->setEnabled(temp->isChecked());
  connect(temp, &QCheckBox::toggled, system, &QCheckBox::setEnabled);
  auto* close = new QPushButton(QStringLiteral("Lukk"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
}

QCheckBox* OppstartForm::box(const QString& caption) const {
  for (const Option& o : options_)
    if (o.box->text() == caption) return o.box;
  return nullptr;
}

void OppstartForm::done(int result) {
  const QString std = QString::fromLatin1(kStandardSection);
  for (const Option& o : options_) {
    // Inversion is undone before writing, so the stored flag keeps its own meaning.
    const bool value = o.inverted ? !o.box->isChecked() : o.box->isChecked();
    WriteSectionString(std, o.key, value ? QStringLiteral("1") : QStringLiteral("0"));
  }
  QDialog::done(result);
}

}  // namespace bedrivo::ui
