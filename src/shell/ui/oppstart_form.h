#pragma once
// The start-up options ("Oppstart"): one check box per option of section "STANDARD", read when
// the dialog opens and written back when it closes. They take effect at the next start.
#include <QDialog>

class QCheckBox;

namespace bedrivo::ui {

class OppstartForm : public QDialog {
  Q_OBJECT
 public:
  explicit OppstartForm(QWidget* parent = nullptr);
  // The box with this caption.
  QCheckBox* box(const QString& caption) const;

 protected:
  void done(int result) override;

 private:
  struct Option {
    QCheckBox* box;
    QString key;
    bool inverted;
  };
  QList<Option> options_;
};

}  // namespace bedrivo::ui
