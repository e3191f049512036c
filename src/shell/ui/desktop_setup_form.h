#pragma once
// The desktop setup ("Skrivebordinnstillinger"): the dialog itself is the work-area frame
// being designed; saving stores its bounds, the window mode, the density and three colours.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace bedrivo::ui {

class DesktopSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit DesktopSetupForm(QWidget* parent = nullptr);

  // The save image: writes the settings and closes.
  void save();
  // Sets one of the three colours (as the colour dialog would).
  void setColor(int index, const QColor& color);

  QComboBox* modeBox() const { return mode_; }
  QWidget* sizePanel() const { return sizePanel_; }
  QLineEdit* ppiEdit() const { return ppi_; }
  QPushButton* button(const QString& caption) const;

 private:
  void placeAt(const QRect& r);
  QComboBox* mode_ = nullptr;
  QWidget* sizePanel_ = nullptr;
  QLineEdit* ppi_ = nullptr;
  QList<QPushButton*> colorButtons_;
  QList<QColor> colors_;
};

}  // namespace bedrivo::ui
