#pragma once
// The quality and equipment registers, top to bottom: deviations ("Avvik"), equipment
// ("Utstyr") and certificates ("Sertifikater") — their tables, codes, the descriptions of
// their screens and their record rules. Statistics and export of deviations are in
// deviations.h, the certificate filters in certificates.h, the equipment list printout in
// asset_printout.h.
#include "shell/register_description.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::quality {

// ---- Deviations.
// Status codes of deviations.status.
inline constexpr int kRegistered = 1, kInTreatment = 3, kFinished = 5, kRejected = 10;
// "Status:" of the record screen; a stored code outside these shows no entry and is kept.
const QList<shell::ChoiceItem>& DeviationStatuses();
// The drop-down text of a status ("Registrert"); empty for another code.
QString DeviationStatusText(int status);
// A status from its code or drop-down text (not case sensitive); 0 when neither.
int DeviationStatusFromText(const QString& text);
// "Alvorlighetsgrad:" 1 to 5.
const QList<shell::ChoiceItem>& DeviationGrades();

// The four check lists stored as position codes.
struct CheckList {
  QString field;    // "damagetype"
  QString caption;  // "Type avvik:"
  QStringList entries;
};
const QList<CheckList>& DeviationCheckLists();

// DeviationTable (deviations, opened by its screens), AssetTable with AssetQS, and
// CertificateTable (certificate, ordered by expiry).
void AddQualityDatasets(db::DatabaseModule& dm);
void AddAssetDatasets(db::DatabaseModule& dm);

// Deviation list "Avvik" (DeviationListForm) and record "Avvik" (DeviationDataForm).
shell::RegisterDescription DeviationRegister();

// ---- Equipment.
const QList<shell::ChoiceItem>& AssetStatuses();
const QList<shell::ChoiceItem>& AssetTypes();
const QList<shell::ChoiceItem>& AssetPriorities();
// The list's filter wording of a code where it differs from the record screen's.
QString AssetStatusFilterText(int code);
QString AssetTypeFilterText(int code);
QString AssetPriorityFilterText(int code);
// "Strøm:" entries.
QStringList CurrentKinds();
// Equipment list "Utstyr" (AssetListForm) and record "Utstyrdata" (AssetDataForm).
shell::RegisterDescription AssetRegister();

// ---- Certificates.
QStringList CertificateTypes();
// Certificate list "Sertifikater" (CertificateListForm) and record "Sertifikatdata".
shell::RegisterDescription CertificateRegister();

// New deviations: header values, the logged-in case handler, "Registrert", today. New
// equipment: the user's group, the user, no rights for all. Name look-ups of the lists.
void InstallQualityRules(db::DatabaseModule& dm);

}  // namespace bedrivo::quality
