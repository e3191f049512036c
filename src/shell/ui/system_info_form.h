#pragma once
// The program information window: version, program and settings paths, the settings file to
// and from the settings server, and the program update.
#include <QDialog>

class QLabel;
class QPushButton;

namespace bedrivo::ui {

class SystemInfoForm : public QDialog {
  Q_OBJECT
 public:
  explicit SystemInfoForm(QWidget* parent = nullptr);
  void setHeading(const QString& heading);

  QLabel* heading() const { return heading_; }
  QLabel* companyLabel() const { return company_; }
  QLabel* programPath() const { return programPath_; }
  QLabel* settingsPath() const { return settingsPath_; }
  QPushButton* downloadSettingsButton() const { return download_; }
  QPushButton* uploadSettingsButton() const { return upload_; }
  QPushButton* updateButton() const { return update_; }

  // The two settings-server images: the settings-server window shows while they run.
  void downloadSettingsFile();
  void uploadSettingsFile();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void openLogViewer(bool addToRecent);
  void updateProgram();

  QLabel* heading_ = nullptr;
  QLabel* company_ = nullptr;
  QLabel* programLabel_ = nullptr;
  QLabel* programPath_ = nullptr;
  QLabel* settingsPath_ = nullptr;
  QPushButton* download_ = nullptr;
  QPushButton* upload_ = nullptr;
  QPushButton* update_ = nullptr;
};

}  // namespace bedrivo::ui
