#pragma once
// The start page ("Oppgaver") without widgets: the user's open to-do items and
// appointments, found again by id; a new to-do item, one marked done; and the warnings
// about certificates running out, open deviations, open orders and purchases not received.
// Every list and count is a query of its own: the shared tables keep their filters.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::calendar {

// Whose items the lists show: the user's own and, with `involved` (the setting
// "ShowInvolvedInToDo"), those whose persons name the user's initials (whole initials).
struct Whose {
  qint64 userId = 0;
  QString initials;
  bool involved = false;
};
// Whose the logged-in user's are, with the setting read.
Whose CurrentWhose();

// "(event_type=1024 AND status<20) AND (userid=7 OR FIND_IN_SET('OL', ...)>0)".
QString ToDoCondition(const Whose& w);
// The open appointments (not to-do items) of the period, from the first day's start to
// the end of the last day.
QString AppointmentCondition(const Whose& w, const QDate& from, const QDate& to);

struct StartItem {
  qint64 id = 0;
  QString text;  // the subject; for appointments ShortFrom, two blanks and the subject
  QDateTime from;
};
// The lists, ordered as the start page shows them (to-do items by priority, start and
// creation; appointments by start, priority, creation), at most `limit` rows each.
bool ToDoItems(db::Connection& c, const Whose& w, int limit, QList<StartItem>* out, QString* why);
bool Appointments(db::Connection& c, const Whose& w, const QDate& from, const QDate& to, int limit,
                  QList<StartItem>* out, QString* why);

// A new to-do item with this text, for the logged-in user. Its id; 0 with *why (an empty
// text is refused).
qint64 AddToDo(db::DatabaseModule& dm, const QString& subject, QString* why);
// The calendar table shows the row with this id alone (the calendar's own filter leaves
// to-do items out), with the cursor on it. False when it is not there for this user.
bool PutCalendarOn(db::DatabaseModule& dm, qint64 id);
// The item with this id marked done (status 20) through the calendar table, whose filter,
// order and row are put back. False with *why.
bool MarkDone(db::DatabaseModule& dm, qint64 id, QString* why);

// ---- Warnings. Each is empty (hidden) when its count is 0.
struct CertificateWarning {
  int count = 0;
  QString text;
};
CertificateWarning CertificatesWarning(db::Connection& c, const QDate& today);

struct DeviationWarning {
  int count = 0, newestDays = 0, oldestDays = 0;
  QString text;
  bool newestRed() const { return newestDays <= 6; }
  bool countRed() const { return count >= 10; }
  bool oldestRed() const { return oldestDays > 60; }
};
DeviationWarning DeviationsWarning(db::Connection& c, const QDate& today);

// The open orders of a user (own or naming the initials).
QString OpenOrdersCondition(const Whose& w);
struct OrderWarning {
  int count = 0, running = 0, notStarted = 0, awaitingControl = 0, oldestDays = 0;
  QString text;
};
OrderWarning OrdersWarning(db::Connection& c, const Whose& w, const QDate& today);

// The user's purchases not yet received.
QString OpenPurchasesCondition(qint64 userId);
struct PurchaseWarning {
  int count = 0, notConfirmed = 0, oldestDays = 0;
  QString text;
};
PurchaseWarning PurchasesWarning(db::Connection& c, qint64 userId, const QDate& today);

}  // namespace bedrivo::calendar
