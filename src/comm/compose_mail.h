#pragma once
// `ComposeMail`: the one mail operation behind every "Send på epost". With the setting
// "ExternalProgram" the message goes to the chosen mail program, otherwise into the send
// window ("Ny epost") where the user checks it and sends it over SMTP.
#include <QString>
#include <QStringList>

namespace bedrivo::comm {

// How a mail program is started: a program with its argument list (never through a
// shell), or, when program is empty, the address opened by the desktop.
struct MailProgramLaunch {
  QString program;
  QStringList arguments;
  QString address;
};

// "mailto:" + recipient + "?" + the values given, in the order subject, body, attachment,
// each percent-encoded (RFC 6068); the body's line breaks as CRLF.
QString MailtoAddress(const QString& recipient, const QString& subject, const QString& body, const QString& attachment);

// "file:///" + the path with every backslash turned into a forward slash.
QString FileUrl(const QString& path);

// What "MailProgram" starts for the message. xdgEmail: the path of the desktop's
// xdg-email (empty when it is not installed), which then composes for the programs the
// system does not name itself.
MailProgramLaunch MailProgramCommand(const QString& mailProgram, const QString& recipient, const QString& subject,
                                     const QString& body, const QString& attachment, const QString& xdgEmail);

// The send window of the desktop program (comm/ui installs it).
class MailUi {
 public:
  virtual ~MailUi() = default;
  // Fills the four fields (empty values clear them) and shows the window modally.
  virtual void showSendWindow(const QString& recipient, const QString& subject, const QString& body,
                              const QString& attachment) = 0;
};
void SetMailUi(MailUi* ui);
MailUi* InstalledMailUi();

// Starts the launch; false with the reason when the program cannot be found or started.
bool StartMailProgram(const MailProgramLaunch& launch, QString* error);

// The mail operation. Failures reach the user as a message box ("FEIL") and the log.
void ComposeMail(const QString& recipient, const QString& subject, const QString& body, const QString& attachment);

}  // namespace bedrivo::comm
