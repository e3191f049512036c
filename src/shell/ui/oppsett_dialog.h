#pragma once
// The company setup ("Oppsett", heading "Firmainnstillinger"): company data, departments and
// hour accounts, and the five text lists of the settings folder.
#include "shell/company_setup.h"

#include <QDialog>
#include <QMap>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace bedrivo::ui {

class OppsettDialog : public QDialog {
  Q_OBJECT
 public:
  // programName: the base name of the standard-text files (default: the program's own name).
  explicit OppsettDialog(QWidget* parent = nullptr, const QString& programName = QString());

  // "Hent": reads everything again.
  void readAll();
  // "Bru": writes everything (settings, the five files, then a flush).
  bool writeAll();

  QLineEdit* field(const QString& settingKey) const { return fields_.value(settingKey); }
  QPlainTextEdit* textPage(int index) const { return texts_.value(index); }
  QPushButton* applyButton() const { return apply_; }
  QPushButton* reloadButton() const { return reload_; }
  QPushButton* saveImage() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  QString programName_;
  QMap<QString, QLineEdit*> fields_;
  QList<QPlainTextEdit*> texts_;
  QPushButton *apply_ = nullptr, *reload_ = nullptr, *save_ = nullptr, *cancel_ = nullptr;
};

}  // namespace bedrivo::ui
