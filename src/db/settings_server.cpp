/*
 * Connects to a separate settings server and moves settings between its userparameters table, the
 * company row's whole-file copy and the local main settings file. Connect must succeed before the
 * transfer methods. It opens the connection, finds the company by the name in the local settings,
 * caches its id and stored file text, and probes the table; tableOpen_ then marks the session
 * usable until Disconnect resets it. Downloads write rows into the open settings file through
 * writeRows, skipping protected and malformed entries. Uploads parse the flushed main file line by
 * line and update or insert rows inside one transaction.
 */
#include "db/settings_server.h"

#include "db/server_address.h"
#include "db/sql_literals.h"
#include "foundation/ask.h"
#include "foundation/ini_file.h"
#include "foundation/log.h"
#include "foundation/password_scramble.h"
#include "foundation/settings_store.h"
#include "foundation/workstation.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSaveFile>

namespace bedrivo::db {

namespace {

const QString kFirmaSql = QStringLiteral("FIRMA_SQL");

bool SameKey(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A row value that cannot become one INI line as it is: it would be read back as other
// keys or sections (a line break), or as another key (an "=" in a name).
bool FitsIniLine(const QString& category, const QString& name, const QString& value) {
  auto hasBreak = [](const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); };
  // A blank category or name cannot form a section or key line.
  if (category.trimmed().isEmpty() || name.trimmed().isEmpty()) return false;
  if (hasBreak(category) || hasBreak(name) || hasBreak(value)) return false;
  if (category.contains(QLatin1Char('[')) || category.contains(QLatin1Char(']'))) return false;
  if (name.contains(QLatin1Char('=')) || name.trimmed() != name) return false;
  if (name.startsWith(QLatin1Char(';')) || name.startsWith(QLatin1Char('#'))) return false;
  return true;
}

// Local time as day.month.year hours:minutes:seconds, used for the upload stamps.
QString Now() { return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

// Precedence of the scopes when a key comes in several: company-wide, machine, user, user on
// machine. Rows written later win, so the most specific come last.
const char* kScopeOrder =
    "CASE usertag WHEN 1 THEN 0 WHEN 5 THEN 1 WHEN 3 THEN 2 ELSE 3 END, user, category, parametername, id";

}  // namespace

// The company is the "Firma_Navn" value of the standard section, the machine the host name, the
// user the workstation user.
SettingsIdentity SettingsIdentity::Current() {
  SettingsIdentity id;
  id.company = ReadSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("Firma_Navn"));
  id.machine = HostName();
  id.user = WorkstationUser();
  return id;
}

// A first argument "test" gives a fixed local server and credentials, whatever the settings say.
SettingsServerAddress SettingsServerConnectionParams(const QStringList& arguments) {
  SettingsServerAddress a;
  if (arguments.size() > 1 && arguments.at(1) == QLatin1String("test")) {
    a.configured = true;
    a.params.host = QStringLiteral("localhost");
    a.params.user = QStringLiteral("programuser");
    a.params.password = QStringLiteral("VeloMarg5384");
    a.params.database = QStringLiteral("bedrivo");
    a.display = QStringLiteral("localhost");
    return a;
  }
  const QString std = QString::fromLatin1(kStandardSection);
  // Otherwise the address and login come from the standard section, with the stored password
  // decoded.
  const QString server = ReadSectionString(std, QStringLiteral("SQLUNIT_server")).trimmed();
  // The maker's own server has no address in this build: without "SQLUNIT_server" the
  // settings server is off.
  if (server.isEmpty()) return a;
  a.configured = true;
  ApplyServerText(server, a.params);
  a.params.user = ReadSectionString(std, QStringLiteral("SQLUNIT_username"));
  a.params.password = DecodePassword(ReadSectionString(std, QStringLiteral("SQLUNIT_password")));
  a.params.database = ReadSectionString(std, QStringLiteral("SQLUNIT_database"));
  a.display = server;
  return a;
}

// Keys matched case-insensitively. "Password" is secret only in FIRMA_SQL; the other two are
// secret in any section.
bool IsSecretSetting(const QString& section, const QString& key) {
  if (SameKey(key, "LastInputStr") || SameKey(key, "SQLUNIT_password")) return true;
  return section.compare(kFirmaSql, Qt::CaseInsensitive) == 0 && SameKey(key, "Password");
}

// A wider set than the secret keys: the whole FIRMA_SQL section, the start and exit commands, and
// every SQLUNIT_ key.
bool IsProtectedFromDownload(const QString& section, const QString& key) {
  if (section.trimmed().compare(kFirmaSql, Qt::CaseInsensitive) == 0) return true;
  if (SameKey(key, "RunAtStartUp") || SameKey(key, "RunAtExit")) return true;
  return key.startsWith(QLatin1String("SQLUNIT_"), Qt::CaseInsensitive);
}

QString ShareableSettingsText(const IniFile& file) {
  // Removal happens on the copy while the loops walk the original, so removing does not disturb
  // the iteration.
  IniFile copy = file;
  for (const QString& section : file.SectionNames())
    for (const QString& key : file.Keys(section))
      if (IsSecretSetting(section, key)) copy.RemoveKey(section, key);
  return copy.ToText();
}

// The address and identity are read once here. Later changes to the settings take effect only in a
// new object. Without an application object, no arguments are passed, so test mode cannot be
// chosen.
SettingsServer::SettingsServer(QObject* parent)
    : QObject(parent),
      address_(SettingsServerConnectionParams(QCoreApplication::instance() ? QCoreApplication::arguments()
                                                                           : QStringList())),
      identity_(SettingsIdentity::Current()) {}

SettingsServer::~SettingsServer() { Disconnect(); }

// The signal fires only on a real change.
void SettingsServer::setLamp(Lamp lamp) {
  if (lamp_ == lamp) return;
  lamp_ = lamp;
  Q_EMIT lampChanged(lamp);
}

void SettingsServer::say(const QString& text) {
  status_ = text;
  Q_EMIT statusChanged(text);
}

// Returns at once when the table is already open; otherwise Disconnect first clears the cached
// company state. The lamp ends Off, Failed, NoCompany or Ready. It is already Ready when the table
// probe runs, so a failed probe returns false with tableOpen_ still false.
bool SettingsServer::Connect() {
  if (tableOpen_) return true;
  Disconnect();
  if (!address_.configured) {
    WriteLog(QStringLiteral("SQLUNIT: ingen innstillingsserver er satt opp"));
    setLamp(Lamp::Off);
    return false;
  }
  setLamp(Lamp::Connecting);
  WriteLog(QStringLiteral("SQLUNIT: kobler til database"));
  if (!conn_.open(address_.params)) {
    say(QStringLiteral("Kunne ikke koble til databasetjeneren."));
    WriteLog(QStringLiteral("SQLUNIT: FEIL, KAN IKKE KOBLE TIL DATABASE"));
    setLamp(Lamp::Failed);
    return false;
  }
  Result company;
  if (!conn_.queryParams(QStringLiteral("SELECT id, companyname, company_domain, inifile FROM company WHERE companyname=?"),
                         {identity_.company}, company)) {
    say(QStringLiteral("Feil i henting av brukerdata"));
    WriteLog(QStringLiteral("SQLUNIT: Feil i henting av brukerdata: ") + conn_.lastError());
    setLamp(Lamp::NoCompany);
    return false;
  }
  if (company.rowCount() == 0) {
    WriteLog(QStringLiteral("SQLUNIT: fant ikke firmaet ") + identity_.company);
    setLamp(Lamp::NoCompany);
    return false;
  }
  // When several companies share the name, the first row returned is used.
  companyId_ = company.value(0, QStringLiteral("id")).toInt();
  companyIni_ = company.value(0, QStringLiteral("inifile")).toString();
  setLamp(Lamp::Ready);
  WriteLog(QStringLiteral("SQLUNIT: åpner parametertabell"));
  Result probe;
  // LIMIT 0 checks that the table and every listed column exist without reading any rows.
  if (!conn_.query(QStringLiteral("SELECT id, company, machine, user, category, parametername, parametervalue, "
                                  "prev_value, updated, usertag FROM userparameters LIMIT 0"),
                   probe)) {
    WriteLog(QStringLiteral("SQLUNIT: FEIL, kan ikke åpne parametertabell"));
    return false;
  }
  tableOpen_ = true;
  return true;
}

void SettingsServer::Disconnect() {
  tableOpen_ = false;
  companyId_ = 0;
  companyIni_.clear();
  if (conn_.isOpen()) {
    conn_.close();
    WriteLog(QStringLiteral("SQLUNIT: lukker database"));
  }
}

// Returns the number of rows written, or 0 while the settings are closed. Rows are set in query
// order, so a later row for the same key is written after an earlier one. The category is trimmed
// before use; a padded name has already been rejected by FitsIniLine.
int SettingsServer::writeRows(const Result& rows, const QString& logPrefix) {
  if (SettingsClosed()) return 0;
  IniFile& file = Settings().File();
  int written = 0;
  for (int r = 0; r < rows.rowCount(); ++r) {
    const QString category = rows.value(r, QStringLiteral("category")).toString();
    const QString name = rows.value(r, QStringLiteral("parametername")).toString();
    const QString value = rows.value(r, QStringLiteral("parametervalue")).toString();
    if (IsProtectedFromDownload(category, name)) {
      WriteLog(QStringLiteral("ADVARSEL: innstillingen [") + category + QStringLiteral("] ") + name +
               QStringLiteral(" hentes ikke fra innstillingsserveren"));
      continue;
    }
    if (!FitsIniLine(category, name, value)) {
      WriteLog(QStringLiteral("ADVARSEL: ugyldig innstilling fra innstillingsserveren hoppes over (id ") +
               rows.value(r, QStringLiteral("id")).toString() + QLatin1Char(')'));
      continue;
    }
    if (!logPrefix.isEmpty())
      WriteLog(logPrefix + QLatin1Char('[') + category + QStringLiteral("] ") + name + QLatin1Char('=') + value);
    file.SetValue(category.trimmed(), name, value);
    ++written;
  }
  return written;
}

int SettingsServer::ParameterDownload() {
  // Connects on demand. Returns -1 when connecting or the query fails.
  if (!tableOpen_ && !Connect()) return -1;
  // Unlike the first-show download, this matches company, machine and user all at once. A nonzero
  // scope_ narrows it to one usertag.
  QString sql = QStringLiteral("SELECT id, category, parametername, parametervalue FROM userparameters "
                               "WHERE company=? AND machine=? AND user=?");
  QVariantList values{identity_.company, identity_.machine, identity_.user};
  if (scope_ != 0) {
    sql += QStringLiteral(" AND usertag=?");
    values << scope_;
  }
  sql += QStringLiteral(" ORDER BY ") + QLatin1String(kScopeOrder);
  Result rows;
  if (!conn_.queryParams(sql, values, rows)) {
    WriteLog(QStringLiteral("SQLUNIT: FEIL ved henting av parametre: ") + conn_.lastError());
    return -1;
  }
  const int n = writeRows(rows, QString());
  say(QStringLiteral("Innstillinger er lastet ned."));
  return n;
}

int SettingsServer::ParameterDownloadAtFirstShow() {
  WriteLog(QStringLiteral("PARAMETERSQL: Klargjør for henting av innstillinger"));
  // These quoted texts serve only the log line below; the query binds the raw values.
  const QString f = SqlText(identity_.company), u = SqlText(identity_.user), m = SqlText(identity_.machine);
  // The filter as the log shows it; the query itself takes the values bound.
  const QString filter = QStringLiteral("(company=%1 AND usertag=1) OR (company=%1 AND usertag=3 AND user=%2) OR "
                                        "(company=%1 AND usertag=5 AND machine=%3) OR "
                                        "(company=%1 AND usertag=7 AND machine=%3 AND user=%2)")
                             .arg(f, u, m);
  // The result of Connect is not used directly; tableOpen_ alone decides.
  if (!tableOpen_) Connect();
  if (!tableOpen_) {
    WriteLog(QStringLiteral("PARAMETERSQL: tabellen er ikke åpen, ingen innstillinger ble hentet"));
    return -1;
  }
  WriteLog(QStringLiteral("PARAMETERSQL: ") + filter);
  WriteLog(QStringLiteral("PARAMETERSQL: Henter innstillinger"));
  say(QStringLiteral("Henter innstillinger ...."));
  Result rows;
  // usertag 1 is company-wide, 3 is per user, 5 is per machine and 7 is the user on that machine.
  const QString sql = QStringLiteral(
                          "SELECT id, category, parametername, parametervalue FROM userparameters WHERE "
                          "(company=? AND usertag=1) OR (company=? AND usertag=3 AND user=?) OR "
                          "(company=? AND usertag=5 AND machine=?) OR "
                          "(company=? AND usertag=7 AND machine=? AND user=?) ORDER BY ") +
                      QLatin1String(kScopeOrder);
  const QString& F = identity_.company;
  const QString& U = identity_.user;
  const QString& M = identity_.machine;
  // The eight bound values follow the placeholders in order: F; F,U; F,M; F,M,U.
  if (!conn_.queryParams(sql, {F, F, U, F, M, F, M, U}, rows)) {
    WriteLog(QStringLiteral("PARAMETERSQL: FEIL ved henting av innstillinger: ") + conn_.lastError());
    return -1;
  }
  const int n = writeRows(rows, QStringLiteral("PARAMETERSQL: "));
  say(QStringLiteral("Innstillinger er hentet."));
  return n;
}

bool SettingsServer::ParameterUpload() {
  // Does not connect on its own, so Connect must already have opened the table.
  if (!tableOpen_) return false;
  SettingsStore& store = Settings();
  if (store.SettingsClosed()) return false;
  // Flushing first makes the text read here include changes made in memory.
  store.FlushMain();
  const QString text = store.MainFile().ToText();
  say(QStringLiteral("Laster opp innstillinger ...."));

  const bool verbose = VerboseLogging();
  // Every early return from here leaves without commit, so no partial upload is committed.
  TransactionGuard tx(conn_);
  if (!tx.ok()) {
    WriteLog(QStringLiteral("SQLUNIT: FEIL ved opplasting av innstillinger: ") + conn_.lastError());
    return false;
  }
  QString category;
  bool inSection = false;
  // Rows of the current category: name -> (id, value).
  QHash<QString, QPair<qint64, QString>> existing;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (QString line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
      category = trimmed.mid(1, trimmed.size() - 2);
      inSection = true;
      if (verbose) WriteLog(QStringLiteral("PARAMETER: setter kategori til ") + category);
      existing.clear();
      Result rows;
      // Each section header reloads that category's rows for this company, machine and user.
      if (!conn_.queryParams(QStringLiteral("SELECT id, parametername, parametervalue FROM userparameters "
                                            "WHERE company=? AND machine=? AND user=? AND category=?"),
                             {identity_.company, identity_.machine, identity_.user, category}, rows)) {
        WriteLog(QStringLiteral("SQLUNIT: FEIL ved opplasting av innstillinger: ") + conn_.lastError());
        return false;
      }
      for (int r = 0; r < rows.rowCount(); ++r) {
        const QString name = rows.value(r, 1).toString();
        if (!existing.contains(name)) existing.insert(name, {rows.value(r, 0).toLongLong(), rows.value(r, 2).toString()});
      }
      continue;
    }
    // Lines before the first section, comment lines and lines without '=' are skipped. The key is
    // trimmed, but the value is kept exactly as it follows '='.
    if (!inSection || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'))) continue;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString key = line.left(eq).trimmed();
    const QString value = line.mid(eq + 1);
    if (key.isEmpty()) continue;
    if (IsSecretSetting(category, key)) continue;
    // Values too long for their columns are skipped with a warning, not cut short.
    if (category.size() > kCategoryLength || key.size() > kParameterNameLength ||
        value.size() > kParameterValueLength) {
      WriteLog(QStringLiteral("ADVARSEL: PARAMETER: [") + category + QStringLiteral("] ") + key +
               QStringLiteral(" er for lang for parametertabellen og lastes ikke opp"));
      continue;
    }
    auto it = existing.find(key);
    if (it != existing.end()) {
      // An unchanged value issues no statement. A changed one keeps the old value in prev_value.
      if (it->second == value) continue;
      if (!conn_.execParams(QStringLiteral("UPDATE userparameters SET prev_value=parametervalue, parametervalue=?, "
                                           "updated=NOW() WHERE id=?"),
                            {value, it->first})) {
        WriteLog(QStringLiteral("SQLUNIT: FEIL ved opplasting av innstillinger: ") + conn_.lastError());
        return false;
      }
      // Updating the map makes a repeated key in the same section compare against the value just
      // written.
      it->second = value;
      if (verbose) WriteLog(QStringLiteral("PARAMETER: setter verdien ") + key + QLatin1Char('=') + value);
    } else {
      if (!conn_.execParams(QStringLiteral("INSERT INTO userparameters (company, machine, user, category, parametername, "
                                           "parametervalue, updated) VALUES (?, ?, ?, ?, ?, ?, NOW())"),
                            {identity_.company, identity_.machine, identity_.user, category, key, value})) {
        WriteLog(QStringLiteral("SQLUNIT: FEIL ved opplasting av innstillinger: ") + conn_.lastError());
        return false;
      }
      // Recording the new id means a repeated key later in the section updates this row instead of
      // inserting a second one.
      existing.insert(key, {static_cast<qint64>(conn_.lastInsertId()), value});
      if (verbose) WriteLog(QStringLiteral("PARAMETER: ny verdi ") + key + QLatin1Char('=') + value);
    }
  }
  if (!tx.commit()) {
    WriteLog(QStringLiteral("SQLUNIT: FEIL ved opplasting av innstillinger: ") + conn_.lastError());
    return false;
  }
  // The settings file is reopened only after the commit succeeds.
  store.OpenSettingsFile(store.MainFilePath());
  say(QStringLiteral("Innstillger er lastet opp."));
  return true;
}

// The whole file is uploaded only when the parameter upload succeeds. UpLoadConnect is written
// before the flush, so it is part of the uploaded text; the date and count written after the
// upload stay local until the next upload.
bool SettingsServer::UploadSettingsFile() {
  if (!ParameterUpload()) return false;
  SettingsStore& store = Settings();
  WriteSectionString(QString::fromLatin1(kStandardSection), QStringLiteral("UpLoadConnect"), Now());
  store.FlushMain();
  const QString text = ShareableSettingsText(store.MainFile());
  // companyId_ is the id cached by Connect.
  if (!conn_.execParams(QStringLiteral("UPDATE company SET inifile=? WHERE id=?"), {text, companyId_})) {
    WriteLog(QStringLiteral("SQLUNIT: FEIL ved opplasting av innstillingsfilen: ") + conn_.lastError());
    return false;
  }
  companyIni_ = text;
  store.OpenSettingsFile(store.MainFilePath());
  say(QStringLiteral("Innstillinger er lastet opp."));
  const QString std = QString::fromLatin1(kStandardSection);
  WriteSectionString(std, QStringLiteral("UpLoadDate"), Now());
  const int count = ReadSectionString(std, QStringLiteral("UploadCount")).toInt();
  WriteSectionString(std, QStringLiteral("UpLoadCount"), QString::number(count + 1));
  return true;
}

// Merges the server text with the local file so that protected keys keep their local values. The
// first loop drops them from the incoming text, logging each one that differs. The second copies
// every protected local key back in, including keys the server text lacks. For example, a server
// [FIRMA_SQL] Password is dropped and the local one is kept.
bool SettingsServer::replaceMainFile(const QString& text) {
  SettingsStore& store = Settings();
  const QString path = store.MainFilePath();
  IniFile incoming;
  incoming.Parse(text);
  const IniFile& local = store.MainFile();
  // What a download never sets keeps the workstation's own value.
  for (const QString& section : incoming.SectionNames()) {
    for (const QString& key : incoming.Keys(section)) {
      if (!IsProtectedFromDownload(section, key)) continue;
      if (incoming.Value(section, key) != local.Value(section, key))
        WriteLog(QStringLiteral("ADVARSEL: innstillingen [") + section + QStringLiteral("] ") + key +
                 QStringLiteral(" hentes ikke fra innstillingsserveren"));
      incoming.RemoveKey(section, key);
    }
  }
  for (const QString& section : local.SectionNames())
    for (const QString& key : local.Keys(section))
      if (IsProtectedFromDownload(section, key)) incoming.SetValue(section, key, local.Value(section, key));

  // Flushing before the copy makes the .bak hold the current local content.
  store.FlushMain();
  // The old file stays as "kvistel.ini.bak"; the new one replaces it in one rename.
  QFile old(path);
  if (old.exists()) {
    if (!old.open(QIODevice::ReadOnly)) {
      WriteLog(QStringLiteral("FEIL: kan ikke lese ") + path);
      return false;
    }
    QSaveFile bak(path + QStringLiteral(".bak"));
    if (!bak.open(QIODevice::WriteOnly)) {
      WriteLog(QStringLiteral("FEIL: kan ikke lagre ") + bak.fileName());
      return false;
    }
    // The backup is made readable and writable by its owner only.
    bak.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    bak.write(old.readAll());
    if (!bak.commit()) {
      WriteLog(QStringLiteral("FEIL: kan ikke lagre ") + path + QStringLiteral(".bak"));
      return false;
    }
  }
  QString error;
  if (!incoming.Save(path, &error)) {
    WriteLog(QStringLiteral("FEIL: kan ikke lagre ") + path + QStringLiteral(": ") + error);
    return false;
  }
  // The saved file is reopened as the store's main file.
  store.OpenSettingsFile(path);
  return true;
}

bool SettingsServer::DownloadSettingsFile() {
  // Without a stored whole file, this falls back to the parameter rows and succeeds when that
  // download does not fail.
  if (!tableOpen_ && !Connect()) return false;
  if (companyIni_.trimmed().isEmpty()) {
    say(QStringLiteral("Det er ingen innstilliger lagret på server."));
    return ParameterDownload() >= 0;
  }
  if (SettingsClosed()) return false;
  if (!replaceMainFile(companyIni_)) {
    ShowMessage(QStringLiteral("FEIL"), QStringLiteral("Kan ikke lagre ") + Settings().MainFilePath());
    return false;
  }
  say(QStringLiteral("Innstillinger er lastet ned."));
  const QString std = QString::fromLatin1(kStandardSection);
  // Only the date is kept here, not the time as in the upload stamps.
  WriteSectionString(std, QStringLiteral("DownLoadDate"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  const int count = ReadSectionString(std, QStringLiteral("DownloadCount")).toInt();
  WriteSectionString(std, QStringLiteral("DownLoadCount"), QString::number(count + 1));
  // A downloaded file never carries a remembered password.
  WriteSectionString(kFirmaSql, QStringLiteral("Password"), EncodePassword(QString()));
  // The parameter rows are then applied on top of the downloaded file; their result does not
  // change the return value.
  ParameterDownload();
  return true;
}

}  // namespace bedrivo::db
