#pragma once
// The two summary windows over the lines of the query: "Varestatus" (ItemsStatusForm, the
// line editor bar's sum button) and "Varetransaksjoner" (ItemsSumForm, the transactions
// list's "Summer listen").
#include <QDialog>

class QLabel;

namespace bedrivo::db {
class Dataset;
}

namespace bedrivo::sales::ui {

class ItemsStatusForm : public QDialog {
  Q_OBJECT
 public:
  explicit ItemsStatusForm(db::Dataset& items, QWidget* parent = nullptr);
  // The value label of a row ("Utpris varelinjer:", column 0 or 1).
  QString valueText(const QString& row, int column = 0) const;
};

class ItemsSumForm : public QDialog {
  Q_OBJECT
 public:
  explicit ItemsSumForm(db::Dataset& items, QWidget* parent = nullptr);
  QString valueText(const QString& row, int column = 0) const;

 protected:
  void done(int r) override;
};

}  // namespace bedrivo::sales::ui
