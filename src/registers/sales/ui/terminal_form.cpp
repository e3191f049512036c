/*
 * Two dialogs for reading a handheld terminal's file. TerminalSetupForm loads the stored terminal
 * settings into its widgets and writes them back whenever it finishes, whichever way it is closed.
 * TerminalForm offers the import modes as radio buttons, and their order gives the TerminalMode
 * value. It runs the document import, the stock import or the rerun of the error list into
 * result_, shows the file text and the errors, and emits imported when lines came in. On closing
 * it may save an archive copy of the text shown.
 */
#include "registers/sales/ui/terminal_form.h"

#include "foundation/folders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::sales::ui {

namespace {

// Maps a stored separator back to its display name by comparing each name's separator. An unknown
// separator gives the first name, or an empty string if there are no names.
QString SeparatorName(const QString& separator) {
  const QStringList names = TerminalSeparatorNames();
  for (const QString& n : names)
    if (QString(TerminalSeparatorOf(n)) == separator) return n;
  return names.value(0);
}

}  // namespace

TerminalSetupForm::TerminalSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TerminalSetupForm"));
  setWindowTitle(QStringLiteral("Oppsett Håndterminal"));
  const TerminalSettings s = ReadTerminalSettings();
  auto* form = new QFormLayout;
  folder_ = new QLineEdit(s.folder, this);
  folder_->setObjectName(QStringLiteral("Folder"));
  auto* folderRow = new QWidget(this);
  auto* fh = new QHBoxLayout(folderRow);
  fh->setContentsMargins(0, 0, 0, 0);
  fh->addWidget(folder_, 1);
  auto* choose = new QToolButton(folderRow);
  choose->setText(QStringLiteral("..."));
  fh->addWidget(choose);
  connect(choose, &QToolButton::clicked, this, [this] {
    // The folder is replaced only when a folder was chosen; an empty result (for example when the
    // user cancels) leaves the text as it is.
    const QString folder = ChooseFolder(folder_->text());
    if (!folder.isEmpty()) folder_->setText(folder);
  });
  form->addRow(QStringLiteral("Mappe:"), folderRow);
  model_ = new QLineEdit(s.model, this);
  form->addRow(QStringLiteral("Terminal:"), model_);
  separator_ = new QComboBox(this);
  separator_->setObjectName(QStringLiteral("Separator"));
  separator_->addItems(TerminalSeparatorNames());
  separator_->setCurrentText(SeparatorName(s.separator));
  form->addRow(QStringLiteral("Feltseperator:"), separator_);
  fileName_ = new QLineEdit(s.fileName, this);
  fileName_->setObjectName(QStringLiteral("FileName"));
  form->addRow(QStringLiteral("Filnavn:"), fileName_);
  lineFeed_ = new QComboBox(this);
  lineFeed_->addItems({QStringLiteral("CRLF"), QStringLiteral("CR"), QStringLiteral("LF")});
  // An empty stored line feed is shown as CRLF.
  lineFeed_->setCurrentText(s.lineFeed.isEmpty() ? QStringLiteral("CRLF") : s.lineFeed);
  form->addRow(QStringLiteral("Linjeskift:"), lineFeed_);
  program_ = new QLineEdit(s.program, this);
  form->addRow(QStringLiteral("uTransfer programfil:"), program_);
  delete_ = new QCheckBox(QStringLiteral("Slett fil etter innlasting"), this);
  delete_->setChecked(s.deleteOnDone);
  copy_ = new QCheckBox(QStringLiteral("Lag arkivkopi"), this);
  copy_->setChecked(s.saveCopy);
  merge_ = new QCheckBox(QStringLiteral("Slå sammen linjer med samme nummer"), this);
  merge_->setChecked(s.merge);
  form->addRow(delete_);
  form->addRow(copy_);
  form->addRow(merge_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close is routed to accept. Because finished is connected to save, the settings are written on
  // every close, including Escape and the window's close button.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
  connect(this, &QDialog::finished, this, &TerminalSetupForm::save);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void TerminalSetupForm::save() {
  // Starts from the stored settings, so any setting this form does not show keeps its stored
  // value.
  TerminalSettings s = ReadTerminalSettings();
  s.folder = folder_->text().trimmed();
  // A non-empty folder gets a trailing '/' unless it already ends in '/' or '\'; for example
  // "C:/data" becomes "C:/data/". An empty folder stays empty.
  if (!s.folder.isEmpty() && !s.folder.endsWith(QLatin1Char('/')) && !s.folder.endsWith(QLatin1Char('\\')))
    s.folder += QLatin1Char('/');
  s.model = model_->text();
  // The separator stored is the one for the selected display name.
  s.separator = QString(TerminalSeparatorOf(separator_->currentText()));
  s.fileName = fileName_->text().trimmed();
  s.lineFeed = lineFeed_->currentText();
  s.program = program_->text();
  s.deleteOnDone = delete_->isChecked();
  s.saveCopy = copy_->isChecked();
  s.merge = merge_->isChecked();
  WriteTerminalSettings(s);
}

TerminalForm::TerminalForm(db::DatabaseModule& dm, DocumentKind kind, bool stock, QWidget* parent)
    : QDialog(parent), dm_(dm), kind_(kind), stock_(stock) {
  setObjectName(QStringLiteral("TerminalForm"));
  setWindowTitle(QStringLiteral("Håndterminal"));
  auto* choice = new QGroupBox(QStringLiteral("Data fra håndterminal:"), this);
  auto* cl = new QVBoxLayout(choice);
  // The stock variant lists the stock modes; otherwise the texts depend on the document kind.
  // mode() relies on the index order of these buttons.
  for (const QString& text : stock_ ? TerminalStockModeTexts() : TerminalModeTexts(kind_)) {
    auto* r = new QRadioButton(text, choice);
    cl->addWidget(r);
    modes_ << r;
  }
  // The last mode starts selected.
  if (!modes_.isEmpty()) modes_.last()->setChecked(true);

  read_ = new QPushButton(QStringLiteral("Les inn"), this);
  rerun_ = new QPushButton(QStringLiteral("Kjør feillisten på nytt"), this);
  auto* saveFile = new QPushButton(QStringLiteral("Lagre filen"), this);
  auto* setup = new QPushButton(QStringLiteral("Oppsett"), this);
  connect(read_, &QPushButton::clicked, this, [this] { readFile(); });
  connect(rerun_, &QPushButton::clicked, this, [this] { rerunErrors(); });
  connect(saveFile, &QPushButton::clicked, this, [this] { this->saveFile(); });
  connect(setup, &QPushButton::clicked, this, [this] {
    TerminalSetupForm form(this);
    form.exec();
  });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {read_, rerun_, saveFile, setup}) buttons->addWidget(b);
  buttons->addStretch();

  fileText_ = new QPlainTextEdit(this);
  fileText_->setObjectName(QStringLiteral("FileText"));
  errors_ = new QListWidget(this);
  errors_->setObjectName(QStringLiteral("ErrorList"));
  // Hidden until showResult has errors to show.
  errors_->hide();
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(choice);
  layout->addLayout(buttons);
  layout->addWidget(new QLabel(QStringLiteral("Innhold i fil fra terminal"), this));
  layout->addWidget(fileText_, 1);
  layout->addWidget(errors_, 1);
  layout->addWidget(close);
}

