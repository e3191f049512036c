#pragma once
// "Tekniske varedata" (ProductTecDataForm): drawing, folder, dimensions, weight, standard,
// system requirements and picture of the current product. Files are stored as web-folder
// addresses; the picture shows when the setting "DOC_URL_USEIMAGES" is on.
#include "shell/ui/record_form.h"

class QLabel;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::products::ui {

class ProductTecDataForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  explicit ProductTecDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QLabel* pictureLabel() const { return picture_; }

 public Q_SLOTS:
  void showPicture();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void chooseFile(const QString& field, const QString& filter);

  db::DatabaseModule& dm_;
  QLabel* picture_ = nullptr;
};

}  // namespace bedrivo::products::ui
