#pragma once
// Opening a web address: in the built-in browser when the user wants that ("Bruk Bedrivo som
// nettleser", per-user "StandardNettleser") and this build has one, else in the desktop's
// browser. Only http, https and ftp are opened; any other scheme (file, javascript, a
// program's own) is refused with a message, since addresses come from records anyone may
// type into.
#include <QString>
#include <QUrl>
#include <functional>

namespace bedrivo::comm {

struct WebTarget {
  QUrl url;         // what is opened; empty when refused
  QString refusal;  // the message shown when refused
  bool ok() const { return refusal.isEmpty(); }
};

// The desktop's way: "http://" before an address without "://", then the scheme checked.
WebTarget DesktopWebTarget(const QString& address);
// The built-in browser's way: the address as a user would type it (QUrl::fromUserInput),
// then the scheme checked.
WebTarget BrowserWebTarget(const QString& address);

// The address as it may be logged: one with a query (a password, a session) shows its
// query as "?..." only, and user information is left out.
QString LoggableAddress(const QString& address);

// The built-in browser of this build: shows its window with the address as its target.
// Without one (a build without Qt WebEngine) every address goes to the desktop.
using BuiltInBrowser = std::function<void(const QString& address)>;
void SetBuiltInBrowser(BuiltInBrowser browser);
bool HasBuiltInBrowser();

// Per-user "StandardNettleser".
bool UseBuiltInBrowser();

// Opens the address as above; false when it was refused (the user was told) or nothing
// could open it. The log names the address only as LoggableAddress gives it.
bool OpenWebAddress(const QString& address);

}  // namespace bedrivo::comm
