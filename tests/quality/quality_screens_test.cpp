// The deviation, equipment and certificate windows as a user works them: the deviation list
// opens on the open deviations, a new deviation is "Registrert", ticking the check lists
// stores their codes, a status outside the drop-down is kept until one is chosen, the
// statistics window counts the list's filter without changing it; the equipment list opens
// on available items, its record holds the current item while open and keeps codes outside
// its drop-downs; the certificate list opens on the critical ones.
#include "crm/crm_db_fixture.h"
#include "db/dataset.h"
#include "foundation/app_context.h"
#include "foundation/scripted_answers.h"
#include "registers/quality/deviations.h"
#include "registers/quality/quality_register.h"
#include "registers/quality/ui/quality_screens.h"
#include "shell/screen_registry.h"
#include "shell/ui/list_form.h"
#include "shell/ui/record_form.h"
#include "shell/ui/related_lists.h"
#include "support/widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

using namespace bedrivo;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class QualityScreensTest : public test::CrmDbTest {
 protected:
  void SetUp() override {
    CrmDbTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* t : {"deviations", "asset", "certificate"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
  }
  static void type(bedrivo::ui::RecordForm& form, const QString& field, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(form.editor(field));
    ASSERT_NE(line, nullptr) << field.toStdString();
    line->selectAll();
    QTest::keyClicks(line, text);
  }
  static void choose(bedrivo::ui::RecordForm& form, const QString& field, const QString& text) {
    auto* box = qobject_cast<QComboBox*>(form.editor(field));
    ASSERT_NE(box, nullptr) << field.toStdString();
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
    Q_EMIT box->activated(at);
  }
};

TEST_F(QualityScreensTest, DeviationsAreReportedFollowedUpAndSummarised) {
  ScriptedAnswers answers;
  const QDate today = QDate::currentDate();
  const qint64 finished = insert(U("deviations"), {{"subject", U("Ferdig")}, {"status", 5}, {"deviationdate", today}});
  const qint64 old = insert(U("deviations"), {{"subject", U("Gammel status")}, {"status", 100}, {"deviationdate", today}});
  const qint64 open = insert(U("deviations"), {{"subject", U("Åpen")}, {"status", 3}, {"deviationdate", today},
                                               {"description", U("Rust på karm")}});
  quality::ui::QualityScreens screens(*dm);
  ASSERT_TRUE(shell::HasScreen(U("DeviationList")));
  ASSERT_TRUE(shell::OpenScreen(U("DeviationList")));
  test::ProcessEvents();
  bedrivo::ui::ListForm& list = *screens.deviationList();
  db::Dataset& t = dm->DeviationTable();
  EXPECT_EQ(t.filter(), U("status<5"));
  EXPECT_EQ(list.filterChoice()->currentText(), U("Åpne avvik"));
  EXPECT_EQ(values(t, U("subject")), (QStringList{U("Åpen")}));

  // A new deviation through the list: "Registrert", today, by the user who made it.
  list.newAction()->trigger();
  test::ProcessEvents();
  bedrivo::ui::RecordForm& record = *screens.deviationRecord();
  ASSERT_TRUE(record.isVisible());
  auto* status = qobject_cast<QComboBox*>(record.editor(U("status")));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->currentText(), U("Registrert"));
  type(record, U("subject"), U("Knust rute"));
  // "Type avvik:" first and last, "Årsak:" "Vær og vind".
  ASSERT_EQ(screens.checkLists().size(), 4);
  QListWidget* types = screens.checkLists()[0];
  types->item(0)->setCheckState(Qt::Checked);
  types->item(9)->setCheckState(Qt::Checked);
  screens.checkLists()[1]->item(6)->setCheckState(Qt::Checked);
  choose(record, U("grade"), U("Alvorlig"));
  // The customer chosen: its contacts and orders are the ones offered.
  const qint64 fjord = insert(U("company"), {{"companyname", U("Fjord AS")}});
  const qint64 other = insert(U("company"), {{"companyname", U("Annen AS")}});
  const qint64 kari = insert(U("contact"), {{"realname", U("Kari Fjord")}, {"companyid", fjord}});
  insert(U("contact"), {{"realname", U("Ola Annen")}, {"companyid", other}});
  record.reloadTextChoices();
  choose(record, U("companyid"), U("Fjord AS"));
  auto* contacts = qobject_cast<QComboBox*>(record.editor(U("contactid")));
  ASSERT_NE(contacts, nullptr);
  EXPECT_EQ(contacts->findText(U("Ola Annen")), -1);
  choose(record, U("contactid"), U("Kari Fjord"));
  record.saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(one(U("SELECT CONCAT(status,'|',damagetype,'|',cause,'|',grade,'|',userid) FROM deviations WHERE "
                  "subject='Knust rute'"))
                .toString(),
            U("1|0        9|      6  |3|7"));
  EXPECT_EQ(one(U("SELECT contactid FROM deviations WHERE subject='Knust rute'")).toLongLong(), kari);
  const qint64 made = one(U("SELECT id FROM deviations WHERE subject='Knust rute'")).toLongLong();
  EXPECT_EQ(quality::CurrentDeviationId(), made);
  // Moving to another row ticks that row's lists.
  ASSERT_TRUE(t.locate(open));
  test::ProcessEvents();
  EXPECT_EQ(types->item(0)->checkState(), Qt::Unchecked);
  ASSERT_TRUE(t.locate(made));
  test::ProcessEvents();
  EXPECT_EQ(types->item(9)->checkState(), Qt::Checked);
  record.closeRecord();
  EXPECT_EQ(quality::CurrentDeviationId(), 0);

  // A status outside the drop-down shows no entry and is kept when another field is saved.
  list.applyChoice(list.filterChoice()->findText(U("Alle")));
  ASSERT_TRUE(t.locate(old));
  list.editAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(status->currentIndex(), -1);
  type(record, U("subject"), U("Gammel status, sett på"));
  record.saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(one(U("SELECT status FROM deviations WHERE id=") + QString::number(old)).toInt(), 100);
  choose(record, U("status"), U("Under behandling"));
  record.saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(one(U("SELECT status FROM deviations WHERE id=") + QString::number(old)).toInt(), 3);
  record.closeRecord();

  // The search: the text in the three text columns, kept for the next time.
  list.applyChoice(shell::kChoiceFreeText);
  QTest::keyClicks(list.searchBox(), U("rust"));
  test::ProcessEvents();
  EXPECT_EQ(values(t, U("subject")), (QStringList{U("Åpen")}));

  // The statistics with the list's filter ("Under behandling"), and without it.
  list.applyChoice(list.filterChoice()->findText(U("Under behandling")));
  const QString listFilter = t.filter();
  screens.ShowDeviationStatus();
  test::ProcessEvents();
  quality::ui::DeviationStatusForm& stats = *screens.statusForm();
  EXPECT_TRUE(stats.useFilterBox()->isChecked());
  EXPECT_EQ(stats.useFilterBox()->text(), U("Bruk valgt filter (Under behandling)"));
  EXPECT_EQ(stats.yearBox()->currentText(), QString::number(today.year()));
  EXPECT_EQ(stats.yearBox()->itemText(0), U("2005"));
  const int month = today.month() - 1;
  EXPECT_EQ(stats.grid()->item(month, 0)->text(), U("2"));   // "Åpen" and the old one, now 3
  EXPECT_EQ(stats.grid()->item(12, 2)->text(), U("2"));
  stats.useFilterBox()->setChecked(false);
  EXPECT_EQ(stats.windowTitle(), U("Reklamasjon status"));
  EXPECT_EQ(stats.grid()->item(12, 0)->text(), U("4"));
  EXPECT_EQ(stats.grid()->item(12, 1)->text(), U("1"));      // the new one
  EXPECT_EQ(stats.grid()->item(12, 4)->text(), U("1"));      // "Ferdig"
  EXPECT_EQ(stats.grid()->item(12, 5)->text(), QString());   // none rejected: no 0 shown
  EXPECT_EQ(t.filter(), listFilter);
  // Another year counts nothing.
  stats.yearBox()->setCurrentIndex(stats.yearBox()->findText(U("2010")));
  Q_EMIT stats.yearBox()->activated(stats.yearBox()->currentIndex());
  EXPECT_EQ(stats.grid()->item(12, 0)->text(), QString());
  stats.close();
  (void)finished;

  // Other registers open the list on their record; the open-deviation filter does not
  // replace theirs.
  list.closeList();
  ASSERT_TRUE(bedrivo::ui::ShowRelatedList(U("deviations"), U("id=") + QString::number(finished), U("x")));
  test::ProcessEvents();
  EXPECT_EQ(values(t, U("subject")), (QStringList{U("Ferdig")}));
  list.closeList();
}

