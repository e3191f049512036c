#pragma once
// "Oppgaveliste for <initials>": the start page's to-do items on the receipt printer, under
// a heading of the company's name, organisation number, address and phone.
#include <QString>
#include <QStringList>

namespace bedrivo::reports {

// "Oppgaveliste for <initials>".
QString ToDoPrintTitle(const QString& initials);
void PrintToDoList(const QString& initials, const QStringList& items);
// Sets the job title and paint procedure and switches the engine to the receipt printer
// (SmallPrinterMode); EndToDoPrintout puts it back to A4 after the job. False, with nothing
// set, for an empty list: there is nothing to print.
bool PrepareToDoPrintout(const QString& initials, const QStringList& items);
void EndToDoPrintout();

}  // namespace bedrivo::reports
