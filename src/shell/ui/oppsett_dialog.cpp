/*
 * Edits the company setup in a dialog: a line edit per setting key on the company and department
 * pages, and one plain-text editor per text list. Line edits are kept in fields_ by setting key
 * and text editors in texts_ by position. readAll fills them from ReadCompanySetup, and writeAll
 * gathers them into a fresh CompanySetup for WriteCompanySetup. The constructor reads once at its
 * end, so the dialog opens on the stored values. "Bruk" writes and stays open, "Lagre" writes and
 * closes only on success, and "Hent" drops the edits by reading again.
 */
#include "shell/ui/oppsett_dialog.h"

#include "foundation/ask.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bedrivo::ui {

// Without a program name, the base name of the running executable is used, dropping only its last
// suffix: ".../tool.exe" gives "tool".
OppsettDialog::OppsettDialog(QWidget* parent, const QString& programName)
    : QDialog(parent),
      programName_(programName.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                          : programName) {
  setObjectName(QStringLiteral("OppsettDialog"));
  setWindowTitle(QStringLiteral("Oppsett"));
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* heading = new QLabel(QStringLiteral("Firmainnstillinger"), this);
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  heading->setFont(f);
  save_ = new QPushButton(QStringLiteral("Lagre"), this);
  save_->setObjectName(QStringLiteral("SaveImage"));
  save_->setToolTip(QStringLiteral("Lagre og lukk"));
  head->addWidget(heading, 1);
  head->addWidget(save_);
  layout->addLayout(head);

  auto* pages = new QTabWidget(this);
  // The setting key is both the editor's object name and its key in fields_, which is how readAll,
  // writeAll and field() find it.
  auto edit = [this](QWidget* page, const QString& key) {
    auto* e = new QLineEdit(page);
    e->setObjectName(key);
    fields_.insert(key, e);
    return e;
  };
  // "&Firma"
  auto* firm = new QWidget(pages);
  auto* firmForm = new QFormLayout(firm);
  // Each pair is a shown label and a setting key; only the key decides what is read and written.
  const QList<QPair<const char*, const char*>> firmFields = {
      {"Firmanavn", "Firma_Navn"},   {"Postadresse", "Firma_PostAdresse"}, {"Gateadresse", "Firma_GateAdresse"},
      {"Postnr.", "Firma_PostNr"},   {"Poststed", "Firma_PostSted"},       {"E-post", "Firma_Epost"},
      {"Telefon", "Firma_Telefon"},  {"Telefax", "Firma_Telefax"},         {"Mobil", "Firma_Mobil"},
      {"Org.nr.", "Firma_OrgNr"},    {"Kontonr.", "Firma_KontoNr"},        {"Internett", "HTML_HomePage"}};
  for (const auto& [label, key] : firmFields)
    firmForm->addRow(QString::fromUtf8(label), edit(firm, QString::fromLatin1(key)));
  pages->addTab(firm, QStringLiteral("&Firma"));
  // "&Avdeling"
  auto* dept = new QWidget(pages);
  auto* deptGrid = new QGridLayout(dept);
  deptGrid->addWidget(new QLabel(QStringLiteral("Avdeling"), dept), 0, 1);
  deptGrid->addWidget(new QLabel(QStringLiteral("Time&konto"), dept), 0, 2);
  // Eight department rows in grid rows 1 to 8, under the header row 0, with keys
  // "Avdeling1".."Avdeling8" and "Arbeid_Timekonto1".."Arbeid_Timekonto8"; column 0 shows the row
  // number.
  for (int i = 1; i <= 8; ++i) {
    deptGrid->addWidget(new QLabel(QString::number(i), dept), i, 0);
    deptGrid->addWidget(edit(dept, QStringLiteral("Avdeling%1").arg(i)), i, 1);
    deptGrid->addWidget(edit(dept, QStringLiteral("Arbeid_Timekonto%1").arg(i)), i, 2);
  }
  deptGrid->addWidget(new QLabel(QStringLiteral("Sykelønn"), dept), 9, 1);
  deptGrid->addWidget(edit(dept, QStringLiteral("Arbeid_Sykelønnskonto")), 9, 2);
  pages->addTab(dept, QStringLiteral("&Avdeling"));
  // "&Tekster"
  auto* textsPage = new QWidget(pages);
  auto* textsLayout = new QVBoxLayout(textsPage);
  textsLayout->addWidget(new QLabel(QStringLiteral("Standardtekster som  brukes i dette programmet"), textsPage));
  auto* textTabs = new QTabWidget(textsPage);
  // The tab order is the index into texts_ and into CompanySetup::texts, so reordering these
  // captions changes which list each page reads and writes.
  for (const char* caption :
       {"Standardtekster", "Tekst for henting av vare", "Salgstekster", "Bransjer", "Leveringsmåte"}) {
    auto* t = new QPlainTextEdit(textTabs);
    textTabs->addTab(t, QString::fromUtf8(caption));
    texts_ << t;
  }
  textsLayout->addWidget(textTabs);
  pages->addTab(textsPage, QStringLiteral("&Tekster"));
  layout->addWidget(pages, 1);

  auto* buttons = new QHBoxLayout;
  apply_ = new QPushButton(QStringLiteral("Bruk"), this);
  reload_ = new QPushButton(QStringLiteral("Hent"), this);
  cancel_ = new QPushButton(QStringLiteral("&Avbryt"), this);
  buttons->addStretch();
  // With auto-default off, none of these buttons becomes the default button when it gets the
  // focus.
  for (QPushButton* b : {apply_, reload_, cancel_}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);

  connect(apply_, &QPushButton::clicked, this, [this] { writeAll(); });
  connect(reload_, &QPushButton::clicked, this, [this] { readAll(); });
  connect(save_, &QPushButton::clicked, this, [this] {
    // On a failed write, writeAll has already shown the message and the dialog stays open with the
    // edits.
    if (writeAll()) accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  readAll();
}

void OppsettDialog::readAll() {
  bool standardTextError = false;
  const shell::CompanySetup s = shell::ReadCompanySetup(programName_, &standardTextError);
  // Each line edit gets the stored value for its key; a key missing from the settings gives an
  // empty text.
  for (auto it = fields_.constBegin(); it != fields_.constEnd(); ++it) it.value()->setText(s.settings.value(it.key()));
  // List i is joined with LF into page i; a list missing from s.texts shows as an empty page.
  for (int i = 0; i < texts_.size(); ++i) texts_[i]->setPlainText(s.texts.value(i).join(QLatin1Char('\n')));
  // The fields are still filled when the standard texts could not be opened; the message only
  // reports it.
  if (standardTextError)
    ShowMessage(QStringLiteral("Feil"), QStringLiteral("Feil under åpning av filen med standardtekster."));
}

bool OppsettDialog::writeAll() {
  shell::CompanySetup s;
  for (auto it = fields_.constBegin(); it != fields_.constEnd(); ++it) s.settings.insert(it.key(), it.value()->text());
  for (QPlainTextEdit* t : texts_) {
    const QString text = t->toPlainText();
    // An empty page becomes an empty list rather than one empty line, since splitting an empty
    // text yields one empty string; "a\nb" becomes ["a", "b"].
    s.texts << (text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
  }
  QString failed;
  if (!shell::WriteCompanySetup(s, programName_, &failed)) {
    // failed names what could not be saved; when it is empty the message falls back to a generic
    // wording.
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Kan ikke lagre ") + (failed.isEmpty() ? QStringLiteral("innstillingene") : failed));
    return false;
  }
  return true;
}

}  // namespace bedrivo::ui
