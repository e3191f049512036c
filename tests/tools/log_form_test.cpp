// The log viewer's window: loading in the background, the switches, the context around the
// selected line, the line window, failures, "Tøm", the fetch, and what a close keeps.
#include "foundation/foundation_env.h"
#include "foundation/folders.h"
#include "foundation/recent_files.h"
#include "foundation/scripted_answers.h"
#include "shell/screen_registry.h"
#include "support/http_server.h"
#include "support/widgets.h"
#include "tools/ui/log_form.h"
#include "tools/ui/tool_screens.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace bedrivo::tools::ui {
namespace {

class LogForm : public test::FoundationEnv {
 protected:
  void SetUp() override {
    FoundationEnv::SetUp();
    OpenMain(false);
    QStringList lines;
    for (int n = 1; n <= 60; ++n) {
      QString l = QStringLiteral("10.12.2013 14:05:09 linje ") + QString::number(n);
      if (n % 10 == 0 && n <= 30) l += QStringLiteral(" FEIL: noe gikk galt");
      lines << l;
    }
    file_ = appData() + QStringLiteral("/bedrivo-test.log");
    WriteFile(file_, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  }
  // Runs what reloads and waits until the view is complete.
  static void Loaded(LoggForm& f, const std::function<void()>& action) {
    // The spy exists before the action, so a load that finishes while the action runs is still
    // seen. Waiting is then skipped, because wait would only catch a later emission; otherwise it
    // waits up to 30 seconds.
    QSignalSpy done(&f, &LoggForm::loaded);
    action();
    ASSERT_TRUE(!done.isEmpty() || done.wait(30000));
  }
  static QString Line(const LoggForm& f, int row) { return f.model()->lines().line(row); }
  QString file_;
};

TEST_F(LogForm, SwitchesAndContext) {
  LoggForm f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Kvistel Loggviser 5.86"));
  f.setViewedPath(file_);
  Loaded(f, [&] { f.load(); });
  EXPECT_EQ(f.model()->rowCount(), 60);
  EXPECT_EQ(f.statusField(1)->text(), QStringLiteral("60 linjer"));
  EXPECT_EQ(f.statusField(2)->text(), QString::number(QStringLiteral("10.12.2013 14:05:09 linje 30 FEIL: noe gikk galt").size()));
  EXPECT_EQ(f.statusField(3)->text(), file_);
  EXPECT_EQ(f.selectedRow(), 59);

  // Context around the selected line 50, size 2.
  f.selectRow(49);
  Loaded(f, [&] { f.action(QStringLiteral("Vis linjene rundt valgt linje"))->trigger(); });
  ASSERT_EQ(f.model()->rowCount(), 5);
  EXPECT_EQ(Line(f, 0), QStringLiteral("10.12.2013 14:05:09 linje 48"));
  EXPECT_EQ(f.selectedRow(), 2);
  EXPECT_EQ(Line(f, f.selectedRow()), QStringLiteral("10.12.2013 14:05:09 linje 50"));
  // A larger context around the same line.
  Loaded(f, [&] { f.contextBox()->setValue(4); });
  EXPECT_EQ(f.model()->rowCount(), 9);
  EXPECT_EQ(Line(f, f.selectedRow()), QStringLiteral("10.12.2013 14:05:09 linje 50"));
  Loaded(f, [&] { f.action(QStringLiteral("Vis linjene rundt valgt linje"))->trigger(); });
  EXPECT_EQ(f.model()->rowCount(), 60);

  // The filter in lower case with "a=A", then inverted; numbers and dates.
  f.filterBox()->setEditText(QStringLiteral("feil:"));
  Loaded(f, [&] { f.action(QStringLiteral("Skill ikke mellom store og små bokstaver"))->trigger(); });
  Loaded(f, [&] { f.action(QStringLiteral("Filtrer loggfilen"))->trigger(); });
  // With case ignored, "feil:" keeps 3 of 60 lines and inverting keeps 57. Numbers and date
  // stripping then turn the first row into a right-aligned number followed by the rest of the
  // line.
  EXPECT_EQ(f.model()->rowCount(), 3);
  EXPECT_EQ(f.statusField(1)->text(), QStringLiteral("3 av 60 linjer"));
  Loaded(f, [&] { f.action(QStringLiteral("Inverter filter"))->trigger(); });
  EXPECT_EQ(f.statusField(1)->text(), QStringLiteral("57 av 60 linjer"));
  Loaded(f, [&] { f.action(QStringLiteral("Vis linjenummer"))->trigger(); });
  Loaded(f, [&] { f.action(QStringLiteral("Fjern tid og dato fra linjer"))->trigger(); });
  EXPECT_EQ(Line(f, 0), QStringLiteral("   1  linje 1"));
  // A typed filter reloads while the filter is on (once typing pauses).
  Loaded(f, [&] { f.filterBox()->setEditText(QStringLiteral("linje 5")); });
  EXPECT_EQ(f.statusField(1)->text(), QStringLiteral("49 av 60 linjer"));
  // "Filter PÅ" in the menu is the same switch.
  Loaded(f, [&] { f.action(QStringLiteral("Filter PÅ"))->trigger(); });
  EXPECT_FALSE(f.action(QStringLiteral("Filtrer loggfilen"))->isChecked());
  EXPECT_EQ(f.statusField(1)->text(), QStringLiteral("60 linjer"));

  // A double click opens the line in its own window, titled by its shown position.
  const QModelIndex third = f.model()->index(2);
  // The row is scrolled into view and events are processed so that visualRect is valid. The single
  // click selects the row before the double click opens the memo window, whose title uses shown
  // position 3 and whose text is the row as displayed.
  f.view()->scrollTo(third);
  test::ProcessEvents();
  ASSERT_FALSE(f.view()->visualRect(third).isEmpty());
  QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, {}, f.view()->visualRect(third).center());
  QTest::mouseDClick(f.view()->viewport(), Qt::LeftButton, {}, f.view()->visualRect(third).center());
  ASSERT_TRUE(f.memoForm()->isVisible());
  EXPECT_EQ(f.memoForm()->windowTitle(), QStringLiteral("Linje nummer 3"));
  EXPECT_EQ(f.memoForm()->text()->toPlainText(), QStringLiteral("   3  linje 3"));
}

TEST_F(LogForm, UnreadableFileLeavesTheView) {
  ScriptedAnswers answers;
  LoggForm f;
  f.show();
  f.setViewedPath(file_);
  Loaded(f, [&] { f.load(); });
  // For a missing file, load returns at once without loading, shows one FEIL message with error
  // number 2, and keeps the previous 60 rows.
  const QString missing = appData() + QStringLiteral("/borte.log");
  f.setViewedPath(missing);
  f.load();
  EXPECT_FALSE(f.loading());
  EXPECT_EQ(answers.messages(),
            QStringList{QStringLiteral("FEIL: Feil under åpning av ") + missing + QStringLiteral("  (FEILNR.: 2)")});
  EXPECT_EQ(f.model()->rowCount(), 60);

  // The program's own log before anything was written to it is empty, not a failure.
  const QString own = appData() + QStringLiteral("/log/bedrivo.log");
  // The own log path set by SetLogFilePath but never written loads as empty with no new message.
  // The path field adds a note that logging is off.
  SetLogFilePath(own);
  f.setViewedPath(own);
  Loaded(f, [&] { f.load(); });
  EXPECT_EQ(answers.messages().size(), 1);
  EXPECT_EQ(f.model()->rowCount(), 0);
  EXPECT_EQ(f.statusField(1)->text(), QStringLiteral("0 linjer"));
  EXPECT_TRUE(f.statusField(3)->text().endsWith(QStringLiteral("(logging er slått av: Oppsett - Oppstart)")));
}

TEST_F(LogForm, ClearAsksForAnotherFileOnly) {
  ScriptedAnswers answers;
  LoggForm f;
  f.show();
  f.setViewedPath(file_);
  Loaded(f, [&] { f.load(); });
  // Answering no leaves the file exactly as before. Answering yes clears it and reloads, leaving
  // one marker line.
  const QString before = ReadFile(file_);
  answers.no();
  f.clearViewedFile();
  EXPECT_EQ(answers.questions(), QStringList{QStringLiteral("Vil du tømme loggfilen ") + file_ + QStringLiteral("?")});
  EXPECT_EQ(ReadFile(file_), before);
  answers.yes();
  Loaded(f, [&] { f.clearViewedFile(); });
  EXPECT_EQ(f.model()->rowCount(), 1);
  EXPECT_TRUE(Line(f, 0).endsWith(QStringLiteral(" LOGGFIL TØMT (TextFile.ClearLog).")));

  // The program's own log is cleared without a question.
  const QString own = appData() + QStringLiteral("/bedrivo.log");
  // Logging to file is switched on and a line is written and saved, so the own log has content
  // before clearing. Clearing it asks nothing and leaves one line.
  SetLogFilePath(own);
  SetLogToFile(true);
  WriteLog(QStringLiteral("en linje"));
  SaveLogAtExit();
  answers.clear();
  f.setViewedPath(own);
  Loaded(f, [&] { f.clearViewedFile(); });
  EXPECT_TRUE(answers.questions().isEmpty());
  EXPECT_EQ(f.model()->rowCount(), 1);
}

TEST_F(LogForm, ClosingKeepsSwitchesAndTheFile) {
  {
    LoggForm f;
    f.show();
    f.setViewedPath(file_);
    Loaded(f, [&] { f.load(); });
    for (const char* hint : {"Vis linjenummer", "Ordner tabulatormerker (#9)", "Filtrer loggfilen",
                             "Fjern tid og dato fra linjer"})
      Loaded(f, [&] { f.action(QString::fromUtf8(hint))->trigger(); });
    f.filterBox()->setEditText(QStringLiteral("SQLUNIT:"));
    f.contextBox()->setValue(6);
    f.close();
  }
  EXPECT_EQ(RecentFile(QStringLiteral("log"), 1), file_);
  const LogViewOptions s = ReadLogViewerSettings();
  EXPECT_TRUE(s.numbers);
  EXPECT_TRUE(s.tabs);
  EXPECT_FALSE(s.upperCase);
  EXPECT_EQ(s.filterText, QStringLiteral("SQLUNIT:"));
  EXPECT_EQ(s.contextSize, 6);

  // The next window starts with them; filter, context and date start off; it shows the
  // newest file of the list.
  LoggForm g;
  EXPECT_TRUE(g.action(QStringLiteral("Vis linjenummer"))->isChecked());
  EXPECT_TRUE(g.action(QStringLiteral("Ordner tabulatormerker (#9)"))->isChecked());
  EXPECT_FALSE(g.action(QStringLiteral("Filtrer loggfilen"))->isChecked());
  EXPECT_FALSE(g.action(QStringLiteral("Fjern tid og dato fra linjer"))->isChecked());
  EXPECT_EQ(g.filterBox()->currentText(), QStringLiteral("SQLUNIT:"));
  EXPECT_EQ(g.contextBox()->value(), 6);
  Loaded(g, [&] { g.showViewer(); });
  EXPECT_EQ(g.viewedPath(), file_);
  EXPECT_EQ(g.model()->rowCount(), 60);
}

TEST_F(LogForm, LargeFileShowsWhileItIsRead) {
  QByteArray text;
  // 400000 generated lines make reading long enough for rows to appear while loading() is still
  // true.
  const int count = 400000;
  for (int n = 1; n <= count; ++n) text += "11.12.2026 08:00:00 DB: spørring nummer " + QByteArray::number(n) + "\r\n";
  const QString big = appData() + QStringLiteral("/stor.log");
  WriteFile(big, text);
  LoggForm f;
  f.show();
  f.setViewedPath(big);
  QSignalSpy done(&f, &LoggForm::loaded);
  f.load();
  // load() returns at once; lines come while the rest is still being read.
  EXPECT_TRUE(f.loading());
  bool partial = false;
  // Events are pumped in 20 ms slices until the load finishes or rows show while loading
  // continues. partial stays false if the whole file arrived first.
  while (done.isEmpty() && !partial) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    partial = f.model()->rowCount() > 0 && f.loading();
  }
  EXPECT_TRUE(partial);
  // done.count() == 1 covers a load that finished during the loop; otherwise the test waits up to
  // 60 seconds. The last row is selected, as after the full load above.
  ASSERT_TRUE(done.count() == 1 || done.wait(60000));
  EXPECT_EQ(f.model()->rowCount(), count);
  EXPECT_EQ(f.selectedRow(), count - 1);
  EXPECT_EQ(f.statusField(1)->text(), QStringLiteral("400000 linjer"));
}

