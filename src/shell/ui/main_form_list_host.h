#pragma once
// The main window as the list screens' host: lists dock into its bottom area, "Hovedmeny"
// brings it to the front, and a change of user refreshes its status text and buttons.
#include "shell/ui/list_host.h"

#include <QPointer>

namespace bedrivo::ui {

class MainForm6;

class MainFormListHost : public ListHost {
 public:
  explicit MainFormListHost(MainForm6* main);
  void DockBottom(QWidget* list) override;
  void Undocked(QWidget* list) override;
  void ShowMainWindow() override;
  void CurrentUserChanged() override;

 private:
  QPointer<MainForm6> main_;
};

}  // namespace bedrivo::ui
