#pragma once
// The database tools' dumps: "Backup av alle hele databasen og brukere" (screen key
// "BackupAll", the whole business database into "backup.sql" of the backup folder) and
// "Backup av tabell" ("BackupTable", one table into "<name>.sql"). Both show the tables
// done of all with "Avbryt"; a failure shows "FEIL" with the tool's message and leaves the
// previous file as it was. The folder backup ("Backup", "BackupSetup"), the table setup
// ("TableSetup") and the parameter window ("ParameterTable") are registered here too.
#include <QObject>
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::backup::ui {

class BackupScreens : public QObject {
  Q_OBJECT
 public:
  explicit BackupScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~BackupScreens() override;

  // The files the last runs wrote (empty when they failed).
  QString lastFile() const { return last_; }

 public Q_SLOTS:
  bool BackupAll();
  bool BackupTable();

 private:
  bool run(const QString& table, const QString& file);

  db::DatabaseModule& dm_;
  QString last_;
};

}  // namespace bedrivo::backup::ui
