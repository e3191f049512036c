#pragma once
// Pictures of the archive: thumbnails (PNG) of pictures through Qt and of a PDF's first page
// through poppler's pdftoppm, and pictures scaled down to the archive's largest width.
#include <QByteArray>
#include <QString>

namespace bedrivo::documents {

// A file a thumbnail can be made of: a picture Qt reads, or a PDF.
bool CanMakeThumbnail(const QString& fileName);
// The PNG thumbnail, width pixels wide at most (a smaller picture keeps its size); empty
// with *error when the content cannot be read as a picture.
QByteArray MakeThumbnail(const QByteArray& content, const QString& fileName, int width, QString* error);
// A picture wider than width scaled to it (aspect kept, same format); the content unchanged
// otherwise. *scaled tells which.
QByteArray ScalePicture(const QByteArray& content, const QString& fileName, int width, bool* scaled, QString* error);

}  // namespace bedrivo::documents
