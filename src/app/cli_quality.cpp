// bedrivo-cli deviations and certificates: the deviation statistics as the status window
// exports them, and the certificates running out, logged in as the staff user.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "registers/quality/certificates.h"
#include "registers/quality/deviations.h"
#include "registers/quality/quality_register.h"
#include "shell/query_choices.h"

#include <QDateTime>
#include <functional>

#include <QDate>

namespace bedrivo::cli {
namespace {

// A whole number option within [low, high]; *value keeps its default when not given.
bool NumberOption(const Args& a, const QString& option, int low, int high, int* value) {
  // An option that is absent is not an error, and *value is left untouched.
  if (!a.has(option)) return true;
  bool ok = false;
  // The text is trimmed, so " 30 " is accepted, while "30d" or "3.5" fail toInt and are rejected.
  const int n = a.value(option).trimmed().toInt(&ok);
  // Both bounds are inclusive. For example, with 1900..2200, "--year 1899" is rejected and "--year
  // 2200" is accepted.
  if (!ok || n < low || n > high) {
    Err(QStringLiteral("Ugyldig %1: %2 (et heltall fra %3 til %4)").arg(option, a.value(option)).arg(low).arg(high));
    return false;
  }
  *value = n;
  return true;
}

// A datetime value is reduced to its date. A null or invalid value becomes an empty cell rather
// than a placeholder date.
QString ShownDate(const QVariant& v) {
  const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Rows of a query, tab-separated, one line each; dates as DD.MM.YYYY.
int PrintRows(db::DatabaseModule& dm, const QString& sql, const QVariantList& params, const QString& what,
              const std::function<QString(int column, const QVariant&)>& shown) {
  // The query runs with bound parameters. If it fails, nothing is printed. An empty result prints
  // nothing and still returns kOk. Each cell goes through the shown callback together with its
  // column index, so callers format values by position in their SELECT.
  db::Result r;
  if (!dm.connection().queryParams(sql, params, r)) {
    Err(QStringLiteral("Kan ikke lese %1: %2").arg(what, dm.connection().lastError()));
    return kFailed;
  }
  for (int i = 0; i < r.rowCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < r.columnCount(); ++c) cells << shown(c, r.value(i, c));
    Out(cells.join(QLatin1Char('\t')));
  }
  return kOk;
}

// "deviations list": number, date, status, text, case handler, customer; open ones unless --status.
int ListDeviations(const Args& a, db::DatabaseModule& dm) {
  QString where = QStringLiteral("d.status<5");
  QVariantList params;
  if (a.has(QStringLiteral("--status"))) {
    // The chosen status is bound as a parameter, while the WHERE text itself stays fixed and is
    // not built from user input.
    const int status = quality::DeviationStatusFromText(a.value(QStringLiteral("--status")));
    // A result of 0 means the text matched no status, so it is treated as a usage error before any
    // query runs.
    if (status == 0) {
      Err(QStringLiteral("Ukjent status: ") + a.value(QStringLiteral("--status")) +
          QStringLiteral(" (1, 3, 5, 10 eller teksten)"));
      return kUsage;
    }
    where = QStringLiteral("d.status=?");
    params << status;
  }
  return PrintRows(dm,
                   QStringLiteral("SELECT d.id, d.deviationdate, d.status, d.subject, u.initials, c.companyname FROM "
                                  "deviations d LEFT JOIN users u ON u.id=d.userid LEFT JOIN company c ON "
                                  "c.id=d.companyid WHERE ") +
                       where + QStringLiteral(" ORDER BY d.deviationdate, d.id"),
                   params, QStringLiteral("avvikene"), [](int column, const QVariant& v) {
                     // The column numbers follow the SELECT order: 1 is deviationdate and 2 is
                     // status. The LEFT JOINs keep deviations that have no user or company; those
                     // cells come out as empty strings.
                     if (column == 1) return ShownDate(v);
                     if (column == 2) return quality::DeviationStatusText(v.toInt());
                     return v.toString();
                   });
}

int cmdDeviations(const Args& a) {
  const QString action = a.positional.value(1);
  // "list" takes no further words, and "export-csv" takes exactly one, the file path. So
  // "deviations list x" or "export-csv" without a file both print the usage text.
  const bool list = action == QLatin1String("list") && a.positional.size() == 2;
  if (!list && (action != QLatin1String("export-csv") || a.positional.size() != 3)) {
    Err(QStringLiteral("Bruk: bedrivo-cli deviations list [--status S] --database NAVN\n"
                       "      bedrivo-cli deviations export-csv [--year ÅR] FIL --database NAVN"));
    return kUsage;
  }
  if (list) {
    db::DatabaseModule dm;
    if (!StaffLogin(a, dm)) return kFailed;
    if (!Allowed({QStringLiteral("deviations")}, QLatin1Char('R'), QStringLiteral("avviksregisteret"))) return kFailed;
    return ListDeviations(a, dm);
  }
  // Defaults to the current year. The range check runs before the login, so a bad --year never
  // opens the database.
  int year = QDate::currentDate().year();
  if (!NumberOption(a, QStringLiteral("--year"), 1900, 2200, &year)) return kUsage;
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (!Allowed({QStringLiteral("deviations")}, QLatin1Char('R'), QStringLiteral("avviksregisteret"))) return kFailed;
  quality::DeviationStatistics stats;
  QString why;
  // The counting runs for the whole chosen year, and the statistics are only written to the file
  // once counting has succeeded.
  if (!quality::CountDeviations(dm.connection(), year, QString(), &stats, &why)) {
    Err(QStringLiteral("Kan ikke telle avvikene: ") + why);
    return kFailed;
  }
  const QString path = a.positional.value(2);
  if (!quality::WriteStatisticsCsv(stats, path, &why)) {
    Err(QStringLiteral("Kan ikke skrive %1: %2").arg(path, why));
    return kFailed;
  }
  // The count printed in the summary line is taken from stats.counts[12][0].
  Out(QStringLiteral("%1 avvik i %2 skrevet til %3").arg(stats.counts[12][0]).arg(year).arg(path));
  return kOk;
}

// "assets list": number, name, model, serial, status, location; available ones unless --all.
int cmdAssets(const Args& a) {
  if (a.positional.value(1) != QLatin1String("list") || a.positional.size() != 2) {
    Err(QStringLiteral("Bruk: bedrivo-cli assets list [--all] --database NAVN"));
    return kUsage;
  }
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (!Allowed({QStringLiteral("asset")}, QLatin1Char('R'), QStringLiteral("utstyrsregisteret"))) return kFailed;
  // The string starts with a space because it is appended straight after "FROM asset"; with --all
  // nothing is added and every asset is listed.
  const QString where = a.has(QStringLiteral("--all")) ? QString() : QStringLiteral(" WHERE status<5");
  return PrintRows(dm,
                   QStringLiteral("SELECT assetnumber, assetname, model, serial, status, location FROM asset") + where +
                       QStringLiteral(" ORDER BY assetnumber, id"),
                   {}, QStringLiteral("utstyret"), [](int column, const QVariant& v) {
                     // Column 4 is status. A null status is shown as an empty cell rather than
                     // being looked up in AssetStatuses.
                     if (column == 4) return v.isNull() ? QString() : shell::ChoiceText(quality::AssetStatuses(), v.toInt());
                     return v.toString();
                   });
}

int cmdCertificates(const Args& a) {
  if (a.positional.value(1) != QLatin1String("expiring") || a.positional.size() != 2) {
    Err(QStringLiteral("Bruk: bedrivo-cli certificates expiring [--days N] --database NAVN"));
    return kUsage;
  }
  // kCertificateWarningDays is used unless --days gives a whole number from 0 to 36500.
  int days = quality::kCertificateWarningDays;
  if (!NumberOption(a, QStringLiteral("--days"), 0, 36500, &days)) return kUsage;
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (!Allowed({QStringLiteral("certificate")}, QLatin1Char('R'), QStringLiteral("sertifikatregisteret"))) return kFailed;
  QList<quality::ExpiringCertificate> found;
  QString why;
  // Today's date is the reference point for the window of days.
  if (!quality::ExpiringCertificates(dm.connection(), QDate::currentDate(), days, &found, &why)) {
    Err(QStringLiteral("Kan ikke lese sertifikatene: ") + why);
    return kFailed;
  }
  // One tab-separated line per certificate, with the expiry date first as DD.MM.YYYY; no header
  // line is printed.
  for (const quality::ExpiringCertificate& c : found)
    Out(QStringList{c.expires.toString(QStringLiteral("dd.MM.yyyy")), c.owner, c.company, c.type, c.certclass, c.number}
            .join(QLatin1Char('\t')));
  return kOk;
}

const int registered = [] {
  // Marks the options whose following argument is their value; the lambda runs during static
  // initialisation and its int result is never read.
  AddValueOptions({QStringLiteral("--year"), QStringLiteral("--days"), QStringLiteral("--status")});
  return 0;
}();

}  // namespace

// Registers the command name, the help text shown to users and the handler; the help lines here
// are the only user documentation for these actions.
BEDRIVO_CLI_COMMAND({QStringLiteral("deviations"),
                     QStringLiteral("  deviations list [--status S] --database NAVN\n"
                                    "      avvikene (nummer, dato, status, tekst, saksbehandler, kunde); de åpne\n"
                                    "      når S ikke er gitt, ellers 1, 3, 5, 10 eller statusteksten\n"
                                    "  deviations export-csv [--year ÅR] FIL --database NAVN\n"
                                    "      avviksstatistikken for året (i år når ikke gitt) som kommaseparert fil:\n"
                                    "      overskrift, januar til desember og SUM, sju celler per linje\n"
                                    "      innlogging som ansatt (lesetilgang til deviations)\n"),
                     cmdDeviations});

BEDRIVO_CLI_COMMAND({QStringLiteral("assets"),
                     QStringLiteral("  assets list [--all] --database NAVN\n"
                                    "      utstyret (nummer, navn, modell, serienummer, status, lokasjon); det\n"
                                    "      tilgjengelige når --all ikke er gitt\n"
                                    "      innlogging som ansatt (lesetilgang til asset)\n"),
                     cmdAssets});

BEDRIVO_CLI_COMMAND({QStringLiteral("certificates"),
                     QStringLiteral("  certificates expiring [--days N] --database NAVN\n"
                                    "      sertifikater som utgår innen N dager (30 når ikke gitt), også de som\n"
                                    "      alt er utløpt: dato, eier, firma, type, klasse, nummer\n"
                                    "      innlogging som ansatt (lesetilgang til certificate)\n"),
                     cmdCertificates});

}  // namespace bedrivo::cli
