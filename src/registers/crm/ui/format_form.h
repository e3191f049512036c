#pragma once
// "Formatér firmaer" (CompanyFormatForm) and "Formatering av kontaktinformasjon"
// (ContactFormatForm): the check boxes of the steps and "Formatér", which walks the
// register's rows with a progress bar.
#include "registers/crm/batch_format.h"

#include <QWidget>

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::crm::ui {

class FormatForm : public QWidget {
  Q_OBJECT
 public:
  enum class Register { Companies, Contacts };
  FormatForm(db::DatabaseModule& dm, Register which, QWidget* parent = nullptr);
  QCheckBox* box(const QString& text) const;
  QPushButton* formatButton() const { return format_; }
  FormatOptions options() const;

 public Q_SLOTS:
  FormatResult run();

 private:
  void follow();
  db::DatabaseModule& dm_;
  Register which_;
  QList<QCheckBox*> boxes_;
  QPushButton* format_;
  QProgressBar* progress_;
};

}  // namespace bedrivo::crm::ui
