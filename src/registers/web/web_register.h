#pragma once
// The web publishing registers, top to bottom: news ("Nyheter", table news) and web objects
// ("WEB-objekter", table banner) that the firm's web site reads from the shared database —
// their tables, the languages of a news item, the descriptions of their screens, the rules
// of a new item and the publishing mark (rwx_all: 5 published, 0 not).
#include "shell/register_description.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace bedrivo::db {
class Connection;
class DatabaseModule;
}  // namespace bedrivo::db

namespace bedrivo::web {

inline constexpr int kPublished = 5, kNotPublished = 0;
inline constexpr int kNewsActive = 1, kNewsHistory = 10;
inline constexpr int kNorwegian = 578;

// "Språktekst:": Norsk 578, Engelsk 826, Tysk 276, Fransk 250, Spansk 724 (ISO 3166-1
// numeric). A stored code outside these shows no entry and is kept.
const QList<shell::ChoiceItem>& NewsLanguages();

// NewsTable (news, by date, active items) and BannerTable (banner, by "Vis fra dato").
void AddWebDatasets(db::DatabaseModule& dm);

// News list "Nyheter" (NewsListForm) and record "Nyhet" (NewsDataForm).
shell::RegisterDescription NewsRegister();
// Web-object list "WEB-objekter" (BannerListForm) and record "WEB-objekt" (BannerDataForm).
shell::RegisterDescription BannerRegister();

// The typed search of each list, through the literal helpers: "%" and "_" stay wildcards,
// nothing else of the text reaches SQL as SQL. Empty for an empty text.
QString NewsSearchCondition(const QString& text);
QString BannerSearchCondition(const QString& text);

// A new news item: header values, active, not published, dated now, written by the
// logged-in user, in Norwegian. A new web object: header values, not published. The
// author's initials as a looked-up column.
void InstallWebRules(db::DatabaseModule& dm);

// Publishing one row of "news" or "banner" (its rwx_all to 5 or 0). False with the reason
// (no such row, another table, the server's message).
bool SetPublished(db::Connection& c, const QString& table, qint64 id, bool published, QString* why);

struct NewsItem {
  qint64 id = 0;
  QDateTime date;
  QString author;  // initials
  QString header;
  QString topic;
  QString category;
  bool published = false;
  bool history = false;
};
// Every news item (only the published ones with `publishedOnly`), newest first.
bool ListNews(db::Connection& c, bool publishedOnly, QList<NewsItem>* items, QString* why);

}  // namespace bedrivo::web
