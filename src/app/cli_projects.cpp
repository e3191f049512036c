// bedrivo-cli projects: the project list and the costing of a project, on the core functions
// the project screens use, logged in as the staff user.
#include "app/cli_common.h"
#include "app/cli_documents.h"
#include "db/database_module.h"
#include "foundation/input_checks.h"
#include "registers/projects/project_costing.h"
#include "registers/projects/project_withdrawal.h"
#include "registers/projects/projects_register.h"

#include <QDate>
#include <QDateTime>

namespace bedrivo::cli {
namespace {

// A date column may arrive as QDateTime or as QDate. 2024-03-05 shows as "05.03.2024", and a null
// or invalid value as an empty field.
QString ShownDate(const QVariant& v) {
  const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

int ListProjects(const Args& a, db::DatabaseModule& dm) {
  QString sql = QStringLiteral(
      "SELECT projectnumber,projectname,startdate,enddate,department,projectstatus FROM project");
  QVariantList params;
  if (a.has(QStringLiteral("--status"))) {
    // 0 means the text matched no status; the message lists the accepted numbers and texts.
    const int status = projects::ProjectStatusFromText(a.value(QStringLiteral("--status")));
    if (status == 0) {
      Err(QStringLiteral("Ukjent status: ") + a.value(QStringLiteral("--status")) +
          QStringLiteral(" (5, 10, 15, 20 eller teksten)"));
      return kUsage;
    }
    // The status is bound as a parameter, not pasted into the SQL.
    sql += QStringLiteral(" WHERE projectstatus=?");
    params << status;
  }
  sql += QStringLiteral(" ORDER BY startdate,projectnumber");
  db::Result r;
  if (!dm.connection().queryParams(sql, params, r)) {
    Err(QStringLiteral("Kan ikke lese prosjektene: ") + dm.connection().lastError());
    return kFailed;
  }
  // One tab-separated line per project: number, name, start, end, department, status text.
  for (int i = 0; i < r.rowCount(); ++i)
    Out(QStringList{r.value(i, 0).toString(), r.value(i, 1).toString(), ShownDate(r.value(i, 2)),
                    ShownDate(r.value(i, 3)), r.value(i, 4).toString(),
                    projects::ProjectStatusText(r.value(i, 5).toInt())}
            .join(QLatin1Char('\t')));
  return kOk;
}

// The project's id by its number; 0 (told) when there is none.
int ProjectIdOf(db::DatabaseModule& dm, const QString& number) {
  // A failed query and a missing row both print the same message and give 0, so callers only test
  // for 0.
  db::Result r;
  if (!dm.connection().queryParams(QStringLiteral("SELECT id FROM project WHERE projectnumber=? ORDER BY id LIMIT 1"),
                                   {number}, r) ||
      r.rowCount() == 0) {
    Err(QStringLiteral("Finner ikke prosjektnummer: ") + number);
    return 0;
  }
  return r.value(0, 0).toInt();
}

int ProjectCosting(const Args& a, db::DatabaseModule& dm) {
  // Starts from the report period. --from and --to each override one end and are stored as
  // yyyy.MM.dd, e.g. 2024-03-05 becomes 2024.03.05.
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
  // positional[2] is the project number after "projects costing".
  const int projectId = ProjectIdOf(dm, a.positional.value(2));
  if (projectId == 0) return kFailed;
  projects::ProjectCosting costing;
  QString why;
  if (!projects::CalculateProjectCosting(dm.connection(), projectId, choice, &costing, &why)) {
    Err(QStringLiteral("Kalkulasjonen feilet: ") + why);
    return kFailed;
  }
  // --csv selects the CSV form; either text is trimmed before printing.
  Out(a.has(QStringLiteral("--csv")) ? projects::CostingCsv(costing).trimmed()
                                     : projects::CostingText(costing, choice).trimmed());
  return kOk;
}

int ProjectWithdraw(const Args& a, db::DatabaseModule& dm) {
  QList<sales::OrderLineRequest> wanted;
  if (!ParseLines(a, &wanted)) return kUsage;
  // A withdrawal needs at least one --line.
  if (wanted.isEmpty()) {
    Err(QStringLiteral("--line VARENR:ANTALL mangler"));
    return kUsage;
  }
  const int projectId = ProjectIdOf(dm, a.positional.value(2));
  if (projectId == 0) return kFailed;
  int systemId = 0;
  // Without --system systemId stays 0; with it, the system number must exist in this project.
  if (a.has(QStringLiteral("--system"))) {
    db::Result r;
    if (!dm.connection().queryParams(
            QStringLiteral("SELECT id FROM subproject WHERE project=? AND systemnumber=? ORDER BY id LIMIT 1"),
            {projectId, a.value(QStringLiteral("--system"))}, r) ||
        r.rowCount() == 0) {
      Err(QStringLiteral("Finner ikke systemnummer %1 i prosjektet").arg(a.value(QStringLiteral("--system"))));
      return kFailed;
    }
    systemId = r.value(0, 0).toInt();
  }
  QStringList codes;
  for (const sales::OrderLineRequest& l : wanted) codes << l.productcode;
  // All codes are looked up at once. Unknown ones are collected so they are reported together and
  // nothing is withdrawn.
  const QHash<QString, sales::ProductForLine> found = sales::FindProductsByCodes(dm, codes);
  QList<sales::ProductQuantity> goods;
  QStringList missing;
  for (const sales::OrderLineRequest& l : wanted) {
    // A code given twice becomes two entries in goods.
    if (!found.contains(l.productcode)) missing << l.productcode;
    else goods.append({found.value(l.productcode), l.quantity});
  }
  if (!missing.isEmpty()) {
    Err(QStringLiteral("Finner ikke varenummer: ") + missing.join(QStringLiteral(", ")));
    return kFailed;
  }
  projects::WithdrawalResult done;
  QString why;
  if (!projects::WithdrawToProject(dm, projectId, systemId, goods, &done, &why)) {
    Err(why);
    return kFailed;
  }
  Out(QStringLiteral("%1 varelinjer tatt ut på prosjektet, %2 bokført på lager").arg(done.lines).arg(done.booked));
  return kOk;
}

int cmdProjects(const Args& a) {
  const QString action = a.positional.value(1);
  // Each action needs its exact number of positionals; projects list takes no project number.
  const bool list = action == QLatin1String("list") && a.positional.size() == 2;
  const bool costing = action == QLatin1String("costing") && a.positional.size() == 3;
  const bool withdraw = action == QLatin1String("withdraw") && a.positional.size() == 3;
  if (!list && !costing && !withdraw) {
    Err(QStringLiteral("Bruk: bedrivo-cli projects list [--status S] --database NAVN\n"
                       "      bedrivo-cli projects costing PROSJEKTNR [--from DATO --to DATO] [--with-orders] "
                       "[--with-purchases] [--csv] --database NAVN\n"
                       "      bedrivo-cli projects withdraw PROSJEKTNR [--system SYSTEMNR] --line VARENR:ANTALL... "
                       "--database NAVN"));
    return kUsage;
  }
  db::DatabaseModule dm;
  // Login comes first, then the right each action needs.
  if (!StaffLogin(a, dm)) return kFailed;
  if (list) {
    if (!Allowed({QStringLiteral("project")}, QLatin1Char('R'), QStringLiteral("prosjektregisteret"))) return kFailed;
    return ListProjects(a, dm);
  }
  if (withdraw) {
    if (!Allowed({QStringLiteral("items")}, QLatin1Char('W'), QStringLiteral("vareuttak"))) return kFailed;
    return ProjectWithdraw(a, dm);
  }
  // The costing writes the registered hours and cost into the project.
  if (!Allowed({QStringLiteral("project")}, QLatin1Char('W'), QStringLiteral("prosjektregisteret"))) return kFailed;
  return ProjectCosting(a, dm);
}

// Runs once at static initialisation to register the options read with a.value() in this file.
const int registered = [] {
  AddValueOptions({QStringLiteral("--status"), QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--system")});
  return 0;
}();

}  // namespace

// Pairs the command word "projects" with its help text and cmdProjects.
BEDRIVO_CLI_COMMAND({QStringLiteral("projects"),
                     QStringLiteral("  projects list [--status S] --database NAVN\n"
                                    "      prosjektene (nummer, navn, start, slutt, avdeling, status); S er\n"
                                    "      5, 10, 15, 20 eller statusteksten (\"Pågående\")\n"
                                    "  projects costing PROSJEKTNR [--from ÅÅÅÅ-MM-DD --to ÅÅÅÅ-MM-DD]\n"
                                    "                   [--with-orders] [--with-purchases] [--csv] --database NAVN\n"
                                    "      timer og varekost for prosjektet og systemene i perioden (året når\n"
                                    "      ikke gitt), skrevet inn som registrert hittil\n"
                                    "  projects withdraw PROSJEKTNR [--system SYSTEMNR] --line VARENR:ANTALL...\n"
                                    "                   --database NAVN\n"
                                    "      vareuttak: varene føres på prosjektet (og systemet) og trekkes fra\n"
                                    "      lageret\n"
                                    "      innlogging som ansatt (lesetilgang / skrivetilgang til project, for\n"
                                    "      vareuttak skrivetilgang til items)\n"),
                     cmdProjects});

}  // namespace bedrivo::cli
