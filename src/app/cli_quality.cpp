// bedrivo-cli deviations and certificates: the deviation statistics as the status window
// exports them, and the certificates running out, logged in as the staff user.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "registers/quality/certificates.h"
#include "registers/quality/deviations.h"

#include <QDate>

namespace bedrivo::cli {
namespace {

// A whole number option within [low, high]; *value keeps its default when not given.
bool NumberOption(const Args& a, const QString& option, int low, int high, int* value) {
  if (!a.has(option)) return true;
  bool ok = false;
  const int n = a.value(option).trimmed().toInt(&ok);
  if (!ok || n < low || n > high) {
    Err(QStringLiteral("Ugyldig %1: %2 (et heltall fra %3 til %4)").arg(option, a.value(option)).arg(low).arg(high));
    return false;
  }
  *value = n;
  return true;
}

int cmdDeviations(const Args& a) {
  if (a.positional.value(1) != QLatin1String("export-csv") || a.positional.size() != 3) {
    Err(QStringLiteral("Bruk: bedrivo-cli deviations export-csv [--year ÅR] FIL --database NAVN"));
    return kUsage;
  }
  int year = QDate::currentDate().year();
  if (!NumberOption(a, QStringLiteral("--year"), 1900, 2200, &year)) return kUsage;
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (!Allowed({QStringLiteral("deviations")}, QLatin1Char('R'), QStringLiteral("avviksregisteret"))) return kFailed;
  quality::DeviationStatistics stats;
  QString why;
  if (!quality::CountDeviations(dm.connection(), year, QString(), &stats, &why)) {
    Err(QStringLiteral("Kan ikke telle avvikene: ") + why);
    return kFailed;
  }
  const QString path = a.positional.value(2);
  if (!quality::WriteStatisticsCsv(stats, path, &why)) {
    Err(QStringLiteral("Kan ikke skrive %1: %2").arg(path, why));
    return kFailed;
  }
  Out(QStringLiteral("%1 avvik i %2 skrevet til %3").arg(stats.counts[12][0]).arg(year).arg(path));
  return kOk;
}

int cmdCertificates(const Args& a) {
  if (a.positional.value(1) != QLatin1String("expiring") || a.positional.size() != 2) {
    Err(QStringLiteral("Bruk: bedrivo-cli certificates expiring [--days N] --database NAVN"));
    return kUsage;
  }
  int days = quality::kCertificateWarningDays;
  if (!NumberOption(a, QStringLiteral("--days"), 0, 36500, &days)) return kUsage;
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (!Allowed({QStringLiteral("certificate")}, QLatin1Char('R'), QStringLiteral("sertifikatregisteret"))) return kFailed;
  QList<quality::ExpiringCertificate> found;
  QString why;
  if (!quality::ExpiringCertificates(dm.connection(), QDate::currentDate(), days, &found, &why)) {
    Err(QStringLiteral("Kan ikke lese sertifikatene: ") + why);
    return kFailed;
  }
  for (const quality::ExpiringCertificate& c : found)
    Out(QStringList{c.expires.toString(QStringLiteral("dd.MM.yyyy")), c.owner, c.company, c.type, c.certclass, c.number}
            .join(QLatin1Char('\t')));
  return kOk;
}

const int registered = [] {
  AddValueOptions({QStringLiteral("--year"), QStringLiteral("--days")});
  return 0;
}();

}  // namespace

BEDRIVO_CLI_COMMAND({QStringLiteral("deviations"),
                     QStringLiteral("  deviations export-csv [--year ÅR] FIL --database NAVN\n"
                                    "      avviksstatistikken for året (i år når ikke gitt) som kommaseparert fil:\n"
                                    "      overskrift, januar til desember og SUM, sju celler per linje\n"
                                    "      innlogging som ansatt (lesetilgang til deviations)\n"),
                     cmdDeviations});

BEDRIVO_CLI_COMMAND({QStringLiteral("certificates"),
                     QStringLiteral("  certificates expiring [--days N] --database NAVN\n"
                                    "      sertifikater som utgår innen N dager (30 når ikke gitt), også de som\n"
                                    "      alt er utløpt: dato, eier, firma, type, klasse, nummer\n"
                                    "      innlogging som ansatt (lesetilgang til certificate)\n"),
                     cmdCertificates});

}  // namespace bedrivo::cli
