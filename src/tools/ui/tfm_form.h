#pragma once
// "Kvistel TFM-system" (TFMform): building-part labels composed from the TFM code lists,
// collected with a text in "Merkeliste:", saved and opened as files, copied to the
// clipboard, and handed to the equipment record ("Hent").
#include "tools/tfm.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace bedrivo::tools::ui {

class TfmForm : public QDialog {
  Q_OBJECT
 public:
  explicit TfmForm(QWidget* parent = nullptr);

  // Shows the window (lists from their files, the last texts from section "TFM").
  void showRegister();
  // Modally with "Hent" visible; the label shown when the window closed with "Hent".
  std::optional<QString> fetchLabel(QWidget* over);

  QString label() const;
  QComboBox* locationBox() const { return location_; }
  QComboBox* systemBox() const { return system_; }
  QComboBox* componentBox() const { return component_; }
  QComboBox* textBox() const { return text_; }
  QComboBox* mainGroupBox() const { return mainGroup_; }
  QComboBox* subgroupBox() const { return subgroup_; }
  QComboBox* classBox() const { return class_; }
  QLineEdit* numberField() const { return number_; }
  QLineEdit* typeNumberField() const { return typeNumber_; }
  QLineEdit* uniqueField() const { return unique_; }
  QCheckBox* typeUniqueBox() const { return typeUnique_; }
  QLabel* labelView() const { return labelView_; }
  QListWidget* labelList() const { return list_; }
  QPushButton* fetchButton() const { return fetch_; }

  // The window's commands.
  void rebuildLabel();
  void setGrouping();
  void reloadLists();
  // "+" beside a number field: false (and a beep) when the field holds no number.
  bool increment(QLineEdit* field);
  void addToList();
  // "Hent fra liste" on the selected line; false (and a message) when it is no label.
  bool takeFromList();
  bool saveList(const QString& path);
  bool openList(const QString& path);
  // System (or component) search; `next` looks on from the last match.
  bool search(bool system, bool next);
  void chooseMainGroup(int index);
  void chooseSubgroup(int index);
  void chooseClass(int index);

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void restoreTexts();
  void storeTexts();
  void editList(int list);
  QStringList list(int which) const { return lists_.value(which); }

  QList<QStringList> lists_;
  QComboBox *location_ = nullptr, *system_ = nullptr, *component_ = nullptr, *text_ = nullptr;
  QComboBox *mainGroup_ = nullptr, *subgroup_ = nullptr, *class_ = nullptr;
  QLineEdit *number_ = nullptr, *typeNumber_ = nullptr, *unique_ = nullptr;
  QCheckBox* typeUnique_ = nullptr;
  QLabel* labelView_ = nullptr;
  QLabel* textView_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* fetch_ = nullptr;
  QPushButton *nextSystem_ = nullptr, *nextComponent_ = nullptr;
  int systemPos_ = -1, componentPos_ = -1;
  QString lastSearch_;
  bool filling_ = false;
  bool shown_ = false;
};

// The one window of the run (made on first use).
TfmForm* TfmWindow();
// At the end of the run.
void DeleteTfmWindow();
// "Lag nummer fra TFM" of the equipment record.
std::optional<QString> ChooseTfmLabel(QWidget* over);

}  // namespace bedrivo::tools::ui