// The index of the checked button is cast to TerminalMode; with none checked the result is Add.
TerminalMode TerminalForm::mode() const {
  for (int i = 0; i < modes_.size(); ++i)
    if (modes_[i]->isChecked()) return static_cast<TerminalMode>(i);
  return TerminalMode::Add;
}

int TerminalForm::run() {
  // When the configured folder is missing, the setup opens first, and it saves on closing. The
  // main dialog opens afterwards in either case.
  if (!QDir(ReadTerminalSettings().folder).exists()) {
    TerminalSetupForm setup(this);
    setup.exec();
  }
  return exec();
}

void TerminalForm::showResult(bool ok) {
  // The text box is filled from result_; the text the user sees and can edit there is what
  // saveFile and done use.
  fileText_->setPlainText(result_.fileText);
  errors_->clear();
  errors_->addItems(result_.errors);
  // The error panel opens when there is something in it.
  errors_->setVisible(!result_.errors.isEmpty());
  // imported is emitted only on success with at least one imported line.
  if (ok && result_.imported > 0) Q_EMIT imported();
}

bool TerminalForm::readFile() {
  // The result is reset so that text and errors from an earlier run are not mixed in.
  result_ = TerminalImportResult();
  const TerminalSettings s = ReadTerminalSettings();
  const bool ok = stock_ ? ImportTerminalStock(dm_, mode(), s, &result_)
                         : ImportTerminalFile(dm_, kind_, mode(), s, &result_);
  showResult(ok);
  // The stock variant closes itself when nothing went wrong.
  if (ok && stock_ && result_.errors.isEmpty()) accept();
  return ok;
}

bool TerminalForm::rerunErrors() {
  // The stock variant has no error rerun and always returns false.
  if (stock_) return false;
  result_ = TerminalImportResult();
  const bool ok = RerunTerminalErrors(dm_, kind_, mode(), ReadTerminalSettings(), &result_);
  showResult(ok);
  return ok;
}

// Saves the text as it stands in the box, including any edits, using the stored settings.
bool TerminalForm::saveFile() { return SaveTerminalFile(ReadTerminalSettings(), fileText_->toPlainText()); }

void TerminalForm::done(int r) {
  const TerminalSettings s = ReadTerminalSettings();
  // An archive copy is written only when it is enabled, the folder exists and the text is
  // non-empty. This runs for accept, reject and Close alike.
  if (s.saveCopy && QDir(s.folder).exists() && !fileText_->toPlainText().isEmpty())
    SaveTerminalCopy(s, fileText_->toPlainText());
  QDialog::done(r);
}

}  // namespace bedrivo::sales::ui
