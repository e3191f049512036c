#pragma once
// Where the registers' reference files live and how a missing one is got: the program's
// own shipped copy first (the country file and the flags are built into the program),
// then the maker's download server. A file is only ever replaced by a complete, non-empty
// download.
#include <QString>

namespace bedrivo::crm {

inline constexpr char kPostalCodeFileName[] = "postnummer.txt";
inline constexpr char kCountryFileName[] = "ISO-3166.txt";

// The import folder of the settings store ("import"), ending in "/".
QString ReferenceFolder();
QString PostalCodeFilePath();
QString CountryFilePath();
// "Flag" + three-digit code + ".png" in the import folder; empty outside 0..999.
QString FlagPicturePath(int numericCountryCode);

// Copies the program's shipped copy of the named file into the import folder. False when
// the program ships no such file or the copy failed (logged).
bool InstallShippedFile(const QString& fileName);
bool HasShippedFile(const QString& fileName);

// Fetches a file from the download server (path on the server) into the import folder.
// The old file is replaced only by a 2xx, non-empty answer; every failure is shown
// ("FEIL") and logged. True when the new file is in place.
bool DownloadReferenceFile(const QString& serverPath, const QString& fileName);

// Makes sure the named file exists in the import folder: a shipped copy is installed, or
// else the file is downloaded - at most once per run for each file, so a lookup that runs
// for every row never asks the server again after a failure. True when the file exists.
bool EnsureReferenceFile(const QString& serverPath, const QString& fileName);

// Tests: forget the downloads tried in this run; switch the shipped copies off or on.
void ResetReferenceDownloads();
void SetShippedReferenceFiles(bool enabled);

}  // namespace bedrivo::crm