TEST_F(QualityScreensTest, EquipmentListRecordAndCertificates) {
  ScriptedAnswers answers;
  const qint64 drill = insert(U("asset"), {{"assetnumber", U("U-1")}, {"assetname", U("Drill")}, {"status", 4},
                                           {"assettype", 2}, {"priority", 3}});
  insert(U("asset"), {{"assetnumber", U("U-2")}, {"assetname", U("Lift")}, {"status", 5}, {"service", 1}});
  const qint64 odd = insert(U("asset"), {{"assetnumber", U("U-3")}, {"assetname", U("Gammel")}, {"status", 2},
                                         {"assettype", 42}, {"priority", 9}});
  insert(U("asset"), {{"assetnumber", U("U-4")}, {"assetname", U("Skrot")}, {"status", 10}});
  quality::ui::QualityScreens screens(*dm);
  ASSERT_TRUE(shell::OpenScreen(U("AssetList")));
  test::ProcessEvents();
  bedrivo::ui::ListForm& list = *screens.assetList();
  db::Dataset& t = dm->AssetTable();
  EXPECT_EQ(values(t, U("assetnumber")), (QStringList{U("U-1"), U("U-3")}));
  list.showAllAction()->trigger();
  EXPECT_EQ(values(t, U("assetnumber")), (QStringList{U("U-1"), U("U-2"), U("U-3"), U("U-4")}));
  const struct {
    const char *choice, *filter;
  } filters[] = {{"På utlån", "status=5"},
                 {"Utstyr med Serviceavtale", "service=1"},
                 {"Kjøretøy / Anleggsmaskin", "assettype=4"},
                 {"Tilgjengelig utstyr", "status<5"}};
  for (const auto& f : filters) {
    const int at = list.filterChoice()->findText(U(f.choice));
    ASSERT_GE(at, 0) << f.choice;
    list.applyChoice(at);
    EXPECT_EQ(t.filter(), U(f.filter)) << f.choice;
  }
  // The search with an empty answer leaves the filter; a text searches the eight columns.
  answers.text(QString()).text(U("lif"));
  list.filterTextAction()->trigger();
  EXPECT_EQ(t.filter(), U("status<5"));
  list.filterTextAction()->trigger();
  EXPECT_EQ(values(t, U("assetnumber")), (QStringList{U("U-2")}));

  // The record: the current item while open; codes outside the drop-downs are kept.
  list.showAllAction()->trigger();
  ASSERT_TRUE(t.locate(odd));
  list.editAction()->trigger();
  test::ProcessEvents();
  bedrivo::ui::RecordForm& record = *screens.assetRecord();
  ASSERT_TRUE(record.isVisible());
  EXPECT_EQ(App().doc.CurrentAssetId, odd);
  EXPECT_EQ(qobject_cast<QComboBox*>(record.editor(U("assettype")))->currentIndex(), -1);
  EXPECT_EQ(qobject_cast<QComboBox*>(record.editor(U("priority")))->currentIndex(), -1);
  EXPECT_EQ(qobject_cast<QComboBox*>(record.editor(U("status")))->currentText(), U("Klar til bruk"));
  type(record, U("location"), U("Lager 2"));
  record.saveAction()->trigger();
  EXPECT_EQ(one(U("SELECT CONCAT(assettype,'/',priority,'/',location) FROM asset WHERE id=") + QString::number(odd))
                .toString(),
            U("42/9/Lager 2"));
  choose(record, U("priority"), U("Høy"));
  record.saveAction()->trigger();
  EXPECT_EQ(one(U("SELECT priority FROM asset WHERE id=") + QString::number(odd)).toInt(), 4);
  record.closeRecord();
  EXPECT_EQ(App().doc.CurrentAssetId, 0);

  // A new item: the user's group and the user, no rights for all.
  list.newAction()->trigger();
  test::ProcessEvents();
  type(record, U("assetnumber"), U("U-9"));
  record.saveAction()->trigger();
  EXPECT_EQ(one(U("SELECT CONCAT(usergroup,'/',user,'/',rwx_all) FROM asset WHERE assetnumber='U-9'")).toString(),
            U("100/7/0"));
  record.closeRecord();
  list.closeList();
  (void)drill;

  // Certificates: "Kritiske" each time the list shows.
  const QDate today = QDate::currentDate();
  insert(U("certificate"), {{"certkey", U("C-1")}, {"date_expire", today.addDays(3)}});
  insert(U("certificate"), {{"certkey", U("C-2")}, {"date_expire", today.addDays(300)}});
  ASSERT_TRUE(shell::OpenScreen(U("CertificateList")));
  test::ProcessEvents();
  bedrivo::ui::ListForm& certs = *screens.certificateList();
  EXPECT_EQ(certs.filterChoice()->currentText(), U("Kritiske"));
  EXPECT_EQ(values(dm->CertificateTable(), U("certkey")), (QStringList{U("C-1")}));
  certs.applyChoice(certs.filterChoice()->findText(U("Gyldige")));
  EXPECT_EQ(values(dm->CertificateTable(), U("certkey")), (QStringList{U("C-1"), U("C-2")}));
  certs.closeList();
  ASSERT_TRUE(shell::OpenScreen(U("CertificateList")));
  test::ProcessEvents();
  EXPECT_EQ(certs.filterChoice()->currentText(), U("Kritiske"));
  certs.closeList();
}

}  // namespace
