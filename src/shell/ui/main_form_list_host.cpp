#include "shell/ui/main_form_list_host.h"

#include "shell/ui/main_form.h"

namespace bedrivo::ui {

MainFormListHost::MainFormListHost(MainForm6* main) : main_(main) {}

void MainFormListHost::DockBottom(QWidget* list) {
  if (!main_ || !list) return;
  list->setWindowModality(Qt::NonModal);
  main_->dockBelow(list);
}

// The bottom area's layout lets go of a widget that leaves it; nothing else to undo.
void MainFormListHost::Undocked(QWidget*) {}

void MainFormListHost::ShowMainWindow() {
  if (!main_) return;
  main_->showNormal();
  main_->raise();
  main_->activateWindow();
}

void MainFormListHost::CurrentUserChanged() {
  if (main_) main_->refresh();
}

}  // namespace bedrivo::ui
