/*
 * Keeps one installed list host in a file-level pointer, and implements a host over a QMainWindow
 * that puts each docked list into a dock widget in the bottom area. The dock is removed again once
 * the list has left it. DockBottom adds to docks_ and Undocked removes from it; the list holds
 * guarded pointers, so docks deleted elsewhere show up as null and are dropped.
 */
#include "shell/ui/list_host.h"

#include <QDockWidget>
#include <QMainWindow>

namespace bedrivo::ui {

namespace {
ListHost* g_host = nullptr;
}

ListHost* SetListHost(ListHost* host) {
  ListHost* previous = g_host;
  g_host = host;
  return previous;
}

ListHost* CurrentListHost() { return g_host; }

MainWindowListHost::MainWindowListHost(QMainWindow* window) : window_(window) {}

QDockWidget* MainWindowListHost::dockOf(QWidget* list) const {
  if (!list) return nullptr;
  for (const QPointer<QDockWidget>& d : docks_)
    if (d && d->widget() == list) return d;
  return nullptr;
}

void MainWindowListHost::DockBottom(QWidget* list) {
  // A list that already has a dock here is not wrapped a second time.
  if (!window_ || !list || dockOf(list)) return;
  auto* dock = new QDockWidget(list->windowTitle(), window_);
  dock->setObjectName(list->objectName() + QStringLiteral("Dock"));
  dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock->setTitleBarWidget(new QWidget(dock));  // the list has its own header band
  dock->setWidget(list);  // reparents: the list is no longer a window of its own
  window_->addDockWidget(Qt::BottomDockWidgetArea, dock);
  docks_ << dock;
  list->show();
  dock->show();
  // A dock area under 50 pixels high is grown to 250 pixels.
  if (dock->height() < 50) window_->resizeDocks({dock}, {250}, Qt::Vertical);
}

void MainWindowListHost::Undocked(QWidget* list) {
  // The list has left its dock widget already; the empty dock goes.
  for (qsizetype i = docks_.size() - 1; i >= 0; --i) {
    QDockWidget* d = docks_[i];
    if (d && d->widget() != nullptr && d->widget() != list) continue;
    if (d) {
      if (d->widget() == list) list->setParent(nullptr, Qt::Window);
      if (window_) window_->removeDockWidget(d);
      d->deleteLater();
    }
    docks_.removeAt(i);
  }
}

void MainWindowListHost::ShowMainWindow() {
  if (!window_) return;
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
}

}  // namespace bedrivo::ui
