#pragma once
// The user's mail settings, kept in the per-user settings file (sections "Email" and
// "Smtp"). Both passwords are stored scrambled (EncodePassword); a value an older file
// holds as typed is still read.
#include <QString>
#include <QStringList>

namespace bedrivo::comm {

struct MailSettings {
  QString personalEmail;    // Email/PersonalEmail: sender address
  QString emailName;        // Email/EmailName: sender name
  bool externalProgram = false;  // Smtp/ExternalProgram: hand the message to a mail program
  bool smartSmtp = false;        // Smtp/SmartSMTP: straight to the recipient's mail exchanger
  QString mailProgram;           // Smtp/MailProgram
  QString serverName;            // Smtp/ServerName: "host" or "host:port"
  int authenticationType = 0;    // Smtp/SMTPAuthenticationType: 0 none, 1 user and password
  QString serverUser;            // Smtp/ServerUser
  QString serverPassword;        // Smtp/ServerPassword (in memory as typed)
  bool requireTls = false;       // Smtp/RequireTLS: never send without STARTTLS
  bool logSmtp = false;          // Smtp/LogSMTP
};

// The mail programs the setup offers, in its order.
QStringList MailProgramChoices();
// The login kinds of the setup's drop-down, by "SMTPAuthenticationType".
QStringList AuthenticationChoices();

MailSettings ReadMailSettings();
// Writes every key; the per-user file is written at once (mode 0600).
void WriteMailSettings(const MailSettings& s);

// "STANDARD"/"LastEmailAddress": the recipient text of the last send.
QString LastEmailAddress();
void SetLastEmailAddress(const QString& text);

// The maker's support address (setting "SupportEpost", else the maker's own): the send
// window's preset recipient and the log viewer's.
QString SupportMailAddress();

}  // namespace bedrivo::comm
