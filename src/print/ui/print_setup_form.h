#pragma once
// The print setup screen ("Utskriftsinnstillinger"): the printer for ordinary printouts,
// direct printing, orientation, letter paper, logo, margins, header font and the language
// of printed texts. Values are loaded on show and stored on close.
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace bedrivo::print {

class PrintSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit PrintSetupForm(QWidget* parent = nullptr);

  // Fetches the language file of a code into the settings folder ("Last ned"); set by
  // the program where downloads are available. True when the file is there afterwards.
  using LanguageDownloader = std::function<bool(const QString& code, const QString& targetFile)>;
  static void SetLanguageDownloader(LanguageDownloader f);

  void Load();
  void Store();

  QListWidget* Printers() const { return printers_; }
  QCheckBox* Direct() const { return direct_; }
  QCheckBox* LandscapeBox() const { return landscape_; }
  QSpinBox* Margin(int i) const { return margins_[i]; }  // top, bottom, left, right
  QComboBox* HeaderFont() const { return headerFont_; }
  QLineEdit* Language() const { return language_; }
  // The language file of the code in the form, downloaded first when it is missing.
  bool DownloadLanguage();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int r) override;

 private:
  QListWidget* printers_;
  QCheckBox *direct_, *landscape_, *preprinted_, *rightAlign_, *pageNumbers_, *logo_, *translate_;
  QSpinBox* logoAdjust_;
  QSpinBox* margins_[4];
  QComboBox* headerFont_;
  QLineEdit* language_;
  int giro_ = -4;
  int envelope_ = 0;
  bool stored_ = false;
};

}  // namespace bedrivo::print
