#pragma once
// The company setup ("Firmainnstillinger"): company data, departments and hour accounts in
// section "STANDARD", and five text lists in the settings folder (standard texts, product
// fetch texts, sales texts, trades, delivery methods).
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace bedrivo::shell {

// The settings the dialog edits, in the dialog's order.
const QStringList& CompanySetupKeys();

// The five text files in the settings folder: the program's name + ".txt", "FIRMA.TXV",
// "FIRMA.TXP", "FIRMA.TXB", the program's name + ".txl".
QStringList CompanyTextFiles(const QString& programName);

struct CompanySetup {
  QMap<QString, QString> settings;  // key -> value
  QList<QStringList> texts;         // lines of each text file, in file order
};

// Reads everything. A text file that is not there reads as empty; a standard-text file that
// exists but cannot be read sets *standardTextError (the dialog then says so); failures on the
// other files are ignored.
CompanySetup ReadCompanySetup(const QString& programName, bool* standardTextError = nullptr);
// Writes the settings, then the five files (UTF-8), then flushes the settings. False with the
// file that failed in *error.
bool WriteCompanySetup(const CompanySetup& setup, const QString& programName, QString* error = nullptr);

}  // namespace bedrivo::shell
