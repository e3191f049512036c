#include "shell/ui/guide_help.h"

#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/start_program.h"
#include "shell/guide_pages.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace bedrivo::ui {

namespace {

std::function<void(const QString&)>& Opener() {
  static std::function<void(const QString&)> opener;
  return opener;
}

class GuideKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
        static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
      return false;
    // The key goes first to the focus widget's window, then along its parents: the first
    // widget it reaches decides, and the parents' copies are not handled again.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    // A field that uses F1 itself (the cashier's amount field: F1 is quick button 1).
    if (widget->property(kOwnF1Property).toBool()) return false;
    OpenGuidePage(GuidePageForWidget(widget));
    return true;
  }
};

QString ClassName(const QWidget* w) {
  const QString full = QString::fromLatin1(w->metaObject()->className());
  return full.mid(full.lastIndexOf(QLatin1Char(':')) + 1);
}

}  // namespace

void InstallGuideHelp() {
  static GuideKeyFilter* filter = nullptr;
  if (filter) return;
  filter = new GuideKeyFilter(qApp);
  qApp->installEventFilter(filter);
}

QString GuidePageForWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    QString page = shell::GuidePageForWindow(w->objectName());
    if (page.isEmpty()) page = shell::GuidePageForWindow(ClassName(w));
    if (!page.isEmpty()) return page;
  }
  return shell::GuideStartPage();
}

void OpenGuidePage(const QString& page) {
  const QString name = page.isEmpty() ? shell::GuideStartPage() : page;
  if (Opener()) {
    Opener()(name);
    return;
  }
  const QString file = shell::GuideFolder(QCoreApplication::applicationDirPath()) + name + QStringLiteral(".html");
  if (!QFileInfo(file).isFile()) {
    WriteLog(QStringLiteral("FEIL: Brukerveiledningen finnes ikke: ") + file);
    ShowMessage(QStringLiteral("Hjelp"), QStringLiteral("Brukerveiledningen er ikke installert (finner ikke ") + file + QStringLiteral(")."));
    return;
  }
  // No browser on the desktop: the user is told where the page is rather than left waiting.
  if (!StartProgram(file))
    ShowMessage(QStringLiteral("Hjelp"), QStringLiteral("Finner ingen nettleser som kan vise brukerveiledningen. Åpne ") +
                                             file + QStringLiteral(" i en nettleser."));
}

void SetGuideOpener(std::function<void(const QString& page)> opener) { Opener() = std::move(opener); }

}  // namespace bedrivo::ui
