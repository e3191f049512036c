/*
 * Builds one row per kFolders entry, each with a line edit and a "..." chooser. An entry with an
 * empty registry name is read from and written to the PDF-mappe key of the standard section; every
 * other entry goes through the folder registry via FolderPath and SetFolderPath. store runs only
 * when the Lagre button is pressed, and it ends by flushing the main settings.
 */
#include "shell/ui/folder_setup_form.h"

#include "foundation/folders.h"
#include "foundation/settings_store.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

namespace {
struct FolderDef {
  const char* caption;
  const char* name;
};
// The empty name marks the PDF row, and both the constructor and store branch on it.
const FolderDef kFolders[] = {
    {"PDF-mappe", ""},          {"Import", "import"},     {"Eksport", "export"},
    {"Dokumenter", "data/docs"}, {"Sikkerhetskopi", "backup"}, {"Maler", "maler"},
};
const QString kPdfKey = QStringLiteral("PDF-mappe");
}  // namespace

FolderSetupForm::FolderSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FolderSetupForm"));
  setWindowTitle(QStringLiteral("Mapper"));
  auto* grid = new QGridLayout;
  const QString std = QString::fromLatin1(kStandardSection);
  int row = 0;
  for (const FolderDef& d : kFolders) {
    const QString caption = QString::fromUtf8(d.caption);
    const QString name = QString::fromLatin1(d.name);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(caption);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 50);
    if (name.isEmpty()) {
      edit->setText(ReadSectionString(std, kPdfKey));
      // The placeholder shows the default while nothing is stored, and the chooser starts from it
      // when the edit is empty.
      edit->setPlaceholderText(DefaultPdfFolder());
    } else {
      edit->setText(FolderPath(name));
    }
    auto* choose = new QToolButton(this);
    choose->setText(QStringLiteral("..."));
    connect(choose, &QToolButton::clicked, this, [edit] {
      const QString start = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
      edit->setText(ChooseFolder(start));
    });
    grid->addWidget(new QLabel(caption + QLatin1Char(':'), this), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(choose, row, 2);
    rows_ << Row{caption, name, edit};
    ++row;
  }
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("Lagre"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Avbryt"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    store();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
}

// Returns the edit of the first row with this caption, or nullptr when there is none.
QLineEdit* FolderSetupForm::edit(const QString& caption) const {
  for (const Row& r : rows_)
    if (r.caption == caption) return r.edit;
  return nullptr;
}

void FolderSetupForm::store() {
  for (const Row& r : rows_) {
    const QString value = r.edit->text().trimmed();
    // The PDF entry is written even when it is empty; a registry folder is written only when it is
    // non-empty, so clearing its edit leaves the stored path unchanged.
    if (r.name.isEmpty()) WriteSectionString(QString::fromLatin1(kStandardSection), kPdfKey, NormalizeFolder(value));
    else if (!value.isEmpty()) SetFolderPath(r.name, value);
  }
  Settings().FlushMain();
}

}  // namespace bedrivo::ui
