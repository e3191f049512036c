/*
 * Builds the news and banner list windows from their register descriptions. It fills in the choice
 * sources that need the database and wires each record's picture button to ChoosePicture. The
 * constructor registers the screen keys "NewsList" and "BannerList" and installs the other web
 * windows. The destructor removes those two keys again, since their lambdas capture this. Both
 * ListForms are owned through unique_ptr and live as long as WebScreens; the Show slots only call
 * showList on them.
 */
#include "registers/web/ui/web_screens.h"

#include "comm/web_folders.h"
#include "db/database_module.h"
#include "db/dataset.h"
#include "foundation/settings_store.h"
#include "registers/web/web_register.h"
#include "registers/web/ui/web_windows.h"
#include "shell/query_choices.h"
#include "shell/screen_registry.h"
#include "shell/ui/list_form.h"
#include "shell/ui/record_binder.h"
#include "shell/ui/record_form.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QToolButton>

namespace bedrivo::web::ui {

using namespace Qt::StringLiterals;

namespace {

// Maps a status filter's caption to its index in the filter choice box, where the filters follow
// kFirstStatusChoice in order. With "Aktive" first in statusFilters, "Aktive" gives
// kFirstStatusChoice + 0. An unknown caption falls back to kChoiceAll.
int ChoiceIndex(const shell::RegisterDescription& d, const QString& text) {
  for (int i = 0; i < d.statusFilters.size(); ++i)
    if (d.statusFilters[i].choice == text) return shell::kFirstStatusChoice + i;
  return shell::kChoiceAll;
}

}  // namespace

bool ChoosePicture(bedrivo::ui::RecordForm& record) {
  // The dialog starts in the folder stored under DOC_LOCAL in the standard section.
  const QString start = ReadSectionString(QString::fromLatin1(kStandardSection), u"DOC_LOCAL"_s);
  const QString file = QFileDialog::getOpenFileName(&record, u"Velg bilde"_s, start,
                                                    u"Bilder (*.jpg *.jpeg *.png *.gif *.bmp);;Alle filer (*)"_s);
  if (file.isEmpty()) return false;
  const std::optional<QString> address = comm::LocalToUrl(file, false);
  if (!address || !record.dataset().setValue(u"picture"_s, *address)) return false;
  // The binder reloads the form from the dataset so the new address shows; this runs only after
  // setValue succeeded.
  record.binder().load();
  return true;
}

WebScreens::WebScreens(db::DatabaseModule& dm, QObject* parent) : QObject(parent), dm_(dm) {
  shell::RegisterDescription news = NewsRegister();
  // The author choices list users by initials. The lambda holds dm by reference and runs the query
  // each time it is called, so dm must outlive the ListForm's copy of the description.
  for (shell::RecordField& f : news.fields)
    if (f.field == u"author"_s)
      f.choiceSource = [&dm] {
        return shell::QueryChoices(dm.connection(), u"SELECT id, initials FROM users ORDER BY initials"_s);
      };
  news_ = std::make_unique<bedrivo::ui::ListForm>(news, dm.NewsTable());
  news_->setWindowTitle(u"Nyheter"_s);
  bedrivo::ui::ListForm* newsList = news_.get();
  // The table's own filter is "Aktive"; the choice box says so whenever the list shows.
  newsList->onShow = [newsList] {
    if (newsList->filterChoice() && newsList->filterChoice()->currentIndex() <= shell::kChoiceAll &&
        newsList->dataset().filter() == u"status=1"_s)
      newsList->filterChoice()->setCurrentIndex(ChoiceIndex(newsList->description(), u"Aktive"_s));
  };
  // Buttons are found by the names given to withButton in NewsRegister and BannerRegister, so both
  // places must use the same name.
  bedrivo::ui::RecordForm* newsRecord = newsList->recordForm();
  connect(newsRecord->fieldButton(u"PickNewsPicture"_s), &QToolButton::clicked, this,
          [newsRecord] { ChoosePicture(*newsRecord); });
  shell::RegisterScreen(u"NewsList"_s, [this] { ShowNewsList(); });

  shell::RegisterDescription banner = BannerRegister();
  for (shell::RecordField& f : banner.fields)
    if (f.field == u"companyname"_s)
      f.textChoices = [&dm] {
        QStringList names;
        for (const shell::ChoiceItem& c :
             shell::QueryChoices(dm.connection(), u"SELECT id, companyname FROM company ORDER BY companyname"_s))
          if (!c.text.isEmpty()) names << c.text;
        return names;
      };
  banners_ = std::make_unique<bedrivo::ui::ListForm>(banner, dm.BannerTable());
  banners_->setWindowTitle(u"Reklame"_s);
  bedrivo::ui::RecordForm* bannerRecord = banners_->recordForm();
  connect(bannerRecord->fieldButton(u"PickBannerPicture"_s), &QToolButton::clicked, this,
          [bannerRecord] { ChoosePicture(*bannerRecord); });
  shell::RegisterScreen(u"BannerList"_s, [this] { ShowBannerList(); });
  // Registers the browser and setup screens together with the two lists.
  InstallWebWindows();
}

WebScreens::~WebScreens() {
  shell::UnregisterScreen(u"NewsList"_s);
  shell::UnregisterScreen(u"BannerList"_s);
}

bedrivo::ui::RecordForm* WebScreens::newsRecord() const { return news_->recordForm(); }
bedrivo::ui::RecordForm* WebScreens::bannerRecord() const { return banners_->recordForm(); }

void WebScreens::ShowNewsList() { news_->showList(); }
void WebScreens::ShowBannerList() { banners_->showList(); }

}  // namespace bedrivo::web::ui
