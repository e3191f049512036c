#pragma once
// The settings window ("Innstillinger"): one button per setup dialog.
#include <QDialog>

class QPushButton;

namespace bedrivo::ui {

class SetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit SetupForm(QWidget* parent = nullptr);
  QPushButton* button(const QString& caption) const;
};

}  // namespace bedrivo::ui
