#pragma once
// The one-line input prompt: the caption as label, the edit field, "O&k", "&Avbryt" and a
// "Tastatur" button that shows or hides the on-screen key pad.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace bedrivo::ui {

class KeyPad;

class TextInputDialog : public QDialog {
  Q_OBJECT
 public:
  TextInputDialog(const QString& caption, const QString& defaultText, bool masked, QWidget* parent = nullptr);
  QString text() const;
  QLineEdit* editor() const { return edit_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  QToolButton* keyboardButton() const { return keyboard_; }
  KeyPad* keyPad() const { return pad_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLabel* label_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QToolButton* keyboard_ = nullptr;
  KeyPad* pad_ = nullptr;
};

}  // namespace bedrivo::ui
