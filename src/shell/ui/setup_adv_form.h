#pragma once
// The database tools ("Databaseverktøy"): log in again, run SQL typed or from a file
// (administrators of the staff register only), store the settings files in the database,
// and the backup, import and parameter tools when this build has them.
#include <QDialog>

class QPushButton;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::ui {

class SetupAdvForm : public QDialog {
  Q_OBJECT
 public:
  explicit SetupAdvForm(db::DatabaseModule* module, QWidget* parent = nullptr);

  QPushButton* button(const QString& caption) const;
  // "Kjør SQL" with a given text; true when it ran. A failure is shown with the server's text.
  bool runSql(const QString& sql);
  // "Kjør SQL fra fil" with a chosen file.
  bool runSqlFile(const QString& path);
  // "Hent konfigurasjonsfil (kvistel.ini) fra server".
  bool storeSettings();

 Q_SIGNALS:
  void reconnectRequested();

 private:
  db::DatabaseModule* module_;
};

}  // namespace bedrivo::ui
