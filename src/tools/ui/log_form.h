#pragma once
// "Kvistel Loggviser": a log file with filter, line numbers, context around a chosen line,
// time stamps stripped and tabulators expanded; files fetched from the log server. The file
// is read in the background and shows as it comes.
#include "tools/log_loader.h"
#include "tools/log_view.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QSpinBox;
class QTimer;

namespace bedrivo::tools::ui {

class LogLinesModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void append(const LogLineBlock& block);
  void clear();
  const LogLineStore& lines() const { return lines_; }

 private:
  LogLineStore lines_;
};

// One line in a window of its own ("Linje nummer N").
class LogMemoForm : public QWidget {
  Q_OBJECT
 public:
  explicit LogMemoForm(QWidget* parent = nullptr);
  void showLine(int position, const QString& text);
  QPlainTextEdit* text() const { return text_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* text_;
  bool placed_ = false;
};

// "Oppsett loggserver": the log server's address and credentials.
class LogServerForm : public QDialog {
  Q_OBJECT
 public:
  explicit LogServerForm(QWidget* parent = nullptr);
  QLineEdit* field(const QString& caption) const;  // "Server:", "Brukernavn:", "Passord:"

 public Q_SLOTS:
  void accept() override;
};

class LoggForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit LoggForm(QWidget* parent = nullptr);
  ~LoggForm() override;

  // Shows the window on the newest file of the recent list "log" (else the program's log).
  void showViewer();
  // Shows the window on this file.
  void showFile(const QString& path);
  // Fetches the address into the tmp folder and views it; false (with the message shown)
  // when the request failed, and nothing else changes.
  bool fetch(const QString& address);

  QString viewedPath() const { return path_; }
  void setViewedPath(const QString& path) { path_ = path; }
  // Reads the viewed file again with the switches as they are.
  void load();
  bool loading() const { return loader_.running(); }
  // "Tøm"; "Lagre som .." to a chosen file.
  void clearViewedFile();
  bool saveShownLines(const QString& path);

  LogLinesModel* model() const { return model_; }
  QListView* view() const { return view_; }
  QAction* action(const QString& textOrHint) const;  // tool-bar or menu entry
  QComboBox* filterBox() const { return filter_; }
  QSpinBox* contextBox() const { return context_; }
  QLabel* statusField(int n) const;  // 1..3
  LogMemoForm* memoForm() const { return memo_; }
  // The selected shown position, -1 when none.
  int selectedRow() const;
  void selectRow(int row);

 Q_SIGNALS:
  void loaded();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildTools();
  void buildMenus();
  LogViewOptions options() const;
  void openFile();
  void finished(const LogLoadResult& r);
  void askAndFetch();
  void openLine(const QModelIndex& index);

  QString path_;
  LogLoader loader_;
  LogLinesModel* model_ = nullptr;
  QListView* view_ = nullptr;
  QComboBox* filter_ = nullptr;
  QSpinBox* context_ = nullptr;
  QLabel* status_[3] = {nullptr, nullptr, nullptr};
  QAction *numbers_ = nullptr, *filterOn_ = nullptr, *invert_ = nullptr, *contextOn_ = nullptr;
  QAction *dates_ = nullptr, *upper_ = nullptr, *tabs_ = nullptr, *filterMenu_ = nullptr;
  QTimer* filterTimer_ = nullptr;
  LogMemoForm* memo_ = nullptr;
  bool placed_ = false;
};

}  // namespace bedrivo::tools::ui
