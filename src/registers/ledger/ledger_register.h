#pragma once
// The ledger register, top to bottom: its tables (the chart of accounts and the postings),
// the descriptions of its list and record screens; its rules and operations are in
// entries.h (postings, InstallLedgerRules is the entry the register list runs) and
// accounts.h (balances, searches).
#include "shell/register_description.h"

#include <QList>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::ledger {

// AccountTable (accounts, by account number) and EntriesTable (entries, by posting number,
// the report period's postings: the login sets the filter of the period anew).
void AddLedgerDatasets(db::DatabaseModule& dm);

// "Konto-kode:" (vattype): 0, 1, 3 and 4; 2 is not used.
const QList<shell::ChoiceItem>& AccountCodes();
// "MVA-kode:": 0 to 4, the codes of VatRates.
const QList<shell::ChoiceItem>& VatCodeChoices();
// The fields the account screen shows only for a bank account.
inline const char* const kBankFields[] = {"bankaccountnumber", "mortage", "credit"};

// Account list "Kontoplan og regnskap" (AccountListForm) and record "Kontodata"
// (AccountDataForm; the bank fields follow "Bankkonto").
shell::RegisterDescription AccountRegister();
// The editable grid of a project's accounts (ProjectAccountForm).
shell::RegisterDescription ProjectAccountRegister();
// Posting list "Posteringsliste" (EntriesListForm; "Alle" is the report period, the search
// stays within it) and record "Posteringsdata" (EntriesDataForm; the choice boxes of
// company, accounts, project and subproject are filled by the screen).
shell::RegisterDescription EntriesRegister();

}  // namespace bedrivo::ledger
