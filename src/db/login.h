#pragma once
// The login: connect with the typed (or remembered) MySQL account, find the staff row of
// the same name, fill the current-user values and rights, then open the lookup queries and
// every table of the data module in order with the user's rights. The login window only
// collects the fields and shows the progress; everything else happens here.
#include "db/connection.h"

#include <QString>
#include <functional>

namespace bedrivo::db {

class DatabaseModule;
class Dataset;

inline constexpr const char* kConnectionSection = "FIRMA_SQL";
inline constexpr const char* kDefaultDatabase = "bedrivo";

// The fields of the login window.
struct LoginFields {
  QString user;
  QString password;
  QString server;
  QString database;
  bool loadIniFromServer = false;  // "Last inifil fra server"
  int windowMode = 0;              // 0 "Egendefinert område i oppsett", 1 "Full skjerm", 2 "Skalerbare vinduer"
  bool remember = false;           // "Husk pålogging"
};

// The remembered values of section "FIRMA_SQL" (password decoded) and "ProgramWindowMode".
LoginFields RememberedLoginFields();
// "name@host.domain": the user is the text before the first "@", the server everything
// after it, the database the text between that "@" and the first "." after it (the whole
// server text when it has no dot). Other texts are returned unchanged.
LoginFields ApplyAtShorthand(const LoginFields& fields);
// Window-mode choice 0/1/2 -> "WinFrame"/"Win8"/"Win7".
QString WindowModeName(int choice);

// The server's answer that the account or its password was refused.
bool IsAccessDenied(unsigned mysqlErrno);

// What the login window shows while the login runs.
class LoginProgress {
 public:
  virtual ~LoginProgress() = default;
  // The progress panel replaces the user and server panels (interactive logins).
  virtual void begin(int maximum) { (void)maximum; }
  virtual void setText(const QString& text) { (void)text; }
  virtual void step() {}
};

class Login {
 public:
  explicit Login(DatabaseModule& module);

  void setProgress(LoginProgress* progress) { progress_ = progress; }
  // The server to use when the server text is empty (the private server of a fresh
  // installation). Fills host/socket/port; false with a reason when it cannot be had.
  using EmbeddedServer = std::function<bool(ConnectionParams& params, QString* error)>;
  void setEmbeddedServer(EmbeddedServer server) { embedded_ = std::move(server); }
  // The settings server's parameter download for "Last inifil fra server". By default a
  // settings-server connection of its own.
  void setParameterDownload(std::function<void()> download) { parameterDownload_ = std::move(download); }

  // The interactive login ("Logg på" or Enter). False when it failed; the window stays.
  bool Run(const LoginFields& fields);
  // The automatic login with the remembered values (empty user and password fields are
  // filled from them). After a failure the program goes on without a connection.
  bool RunAutologon(const LoginFields& typed = LoginFields());

  // The fields the last attempt used (after the "@" shorthand and autologon filling).
  const LoginFields& fields() const { return fields_; }
  // The server as the failure message names it.
  QString serverLabel() const;

 private:
  bool connectAndLoad();
  bool loadUser();
  void openLookups();
  void openTables();
  void prepareTable(Dataset& table);
  void prepareQuery(Dataset& query, const QString& name);
  void text(const QString& t);
  void step();
  bool fail(const QString& logLine);

  DatabaseModule& m_;
  LoginProgress* progress_ = nullptr;
  EmbeddedServer embedded_;
  std::function<void()> parameterDownload_;
  LoginFields fields_;
};

// Closes every table and query of the data module and the connection ("Koble til
// database" logs in again from scratch).
void CloseDatabase(DatabaseModule& module);

}  // namespace bedrivo::db
