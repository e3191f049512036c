#pragma once
// The ledger's windows, made once and hidden when closed: the account list "Kontoplan og
// regnskap" and its record "Kontodata", the posting list "Posteringsliste" and its record
// "Posteringsdata", the account settings "Kontoinnstillinger" and a project's accounts.
// Made, they offer themselves to the main window as "AccountList" ("Regnskap") and
// "EntriesList" ("Posteringer"), and to other registers as the related list "entries".
#include "shell/ui/list_form.h"
#include "shell/ui/record_form.h"

#include <QDialog>
#include <QHash>
#include <QObject>
#include <memory>

class QLabel;
class QLineEdit;

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::ledger::ui {

// "Fra:" and "Til:" with the report period; a click on either opens the period dialog.
class PeriodBand : public QWidget {
  Q_OBJECT
 public:
  explicit PeriodBand(QWidget* parent = nullptr);
  QLabel* fromLabel() const { return from_; }
  QLabel* toLabel() const { return to_; }
  void showPeriod();

 Q_SIGNALS:
  void periodClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QLabel *from_, *to_;
};

class AccountDataForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  explicit AccountDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  // "Kontonummer bank:", "Rente:" and "Kreditt:" show while "Bankkonto" is ticked.
  bool bankFieldsShown() const;

 private:
  void showBankFields();
};

class AccountListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  explicit AccountListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  PeriodBand* periodBand() const { return period_; }
  QAction* periodAction() const { return periodAction_; }
  QAction* transferAction() const { return transfer_; }
  QAction* showEntriesAction() const { return showEntries_; }
  QAction* settingsAction() const { return settings_; }

 public Q_SLOTS:
  // "Oppdater": re-reads, then works the balances out when the user may write them.
  void refreshBalances();
  // "Etter dato ...": the period dialog; on Ok the postings and the balances follow.
  void choosePeriod();

 Q_SIGNALS:
  void entriesRequested(const QString& condition);
  void settingsRequested();

 private:
  db::DatabaseModule& dm_;
  PeriodBand* period_;
  QAction *periodAction_ = nullptr, *transfer_ = nullptr, *showEntries_ = nullptr, *settings_ = nullptr;
};

class EntriesDataForm : public bedrivo::ui::RecordForm {
  Q_OBJECT
 public:
  explicit EntriesDataForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  void updateButtons() override;
  // Fills the choice boxes (companies, accounts, projects, subprojects) anew.
  void loadChoices();

 private:
  db::DatabaseModule& dm_;
};

class EntriesListForm : public bedrivo::ui::ListForm {
  Q_OBJECT
 public:
  explicit EntriesListForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  PeriodBand* periodBand() const { return period_; }
  QAction* periodAction() const { return periodAction_; }
  void updateCommands() override;

 public Q_SLOTS:
  void choosePeriod();

 private:
  db::DatabaseModule& dm_;
  PeriodBand* period_;
  QAction* periodAction_ = nullptr;
};

// "Kontoinnstillinger": the posting accounts and the rates, each box its setting's text.
class AccountSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit AccountSetupForm(QWidget* parent = nullptr);
  QLineEdit* field(const QString& key) const { return fields_.value(key); }
  void load();
  // Writes every box back; false (and the box focused) for an account box that holds no
  // account number.
  bool save();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QHash<QString, QLineEdit*> fields_;
};

class LedgerScreens : public QObject {
  Q_OBJECT
 public:
  explicit LedgerScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~LedgerScreens() override;

  AccountListForm* accountList() const { return accountList_.get(); }
  AccountDataForm* accountData() const { return accountData_.get(); }
  EntriesListForm* entriesList() const { return entriesList_.get(); }
  EntriesDataForm* entriesData() const { return entriesData_.get(); }
  AccountSetupForm* setup() const { return setup_.get(); }
  bedrivo::ui::ListForm* projectAccounts() const { return projectAccounts_.get(); }

 public Q_SLOTS:
  void ShowAccountList();
  void ShowEntryList();
  // The posting list under another register's condition (it replaces the period).
  void ShowEntriesWhere(const QString& condition, const QString& caption = QString());
  // One posting on its record screen (the invoice screen after approval).
  void ShowEntry(qint64 id);
  // The accounts of the project (CurrentProjectId while the window is open).
  void ShowProjectAccounts(qint64 projectId, const QString& heading);

 private:
  db::DatabaseModule& dm_;
  std::unique_ptr<AccountDataForm> accountData_;
  std::unique_ptr<AccountListForm> accountList_;
  std::unique_ptr<EntriesDataForm> entriesData_;
  std::unique_ptr<EntriesListForm> entriesList_;
  std::unique_ptr<AccountSetupForm> setup_;
  std::unique_ptr<bedrivo::ui::ListForm> projectAccounts_;
};

}  // namespace bedrivo::ledger::ui
