#pragma once
// The maker's download server: the update tool and the reference files, fetched by fixed
// paths below one base address. The address is the setting "DownloadServerURL"; empty
// (the default) means no server, and nothing is fetched.
#include <QString>

namespace bedrivo::comm {

inline constexpr char kDownloadServerKey[] = "DownloadServerURL";
inline constexpr char kUpdateToolPath[] = "/ftp/kvupdate.exe";
inline constexpr char kPostalCodeFilePath[] = "/ftp/textfiles/postnummer.txt";
inline constexpr char kCountryFilePath[] = "/ftp/textfiles/ISO-3166.txt";

// "Flag" + the three-digit numeric country code + ".png"; empty outside 0..999.
QString FlagFileName(int numericCountryCode);
// "/ftp/images/" + FlagFileName(code); empty outside 0..999.
QString FlagFilePath(int numericCountryCode);

// A language code names a file: 1 to 16 of [A-Za-z0-9_-].
bool IsValidLanguageCode(const QString& code);
// "language." + code; empty for an invalid code.
QString LanguageFileName(const QString& code);
// "/ftp/textfiles/language." + code; empty for an invalid code.
QString LanguageFilePath(const QString& code);

// The base address of the setting (trimmed); empty: no server.
QString DownloadServerAddress();
// Base address (a trailing "/" dropped) + path; empty when either is empty.
QString DownloadServerUrl(const QString& base, const QString& path);

// Fetches base + path into targetFile with HttpDownload. 1/0. With no server set up, the
// message "Det er ikke satt opp noen nedlastingsserver." (titled "FEIL") and 0.
int DownloadServerFile(const QString& base, const QString& path, const QString& targetFile);

// The reference files of the registers and the print setup, from the configured server,
// into the given folder under their own names.
int DownloadPostalCodeFile(const QString& folder);
int DownloadCountryFile(const QString& folder);
int DownloadFlag(int numericCountryCode, const QString& folder);
int DownloadLanguageFile(const QString& code, const QString& folder);

// The update tool "kvupdate.exe" of the program folder, kept current.
struct UpdateToolStatus {
  bool usable = false;      // a complete tool is in place and may be started
  bool downloaded = false;  // a new copy arrived now
  QString message;          // what went wrong (for the log); empty when nothing did
};

// When the tool is missing, or always with force: asks the server for the size of its
// copy (HEAD) and downloads it when the size differs from the local file's. A new copy is
// accepted only complete, 2xx, of the announced size and, when the server publishes
// path + ".sha256", with that checksum; otherwise the local file stays as it was.
UpdateToolStatus EnsureUpdateTool(const QString& base, const QString& localPath, bool force);

}  // namespace bedrivo::comm
