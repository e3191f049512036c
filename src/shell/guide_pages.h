#pragma once
// The user guide: one HTML page per subject in the documentation folder's "guide/", made
// from docs/guide/*.md. F1 opens the page of the window it is pressed in; the windows and
// screens each page covers are listed here, so a new screen without a page is caught by
// the guide's test.
#include <QString>
#include <QStringList>

namespace bedrivo::shell {

struct GuidePage {
  QString page;         // file name without ".html" (and the Markdown file's name)
  QStringList screens;  // screen-registry keys
  QStringList windows;  // window object names or class names (without namespace)
};

// The start page ("Hjelp" and F1 where no page fits).
QString GuideStartPage();
const QList<GuidePage>& GuidePages();
// The page of a screen key or window name; empty when none covers it.
QString GuidePageForScreen(const QString& key);
QString GuidePageForWindow(const QString& name);
// The guide's folder for a program in programFolder (see DocumentationFolder); ends in "/".
QString GuideFolder(const QString& programFolder);

}  // namespace bedrivo::shell
