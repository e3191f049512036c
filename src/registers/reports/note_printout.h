#pragma once
// A note of the document archive printed as a note ("NOTAT <id>") or as a letter: the letter
// head with the note's date, author and links, the addressee at 50 mm, the text, and with
// "Legg til hilsen under tekst" the greeting. The job title is the note's subject.
#include <QString>
#include <QStringList>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::reports {

struct NotePrintout {
  int id = 0;
  QString subject, created, updated, category, text;
  QString author, authorInitials;
  // "Prosjekt:", "System:", "Ordre:", "Tilbud:", "Innkjøp:", "Faktura:", "Avvik:" with values.
  QList<QPair<QString, QString>> links;
  bool hasAddressee = false;
  QString contact;              // the contact's name, empty when none
  QStringList companyAddress;   // the company's address lines, empty when none
  bool letter = false, greeting = false;
};

// Reads note (document) `id` with its links, author and addressee. *found false when none.
bool ReadNotePrintout(db::Connection& c, int id, NotePrintout* out, bool* found, QString* why);

void PrintNote(const NotePrintout& n);
void PrepareNotePrintout(const NotePrintout& n);

}  // namespace bedrivo::reports
