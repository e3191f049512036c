#pragma once
// The settings server: a second database (normally the maker's) holding whole company
// settings files (`company`.`inifile`) and single settings by company, machine and user
// (`userparameters`). Settings are fetched from it at login or at the main window's first
// show and sent to it on request.
//
// Everything reaches the server as bound values. What a workstation must keep to itself
// (remembered passwords, the last typed text) is never sent, and what could make a
// workstation run something or connect elsewhere (start-up programs, the connection
// sections) is never taken from the server.
#include "db/connection.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace bedrivo {
class IniFile;
}

namespace bedrivo::db {

// The workstation as the settings server knows it.
struct SettingsIdentity {
  QString company;  // the setting "Firma_Navn"
  QString machine;  // the host name
  QString user;     // WorkstationUser
  static SettingsIdentity Current();
};

struct SettingsServerAddress {
  bool configured = false;  // false: no settings server (nothing is contacted)
  ConnectionParams params;
  QString display;          // server as shown in log lines (never with the password)
};

// The maker's built-in address is empty (off). A first program argument "test" points at
// "localhost", database "bedrivo". Otherwise a non-empty "SQLUNIT_server" (section
// "STANDARD") with "SQLUNIT_username", "SQLUNIT_password" (scrambled or plain),
// "SQLUNIT_database" gives the server; a server text starting with "/" is a socket.
SettingsServerAddress SettingsServerConnectionParams(const QStringList& arguments);

// Settings that never leave the workstation: "Password" of "FIRMA_SQL", "SQLUNIT_password"
// and "LastInputStr" (any section).
bool IsSecretSetting(const QString& section, const QString& key);
// Settings a download never writes: "RunAtStartUp", "RunAtExit", anything of section
// "FIRMA_SQL" and every "SQLUNIT_*" key.
bool IsProtectedFromDownload(const QString& section, const QString& key);
// The settings file as text without its secret settings (for the settings server and the
// business database).
QString ShareableSettingsText(const IniFile& file);

// Sizes of the `userparameters` columns a value must fit.
inline constexpr int kCategoryLength = 45;
inline constexpr int kParameterNameLength = 80;
inline constexpr int kParameterValueLength = 255;

class SettingsServer : public QObject {
  Q_OBJECT
 public:
  // The status lamp of the settings-server window.
  enum class Lamp {
    Off,         // no settings server set up
    Connecting,  // yellow
    Failed,      // blue: no connection
    NoCompany,   // red: the company query failed or found no row
    Ready,       // green: the company row is found, the parameter table is open
  };
  Q_ENUM(Lamp)

  explicit SettingsServer(QObject* parent = nullptr);
  ~SettingsServer() override;

  // Defaults: the address from the program's arguments and settings, the current identity.
  void setAddress(const SettingsServerAddress& address) { address_ = address; }
  const SettingsServerAddress& address() const { return address_; }
  void setIdentity(const SettingsIdentity& identity) { identity_ = identity; }
  const SettingsIdentity& identity() const { return identity_; }
  // Scope number of the settings window (1, 3, 5, 7); 0: every scope. Only the parameter
  // download at login honours it.
  void setScope(int usertag) { scope_ = usertag; }

  // Connects, finds the company row and opens the parameter table. True when the table is open.
  bool Connect();
  // Closes both (logs "SQLUNIT: lukker database" when a connection was open).
  void Disconnect();
  bool isConnected() const { return conn_.isOpen(); }
  bool parameterTableOpen() const { return tableOpen_; }
  Lamp lamp() const { return lamp_; }
  QString statusText() const { return status_; }
  int companyId() const { return companyId_; }
  Connection& connection() { return conn_; }

  // The company's settings file replaces the main settings file (kept as "kvistel.ini.bak"),
  // then the parameter download runs. False when nothing could be downloaded.
  bool DownloadSettingsFile();
  // Every key of the main settings file becomes or updates a row of this company, machine
  // and user. False when the table is closed or the upload failed (nothing is half stored).
  bool ParameterUpload();
  // The parameter upload, then the whole main file into the company row.
  bool UploadSettingsFile();
  // Rows of this company, machine and user (and scope) into the open settings file. Connects
  // first when needed. Rows written, or -1 when the table is not open or the query failed.
  int ParameterDownload();
  // The main window's first show: company-wide rows, rows for this user, for this machine and
  // for this user on this machine, the most specific winning. Rows written, or -1.
  int ParameterDownloadAtFirstShow();

 Q_SIGNALS:
  void lampChanged(bedrivo::db::SettingsServer::Lamp lamp);
  // A text for the window's progress line.
  void statusChanged(const QString& text);

 private:
  void setLamp(Lamp lamp);
  void say(const QString& text);
  int writeRows(const Result& rows, const QString& logPrefix);
  bool replaceMainFile(const QString& text);

  SettingsServerAddress address_;
  SettingsIdentity identity_;
  int scope_ = 0;
  Connection conn_;
  bool tableOpen_ = false;
  int companyId_ = 0;
  QString companyIni_;
  Lamp lamp_ = Lamp::Off;
  QString status_;
};

}  // namespace bedrivo::db
