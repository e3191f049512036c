// bedrivo-cli: the program's core without windows, for batch work and scripts.
// Usage: bedrivo-cli <area> <action> [options]. Exit 0 on success, 1 on a reported
// failure, 2 on wrong usage. The areas are in cli_<area>.cpp.
#include "app/cli_common.h"
#include "foundation/ask.h"
#include "foundation/build_info.h"
#include "foundation/log.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>
#include <cstdio>

using namespace bedrivo::cli;

namespace {

// No windows in batch work: questions take their default answer, prompts are cancelled,
// and message boxes go to stderr.
class ConsoleDialogs : public bedrivo::DialogProvider {
 public:
  bool AskYesNo(const QString&, bool defaultYes) override { return defaultYes; }
  std::optional<QString> AskText(const bedrivo::TextRequest&) override { return std::nullopt; }
  std::optional<QString> ChooseFolder(const QString&, const QString&) override { return std::nullopt; }
  void ShowMessage(const QString& title, const QString& text) override { Err(title + QStringLiteral(": ") + text); }
};

QString help() {
  QString h = QStringLiteral("Bruk: bedrivo-cli <område> <handling> [valg]\n\nOmråder og handlinger:\n");
  for (const Command& c : Commands()) h += c.help;
  h += QStringLiteral(
      "\nTilkobling (ellers den private databaseserveren):\n"
      "  --server VERT [--port N] | --socket STI\n"
      "  --user NAVN --password-file FIL --database NAVN\n"
      "\n"
      "  --verbose   loggen skrives også til stderr\n"
      "  --help      denne teksten (også etter et område: bedrivo-cli <område> --help)\n"
      "  --version   programversjonen og commit-en programmet er bygget fra\n");
  return h;
}

}  // namespace

// Areas that draw (printouts) need fonts: a GUI application on the offscreen platform
// unless the caller chose one. The others stay a plain core application.
bool needsGui(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    for (const Command& c : Commands())
      if (c.area == QLatin1String(argv[i])) return c.gui;
    return false;
  }
  return false;
}

int main(int argc, char** argv) {
  std::unique_ptr<QCoreApplication> application;
  if (needsGui(argc, argv)) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  QCoreApplication& app = *application;
  QCoreApplication::setApplicationName(QStringLiteral("bedrivo-cli"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BEDRIVO_VERSION));
  Args a;
  QString error;
  if (!ParseArgs(app.arguments().mid(1), &a, &error)) {
    Err(error);
    return kUsage;
  }
  if (a.has(QStringLiteral("--version"))) {
    Out(QStringLiteral("bedrivo-cli ") + bedrivo::VersionText());
    return kOk;
  }
  ConsoleDialogs dialogs;
  bedrivo::SetDialogProvider(&dialogs);
  bedrivo::SetLogEcho(a.has(QStringLiteral("--verbose")));
  const QString area = a.positional.value(0);
  if (area.isEmpty()) {
    if (a.has(QStringLiteral("--help"))) {
      std::fputs(help().toUtf8().constData(), stdout);
      return kOk;
    }
    std::fputs(help().toUtf8().constData(), stderr);
    return kUsage;
  }
  for (const Command& c : Commands()) {
    if (c.area != area) continue;
    if (a.has(QStringLiteral("--help"))) {
      Out(QStringLiteral("Bruk:\n") + c.help);
      return kOk;
    }
    return c.run(a);
  }
  Err(QStringLiteral("Ukjent område: ") + area + QStringLiteral(" (se bedrivo-cli --help)"));
  return kUsage;
}
