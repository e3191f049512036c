#pragma once
// The yes/no question window: caption "?", the question, "&Ja" and "&Nei".
#include <QDialog>

class QLabel;
class QPushButton;

namespace bedrivo::ui {

class YesNoDialog : public QDialog {
  Q_OBJECT
 public:
  YesNoDialog(const QString& question, bool defaultYes, QWidget* parent = nullptr);
  // The answer after the window closed: "&Ja" yes, "&Nei" no, any other way the default.
  bool answer() const { return answer_; }
  QPushButton* yesButton() const { return yes_; }
  QPushButton* noButton() const { return no_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLabel* text_ = nullptr;
  QPushButton* yes_ = nullptr;
  QPushButton* no_ = nullptr;
  bool default_ = false;
  bool answer_ = false;
};

}  // namespace bedrivo::ui
