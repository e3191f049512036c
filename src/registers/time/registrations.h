#pragma once
// Work on time registrations that the screens and bedrivo-cli hours share: a new
// registration from typed values, the copy of one ("Dupliser timeoppføring"), the status
// of absence following the clock, and the hours of an order into its lines.
#include <QDateTime>
#include <QString>

namespace bedrivo::db {
class DatabaseModule;
class Dataset;
}  // namespace bedrivo::db

namespace bedrivo::timereg {

struct NewRegistration {
  qint64 userId = 0;
  QDateTime from, to;
  int timetype = 1;
  int timetype2 = 0;
  qint64 projectId = 0, systemId = 0, orderId = 0;
  QString subject;
  bool done = false;
};

// The calendar table open and writable with no row left in editing (one being edited is
// saved first); false with *why ("Ingen skrivetilgang til kalenderen") otherwise.
bool CalendarReadyForNew(db::Dataset& calendar, QString* why);
// Saves the row being edited or inserted; its id, also when the table's filter does not
// show it. 0 with *why (the row's changes dropped) when the save failed.
qint64 PostCalendarRow(db::Dataset& calendar, QString* why);

// Saves the registration through the calendar table with its rules (so the hours are
// split as on the screen). Returns its id; 0 with *why when it could not be saved.
qint64 AddRegistration(db::DatabaseModule& dm, const NewRegistration& r, QString* why);

// "Dupliser timeoppføring": the current row is saved if it is being edited, then a copy
// with the same text, links, person, kinds and times (a day later with nextDay) is saved;
// its hours are split anew. Returns the copy's id; 0 with *why when it failed.
qint64 DuplicateRegistration(db::DatabaseModule& dm, bool nextDay, QString* why);

// Absence rows follow the clock: on an absence (timetype 16 with a kind above 15) that
// has begun and is not done, status becomes 20; on one that lies ahead and is marked done,
// 0. Saved at once, and only when the table may be written. True when it changed the row.
bool AbsenceStatusFollowsClock(db::Dataset& calendar, const QDateTime& now = QDateTime::currentDateTime());

// The done, not yet billed hourly work of the order (time types 1 and 3) into its lines,
// with the section mark given, as the order screen's "Hent timer fra kalender" makes them.
// Returns the lines made; -1 with *why when the order could not be opened.
int TransferHoursToOrder(db::DatabaseModule& dm, qint64 orderId, const QString& mark, QString* why);

}  // namespace bedrivo::timereg
