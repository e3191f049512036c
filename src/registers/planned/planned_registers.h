#pragma once
// The tables of registers that are not built yet. Each block names the register that will
// own it; that register takes its block (and its look-ups) into its own folder when it is
// built. Until then the screens and operations that exist (the record screens' lookups,
// "SIST ÅPNET", the quick find of documents) find the tables here.
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::planned {

// Web publishing register: NewsTable and BannerTable.
void AddWebDatasets(db::DatabaseModule& dm);

// The rules of every table above (the register list runs it with the web tables): none yet.
void InstallPlannedRules(db::DatabaseModule& dm);

// Ids by number (not case sensitive, a query of their own); 0 for an empty text or none.
// The project look-ups stay here until the project screens need them in registers/projects.
int FindProjectId(db::DatabaseModule& dm, const QString& number);
int FindSubProjectId(db::DatabaseModule& dm, const QString& number);
int FindAssetId(db::DatabaseModule& dm, const QString& number);

}  // namespace bedrivo::planned
