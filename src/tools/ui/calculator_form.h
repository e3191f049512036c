#pragma once
// "Kvistel Kalkulator": the tape calculator's window over tools::Calculator. Its result
// figures can be dragged (as number text, onto any number field, or onto its own input) and
// copied with a double click.
#include "tools/calculator.h"

#include <QLabel>
#include <QPoint>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace bedrivo::tools::ui {

// The mime type of a dragged figure (beside its plain text).
inline constexpr char kFigureMime[] = "application/x-bedrivo-figure";

// A result label: dragged out as its number, double click signalled.
class FigureLabel : public QLabel {
  Q_OBJECT
 public:
  explicit FigureLabel(const QString& name, bool draggable, QWidget* parent = nullptr);

 Q_SIGNALS:
  void doubleClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool draggable_;
  QPoint pressAt_;
  bool pressed_ = false;
};

class KalkulatorForm : public QWidget {
  Q_OBJECT
 public:
  explicit KalkulatorForm(QWidget* parent = nullptr);
  ~KalkulatorForm() override;

  Calculator& calculator() { return calc_; }
  QLineEdit* input() const { return input_; }
  QListWidget* list() const { return list_; }
  QLineEdit* operandField() const { return operand_; }
  QComboBox* operatorBox() const { return operator_; }
  QCheckBox* vatIncludedBox() const { return vatIncluded_; }
  FigureLabel* figure(const QString& name) const;  // "Sum", "Snitt", "Antall", "Kvadrat", ...
  QLabel* amountCaption() const { return amountCaption_; }
  QAction* action(const QString& text) const;      // a menu entry by its text
  QWidget* panel(const QString& name) const;       // "MvaPanel", "SnittPanel", "AndrePanel", "Tastatur"
  QPushButton* button(const QString& text) const;  // "C", "&Alle", ...

  // Enter in the input field: the input as a number at the top of the list. A refusal
  // beeps and leaves list and input as they were.
  bool enterInput();
  // A dropped figure: its text entered as a number.
  bool enterDropped(const QString& text);
  // Ctrl + digit / Ctrl + Shift + digit: the list under that suffix.
  bool saveList(const QString& suffix = QString());
  bool loadList(const QString& suffix = QString());
  // Shows the labels of the list's figures and fits the window to the list.
  void recompute();
  void setMini(bool on);
  bool mini() const { return mini_; }
  // The flags of the window as they are now.
  CalcFlags currentFlags() const;

 Q_SIGNALS:
  void inputRefused();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenu(QMenuBar* bar);
  void applyFlags(const CalcFlags& flags);
  void fillList();
  void listChanged();
  void refuse();
  void inputKeyReleased(QKeyEvent* event);
  void copyFigure(QLabel* label);
  void fitHeight();
  void setAlwaysOnTop(bool on);

  Calculator calc_;
  QLineEdit* input_ = nullptr;
  QListWidget* list_ = nullptr;
  QLineEdit* operand_ = nullptr;
  QComboBox* operator_ = nullptr;
  QCheckBox* vatIncluded_ = nullptr;
  QLabel* amountCaption_ = nullptr;
  QWidget *vatPanel_ = nullptr, *averagePanel_ = nullptr, *otherPanel_ = nullptr, *keyboard_ = nullptr;
  QWidget *sumPanel_ = nullptr, *listPanel_ = nullptr;
  QAction *average_ = nullptr, *vat_ = nullptr, *other_ = nullptr, *keys_ = nullptr, *adjust_ = nullptr;
  QAction *onTop_ = nullptr, *single_ = nullptr, *mini_action_ = nullptr;
  bool mini_ = false;
  int normalHeight_ = 0;
  bool placed_ = false;
  bool filling_ = false;
};

// Opens the calculator (made once). Opened from a modal window (the payment window), it
// belongs to that window while it is open, so it can be used and dragged from there.
void ShowCalculator(KalkulatorForm* form);

}  // namespace bedrivo::tools::ui
