/*
 * Routes a message either to the installed send window or to an external mail program. ComposeMail
 * reads the mail settings. Without an external program, it hands the four fields to the MailUi
 * registered through SetMailUi. Otherwise MailProgramCommand turns the program name into a launch
 * description, and StartMailProgram either runs that program detached or, when no program is
 * named, opens the mailto address through the desktop. g_ui is a plain global pointer, so
 * SetMailUi must run before mail is composed, and the object must outlive its use.
 */
#include "comm/compose_mail.h"

#include "comm/mail_settings.h"
#include "foundation/ask.h"
#include "foundation/log.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace bedrivo::comm {

namespace {

// Not owned by this code. While it is null, ComposeMail only writes a log line.
MailUi* g_ui = nullptr;

// keep lists characters left unencoded; for example, "@," keeps a@b,c@d readable as an address.
QString Encoded(const QString& value, const QByteArray& keep = QByteArray()) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value, keep));
}

// Turns CRLF and lone CR into LF first, then every LF into CRLF, so "a\r\nb\rc" becomes
// "a\r\nb\r\nc" without doubled breaks.
QString CrLf(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// The compose parameter of the Mozilla family: to='…',subject='…',body='…',attachment='…'.
QString ComposeParameter(const QString& recipient, const QString& subject, const QString& body, const QString& attachment,
                         bool seaMonkey) {
  // Only the recipient is always present; the other parts are added only when non-empty.
  QString p = QStringLiteral("to='") + recipient + QLatin1Char('\'');
  if (!subject.isEmpty())
    p += seaMonkey ? QStringLiteral(",subject=") + subject : QStringLiteral(",subject='") + subject + QLatin1Char('\'');
  if (!body.isEmpty()) p += QStringLiteral(",body='") + body + QLatin1Char('\'');
  if (!attachment.isEmpty())
    p += QStringLiteral(",attachment='") + (seaMonkey ? FileUrl(attachment) : attachment) + QLatin1Char('\'');
  return p;
}

}  // namespace

QString MailtoAddress(const QString& recipient, const QString& subject, const QString& body, const QString& attachment) {
  QStringList q;
  if (!subject.isEmpty()) q << QStringLiteral("subject=") + Encoded(subject);
  if (!body.isEmpty()) q << QStringLiteral("body=") + Encoded(CrLf(body));
  // Slashes stay unencoded, so the path remains readable.
  if (!attachment.isEmpty()) q << QStringLiteral("attachment=") + Encoded(attachment, "/");
  // The '?' is always appended, so with no subject, body or attachment the result is "mailto:" +
  // the recipient + "?". The recipient is trimmed first.
  return QStringLiteral("mailto:") + Encoded(recipient.trimmed(), "@,") + QLatin1Char('?') + q.join(QLatin1Char('&'));
}

QString FileUrl(const QString& path) {
  QString p = path;
  return QStringLiteral("file:///") + p.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

MailProgramLaunch MailProgramCommand(const QString& mailProgram, const QString& recipient, const QString& subject,
                                     const QString& body, const QString& attachment, const QString& xdgEmail) {
  MailProgramLaunch l;
  if (mailProgram == QLatin1String("Lotus Notes")) {
    l.program = QStringLiteral("notes");
    // Notes receives only the recipient; the subject, body and attachment are not passed.
    l.arguments << QStringLiteral("mailto:") + Encoded(recipient.trimmed(), "@,");
  } else if (mailProgram == QLatin1String("Mozilla") || mailProgram == QLatin1String("Thunderbird") ||
             mailProgram == QLatin1String("SeaMonkey")) {
    // The executable name is the setting in lower case, for example thunderbird.
    l.program = mailProgram.toLower();
    l.arguments << QStringLiteral("-compose")
                << ComposeParameter(recipient, subject, body, attachment, mailProgram == QLatin1String("SeaMonkey"));
  } else if (!xdgEmail.isEmpty()) {
    // The desktop's own composer; xdg-email percent-encodes for the program it picks.
    l.program = xdgEmail;
    l.arguments << QStringLiteral("--utf8");
    if (!subject.isEmpty()) l.arguments << QStringLiteral("--subject") << subject;
    if (!body.isEmpty()) l.arguments << QStringLiteral("--body") << body;
    if (!attachment.isEmpty()) l.arguments << QStringLiteral("--attach") << attachment;
    // The recipient goes last, after the options, and is left out when blank.
    if (!recipient.trimmed().isEmpty()) l.arguments << recipient.trimmed();
  } else {
    // With no known program and no xdg-email, the empty program tells StartMailProgram to open
    // this address instead.
    l.address = MailtoAddress(recipient, subject, body, attachment);
  }
  return l;
}

void SetMailUi(MailUi* ui) { g_ui = ui; }
MailUi* InstalledMailUi() { return g_ui; }

bool StartMailProgram(const MailProgramLaunch& launch, QString* error) {
  if (launch.program.isEmpty()) {
    // Only the first 200 characters of the address are logged.
    WriteLog(QStringLiteral("STARTPROG: program=") + launch.address.left(200));
    // Opening a URL on the desktop needs a GUI application. Otherwise this falls straight through
    // to the error.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // StrictMode rejects a malformed address instead of repairing it.
    if (gui && QDesktopServices::openUrl(QUrl(launch.address, QUrl::StrictMode))) return true;
    if (error) *error = QStringLiteral("Skrivebordet har ikke noe epostprogram for mailto-adresser");
    return false;
  }
  // A name containing a slash is used as a path as it stands; any other name is looked up on the
  // PATH.
  const QString exe = launch.program.contains(QLatin1Char('/')) ? launch.program
                                                               : QStandardPaths::findExecutable(launch.program);
  WriteLog(QStringLiteral("STARTPROG: program=") + launch.program);
  if (exe.isEmpty()) {
    if (error) *error = QStringLiteral("Finner ikke epostprogrammet ") + launch.program;
    return false;
  }
  if (!QProcess::startDetached(exe, launch.arguments)) {
    if (error) *error = QStringLiteral("Kan ikke starte epostprogrammet ") + exe;
    return false;
  }
  return true;
}

void ComposeMail(const QString& recipient, const QString& subject, const QString& body, const QString& attachment) {
  const MailSettings s = ReadMailSettings();
  // When no external program is set, the send window is used, and without one the message is
  // dropped with only a log line.
  if (!s.externalProgram) {
    if (g_ui) {
      g_ui->showSendWindow(recipient, subject, body, attachment);
      return;
    }
    WriteLog(QStringLiteral("FEIL: Epost: ingen sendevindu i dette programmet"));
    return;
  }
  const MailProgramLaunch launch = MailProgramCommand(s.mailProgram, recipient, subject, body, attachment,
                                                      QStandardPaths::findExecutable(QStringLiteral("xdg-email")));
  QString why;
  if (!StartMailProgram(launch, &why)) {
    WriteLog(QStringLiteral("FEIL: Epost: ") + why);
    // The reason goes both to the log and to the user.
    ShowMessage(QStringLiteral("FEIL"), why);
  }
}

}  // namespace bedrivo::comm
