#pragma once
// The quality and equipment windows: the deviation list and record with the status
// statistics ("Avvikstatus"), the equipment list and record, the certificate list and
// record. Created once and hidden when closed; the main window's "Avvik", "&Utstyr" and
// "Sertifikater" open them through the screen keys "DeviationList", "AssetList" and
// "CertificateList", and other registers' related records through "deviations" and
// "assets".
#include "registers/quality/deviations.h"

#include <QDialog>
#include <QObject>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace bedrivo::db {
class DatabaseModule;
}
namespace bedrivo::ui {
class ListForm;
class RecordForm;
}  // namespace bedrivo::ui

namespace bedrivo::quality::ui {

// "Avvik Status": counts per month and status for a year, with or without the list's filter.
class DeviationStatusForm : public QDialog {
  Q_OBJECT
 public:
  explicit DeviationStatusForm(db::DatabaseModule& dm, QWidget* parent = nullptr);
  // Shows the statistics; listFilter and choiceText are the list's filter and its quick filter's text.
  void showFor(const QString& listFilter, const QString& choiceText);
  QComboBox* yearBox() const { return year_; }
  QCheckBox* useFilterBox() const { return useFilter_; }
  QTableWidget* grid() const { return grid_; }
  QPushButton* exportButton() const { return export_; }
  const DeviationStatistics& statistics() const { return stats_; }

 public Q_SLOTS:
  bool recompute();
  // "Eksporter": to the file chosen (asks for one when empty).
  bool exportTo(QString path = QString());

 private:
  db::DatabaseModule& dm_;
  QComboBox* year_ = nullptr;
  QCheckBox* useFilter_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QPushButton* export_ = nullptr;
  QString listFilter_;
  DeviationStatistics stats_;
};

class QualityScreens : public QObject {
  Q_OBJECT
 public:
  explicit QualityScreens(db::DatabaseModule& dm, QObject* parent = nullptr);
  ~QualityScreens() override;

  bedrivo::ui::ListForm* deviationList() const { return deviations_.get(); }
  bedrivo::ui::RecordForm* deviationRecord() const;
  DeviationStatusForm* statusForm() const { return status_.get(); }
  // The check lists of the deviation record, in the order of DeviationCheckLists().
  const QList<QListWidget*>& checkLists() const { return checkLists_; }
  bedrivo::ui::ListForm* assetList() const { return assets_.get(); }
  bedrivo::ui::RecordForm* assetRecord() const;
  bedrivo::ui::ListForm* certificateList() const { return certificates_.get(); }
  bedrivo::ui::RecordForm* certificateRecord() const;

 public Q_SLOTS:
  void ShowDeviationList();
  void ShowDeviationStatus();
  // "Send på epost" of the shown deviation: its contact's address and subject.
  bool MailDeviation();
  void ShowAssetList();
  // The equipment list over the screen that asked, filtered on the condition, until closed.
  void ShowAssetsModally(const QString& condition);
  void ShowCertificateList();

 private:
  void buildDeviations();
  void buildAssets();
  void buildCertificates();
  void loadCheckLists();
  void checkListChanged(int list);

  db::DatabaseModule& dm_;
  std::unique_ptr<bedrivo::ui::ListForm> deviations_, assets_, certificates_;
  bool modalAssets_ = false;        // the equipment list is shown modally for a project
  QString modalFilterBefore_;       // the equipment table's filter before that
  std::unique_ptr<DeviationStatusForm> status_;
  QList<QListWidget*> checkLists_;
  bool loadingChecks_ = false;
  bool relatedShow_ = false;  // the list is shown for another register's record: its filter stays
};

}  // namespace bedrivo::quality::ui
