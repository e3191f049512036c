/*
 * Builds a narrow frameless tool window, parented to the main window and kept on top, with four
 * controls: back to the main menu, the recent records, a new document, and a drop label watched
 * through this object's event filter. showBar enables "new document" and drops by what the screen
 * registry and the current file-drop import offer, then places the bar from the stored work-area
 * frame and shows it. Files dropped on the label reach the import callback one path at a time
 * through dropFiles, and a click on the label opens the import setup screen.
 */
#include "shell/ui/over_form.h"

#include "foundation/app_context.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"
#include "shell/dock_sizes.h"
#include "shell/screen_registry.h"
#include "shell/ui/main_form.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace bedrivo::ui {

OverForm::OverForm(MainForm6* main)
    : QWidget(main, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), main_(main) {
  setObjectName(QStringLiteral("OverForm"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  mainMenu_ = new QPushButton(QStringLiteral("HOVEDMENY"), this);
  mainMenu_->setObjectName(QStringLiteral("MainMenuButton"));
  windows_ = new QPushButton(QStringLiteral("VINDUER"), this);
  windows_->setObjectName(QStringLiteral("WindowsButton"));
  newDocument_ = new QPushButton(QStringLiteral("+"), this);
  newDocument_->setObjectName(QStringLiteral("NewDocumentButton"));
  newDocument_->setToolTip(QStringLiteral("Nytt dokument"));
  drop_ = new QLabel(QStringLiteral("FILSLEPP"), this);
  drop_->setObjectName(QStringLiteral("DropZone"));
  drop_->setAlignment(Qt::AlignCenter);
  drop_->setMinimumHeight(40);
  drop_->setFrameShape(QFrame::Box);
  drop_->installEventFilter(this);
  for (QWidget* w : {static_cast<QWidget*>(mainMenu_), static_cast<QWidget*>(windows_),
                     static_cast<QWidget*>(newDocument_), static_cast<QWidget*>(drop_)})
    layout->addWidget(w);

  connect(mainMenu_, &QPushButton::clicked, this, [this] {
    // Both navigation buttons clear the document context before showing the main window or the
    // recent records.
    App().ClearDocumentContext();
    main_->showNormal();
    main_->raise();
    main_->activateWindow();
  });
  connect(windows_, &QPushButton::clicked, this, [this] {
    App().ClearDocumentContext();
    main_->showRecentRecords();
  });
  connect(newDocument_, &QPushButton::clicked, this, [] { shell::OpenScreen(QStringLiteral("DocumentNew")); });
  setFixedWidth(110);
}

void OverForm::showBar() {
  const bool newDoc = shell::HasScreen(QStringLiteral("DocumentNew"));
  newDocument_->setEnabled(newDoc);
  // Without a "DocumentNew" screen the button stays visible but disabled, its tooltip saying it
  // comes later.
  newDocument_->setToolTip(newDoc ? QStringLiteral("Nytt dokument") : shell::ComesLaterText());
  const bool drops = static_cast<bool>(shell::CurrentFileDropImport());
  drop_->setAcceptDrops(drops);
  drop_->setToolTip(drops ? QString() : shell::ComesLaterText());
  const QString std = QString::fromLatin1(kStandardSection);
  // Fallback work area while the bar is on no screen.
  const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 728);
  // The size is settled before positioning, since the bar's width is passed to OverBarPosition.
  adjustSize();
  // The stored frame left, top and width read as 0 when missing.
  move(shell::OverBarPosition(ReadSectionString(std, QStringLiteral("WinFrameLeft")).toInt(),
                              ReadSectionString(std, QStringLiteral("WinFrameTop")).toInt(),
                              ReadSectionString(std, QStringLiteral("WinFrameWidth")).toInt(), area.width(), width()));
  show();
  raise();
}

void OverForm::dropFiles(const QStringList& paths) {
  const shell::FileDropImport& import = shell::CurrentFileDropImport();
  // Nothing happens without an import callback or with no paths; otherwise each path is imported
  // separately, in drop order.
  if (!import || paths.isEmpty()) return;
  WriteLog(QStringLiteral("DOCIMPORT: ") + QString::number(paths.size()) + QStringLiteral(" filer ble sluppet på FILSLEPP"));
  for (const QString& p : paths) import(p);
}

bool OverForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == drop_) {
    switch (event->type()) {
      case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        // Drag-enter is always consumed, but accepted only when an import exists and the data
        // carries URLs; otherwise the drop is refused.
        if (shell::CurrentFileDropImport() && e->mimeData()->hasUrls()) e->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        QStringList paths;
        for (const QUrl& u : e->mimeData()->urls())
          if (u.isLocalFile()) paths << u.toLocalFile();
        dropFiles(paths);
        e->acceptProposedAction();
        return true;
      }
      // A release of any mouse button on the drop zone opens the import setup.
      case QEvent::MouseButtonRelease:
        shell::OpenScreen(QStringLiteral("DocumentImportSetup"));
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace bedrivo::ui
