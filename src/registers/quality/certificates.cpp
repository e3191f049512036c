/*
 * Builds the certificate filters that depend on today's date or on the logged-in user, as plain
 * SQL conditions for the list. It also reads the certificates expiring within a window through a
 * separate parameterised query. That query joins the owner's real name and the company name and
 * fills a list owned by the caller.
 */
#include "registers/quality/certificates.h"

#include "db/connection.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"

namespace bedrivo::quality {

using namespace Qt::StringLiterals;

namespace {
// yyyy.mm.dd, as the table's other date filters are written.
QString FilterDate(const QDate& d) { return QLatin1Char('\'') + d.toString(u"yyyy.MM.dd"_s) + QLatin1Char('\''); }
}  // namespace

// The comparison is strict, so a certificate with date_expire equal to today does not match.
QString ValidCertificatesFilter(const QDate& today) { return u"date_expire>"_s + FilterDate(today); }

QString CriticalCertificatesFilter(const QDate& today, int days) {
  // With the default 30 days the bound is today plus 30, compared with <, so a certificate
  // expiring exactly on that day is left out and any expiry before it, however old, is kept.
  return u"date_expire<"_s + FilterDate(today.addDays(days));
}

QString MyCertificatesFilter() { return u"certowner="_s + db::SqlInt(App().user.CurrentUserId); }

bool ExpiringCertificates(db::Connection& c, const QDate& today, int days, QList<ExpiringCertificate>* out,
                          QString* why) {
  // The list is cleared first, so a failed query leaves it empty rather than holding entries from
  // an earlier call.
  out->clear();
  db::Result r;
  // The LEFT JOINs keep certificates that have no owner or company, and those name fields come
  // back as empty strings. Ordering by id after date gives a stable order among certificates that
  // expire on the same day.
  if (!c.queryParams(u"SELECT ce.id, ce.date_expire, ce.certtype, ce.certclass, ce.certkey, u.realname, co.companyname "
                     "FROM certificate ce LEFT JOIN users u ON u.id=ce.certowner LEFT JOIN company co ON "
                     "co.id=ce.certcompany WHERE ce.date_expire<? ORDER BY ce.date_expire, ce.id"_s,
                     {today.addDays(days)}, r)) {
    if (why) *why = c.lastError();
    return false;
  }
  for (int i = 0; i < r.rowCount(); ++i) {
    ExpiringCertificate e;
    e.id = r.value(i, 0).toInt();
    e.expires = r.value(i, 1).toDate();
    e.type = r.value(i, 2).toString();
    e.certclass = r.value(i, 3).toString();
    e.number = r.value(i, 4).toString();
    e.owner = r.value(i, 5).toString();
    e.company = r.value(i, 6).toString();
    out->append(e);
  }
  return true;
}

}  // namespace bedrivo::quality
