#pragma once
// The order header clipboard file "orders.txt" in the program's tmp folder: one line of
// twenty fields separated by ";", in this order: companyid, external_contact, subject,
// deliveryaddress, payment, object_text, deliverycondition, department, projectid,
// systemid, assetid, jobid, transport, weight, volume, pricelock, lockedprice,
// pricelocktext, vatcode, currency. CR LF in a text is written "<br>"; a ";" in a text is
// written "<semikolon>" so that it cannot shift the fields. Reading splits at ";" and the last
// field runs to the end of the line.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class Dataset;
}

namespace bedrivo::sales {

QStringList OrderHeaderFields();
QString OrderHeaderFile();

// The line for the current record of a document table (no line end).
QString OrderHeaderLine(const db::Dataset& document);
// The field values of a line, decoded, by field name (missing fields are empty).
QList<QPair<QString, QString>> ParseOrderHeaderLine(const QString& line);

// Writes the current record's header to the file (replacing it); false (logged) on failure.
bool WriteOrderHeaderFile(const db::Dataset& document, const QString& path = QString());
// Sets the header fields of the file on the record being edited; empty numbers stay NULL.
// False when the file is missing or unreadable.
bool ReadOrderHeaderFile(db::Dataset& document, const QString& path = QString());

}  // namespace bedrivo::sales
