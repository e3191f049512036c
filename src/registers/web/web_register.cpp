/*
 * Describes the news and banner registers for the shell and database layers. It defines the
 * datasets with their default order and filter, the list columns, status filters, search and
 * record fields, and the rules that fill a new record. InstallWebRules and the screens fetch
 * NewsTable and BannerTable from the module, which AddWebDatasets registers. SetPublished and
 * ListNews run SQL on a Connection directly, outside the datasets.
 */
#include "registers/web/web_register.h"

#include "db/connection.h"
#include "db/database_module.h"
#include "db/dataset.h"
#include "db/record_rules.h"
#include "db/sql_literals.h"
#include "foundation/app_context.h"

namespace bedrivo::web {

using namespace Qt::StringLiterals;
using shell::ChoiceItem;
using shell::RecordField;

const QList<ChoiceItem>& NewsLanguages() {
  // Built once on first call and returned by reference; "Norsk" carries kNorwegian, the same value
  // new news records get.
  static const QList<ChoiceItem> languages = {{u"Norsk"_s, kNorwegian},
                                              {u"Engelsk"_s, 826},
                                              {u"Tysk"_s, 276},
                                              {u"Fransk"_s, 250},
                                              {u"Spansk"_s, 724}};
  return languages;
}

void AddWebDatasets(db::DatabaseModule& dm) {
  // News is ordered by newsdate and filtered to status=1 by default, while banners are ordered by
  // time_from with no filter. The news list's onShow compares against this exact filter text.
  dm.addTable(u"NewsTable"_s, u"news"_s, u"newsdate"_s, u"status=1"_s);
  dm.addTable(u"BannerTable"_s, u"banner"_s, u"time_from"_s, {});
}

QString NewsSearchCondition(const QString& text) {
  // Builds the condition through ContainsFilter over the same three columns listed in
  // searchColumns.
  return db::ContainsFilter({u"header"_s, u"topic"_s, u"category"_s}, text);
}

QString BannerSearchCondition(const QString& text) {
  return db::ContainsFilter({u"object_name"_s, u"object_url"_s, u"picture"_s}, text);
}

shell::RegisterDescription NewsRegister() {
  shell::RegisterDescription d;
  d.dataset = u"NewsTable"_s;
  d.listWindowName = u"NewsListForm"_s;
  d.recordWindowName = u"NewsDataForm"_s;
  d.listCaption = u"Nyheter"_s;
  d.recordCaption = u"Nyhet"_s;
  d.recordTitle = u"Nyhet"_s;
  d.gridName = u"NewsGrid"_s;
  // "Forfatter" shows news_initials, the lookup field that InstallWebRules adds on author.
  d.columns = {{u"Dato"_s, u"newsdate"_s, 100},
               {u"Forfatter"_s, u"news_initials"_s, 90, u"author"_s},
               {u"Overskrift"_s, u"header"_s, 550},
               {u"Emne"_s, u"topic"_s, 500},
               {u"Kategori"_s, u"category"_s, 400}};
  // This order fixes the choice indexes; ChoiceIndex finds "Aktive" at kFirstStatusChoice + 0.
  d.statusFilters = {{u"Aktive"_s, u"status=1"_s},
                     {u"Publiserte"_s, u"rwx_all=5"_s},
                     {u"Ikke publiserte"_s, u"rwx_all=0"_s},
                     {u"Historie"_s, u"status=10"_s}};
  d.searchColumns = {u"header"_s, u"topic"_s, u"category"_s};
  d.searchCondition = NewsSearchCondition;
  d.searchKey = u"NewsSearchStr"_s;
  d.searchPrompt = u"Filter på nyheter:"_s;
  // The author choices start empty, and WebScreens supplies them from the users table.
  d.fields = {
      RecordField::Line(u"Dato:"_s, u"newsdate"_s),
      RecordField::Choice(u"Forfatter:"_s, u"author"_s, {}),
      RecordField::Line(u"Overskrift:"_s, u"header"_s),
      RecordField::Memo(u"Tekst:"_s, u"object_text"_s),
      RecordField::Line(u"Bilde:"_s, u"picture"_s).withButton(u"PickNewsPicture"_s, u"..."_s, u"Velg bilde"_s),
      RecordField::Memo(u"Mer tekst:"_s, u"moretext"_s),
      RecordField::Choice(u"Språktekst:"_s, u"countrycode"_s, NewsLanguages()),
      RecordField::Check(u"Publisert"_s, u"rwx_all"_s, kPublished, kNotPublished),
      RecordField::Check(u"Historie"_s, u"status"_s, kNewsHistory, kNewsActive),
      RecordField::Line(u"Gjelder fra:"_s, u"starttime"_s),
      RecordField::Line(u"Til:"_s, u"stopptime"_s),
      RecordField::Line(u"Emne:"_s, u"topic"_s),
  };
  // Date fields get a picker, each memo is capped at a height of 160, and picture gets its tip.
  for (RecordField& f : d.fields) {
    if (f.field == u"picture"_s) f.tip = u"Filnavn på internett"_s;
    if (f.field == u"newsdate"_s || f.field == u"starttime"_s || f.field == u"stopptime"_s) f.datePicker = true;
    if (f.editor == shell::EditorKind::Memo) f.maxHeight = 160;
  }
  return d;
}

shell::RegisterDescription BannerRegister() {
  shell::RegisterDescription d;
  d.dataset = u"BannerTable"_s;
  d.listWindowName = u"BannerListForm"_s;
  d.recordWindowName = u"BannerDataForm"_s;
  d.listCaption = u"WEB-objekter"_s;
  d.recordCaption = u"WEB-objekt"_s;
  d.recordTitle = u"Reklamedata"_s;
  d.gridName = u"BannerGrid"_s;
  d.columns = {{u"Fra"_s, u"time_from"_s, 100},
               {u"Til"_s, u"time_to"_s, 100},
               {u"Bildetekst"_s, u"object_name"_s, 350},
               {u"Bildefil"_s, u"picture"_s, 500},
               {u"BildeURL"_s, u"object_url"_s, 500}};
  d.searchColumns = {u"object_name"_s, u"object_url"_s, u"picture"_s};
  d.searchCondition = BannerSearchCondition;
  d.searchKey = u"LastBannerSearch"_s;
  d.searchPrompt = u"Filter på reklame:"_s;
  // "Firma" is free text whose suggestions WebScreens fills from company names.
  d.fields = {
      RecordField::Line(u"Objekttekst:"_s, u"object_name"_s),
      RecordField::Line(u"Bildefil:"_s, u"picture"_s).withButton(u"PickBannerPicture"_s, u"..."_s, u"Velg bilde"_s),
      RecordField::Line(u"Lenke:"_s, u"object_url"_s),
      RecordField::Line(u"Vis fra dato:"_s, u"time_from"_s),
      RecordField::Line(u"Vis til dato:"_s, u"time_to"_s),
      RecordField::Check(u"Publisert"_s, u"rwx_all"_s, kPublished, kNotPublished),
      RecordField::Line(u"Posisjon:"_s, u"position"_s),
      RecordField::Line(u"Sortering:"_s, u"show_order"_s),
      RecordField::Line(u"Landskode/språk:"_s, u"countrycode"_s),
      RecordField::TextChoice(u"Firma:"_s, u"companyname"_s, {}),
      RecordField::Line(u"IP-streng:"_s, u"ipstring"_s),
      RecordField::Line(u"Browserstreng:"_s, u"browserstr"_s),
      RecordField::Memo(u"Notat:"_s, u"object_text"_s),
  };
  for (RecordField& f : d.fields) {
    if (f.field == u"time_from"_s || f.field == u"time_to"_s) f.datePicker = true;
    if (f.editor == shell::EditorKind::Memo) f.maxHeight = 160;
  }
  return d;
}

void InstallWebRules(db::DatabaseModule& dm) {
  db::Dataset& news = dm.NewsTable();
  // Each new news record gets header defaults, then the current time, active status, unpublished,
  // the current user as author and kNorwegian as language.
  news.rules().newRecord.push_back([](db::Dataset& d) {
    db::ApplyHeaderDefaults(d);
    d.setValue(u"newsdate"_s, QDateTime::currentDateTime());
    d.setValue(u"status"_s, kNewsActive);
    d.setValue(u"rwx_all"_s, kNotPublished);
    d.setValue(u"author"_s, App().user.CurrentUserId);
    d.setValue(u"countrycode"_s, kNorwegian);
  });
  // news_initials shows the initials of the UserQS row whose id matches author.
  news.addLookupField(u"news_initials"_s, u"author"_s, &dm.UserQS(), u"id"_s, u"initials"_s);
  db::Dataset& banners = dm.BannerTable();
  // New banners get only header defaults and unpublished.
  banners.rules().newRecord.push_back([](db::Dataset& d) {
    db::ApplyHeaderDefaults(d);
    d.setValue(u"rwx_all"_s, kNotPublished);
  });
}

// Only news and banner are accepted. The row is looked up first, so a missing id gets its own
// message instead of an update that touches nothing. On each failure *why gets the reason and
// false is returned.
bool SetPublished(db::Connection& c, const QString& table, qint64 id, bool published, QString* why) {
  if (table != u"news"_s && table != u"banner"_s) {
    *why = u"Bare nyheter og WEB-objekter publiseres"_s;
    return false;
  }
  db::Result r;
  if (!c.queryParams(u"SELECT id FROM "_s + db::SqlIdent(table) + u" WHERE id=?"_s, {id}, r)) {
    *why = c.lastError();
    return false;
  }
  if (r.rowCount() == 0) {
    *why = u"Finner ingen post med id "_s + QString::number(id);
    return false;
  }
  if (!c.execParams(u"UPDATE "_s + db::SqlIdent(table) + u" SET rwx_all=? WHERE id=?"_s,
                    {published ? kPublished : kNotPublished, id})) {
    *why = c.lastError();
    return false;
  }
  return true;
}

bool ListNews(db::Connection& c, bool publishedOnly, QList<NewsItem>* items, QString* why) {
  db::Result r;
  // Newest first, with ties broken by the higher id. The left join keeps news whose author has no
  // user row, with empty initials. publishedOnly adds the rwx_all=5 condition.
  const QString sql =
      u"SELECT n.id, n.newsdate, u.initials, n.header, n.topic, n.category, n.rwx_all, n.status FROM news n "
      u"LEFT JOIN users u ON u.id=n.author"_s +
      (publishedOnly ? u" WHERE n.rwx_all=5"_s : QString()) + u" ORDER BY n.newsdate DESC, n.id DESC"_s;
  if (!c.query(sql, r)) {
    *why = c.lastError();
    return false;
  }
  // The list is cleared only after the query succeeds, so a failed query leaves the old items.
  items->clear();
  for (int i = 0; i < r.rowCount(); ++i) {
    NewsItem n;
    n.id = r.value(i, 0).toLongLong();
    n.date = r.value(i, 1).toDateTime();
    n.author = r.value(i, 2).toString();
    n.header = r.value(i, 3).toString();
    n.topic = r.value(i, 4).toString();
    n.category = r.value(i, 5).toString();
    // A row counts as published only when rwx_all equals kPublished, and as history only when
    // status equals kNewsHistory.
    n.published = r.value(i, 6).toInt() == kPublished;
    n.history = r.value(i, 7).toInt() == kNewsHistory;
    items->append(n);
  }
  return true;
}

}  // namespace bedrivo::web
