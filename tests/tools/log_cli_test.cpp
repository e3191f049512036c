// bedrivo-cli log: the real program shows, fetches and clears log files as the viewer does.
#include "foundation/foundation_env.h"
#include "support/http_server.h"
#include "support/program_run.h"
#include "tools/log_view.h"

namespace bedrivo::tools {
namespace {

// Each run starts the built command-line program by its path with the given arguments, passing the
// test's app data folder twice.
class LogCli : public test::FoundationEnv {
 protected:
  test::ProgramRun cli(const QStringList& args) {
    return test::RunProgram(QStringLiteral(BEDRIVO_CLI), args, appData(), appData());
  }
  QString writeLog() {
    QStringList lines;
    for (int n = 1; n <= 30; ++n)
      lines << QStringLiteral("10.12.2013 14:05:%1 linje %2%3")
                   .arg(n, 2, 10, QLatin1Char('0'))
                   .arg(n)
                   .arg(n % 10 == 0 ? QStringLiteral(" FEIL: galt") : QString());
    const QString path = appData() + QStringLiteral("/bedrivo.log");
    WriteFile(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return path;
  }
};

TEST_F(LogCli, ShowsWhatTheViewerShows) {
  const QString log = writeLog();
  struct Case {
    QStringList args;
    int exit;
    QString out, err;
  };
  const Case cases[] = {
      {{QStringLiteral("--filter"), QStringLiteral("feil:"), QStringLiteral("--ignore-case"), QStringLiteral("--strip-dates")},
       0,
       QStringLiteral("linje 10 FEIL: galt\n linje 20 FEIL: galt\n linje 30 FEIL: galt"),  // trimmed
       QStringLiteral("3 av 30 linjer")},
      {{QStringLiteral("--line"), QStringLiteral("15"), QStringLiteral("--context"), QStringLiteral("1"),
        QStringLiteral("--numbers"), QStringLiteral("--strip-dates")},
       0,
       QStringLiteral("14  linje 14\n  15  linje 15\n  16  linje 16"),
       QStringLiteral("30 linjer")},
      {{QStringLiteral("--line"), QStringLiteral("x")}, 2, QString(), QStringLiteral("--line må være et helt tall: x")},
  };
  for (const Case& c : cases) {
    const test::ProgramRun r = cli(QStringList{QStringLiteral("log"), QStringLiteral("show"), log} + c.args);
    EXPECT_EQ(r.exit, c.exit) << c.args.join(u' ').toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out, c.out) << c.args.join(u' ').toStdString();
    EXPECT_EQ(r.err, c.err) << c.args.join(u' ').toStdString();
  }
  // A missing file exits with 1 and an opening error, and the unknown subcommand "vis" exits with
  // 2.
  const test::ProgramRun missing = cli({QStringLiteral("log"), QStringLiteral("show"), appData() + QStringLiteral("/x.log")});
  EXPECT_EQ(missing.exit, 1);
  EXPECT_TRUE(missing.err.startsWith(QStringLiteral("Feil under åpning av "))) << missing.err.toStdString();
  EXPECT_EQ(cli({QStringLiteral("log"), QStringLiteral("vis")}).exit, 2);
}

// The server answers only with these credentials. The same host and credentials are written to the
// settings and flushed, because the separate process reads them from the file named by --settings.
TEST_F(LogCli, FetchesFromTheLogServerAndClears) {
  test::HttpServer server;
  ASSERT_TRUE(server.listening());
  test::HttpReply reply = test::HttpReply::Ok("fra serveren\r\n");
  reply.user = "logg";
  reply.password = "hemmelig";
  server.setReply("/natt.log", reply);
  OpenMain(false);
  LogServer s;
  s.host = QStringLiteral("127.0.0.1:") + QString::number(server.port());
  s.user = QStringLiteral("logg");
  s.password = QStringLiteral("hemmelig");
  WriteLogServer(s);
  ASSERT_TRUE(FlushSettings());

  // A bare file name is fetched from the log server.
  const test::ProgramRun got = cli({QStringLiteral("log"), QStringLiteral("fetch"), QStringLiteral("natt.log"),
                                    QStringLiteral("--settings"), mainFile()});
  ASSERT_EQ(got.exit, 0) << got.err.toStdString();
  // fetch prints the path of the saved copy, a file of the same name under tmp, and the test reads
  // that path back directly.
  EXPECT_TRUE(got.out.endsWith(QStringLiteral("/tmp/natt.log"))) << got.out.toStdString();
  EXPECT_EQ(ReadFile(got.out), QStringLiteral("fra serveren\r\n"));
  const test::ProgramRun missing = cli({QStringLiteral("log"), QStringLiteral("fetch"), server.url(QStringLiteral("/borte.log")),
                                        QStringLiteral("--settings"), mainFile()});
  EXPECT_EQ(missing.exit, 1);
  EXPECT_FALSE(missing.err.isEmpty());

  // clear empties the file down to one marker line ending as shown. Clearing a file that does not
  // exist exits with 1.
  ASSERT_EQ(cli({QStringLiteral("log"), QStringLiteral("clear"), got.out}).exit, 0);
  EXPECT_TRUE(ReadFile(got.out).endsWith(QStringLiteral(" LOGGFIL TØMT (TextFile.ClearLog).\r\n")));
  EXPECT_EQ(cli({QStringLiteral("log"), QStringLiteral("clear"), appData() + QStringLiteral("/ingen.log")}).exit, 1);
}

}  // namespace
}  // namespace bedrivo::tools
