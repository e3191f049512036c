#pragma once
// The window side of AskYesNo/AskText, the folder picker and message boxes.
#include "foundation/ask.h"

namespace bedrivo::ui {

class WidgetDialogProvider : public DialogProvider {
 public:
  bool AskYesNo(const QString& question, bool defaultYes) override;
  std::optional<QString> AskText(const TextRequest& request) override;
  std::optional<QString> ChooseFolder(const QString& caption, const QString& start) override;
  void ShowMessage(const QString& title, const QString& text) override;
};

// Installs the program-wide widget provider (the desktop program calls this at start).
void InstallWidgetDialogs();

}  // namespace bedrivo::ui
