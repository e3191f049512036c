#include "tools/ui/tool_screens.h"

#include "foundation/log.h"
#include "shell/screen_registry.h"
#include "tools/ui/calculator_form.h"
#include "tools/ui/log_form.h"
#include "tools/ui/tfm_form.h"

namespace bedrivo::tools::ui {

ToolScreens::ToolScreens() {
  calculator();
  logViewer();
  shell::RegisterScreen(QStringLiteral("Calculator"), [this] { ShowCalculator(calculator()); });
  shell::RegisterScreen(QStringLiteral("LogViewer"), [this] {
    // This run's lines into the file first, as the system information window does.
    SaveLogAtExit();
    logViewer()->showViewer();
  });
  shell::RegisterScreen(QStringLiteral("TfmList"), [] { TfmWindow()->showRegister(); });
}

ToolScreens::~ToolScreens() {
  shell::UnregisterScreen(QStringLiteral("Calculator"));
  shell::UnregisterScreen(QStringLiteral("LogViewer"));
  shell::UnregisterScreen(QStringLiteral("TfmList"));
  DeleteTfmWindow();
  // An open window keeps its list, placement and switches as a close does.
  if (calculator_ && calculator_->isVisible()) calculator_->close();
  if (logViewer_ && logViewer_->isVisible()) logViewer_->close();
  delete calculator_.data();
  delete logViewer_.data();
}

KalkulatorForm* ToolScreens::calculator() {
  // Made again should the window it was lent to have taken it along.
  if (!calculator_) calculator_ = new KalkulatorForm;
  return calculator_;
}

LoggForm* ToolScreens::logViewer() {
  if (!logViewer_) logViewer_ = new LoggForm;
  return logViewer_;
}

}  // namespace bedrivo::tools::ui
