// The user guide against the program: every screen the program registers has a page, the
// guide shows only pictures scripts/screenshots takes, its links and the messages it
// explains are the program's own, and F1 and "Hjelp" open the right page.
#include "document_screens_fixture.h"
#include "access/ui/staff_screens.h"
#include "print/ui/print_screens.h"
#include "registers/crm/ui/crm_screens.h"
#include "registers/ledger/ui/ledger_screens.h"
#include "registers/products/ui/product_screens.h"
#include "registers/sales/ui/line_screens.h"
#include "shell/guide_pages.h"
#include "shell/ui/guide_help.h"
#include "shell/ui/main_form.h"
#include "shop/ui/shop_screens.h"
#include "tools/ui/tool_screens.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QToolButton>

namespace bedrivo::test {
namespace {

QString SourceDir() { return qEnvironmentVariable("BEDRIVO_SOURCE_DIR"); }
QString GuideDir() { return SourceDir() + QStringLiteral("/docs/guide/"); }

QString ReadText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Every Markdown page of the guide, by file name.
QMap<QString, QString> GuideTexts() {
  QMap<QString, QString> texts;
  for (const QString& name : QDir(GuideDir()).entryList({QStringLiteral("*.md")}, QDir::Files))
    texts.insert(name, ReadText(GuideDir() + name));
  return texts;
}

class UserGuideTest : public DocumentScreensTest {};

TEST_F(UserGuideTest, EveryRegisteredScreenAndGuidePageHasItsMarkdownPage) {
  ASSERT_FALSE(SourceDir().isEmpty());
  // The screens as the program registers them.
  ui::MainForm6 main;
  access::ui::StaffScreens staff(*dm);
  crm::ui::CrmScreens crm(*dm);
  products::ui::ProductScreens productScreens(*dm);
  sales::ui::LineScreens lines(*dm);
  ledger::ui::LedgerScreens ledgerScreens(*dm);
  print::ui::RegisterPrintScreens();
  tools::ui::ToolScreens tools;
  shop::ui::ShopScreens shop(*dm);
  const QStringList keys = shell::RegisteredScreens();
  EXPECT_GE(keys.size(), 20);
  for (const QString& key : keys) {
    const QString page = shell::GuidePageForScreen(key);
    EXPECT_FALSE(page.isEmpty()) << "no guide page for the screen " << key.toStdString();
    if (!page.isEmpty()) EXPECT_TRUE(QFile::exists(GuideDir() + page + QStringLiteral(".md"))) << page.toStdString();
  }
  print::ui::UnregisterPrintScreens();
  const QMap<QString, QString> texts = GuideTexts();
  ASSERT_TRUE(texts.contains(shell::GuideStartPage() + QStringLiteral(".md")));
  for (const shell::GuidePage& p : shell::GuidePages()) {
    EXPECT_TRUE(texts.contains(p.page + QStringLiteral(".md"))) << p.page.toStdString();
    // Reachable from the start page.
    EXPECT_TRUE(texts.value(QStringLiteral("index.md")).contains(QStringLiteral("(") + p.page + QStringLiteral(".md)")))
        << p.page.toStdString();
  }
}

TEST_F(UserGuideTest, PicturesExistAndAreTakenByTheScreenshotScriptAndLinksLeadToPages) {
  const QString script = ReadText(SourceDir() + QStringLiteral("/scripts/screenshots"));
  ASSERT_FALSE(script.isEmpty());
  static const QRegularExpression picture(QStringLiteral(R"(\]\(bilder/([^)\s]+)\))"));
  static const QRegularExpression link(QStringLiteral(R"(\]\(([^)#:\s]+\.md)(#[^)\s]*)?\))"));
  int pictures = 0;
  const QMap<QString, QString> texts = GuideTexts();
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    for (const auto& m : picture.globalMatch(it.value())) {
      const QString name = m.captured(1);
      ++pictures;
      EXPECT_TRUE(QFile::exists(GuideDir() + QStringLiteral("bilder/") + name)) << it.key().toStdString() << ": " << name.toStdString();
      EXPECT_TRUE(script.contains(name)) << name.toStdString() << " is not taken by scripts/screenshots";
    }
    for (const auto& m : link.globalMatch(it.value()))
      EXPECT_TRUE(texts.contains(m.captured(1))) << it.key().toStdString() << " links to " << m.captured(1).toStdString();
  }
  EXPECT_GE(pictures, 10);
  // No picture in the folder that the script does not make (a hand-made one would go stale).
  for (const QString& name : QDir(GuideDir() + QStringLiteral("bilder")).entryList(QDir::Files))
    EXPECT_TRUE(script.contains(name)) << name.toStdString() << " is not taken by scripts/screenshots";
}

TEST_F(UserGuideTest, TheListOfMessagesQuotesTheProgramsOwnTexts) {
  // The sources as one text, string literals split over lines joined again.
  QString sources;
  QDirIterator it(SourceDir() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) sources += ReadText(it.next());
  static const QRegularExpression joined(QStringLiteral(R"("\s*\n\s*")"));
  sources.replace(joined, QString());
  const QString messages = ReadText(GuideDir() + QStringLiteral("meldinger.md"));
  static const QRegularExpression quoted(QStringLiteral(R"(\*\*«(.+?)»\*\*)"));
  int n = 0;
  for (const auto& m : quoted.globalMatch(messages)) {
    ++n;
    // "…" stands for what the program fills in.
    for (const QString& piece : m.captured(1).split(QStringLiteral("…"), Qt::SkipEmptyParts)) {
      const QString part = piece.trimmed();
      if (part.size() < 3) continue;
      EXPECT_TRUE(sources.contains(part)) << "«" << m.captured(1).toStdString() << "»: «" << part.toStdString()
                                          << "» is not a text of the program";
    }
  }
  EXPECT_GE(n, 15);
  for (const char* required : {"PDF-mappe er ikke satt", "Ingen tilgang", "Feil brukernavn eller passord"})
    EXPECT_TRUE(messages.contains(QString::fromUtf8(required))) << required;
}

TEST_F(UserGuideTest, F1OpensThePageOfTheWindowAndHjelpTheStartPage) {
  QStringList opened;
  ui::SetGuideOpener([&opened](const QString& page) { opened << page; });
  ui::InstallGuideHelp();
  ui::MainForm6 main;
  main.show();
  test::ProcessEvents();

  QTest::keyClick(&main, Qt::Key_F1);
  auto* help = main.findChild<QToolButton*>(QStringLiteral("HelpButton"));
  ASSERT_NE(help, nullptr);
  help->click();

  // A list, and a field deep inside the order record screen: the page of the window.
  orderList().show();
  test::ProcessEvents();
  auto* search = orderList().findChild<QLineEdit*>(QStringLiteral("SearchBox"));
  ASSERT_NE(search, nullptr);
  QTest::keyClick(search, Qt::Key_F1);
  orderForm().show();
  test::ProcessEvents();
  auto* field = orderForm().findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  QTest::keyClick(field, Qt::Key_F1);
  // F1 with a modifier is left to the window.
  QTest::keyClick(field, Qt::Key_F1, Qt::ShiftModifier);
  // A window the guide does not know: the start page.
  QWidget stray;
  stray.show();
  QTest::keyClick(&stray, Qt::Key_F1);
  EXPECT_EQ(opened, (QStringList{QStringLiteral("hovedvinduet"), QStringLiteral("index"), QStringLiteral("ordre"),
                                 QStringLiteral("ordre"), QStringLiteral("index")}));
  ui::SetGuideOpener({});
}

}  // namespace
}  // namespace bedrivo::test
