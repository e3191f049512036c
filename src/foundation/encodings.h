#pragma once
// Text file encodings: files are written in UTF-8; read as UTF-8 when valid, else
// Windows-1252; DOS files as code page 865.
#include <QByteArray>
#include <QString>

namespace bedrivo {

QString DecodeText(const QByteArray& bytes);          // UTF-8 when valid, else Windows-1252
QString DecodeWindows1252(const QByteArray& bytes);
QString DecodeCp865(const QByteArray& bytes);
QByteArray EncodeWindows1252(const QString& text);     // unmappable characters become "?"
QByteArray EncodeCp865(const QString& text);           // unmappable characters become "?"
bool IsValidUtf8(const QByteArray& bytes);

}  // namespace bedrivo
