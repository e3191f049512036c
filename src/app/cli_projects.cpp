// bedrivo-cli projects: the project list and the costing of a project, on the core functions
// the project screens use, logged in as the staff user.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "foundation/input_checks.h"
#include "registers/projects/project_costing.h"
#include "registers/projects/projects_register.h"

#include <QDate>
#include <QDateTime>

namespace bedrivo::cli {
namespace {

QString ShownDate(const QVariant& v) {
  const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

int ListProjects(const Args& a, db::DatabaseModule& dm) {
  QString sql = QStringLiteral(
      "SELECT projectnumber,projectname,startdate,enddate,department,projectstatus FROM project");
  QVariantList params;
  if (a.has(QStringLiteral("--status"))) {
    const int status = projects::ProjectStatusFromText(a.value(QStringLiteral("--status")));
    if (status == 0) {
      Err(QStringLiteral("Ukjent status: ") + a.value(QStringLiteral("--status")) +
          QStringLiteral(" (5, 10, 15, 20 eller teksten)"));
      return kUsage;
    }
    sql += QStringLiteral(" WHERE projectstatus=?");
    params << status;
  }
  sql += QStringLiteral(" ORDER BY startdate,projectnumber");
  db::Result r;
  if (!dm.connection().queryParams(sql, params, r)) {
    Err(QStringLiteral("Kan ikke lese prosjektene: ") + dm.connection().lastError());
    return kFailed;
  }
  for (int i = 0; i < r.rowCount(); ++i)
    Out(QStringList{r.value(i, 0).toString(), r.value(i, 1).toString(), ShownDate(r.value(i, 2)),
                    ShownDate(r.value(i, 3)), r.value(i, 4).toString(),
                    projects::ProjectStatusText(r.value(i, 5).toInt())}
            .join(QLatin1Char('\t')));
  return kOk;
}

int ProjectCosting(const Args& a, db::DatabaseModule& dm) {
  projects::CostingChoice choice = projects::ReportPeriodCosting();
  for (const auto& [option, target] : {std::pair{QStringLiteral("--from"), &choice.from},
                                       std::pair{QStringLiteral("--to"), &choice.to}}) {
    if (!a.has(option)) continue;
    QDate d;
    QString why;
    if (!ParseInputDate(a.value(option), &d, &why)) {
      Err(QStringLiteral("Feil i ") + option + QStringLiteral(": ") + why);
      return kUsage;
    }
    *target = d.toString(QStringLiteral("yyyy.MM.dd"));
  }
  choice.withOrders = a.has(QStringLiteral("--with-orders"));
  choice.withPurchases = a.has(QStringLiteral("--with-purchases"));
  const QString number = a.positional.value(2);
  db::Result r;
  if (!dm.connection().queryParams(QStringLiteral("SELECT id FROM project WHERE projectnumber=? ORDER BY id LIMIT 1"),
                                   {number}, r) ||
      r.rowCount() == 0) {
    Err(QStringLiteral("Finner ikke prosjektnummer: ") + number);
    return kFailed;
  }
  projects::ProjectCosting costing;
  QString why;
  if (!projects::CalculateProjectCosting(dm.connection(), r.value(0, 0).toInt(), choice, &costing, &why)) {
    Err(QStringLiteral("Kalkulasjonen feilet: ") + why);
    return kFailed;
  }
  Out(a.has(QStringLiteral("--csv")) ? projects::CostingCsv(costing).trimmed()
                                     : projects::CostingText(costing, choice).trimmed());
  return kOk;
}

int cmdProjects(const Args& a) {
  const QString action = a.positional.value(1);
  const bool list = action == QLatin1String("list") && a.positional.size() == 2;
  const bool costing = action == QLatin1String("costing") && a.positional.size() == 3;
  if (!list && !costing) {
    Err(QStringLiteral("Bruk: bedrivo-cli projects list [--status S] --database NAVN\n"
                       "      bedrivo-cli projects costing PROSJEKTNR [--from DATO --to DATO] [--with-orders] "
                       "[--with-purchases] [--csv] --database NAVN"));
    return kUsage;
  }
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  if (list) {
    if (!Allowed({QStringLiteral("project")}, QLatin1Char('R'), QStringLiteral("prosjektregisteret"))) return kFailed;
    return ListProjects(a, dm);
  }
  // The costing writes the registered hours and cost into the project.
  if (!Allowed({QStringLiteral("project")}, QLatin1Char('W'), QStringLiteral("prosjektregisteret"))) return kFailed;
  return ProjectCosting(a, dm);
}

const int registered = [] {
  AddValueOptions({QStringLiteral("--status"), QStringLiteral("--from"), QStringLiteral("--to")});
  return 0;
}();

}  // namespace

BEDRIVO_CLI_COMMAND({QStringLiteral("projects"),
                     QStringLiteral("  projects list [--status S] --database NAVN\n"
                                    "      prosjektene (nummer, navn, start, slutt, avdeling, status); S er\n"
                                    "      5, 10, 15, 20 eller statusteksten (\"Pågående\")\n"
                                    "  projects costing PROSJEKTNR [--from ÅÅÅÅ-MM-DD --to ÅÅÅÅ-MM-DD]\n"
                                    "                   [--with-orders] [--with-purchases] [--csv] --database NAVN\n"
                                    "      timer og varekost for prosjektet og systemene i perioden (året når\n"
                                    "      ikke gitt), skrevet inn som registrert hittil\n"
                                    "      innlogging som ansatt (lesetilgang / skrivetilgang til project)\n"),
                     cmdProjects});

}  // namespace bedrivo::cli
