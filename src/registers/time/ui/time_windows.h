#pragma once
// The smaller windows of time registration: the month overview ("Timeoversikt"), the hour
// distribution ("Timefordeling"), the work settings ("Innstillinger arbeid") and the
// clock ("Klokke").
#include <QDateTime>
#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStyledItemDelegate;
class QTableView;
class QTableWidget;
class QTimer;

namespace bedrivo::db {
class DatabaseModule;
class DatasetModel;
}  // namespace bedrivo::db

namespace bedrivo::timereg::ui {

// CalendarRegSumForm: scanned again from the calendar filter whenever activated.
class MonthOverviewForm : public QWidget {
  Q_OBJECT
 public:
  explicit MonthOverviewForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QTableWidget* table() const { return table_; }
  void fill();

 protected:
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  db::DatabaseModule& dm_;
  QTableWidget* table_ = nullptr;
};

// CalendarProjectListForm: one of the hour summaries of the report period.
class HourDistributionForm : public QWidget {
  Q_OBJECT
 public:
  explicit HourDistributionForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  QTableView* grid() const { return grid_; }
  // 0 per project, 1 per order, 2 per equipment.
  void showDistribution(int kind);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  db::DatabaseModule& dm_;
  QTableView* grid_ = nullptr;
  db::DatasetModel* model_ = nullptr;
  QStyledItemDelegate* numbers_ = nullptr;
};

// WorkSetupForm: one field per work setting, read on show and stored on close.
class WorkSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit WorkSetupForm(QWidget* parent = nullptr);
  QLineEdit* field(const QString& key) const;
  QCheckBox* box(const QString& key) const;
  void load();
  // False when the typed values were refused (shown); nothing is stored then.
  bool store();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  QList<QPair<QString, QLineEdit*>> fields_;
  QList<QPair<QString, QCheckBox*>> boxes_;
};

// TimerForm: a countdown and a stopwatch, driven by a one-second timer.
class ClockForm : public QWidget {
  Q_OBJECT
 public:
  explicit ClockForm(QWidget* parent = nullptr);
  QLabel* countdownDisplay() const { return down_; }
  QLabel* stopwatchDisplay() const { return up_; }
  QLineEdit* countdownSetting() const { return downSet_; }
  QLineEdit* stopwatchLimit() const { return upSet_; }
  void startCountdown();
  void stopCountdown();
  void startStopwatch(int secondsBack = 0);
  void stopStopwatch();
  // One tick of the timer, at `now`.
  void tick(const QDateTime& now = QDateTime::currentDateTime());
  bool countdownRunning() const { return downEnd_.isValid(); }
  bool stopwatchRunning() const { return upStart_.isValid(); }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void toggleSettings();
  QLabel *down_ = nullptr, *up_ = nullptr;
  QLineEdit *downSet_ = nullptr, *upSet_ = nullptr;
  QCheckBox *downSound_ = nullptr, *upSound_ = nullptr, *upAuto_ = nullptr;
  QWidget* settings_ = nullptr;
  QTimer* timer_ = nullptr;
  QDateTime downEnd_, upStart_;
};

}  // namespace bedrivo::timereg::ui
