// bedrivo-cli news and tfm: publishing news items for the web site, the list of them, and
// the parts of a TFM label.
#include "app/cli_common.h"
#include "db/database_module.h"
#include "registers/web/web_register.h"
#include "tools/tfm.h"

namespace bedrivo::cli {
namespace {

// Two forms only: "list" with no further word, or publish/unpublish with exactly one id; anything
// else, extra words included, returns kUsage before any login.
int cmdNews(const Args& a) {
  const QString action = a.positional.value(1);
  const bool list = action == QLatin1String("list") && a.positional.size() == 2;
  const bool publish = (action == QLatin1String("publish") || action == QLatin1String("unpublish")) &&
                       a.positional.size() == 3;
  if (!list && !publish) {
    Err(QStringLiteral("Bruk: bedrivo-cli news list [--published] --database NAVN\n"
                       "      bedrivo-cli news publish|unpublish ID --database NAVN"));
    return kUsage;
  }
  qint64 id = 0;
  if (publish) {
    bool ok = false;
    // The id is checked before connecting: "abc", "0" and "-3" all give kUsage.
    id = a.positional.value(2).toLongLong(&ok);
    if (!ok || id <= 0) {
      Err(QStringLiteral("Ugyldig id: ") + a.positional.value(2));
      return kUsage;
    }
  }
  db::DatabaseModule dm;
  if (!StaffLogin(a, dm)) return kFailed;
  // Listing needs the 'R' right on news, publishing and unpublishing need 'W'.
  if (!Allowed({QStringLiteral("news")}, list ? QLatin1Char('R') : QLatin1Char('W'), QStringLiteral("nyhetene")))
    return kFailed;
  QString why;
  if (publish) {
    // Both words use the same SetPublished call, differing only in this flag.
    const bool on = action == QLatin1String("publish");
    if (!web::SetPublished(dm.connection(), QStringLiteral("news"), id, on, &why)) {
      Err(QStringLiteral("Kan ikke %1 nyhet %2: %3").arg(on ? QStringLiteral("publisere") : QStringLiteral("avpublisere")).arg(id).arg(why));
      return kFailed;
    }
    Out(QStringLiteral("Nyhet %1 %2").arg(id).arg(on ? QStringLiteral("publisert") : QStringLiteral("ikke publisert")));
    return kOk;
  }
  QList<web::NewsItem> items;
  // --published is passed on as a flag, so ListNews returns only the published items.
  if (!web::ListNews(dm.connection(), a.has(QStringLiteral("--published")), &items, &why)) {
    Err(QStringLiteral("Kan ikke lese nyhetene: ") + why);
    return kFailed;
  }
  // One tab-separated line per item: id, date as dd.MM.yyyy, author, header, topic, category,
  // publication state and historie/aktiv.
  for (const web::NewsItem& n : items)
    Out(QStringList{QString::number(n.id), n.date.toString(QStringLiteral("dd.MM.yyyy")), n.author, n.header,
                    n.topic, n.category, n.published ? QStringLiteral("publisert") : QStringLiteral("ikke publisert"),
                    n.history ? QStringLiteral("historie") : QStringLiteral("aktiv")}
            .join(QLatin1Char('\t')));
  return kOk;
}

// Needs no database and no login; the label is parsed in memory only.
int cmdTfm(const Args& a) {
  if (a.positional.value(1) != QLatin1String("parse") || a.positional.size() != 3) {
    Err(QStringLiteral("Bruk: bedrivo-cli tfm parse MERKING"));
    return kUsage;
  }
  const tools::TfmLabel l = tools::ParseLabel(a.positional.value(2));
  // An unreadable label prints ParseLabel's reason and gives kFailed, not kUsage.
  if (!l.ok) {
    Err(l.reason);
    return kFailed;
  }
  Out(QStringLiteral("Lokalisering: ") + l.location);
  Out(QStringLiteral("System: ") + l.system);
  Out(QStringLiteral("Løpenummer: ") + l.number);
  Out(QStringLiteral("Komponent: ") + l.component);
  Out(QStringLiteral("Løpenummer (type): ") + l.typeNumber);
  // ?: binds looser than +, so a type-unique label prints just "TYPE-unikt" and only the other
  // branch gets the prefix followed by l.unique.
  Out(l.typeUnique() ? QStringLiteral("TYPE-unikt") : QStringLiteral("Unikt ID-nr.: ") + l.unique);
  return kOk;
}

}  // namespace

// Registers "news" with its help text and cmdNews as the handler.
BEDRIVO_CLI_COMMAND({QStringLiteral("news"),
                     QStringLiteral("  news list [--published] --database NAVN\n"
                                    "      nyhetene, nyeste først (id, dato, forfatter, overskrift, emne, kategori,\n"
                                    "      publisert, aktiv/historie); bare de publiserte med --published\n"
                                    "      innlogging som ansatt (lesetilgang til news)\n"
                                    "  news publish|unpublish ID --database NAVN\n"
                                    "      publiserer nyheten på nettstedet (rwx_all 5), eller tar den bort (0)\n"
                                    "      innlogging som ansatt (skrivetilgang til news)\n"),
                     cmdNews});

// Registers "tfm", whose help states that it runs without a database.
BEDRIVO_CLI_COMMAND({QStringLiteral("tfm"),
                     QStringLiteral("  tfm parse MERKING\n"
                                    "      delene av en TFM-merking (+lokalisering=system.nummer-komponent...),\n"
                                    "      eller hvorfor den ikke kan leses; trenger ingen database\n"),
                     cmdTfm});

}  // namespace bedrivo::cli