TEST_F(LogForm, FetchedFromTheLogServer) {
  ScriptedAnswers answers;
  test::HttpServer server;
  ASSERT_TRUE(server.listening());
  server.setReply("/remote_backup_20261213.log", test::HttpReply::Ok("linje fra server\r\nlinje 2\r\n"));
  // Only the host is configured here. The fetched file lands under the tmp folder with the name
  // from the URL and becomes the viewed path.
  LogServer s;
  s.host = QStringLiteral("127.0.0.1:") + QString::number(server.port());
  WriteLogServer(s);
  LoggForm f;
  f.show();
  f.setViewedPath(file_);
  Loaded(f, [&] { f.fetch(server.url(QStringLiteral("/remote_backup_20261213.log"))); });
  EXPECT_EQ(f.viewedPath(), FolderPath(QStringLiteral("tmp")) + QStringLiteral("remote_backup_20261213.log"));
  EXPECT_EQ(f.model()->rowCount(), 2);
  EXPECT_EQ(Line(f, 0), QStringLiteral("linje fra server"));

  // "Logg ..." asks for the name on the configured server.
  server.setReply("/annen.log", test::HttpReply::Ok("annen\r\n"));
  answers.text(QStringLiteral("annen.log"));
  Loaded(f, [&] { f.action(QStringLiteral("Logg ..."))->trigger(); });
  EXPECT_EQ(answers.textRequests().at(0).caption, QStringLiteral("Loggfilnavn"));
  EXPECT_TRUE(answers.textRequests().at(0).defaultText.startsWith(QStringLiteral("remote_backup_")));
  EXPECT_EQ(Line(f, 0), QStringLiteral("annen"));

  // A failed request says so and changes nothing else.
  const QString viewed = f.viewedPath();
  EXPECT_FALSE(f.fetch(server.url(QStringLiteral("/finnes_ikke.log"))));
  ASSERT_EQ(answers.messages().size(), 1);
  EXPECT_TRUE(answers.messages()[0].startsWith(QStringLiteral("FEIL: "))) << answers.messages()[0].toStdString();
  EXPECT_EQ(f.viewedPath(), viewed);
  EXPECT_EQ(f.model()->rowCount(), 1);
}

TEST_F(LogForm, OpenedAsAScreenOnTheNewestFile) {
  // The file is added to the recent list first, and the spy is connected before OpenScreen,
  // because opening the "LogViewer" screen shows the viewer and loads the newest file without
  // blocking.
  AddRecentFile(QStringLiteral("log"), file_);
  ToolScreens tools;
  QSignalSpy done(tools.logViewer(), &LoggForm::loaded);
  ASSERT_TRUE(shell::OpenScreen(QStringLiteral("LogViewer")));
  ASSERT_TRUE(done.wait(30000));
  EXPECT_TRUE(tools.logViewer()->isVisible());
  EXPECT_EQ(tools.logViewer()->model()->rowCount(), 60);
}

}  // namespace
}  // namespace bedrivo::tools::ui
