#pragma once
#include <QString>

namespace bedrivo {

// Opens a program, document, folder or address with the desktop's default handler.
// Logs "STARTPROG: program=<path> parameter=<parameters> fra=<folder>". Only http(s), ftp,
// mailto and local files are opened; texts longer than 255 characters are refused. Returns
// whether it was handed over.
bool StartProgram(const QString& path, const QString& parameters = QString(),
                  const QString& folder = QString());

}  // namespace bedrivo
