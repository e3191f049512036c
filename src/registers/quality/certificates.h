#pragma once
// The certificate filters that depend on the day and on who is logged in, and the
// certificates running out (the start page's warning, bedrivo-cli certificates expiring).
#include <QDate>
#include <QList>
#include <QString>

namespace bedrivo::db {
class Connection;
}

namespace bedrivo::quality {

// How many days ahead a certificate counts as running out.
inline constexpr int kCertificateWarningDays = 30;

// "Gyldige": expiring after today (one expiring today is no longer valid).
QString ValidCertificatesFilter(const QDate& today);
// "Kritiske": expiring before today + days, those long expired included.
QString CriticalCertificatesFilter(const QDate& today, int days = kCertificateWarningDays);
// "Mine": held by the logged-in user.
QString MyCertificatesFilter();

struct ExpiringCertificate {
  int id = 0;
  QDate expires;
  QString type, certclass, number, owner, company;
};
// Certificates whose expiry lies before today + days (expired ones included), soonest
// first, read with a query of their own. False with the reason.
bool ExpiringCertificates(db::Connection& c, const QDate& today, int days, QList<ExpiringCertificate>* out,
                          QString* why);

}  // namespace bedrivo::quality
