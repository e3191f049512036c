#pragma once
// The message the system sends over SMTP, written as MIME: UTF-8 text, names and subject as
// RFC 2047 encoded words, the attachment in base64 inside multipart/mixed, with Date and
// Message-ID. Header values never carry a line break of their own, so a typed subject or
// name cannot add headers.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace bedrivo::comm {

struct MailMessage {
  QString fromAddress;  // "PersonalEmail"
  QString fromName;     // "EmailName"
  QStringList to;       // bare addresses
  QString subject;
  QString body;         // line breaks of any kind
  QString attachment;   // path of the one file to attach, empty for none
};

// The recipient field's text as addresses: separated by "," or ";", each either a bare
// address or "Name <address>". False with the first bad entry named in *error.
bool SplitRecipients(const QString& text, QStringList* addresses, QString* error);
// A plain check of one address: local part "@" domain, no blanks, no brackets or quotes.
bool IsMailAddress(const QString& address);
// The part after the last "@" (lower case).
QString MailDomain(const QString& address);

// "=?UTF-8?B?...?=" words for a header text that is not plain ASCII (folded when long);
// plain ASCII text comes back as it is. Line breaks become blanks.
QByteArray EncodeHeaderText(const QString& text);

// The whole message with CRLF line ends, ready for the SMTP client. The attachment is read
// here; false with the reason when it cannot be (nothing is sent then).
bool BuildMailMessage(const MailMessage& message, const QDateTime& now, QByteArray* out, QString* error);

}  // namespace bedrivo::comm
