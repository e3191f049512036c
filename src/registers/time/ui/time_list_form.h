#pragma once
// "Timeregistrering" (CalendarRegListForm): the time registrations under the shared
// calendar filter, with the filter panel of toggles and the period, the coloured marker
// cells, and the commands to the month overview, the hour distributions and the settings.
#include "shell/ui/list_form.h"

class QLabel;
class QPushButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::reports::ui {
class CalendarRegPrintForm;
}

namespace bedrivo::timereg::ui {

class TimeListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  explicit TimeListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);

  QWidget* filterPanel() const { return panel_; }
  QPushButton* toggle(const QString& text) const;
  QLabel* periodLabel() const { return period_; }
  QAction* overviewAction() const { return overview_; }
  QAction* settingsAction() const { return settings_; }
  // "Utskrift av timer", made the first time "Utskrift" is chosen.
  reports::ui::CalendarRegPrintForm* printForm() const { return printForm_; }

  // The main window's "Timeregistrering": time mode, this week, the panel shown.
  void showFromMainWindow();
  // Opened for a record of another register: the condition alone, the panel hidden.
  void showFor(const QString& condition, const QString& caption);
  // The button states from the shared switches, the period shown.
  void syncPanel();

 Q_SIGNALS:
  void overviewRequested();
  void settingsRequested();
  void distributionRequested(int kind);  // 0 project, 1 order, 2 equipment

 protected:
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void applySwitch(const QString& text);
  void choosePeriod();
  void freeText();

  db::DatabaseModule& dm_;
  QWidget* panel_ = nullptr;
  QList<QPushButton*> toggles_;
  QLabel* period_ = nullptr;
  QAction *overview_ = nullptr, *settings_ = nullptr;
  reports::ui::CalendarRegPrintForm* printForm_ = nullptr;
};

}  // namespace bedrivo::timereg::ui
