#pragma once
// The news and web-object windows: list and record of each, created once and hidden when
// closed. The main window's "&Nyheter" and "&WEB-objekt" open them through the screen keys
// "NewsList" and "BannerList".
#include <QObject>
#include <memory>

namespace bedrivo::db {
class DatabaseModule;
}
namespace bedrivo::ui {
class ListForm;
class RecordForm;
}  // namespace bedrivo::ui

namespace bedrivo::web::ui {

class WebScreens : public QObject {
  Q_OBJECT
 public:
  explicit WebScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~WebScreens() override;

  bedrivo::ui::ListForm* newsList() const { return news_.get(); }
  bedrivo::ui::RecordForm* newsRecord() const;
  bedrivo::ui::ListForm* bannerList() const { return banners_.get(); }
  bedrivo::ui::RecordForm* bannerRecord() const;

 public Q_SLOTS:
  void ShowNewsList();
  void ShowBannerList();

 private:
  db::DatabaseModule& dm_;
  std::unique_ptr<bedrivo::ui::ListForm> news_, banners_;
};

// The picture "..." of both records: a file chosen goes through LocalToUrl and its address
// is stored in `picture`. False when nothing was chosen or the web folder refused it.
bool ChoosePicture(bedrivo::ui::RecordForm& record);

}  // namespace bedrivo::web::ui
