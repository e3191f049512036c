// bedrivo-cli log: log files as the log viewer shows them, fetched from the log server, or
// cleared.
#include "app/cli_common.h"
#include "tools/log_view.h"

#include <QFileInfo>

namespace bedrivo::cli {
namespace {

// Used by usage() for a missing file or address and for any action other than show, fetch or
// clear.
const char kUsageText[] =
    "Bruk: bedrivo-cli log show FIL [--filter TEKST [--not] [--ignore-case]] [--numbers] [--strip-dates] [--tabs]\n"
    "                            [--line N [--context N]]\n"
    "      bedrivo-cli log fetch ADRESSE|FILNAVN\n"
    "      bedrivo-cli log clear FIL";

int usage() {
  Err(QString::fromUtf8(kUsageText));
  return kUsage;
}

// Reads a non-negative whole-number option. If it is absent, out gets def. If it is present, "abc"
// and "-3" are both rejected with a message, and the caller turns that into kUsage.
bool WholeNumber(const Args& a, const QString& option, int def, int* out) {
  if (!a.has(option)) {
    *out = def;
    return true;
  }
  bool ok = false;
  *out = a.value(option).toInt(&ok);
  if (ok && *out >= 0) return true;
  Err(option + QStringLiteral(" må være et helt tall: ") + a.value(option));
  return false;
}

int show(const Args& a) {
  const QString file = a.positional.value(2);
  if (file.isEmpty()) return usage();
  tools::LogViewOptions o;
  // The filter is on whenever --filter is given, and its text comes from the same option.
  o.filter = a.has(QStringLiteral("--filter"));
  o.filterText = a.value(QStringLiteral("--filter"));
  o.invert = a.has(QStringLiteral("--not"));
  // --ignore-case sets upperCase.
  o.upperCase = a.has(QStringLiteral("--ignore-case"));
  o.numbers = a.has(QStringLiteral("--numbers"));
  o.stripDates = a.has(QStringLiteral("--strip-dates"));
  o.tabs = a.has(QStringLiteral("--tabs"));
  // Context mode is set only by --line. Without --line, --context is still read and checked but
  // does not turn it on.
  o.context = a.has(QStringLiteral("--line"));
  // --line defaults to 0 and --context to 2, the count of lines shown before and after.
  if (!WholeNumber(a, QStringLiteral("--line"), 0, &o.chosenLine) ||
      !WholeNumber(a, QStringLiteral("--context"), 2, &o.contextSize))
    return kUsage;
  tools::LogView view;
  QString error;
  if (!tools::BuildLogView(file, o, &view, &error)) {
    Err(error);
    return kFailed;
  }
  // The log lines go to stdout and the count to stderr, so a pipe gets only log lines.
  for (int i = 0; i < view.lines.size(); ++i) Out(view.lines.line(i));
  Err(view.countText);
  return kOk;
}

int fetch(const Args& a) {
  QString address = a.positional.value(2);
  if (address.isEmpty()) return usage();
  // The settings must be open before ReadLogServer can find the log server's host.
  OpenCliSettings(a);
  // Text without "://" is taken as a file name on the log server: "app.log" is joined with the
  // configured host through LogServerAddress.
  if (!address.contains(QLatin1String("://"))) {
    const QString host = tools::ReadLogServer().host;
    if (host.isEmpty()) {
      Err(QStringLiteral("Loggserveren er ikke satt opp (seksjon SERVER-SETTING-LOG, server)"));
      return kFailed;
    }
    address = tools::LogServerAddress(host, address);
  }
  QString path, error;
  if (!tools::FetchLogFile(address, &path, &error)) {
    Err(error);
    return kFailed;
  }
  // Prints the path of the fetched copy for the next step of a script.
  Out(path);
  return kOk;
}

int clear(const Args& a) {
  const QString file = a.positional.value(2);
  if (file.isEmpty()) return usage();
  // Directories and missing paths are rejected here, before ClearLogFile is called.
  if (!QFileInfo(file).isFile()) {
    Err(QStringLiteral("Filen finnes ikke: ") + file);
    return kFailed;
  }
  QString error;
  if (!tools::ClearLogFile(file, &error)) {
    Err(error);
    return kFailed;
  }
  return kOk;
}

int cmdLog(const Args& a) {
  const QString action = a.positional.value(1);
  // A missing or unknown action prints the usage and gives kUsage.
  if (action == QLatin1String("show")) return show(a);
  if (action == QLatin1String("fetch")) return fetch(a);
  if (action == QLatin1String("clear")) return clear(a);
  return usage();
}

// Registers the options of this command that take a value, at static initialisation.
const int registered = [] {
  AddValueOptions({QStringLiteral("--filter"), QStringLiteral("--line"), QStringLiteral("--context")});
  return 0;
}();

}  // namespace

BEDRIVO_CLI_COMMAND({QStringLiteral("log"),
                     QStringLiteral("  log show FIL [--filter TEKST [--not] [--ignore-case]] [--numbers] [--strip-dates] "
                                    "[--tabs] [--line N [--context N]]\n"
                                    "      linjene loggviseren viser (--line: bare linjene rundt linje N, --context\n"
                                    "      linjer før og etter, 2 uten); antall linjer på stderr\n"
                                    "  log fetch ADRESSE|FILNAVN\n"
                                    "      hent en loggfil (et filnavn hentes fra loggserveren) til tmp-mappen; skriver stien\n"
                                    "  log clear FIL\n"
                                    "      tøm en loggfil"),
                     cmdLog});

}  // namespace bedrivo::cli
