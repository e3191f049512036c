#pragma once
// File helpers.
#include <QDateTime>
#include <QString>

namespace bedrivo {

// Copies in 16384-byte blocks and gives the target the source's modification time.
// False (and "FEIL: kan ikke kopiere ..." in the log) when anything fails.
bool CopyFileKeepDate(const QString& source, const QString& target);
// Size in bytes, -1 when there is no such file.
qint64 FileSizeOf(const QString& path);
// Modification time, or now when there is no such file.
QDateTime FileDateOf(const QString& path);
// True when the file cannot be opened for reading and writing (a missing file too).
bool FileInUse(const QString& path);
// The first line containing text; "" when none (or the file cannot be opened).
QString FindLineInFile(const QString& file, const QString& text);
// The file-name part is cut after its first "." and extension appended ("." + extension
// when it has none); folders in the path are left alone.
QString ChangeExtension(const QString& file, const QString& extension);

}  // namespace bedrivo
