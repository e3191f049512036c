/*
 * Reads and writes MailSettings in the per-user settings file, switching to it only for the span
 * of a UserSection. The last-recipient and support-address helpers use the main settings.
 * Passwords pass through ReadPassword on reading and EncodePassword on writing, so MailSettings
 * holds them as typed.
 */
#include "comm/mail_settings.h"

#include "foundation/password_scramble.h"
#include "foundation/settings_store.h"

namespace bedrivo::comm {

namespace {

// A stored value in the scrambled form ("z" … "2") is decoded; any other is a password an
// older file kept as typed.
QString ReadPassword(const QString& stored) {
  // A value counts as scrambled only with the "z…2" frame and an exact round trip through decode
  // and encode. Anything else, even a typed password of that shape, is returned unchanged.
  if (stored.size() >= 2 && stored.startsWith(QLatin1Char('z')) && stored.endsWith(QLatin1Char('2')) &&
      EncodePassword(DecodePassword(stored)) == stored)
    return DecodePassword(stored);
  return stored;
}

// The per-user file for the duration of a block, the caller's section after it.
class UserSection {
 public:
  // The constructor switches files and pushes the first section, and use() pushes the next. The
  // destructor resets the section and switches back, on every exit path.
  explicit UserSection(const QString& section) {
    UseUserSettings();
    PushSection(section);
  }
  void use(const QString& section) { PushSection(section); }
  ~UserSection() {
    ResetSection();
    UseMainSettings();
  }
};

}  // namespace

QStringList MailProgramChoices() {
  return {QStringLiteral("Lotus Notes"), QStringLiteral("Microsoft Mail"), QStringLiteral("Mozilla"),
          QStringLiteral("Outlook"),     QStringLiteral("Outlook Express"), QStringLiteral("SeaMonkey"),
          QStringLiteral("Standardprogram for operativsystemet"), QStringLiteral("Thunderbird")};
}

// The index is the stored SMTPAuthenticationType, so this order must stay as it is.
QStringList AuthenticationChoices() { return {QStringLiteral("Ingen pålogging"), QStringLiteral("Enkel pålogging")}; }

MailSettings ReadMailSettings() {
  MailSettings s;
  // Email keys are read under "Email", the rest after switching to "Smtp".
  UserSection u(QStringLiteral("Email"));
  s.personalEmail = ReadString(QStringLiteral("PersonalEmail"));
  s.emailName = ReadString(QStringLiteral("EmailName"));
  u.use(QStringLiteral("Smtp"));
  s.externalProgram = ReadBool(QStringLiteral("ExternalProgram"));
  s.smartSmtp = ReadBool(QStringLiteral("SmartSMTP"));
  s.mailProgram = ReadString(QStringLiteral("MailProgram"));
  s.serverName = ReadString(QStringLiteral("ServerName"));
  s.authenticationType = ReadInteger(QStringLiteral("SMTPAuthenticationType"));
  s.serverUser = ReadString(QStringLiteral("ServerUser"));
  s.serverPassword = ReadPassword(ReadString(QStringLiteral("ServerPassword")));
  s.requireTls = ReadBool(QStringLiteral("RequireTLS"));
  s.logSmtp = ReadBool(QStringLiteral("LogSMTP"));
  return s;
}

void WriteMailSettings(const MailSettings& s) {
  {
    UserSection u(QStringLiteral("Email"));
    WriteString(QStringLiteral("PersonalEmail"), s.personalEmail);
    WriteString(QStringLiteral("EmailName"), s.emailName);
    u.use(QStringLiteral("Smtp"));
    WriteBool(QStringLiteral("ExternalProgram"), s.externalProgram);
    WriteBool(QStringLiteral("SmartSMTP"), s.smartSmtp);
    WriteString(QStringLiteral("MailProgram"), s.mailProgram);
    WriteString(QStringLiteral("ServerName"), s.serverName);
    WriteInteger(QStringLiteral("SMTPAuthenticationType"), s.authenticationType);
    WriteString(QStringLiteral("ServerUser"), s.serverUser);
    // An empty password is stored empty rather than encoded.
    WriteString(QStringLiteral("ServerPassword"), s.serverPassword.isEmpty() ? QString() : EncodePassword(s.serverPassword));
    WriteBool(QStringLiteral("RequireTLS"), s.requireTls);
    WriteBool(QStringLiteral("LogSMTP"), s.logSmtp);
  }  // leaving the per-user file writes it (mode 0600)
}

QString LastEmailAddress() { return SettingText(QStringLiteral("LastEmailAddress")); }

void SetLastEmailAddress(const QString& text) {
  WriteSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("LastEmailAddress"), text);
}

QString SupportMailAddress() {
  // Blanks alone count as unset, which gives the built-in address.
  const QString set = SettingText(QStringLiteral("SupportEpost")).trimmed();
  return set.isEmpty() ? QStringLiteral("support@bedrivo.no") : set;
}

}  // namespace bedrivo::comm
