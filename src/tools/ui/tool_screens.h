#pragma once
// The tools' windows, made once at start-up and kept for the whole run: the calculator
// (screen "Calculator") and the log viewer (screen "LogViewer").
#include <QPointer>

namespace bedrivo::tools::ui {

class KalkulatorForm;
class LoggForm;

class ToolScreens {
 public:
  ToolScreens();
  ~ToolScreens();
  ToolScreens(const ToolScreens&) = delete;
  ToolScreens& operator=(const ToolScreens&) = delete;

  KalkulatorForm* calculator();
  LoggForm* logViewer();

 private:
  QPointer<KalkulatorForm> calculator_;
  QPointer<LoggForm> logViewer_;
};

}  // namespace bedrivo::tools::ui
