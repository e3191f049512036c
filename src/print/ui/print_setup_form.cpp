/*
 * Builds and runs the print setup dialog, which reads the print settings into its widgets when
 * shown and writes them back when it closes. Load fills the printer list (PDF printer first, then
 * the installed printers) and every control from PrintSettings. It also carries two values that
 * have no widget, giro_ and envelope_, so that Store writes them back unchanged. Store is guarded
 * by stored_ because both closeEvent and done can run it for one close. The landscape box also
 * sets Engine().Landscape at once, and language files are fetched through a replaceable downloader
 * that otherwise uses the download server.
 */
#include "print/ui/print_setup_form.h"

#include "comm/download_server.h"
#include "foundation/log.h"
#include "print/engine.h"
#include "print/print_job.h"
#include "print/print_settings.h"
#include "print/ui/printer_surface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace bedrivo::print {

namespace {
// A function-local static holding the optional downloader; while it is empty,
// comm::DownloadLanguageFile is used.
PrintSetupForm::LanguageDownloader& downloader() {
  static PrintSetupForm::LanguageDownloader f;
  return f;
}
// The order matches margins_ and the labels in the constructor: top, bottom, left, right.
const char* kMarginKeys[4] = {"Skriver_ToppMarg", "Skriver_BunnMarg", "Skriver_VenstreMarg", "Skriver_HoyreMarg"};

// A double-click on the header font list opens the font dialog for scalable fonts.
class FontListFilter : public QObject {
 public:
  explicit FontListFilter(QComboBox* box) : QObject(box), box_(box) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    // A double-click is consumed (returns true) whether or not a font is chosen in the dialog; all
    // other events pass on to the base filter.
    if (e->type() == QEvent::MouseButtonDblClick) {
      bool ok = false;
      const QFont f = QFontDialog::getFont(&ok, QFont(box_->currentText()), box_, QStringLiteral("Headerfont"),
                                           QFontDialog::ScalableFonts);
      // Only the family is kept; the size and style picked in the dialog are dropped.
      if (ok) box_->setCurrentText(f.family());
      return true;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  QComboBox* box_;
};
}  // namespace

void PrintSetupForm::SetLanguageDownloader(LanguageDownloader f) { downloader() = std::move(f); }

PrintSetupForm::PrintSetupForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Utskriftsinnstillinger"));
  printers_ = new QListWidget(this);
  auto* useDefault = new QPushButton(QStringLiteral("Bruk standardskriver"), this);
  // With no current row, Store writes an empty DefaultPrinterName and Skriver_Index -1.
  connect(useDefault, &QPushButton::clicked, this, [this] { printers_->clearSelection(); printers_->setCurrentRow(-1); });
  direct_ = new QCheckBox(QStringLiteral("Direkte utskrift"), this);
  direct_->setToolTip(QStringLiteral("Bruker ikke skriver-dialogboks"));
  landscape_ = new QCheckBox(QStringLiteral("Liggende ark"), this);
  // Applies to the engine at once, before any Store. The setChecked call in Load also fires this
  // whenever it changes the state.
  connect(landscape_, &QCheckBox::toggled, this, [](bool on) { Engine().Landscape = on; });
  preprinted_ = new QCheckBox(QStringLiteral("Bruk fortrykte brevark"), this);
  rightAlign_ = new QCheckBox(QStringLiteral("Høyrejuster header"), this);
  logoAdjust_ = new QSpinBox(this);
  logoAdjust_->setRange(-50, 50);
  pageNumbers_ = new QCheckBox(QStringLiteral("Sidenummer på ark"), this);
  logo_ = new QCheckBox(QStringLiteral("Bruk logo i utskrift"), this);

  auto* letter = new QGroupBox(QStringLiteral("(på fortrykte brevark)"), this);
  auto* letterForm = new QFormLayout(letter);
  letterForm->addRow(rightAlign_);
  letterForm->addRow(QStringLiteral("logojustering:"), logoAdjust_);

