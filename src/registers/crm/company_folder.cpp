#include "registers/crm/company_folder.h"

#include "comm/web_folders.h"
#include "foundation/ask.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/start_program.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace bedrivo::crm {

namespace {

void Tell(const QString& text) { ShowFailure(text); }

}  // namespace

std::optional<QString> CompanyFolderLocalPath(const QString& stored) {
  const QString address = stored.trimmed();
  if (address.isEmpty()) return std::nullopt;
  std::optional<QString> local = comm::UrlToLocal(address, true);
  if (!local || local->isEmpty()) return std::nullopt;
  return local;
}

std::optional<QString> ChooseCompanyFolder(const QString& stored) {
  QString start;
  if (!stored.trimmed().isEmpty()) {
    const std::optional<QString> local = CompanyFolderLocalPath(stored);
    if (!local) return std::nullopt;  // the set-up message has been shown
    start = *local;
  } else {
    const comm::WebFolderSettings settings = comm::ReadWebFolderSettings();
    // Nothing chosen could be stored: say what is missing before the user picks a folder.
    if (!comm::WebFolderSetUp(settings)) {
      Tell(comm::WebFolderNotSetUpMessage());
      return std::nullopt;
    }
    start = settings.docLocal;
  }
  DialogProvider* p = CurrentDialogProvider();
  if (!p) return std::nullopt;
  const std::optional<QString> chosen = p->ChooseFolder(QStringLiteral("Valg mappe"), NormalizeFolder(start));
  if (!chosen || chosen->trimmed().isEmpty()) return std::nullopt;
  return comm::LocalToUrl(NormalizeFolder(chosen->trimmed()), true);
}

bool OpenCompanyFolderLocally(const QString& stored) {
  const std::optional<QString> local = CompanyFolderLocalPath(stored);
  if (!local) return false;
  // Only a folder is handed to the desktop: a stored text must never start a program.
  if (!QFileInfo(*local).isDir()) {
    Tell(QStringLiteral("Finner ikke mappen ") + *local);
    return false;
  }
  return StartProgram(*local);
}

bool OpenCompanyFolderInBrowser(const QString& stored) {
  const QString address = stored.trimmed();
  if (address.isEmpty()) return false;
  // A text without a scheme would be taken as a local file (or program) by the desktop.
  static const QRegularExpression web(QStringLiteral("^(https?|ftp)://"), QRegularExpression::CaseInsensitiveOption);
  if (!web.match(address).hasMatch()) {
    Tell(QStringLiteral("Mappen er ingen nettadresse: ") + address);
    return false;
  }
  return StartProgram(address);
}

}  // namespace bedrivo::crm
