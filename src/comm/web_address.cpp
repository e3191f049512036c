/*
 * Chooses where a web address is opened and checks it first. OpenWebAddress uses the built-in
 * browser only when SetBuiltInBrowser has registered one and the per-user setting is on. It builds
 * the WebTarget in the way that matches the chosen browser, and refuses anything Checked rejects.
 * Log lines name addresses only in the form LoggableAddress gives.
 */
#include "comm/web_address.h"

#include "foundation/ask.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace bedrivo::comm {

using namespace Qt::StringLiterals;

namespace {

// The function-local static lets registration and every lookup share one callable, which stays
// empty until SetBuiltInBrowser is called.
BuiltInBrowser& Browser() {
  static BuiltInBrowser browser;
  return browser;
}

WebTarget Checked(const QString& address, const QUrl& url) {
  WebTarget t;
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty()) {
    t.refusal = u"Ugyldig nettadresse: "_s + address;
  } else if (scheme != u"http"_s && scheme != u"https"_s && scheme != u"ftp"_s) {
    t.refusal = u"Adressen åpnes ikke: "_s + address + u"\nBare http-, https- og ftp-adresser kan åpnes."_s;
  } else {
    t.url = url;
  }
  return t;
}

}  // namespace

WebTarget DesktopWebTarget(const QString& address) {
  QString text = address.trimmed();
  if (text.isEmpty()) return {QUrl(), u"Ingen nettadresse"_s};
  if (!text.contains(u"://"_s)) text.prepend(u"http://"_s);
  return Checked(address.trimmed(), QUrl(text));
}

WebTarget BrowserWebTarget(const QString& address) {
  const QString text = address.trimmed();
  if (text.isEmpty()) return {QUrl(), u"Ingen nettadresse"_s};
  return Checked(text, QUrl::fromUserInput(text));
}

QString LoggableAddress(const QString& address) {
  const QString text = address.trimmed();
  const qsizetype q = text.indexOf(QLatin1Char('?'));
  QString shown = q < 0 ? text : text.left(q) + u"?..."_s;
  // "user:password@" before the host never reaches the log either.
  const qsizetype start = shown.indexOf(u"://"_s);
  const qsizetype at = shown.indexOf(QLatin1Char('@'), start < 0 ? 0 : start + 3);
  const qsizetype slash = shown.indexOf(QLatin1Char('/'), start < 0 ? 0 : start + 3);
  if (start >= 0 && at > start && (slash < 0 || at < slash)) shown.remove(start + 3, at - start - 2);
  return shown;
}

void SetBuiltInBrowser(BuiltInBrowser browser) { Browser() = std::move(browser); }

bool HasBuiltInBrowser() { return static_cast<bool>(Browser()); }

bool UseBuiltInBrowser() {
  UseUserSettings();
  // The section in use is saved and pushed back before switching to the main settings, so callers
  // keep the section they were in.
  const QString saved = CurrentSection();
  PushSection(QString::fromLatin1(kStandardSection));
  const bool on = ReadBool(u"StandardNettleser"_s);
  PushSection(saved);
  UseMainSettings();
  return on;
}

bool OpenWebAddress(const QString& address) {
  const bool builtIn = HasBuiltInBrowser() && UseBuiltInBrowser();
  const WebTarget target = builtIn ? BrowserWebTarget(address) : DesktopWebTarget(address);
  if (!target.ok()) {
    WriteLog(u"FEIL: Nettadressen åpnes ikke: "_s + LoggableAddress(address));
    ShowMessage(u"FEIL"_s, target.refusal);
    return false;
  }
  WriteLog((builtIn ? u"Nettleser: "_s : u"Åpner nettadresse: "_s) + LoggableAddress(target.url.toString()));
  if (builtIn) {
    // The browser takes the address as typed; it reads it the same way as above.
    Browser()(address.trimmed());
    return true;
  }
  // Without a GUI application instance the desktop cannot open anything, so this returns false
  // without telling the user.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QDesktopServices::openUrl(target.url);
}

}  // namespace bedrivo::comm