  auto* marginBox = new QGroupBox(QStringLiteral(" Marger i millimeter: "), this);
  auto* marginForm = new QFormLayout(marginBox);
  const char* labels[4] = {"topp:", "bunn:", "venstre:", "høyre:"};
  for (int i = 0; i < 4; ++i) {
    margins_[i] = new QSpinBox(this);
    margins_[i]->setRange(0, 100);
    // 25 mm is only the starting value. Load replaces it and uses 25 as the fallback for a missing
    // key.
    margins_[i]->setValue(25);
    marginForm->addRow(QString::fromUtf8(labels[i]), margins_[i]);
  }

  headerFont_ = new QComboBox(this);
  headerFont_->addItems({QStringLiteral("Arial"), QStringLiteral("Arial Black"), QStringLiteral("Comic Sans MS"),
                         QStringLiteral("Courier"), QStringLiteral("Courier New"), QStringLiteral("Times New Roman"),
                         QStringLiteral("Verdana")});
  headerFont_->setEditable(true);
  // The filter is parented to the combo box, so it is deleted along with it.
  headerFont_->lineEdit()->installEventFilter(new FontListFilter(headerFont_));

  translate_ = new QCheckBox(QStringLiteral("Bruk oversetting"), this);
  language_ = new QLineEdit(QStringLiteral("no"), this);
  auto* download = new QPushButton(QStringLiteral("Last ned"), this);
  connect(download, &QPushButton::clicked, this, [this] {
    // DownloadLanguage returns false for an invalid code, a failed download, or a file that is
    // still missing afterwards.
    if (!DownloadLanguage())
      QMessageBox::critical(this, QStringLiteral("FEIL"), QStringLiteral("Kan ikke laste ned språkfilen for ") + language_->text());
  });
  auto* edit = new QPushButton(QStringLiteral("Rediger"), this);
  connect(edit, &QPushButton::clicked, this, [this] {
    // A download is tried only when the file is missing, and the code must pass
    // IsValidLanguageCode before the file is opened with the desktop's handler.
    const QString file = Settings().SettingsFolder() + QStringLiteral("language.") + language_->text();
    if ((QFileInfo::exists(file) || DownloadLanguage()) && IsValidLanguageCode(language_->text()))
      QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Skriver:"), printers_);
  form->addRow(useDefault);
  form->addRow(direct_);
  form->addRow(landscape_);
  form->addRow(preprinted_);
  form->addRow(letter);
  form->addRow(pageNumbers_);
  form->addRow(logo_);
  form->addRow(marginBox);
  form->addRow(QStringLiteral("Headerfont:"), headerFont_);
  form->addRow(translate_);
  auto* lang = new QHBoxLayout;
  lang->addWidget(language_);
  lang->addWidget(download);
  lang->addWidget(edit);
  form->addRow(QStringLiteral("Språk på utskrifter:"), lang);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

bool PrintSetupForm::DownloadLanguage() {
  const QString code = language_->text().trimmed();
  // Rejects invalid codes before any file name is built from them.
  if (!IsValidLanguageCode(code)) return false;
  const QString file = Settings().SettingsFolder() + QStringLiteral("language.") + code;
  // From the maker's download server unless the program has set another way.
  const bool ok = downloader() ? downloader()(code, file)
                               : comm::DownloadLanguageFile(code, Settings().SettingsFolder()) == 1;
  return ok && QFileInfo::exists(file);
}

void PrintSetupForm::Load() {
  PrintSettings& s = Settings();
  printers_->clear();
  // The PDF printer is row 0, so the Skriver_Index stored by Store counts it.
  printers_->addItem(PdfPrinterName());
  printers_->addItems(InstalledPrinterNames());
  const QString chosen = s.ReadString(QStringLiteral("DefaultPrinterName"));
  // No row stays selected when the stored name is empty or is no longer in the list.
  printers_->setCurrentRow(-1);
  const auto found = printers_->findItems(chosen, Qt::MatchExactly);
  if (!chosen.isEmpty() && !found.isEmpty()) printers_->setCurrentItem(found.first());
  direct_->setChecked(s.ReadInteger(QStringLiteral("Skriver_VisDialog")) == 1);
  landscape_->setChecked(s.ReadBool(QStringLiteral("RotatedView")));
  preprinted_->setChecked(s.ReadInteger(QStringLiteral("Skriver_FortryktHeader")) == 1);
  rightAlign_->setChecked(s.ReadInteger(QStringLiteral("PrnLHJH")) == 1);
  logoAdjust_->setValue(s.ReadInteger(QStringLiteral("Skriver_Logojustering")));
  pageNumbers_->setChecked(s.ReadInteger(QStringLiteral("Skriver_BrevSidenummer")) == 1);
  logo_->setChecked(s.ReadBool(QStringLiteral("UseLogo")));
  for (int i = 0; i < 4; ++i) margins_[i]->setValue(s.ReadInteger(QLatin1String(kMarginKeys[i]), 25));
  headerFont_->setCurrentText(s.ReadString(QStringLiteral("Skriver_HeaderFont"), QStringLiteral("Verdana")));
  translate_->setChecked(s.ReadBool(QStringLiteral("UseTranselate")));
  language_->setText(s.ReadString(QStringLiteral("TranselateLang"), QStringLiteral("no")));
  // giro_ and envelope_ have no widget; they are read here only so Store writes the same values
  // back, with -4 as the giro default.
  giro_ = s.ReadInteger(QStringLiteral("Girojustering"), -4);
  envelope_ = s.ReadInteger(QStringLiteral("Skriver_Konvolutt"));
  // Each showing allows one more Store.
  stored_ = false;
}

void PrintSetupForm::Store() {
  // done and closeEvent can both run for one close; only the first call writes.
  if (stored_) return;
  stored_ = true;
  PrintSettings& s = Settings();
  s.WriteInteger(QStringLiteral("Skriver_Index"), printers_->currentRow());
  // A null current item or row -1 (after "Bruk standardskriver") writes an empty name.
  s.WriteString(QStringLiteral("DefaultPrinterName"), printers_->currentItem() && printers_->currentRow() >= 0
                                                          ? printers_->currentItem()->text()
                                                          : QString());
  s.WriteInteger(QStringLiteral("Skriver_VisDialog"), direct_->isChecked() ? 1 : 0);
  s.WriteBool(QStringLiteral("RotatedView"), landscape_->isChecked());
  s.WriteInteger(QStringLiteral("Skriver_FortryktHeader"), preprinted_->isChecked() ? 1 : 0);
  s.WriteInteger(QStringLiteral("PrnLHJH"), rightAlign_->isChecked() ? 1 : 0);
  s.WriteString(QStringLiteral("Skriver_Logojustering"), QString::number(logoAdjust_->value()));
  s.WriteInteger(QStringLiteral("Skriver_BrevSidenummer"), pageNumbers_->isChecked() ? 1 : 0);
  s.WriteBool(QStringLiteral("UseLogo"), logo_->isChecked());
  for (int i = 0; i < 4; ++i) s.WriteInteger(QLatin1String(kMarginKeys[i]), margins_[i]->value());
  s.WriteString(QStringLiteral("Skriver_HeaderFont"), headerFont_->currentText());
  s.WriteBool(QStringLiteral("UseTranselate"), translate_->isChecked());
  // Trimmed so that surrounding spaces neither fail the check nor end up in the stored code.
  QString code = language_->text().trimmed();
  if (!IsValidLanguageCode(code)) code = QStringLiteral("no");  // never a path in a file name
  s.WriteString(QStringLiteral("TranselateLang"), code);
  s.WriteInteger(QStringLiteral("Girojustering"), giro_);
  s.WriteInteger(QStringLiteral("Skriver_Konvolutt"), envelope_);
}

void PrintSetupForm::showEvent(QShowEvent* event) {
  // Load runs before the base showEvent, so the widgets hold the stored values when first shown.
  Load();
  QDialog::showEvent(event);
}

void PrintSetupForm::closeEvent(QCloseEvent* event) {
  Store();
  QDialog::closeEvent(event);
}

// The Close button reaches here through reject, so a close that does not go through closeEvent
// still stores.
void PrintSetupForm::done(int r) {
  Store();
  QDialog::done(r);
}

}  // namespace bedrivo::print
