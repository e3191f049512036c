#pragma once
// The staff record "Personaldata": the common record screen with the staff register's
// fields, the mail and home-page buttons and "Brukertilgang".
#include "shell/ui/record_form.h"

namespace bedrivo::access::ui {

class UserDataForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  explicit UserDataForm(db::Dataset& users, QWidget* parent = nullptr);
  QAction* accessAction() const { return access_; }
  void updateButtons() override;

 Q_SIGNALS:
  void accessRequested();

 private:
  QAction* access_ = nullptr;
};

}  // namespace bedrivo::access::ui
