#pragma once
// The settings-server window: a status lamp and the progress line of the connection it
// holds while open (closing it disconnects).
#include "db/settings_server.h"

#include <QDialog>

class QLabel;
class QTimer;

namespace bedrivo::ui {

class SettingsServerForm : public QDialog {
  Q_OBJECT
 public:
  explicit SettingsServerForm(QWidget* parent = nullptr);
  ~SettingsServerForm() override;

  db::SettingsServer& server() { return server_; }
  QLabel* lamp() const { return lamp_; }
  QLabel* statusLabel() const { return status_; }
  // The lamp's colour for a state: yellow connecting, blue no connection, red no company
  // row, green ready, grey when no settings server is set up.
  static QColor LampColor(db::SettingsServer::Lamp lamp);

 protected:
  void done(int result) override;

 private:
  void paintLamp();

  db::SettingsServer server_;
  QLabel* lamp_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer* timer_ = nullptr;
  bool blink_ = false;
};

}  // namespace bedrivo::ui
