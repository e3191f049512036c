// The project windows as a user works them: a new project without a status stays on its
// screen, the record holds the current project while open, subprojects belong to the
// project they were made from, the costing takes typed figures (and refuses letters), and
// goods are withdrawn to a project and moved on to an order.
#include "crm/crm_db_fixture.h"
#include "db/dataset.h"
#include "foundation/app_context.h"
#include "foundation/scripted_answers.h"
#include "registers/projects/project_withdrawal.h"
#include "registers/projects/projects_register.h"
#include "registers/projects/ui/project_screens.h"
#include "shell/ui/header_band.h"
#include "shell/ui/list_form.h"
#include "shell/ui/record_form.h"
#include "support/widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace bedrivo;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class ProjectScreensTest : public test::CrmDbTest {
 protected:
  void SetUp() override {
    CrmDbTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* t : {"project", "subproject", "calendar", "items", "product", "orders"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
  }
  // Types into a record screen's field as a user does.
  static void type(bedrivo::ui::RecordForm& form, const QString& field, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(form.editor(field));
    ASSERT_NE(line, nullptr) << field.toStdString();
    line->selectAll();
    QTest::keyClicks(line, text);
  }
};

TEST_F(ProjectScreensTest, ProjectsSubprojectsAndCostingThroughTheScreens) {
  ScriptedAnswers answers;
  const qint64 p1 = insert(U("project"), {{"projectnumber", U("P-1")}, {"projectname", U("Hytte")},
                                          {"projectstatus", projects::kOngoing}});
  insert(U("calendar"), {{"projectid", p1}, {"systemid", 0},
                         {"time_from", QDateTime(QDate(2024, 3, 4), QTime(8, 0))},
                         {"time_to", QDateTime(QDate(2024, 3, 4), QTime(12, 0))}, {"hours", 4}, {"hours_50", 1}});
  ASSERT_TRUE(SetReportPeriod(U("2024.01.01"), U("2024.12.31")));
  const qint64 fjordId = insert(U("company"), {{"companyname", U("Fjord AS")}});
  const qint64 otherId = insert(U("company"), {{"companyname", U("Annen AS")}});
  const qint64 kari = insert(U("contact"), {{"realname", U("Kari Nordmann")}, {"companyid", fjordId}});
  insert(U("contact"), {{"realname", U("Ola Annen")}, {"companyid", otherId}});
  ASSERT_TRUE(sql->exec(QStringLiteral("UPDATE company SET defaultcontact=%1 WHERE id=%2").arg(kari).arg(fjordId)));
  projects::ui::ProjectScreens screens(*dm);
  bedrivo::ui::ListForm& list = *screens.projectList();
  screens.ShowProjectList();
  test::ProcessEvents();
  db::Dataset& projects = dm->ProjectTable();
  EXPECT_EQ(projects.filter(), U("projectstatus=10"));
  EXPECT_EQ(projects.rowCount(), 1);

  // "Mine" is made for who is logged in.
  const int mine = list.filterChoice()->findText(U("Mine"));
  ASSERT_GE(mine, 0);
  list.applyChoice(mine);
  EXPECT_EQ(projects.filter(), projects::MineFilter());
  const struct {
    const char *choice, *filter;
  } choices[] = {{"Oppstartet", "projectstatus<20"},
                 {"Mine pågående", "projectstatus<20 and internalcontact=7"},
                 {"Alle mine", "internalcontact=7"},
                 {"Ferdigstilte", "projectstatus=20"}};
  for (const auto& c : choices) {
    const int at = list.filterChoice()->findText(U(c.choice));
    ASSERT_GE(at, 0) << c.choice;
    list.applyChoice(at);
    EXPECT_EQ(projects.filter(), U(c.filter)) << c.choice;
  }

  // A new project saved without a status: outside "Pågående", still on the screen. While
  // the record is open it is the current project; the one before comes back on close.
  list.applyChoice(list.filterChoice()->findText(U("Pågående")));
  App().doc.CurrentProjectId = 77;
  list.newAction()->trigger();
  test::ProcessEvents();
  bedrivo::ui::RecordForm& record = *screens.projectRecord();
  ASSERT_TRUE(record.isVisible());
  type(record, U("projectnumber"), U("P-2"));
  type(record, U("projectname"), U("Garasje"));
  // The customer by name; an empty contact becomes the customer's default contact, and
  // the contact choices are the customer's own.
  auto* companyBox = qobject_cast<QComboBox*>(record.editor(U("projectcompany")));
  auto* contactBox = qobject_cast<QComboBox*>(record.editor(U("projectcontact")));
  ASSERT_TRUE(companyBox && contactBox);
  const int fjord = companyBox->findText(U("Fjord AS"));
  ASSERT_GE(fjord, 0);
  companyBox->setCurrentIndex(fjord);
  Q_EMIT companyBox->activated(fjord);
  EXPECT_EQ(record.dataset().value(U("projectcontact")).toLongLong(), kari);
  EXPECT_EQ(contactBox->currentText(), U("Kari Nordmann"));
  EXPECT_EQ(contactBox->findText(U("Ola Annen")), -1);
  record.saveAction()->trigger();
  test::ProcessEvents();
  const qint64 p2 = one(U("SELECT id FROM project WHERE projectnumber='P-2'")).toLongLong();
  ASSERT_GT(p2, 0);
  EXPECT_EQ(one(U("SELECT projectcompany FROM project WHERE id=") + QString::number(p2)).toLongLong(), fjordId);
  EXPECT_TRUE(one(U("SELECT projectstatus FROM project WHERE id=") + QString::number(p2)).isNull());
  EXPECT_EQ(record.shownId(), p2);
  EXPECT_EQ(App().doc.CurrentProjectId, p2);
  record.closeRecord();
  EXPECT_EQ(App().doc.CurrentProjectId, 77);
  App().doc.CurrentProjectId = 0;

  // "Prosjektdeler" of P-1: the list of its subprojects; a new one belongs to it.
  list.applyChoice(list.filterChoice()->findText(U("Alle")));
  ASSERT_TRUE(projects.locate(p1));
  screens.ShowSubprojects();
  test::ProcessEvents();
  bedrivo::ui::ListForm& subs = *screens.subprojectList();
  EXPECT_EQ(dm->SubProjectTable().filter(), U("project=") + QString::number(p1));
  EXPECT_EQ(subs.headerBand()->captionLabel()->text(), U("Systemer for P-1"));
  subs.newAction()->trigger();
  test::ProcessEvents();
  type(*subs.recordForm(), U("systemnumber"), U("S-1"));
  subs.recordForm()->saveAction()->trigger();
  test::ProcessEvents();
  EXPECT_EQ(one(U("SELECT project FROM subproject WHERE systemnumber='S-1'")).toLongLong(), p1);
  subs.recordForm()->closeRecord();
  subs.closeList();

  // "Kalkulasjon": the period's hours, 50 % counted one for one; typed figures are saved,
  // letters are refused and nothing is written.
  ASSERT_TRUE(projects.locate(p1));
  screens.ShowCosting();
  test::ProcessEvents();
  projects::ui::ProjectCalcForm& calc = *screens.costing();
  EXPECT_EQ(calc.windowTitle(), U("Kalkulasjon prosjekt P-1"));
  EXPECT_EQ(calc.accHoursLabel()->text(), U("5.0"));
  EXPECT_EQ(calc.periodButton()->text(), U("Fra: 01.01.2024  Til: 31.12.2024"));
  EXPECT_EQ(calc.subprojectGrid()->rowCount(), 1);
  calc.calcHoursBox()->setText(U("abc"));
  EXPECT_FALSE(calc.saveCalculated());
  ASSERT_FALSE(answers.messages().isEmpty());
  EXPECT_TRUE(answers.messages().last().contains(U("Kalkulerte timer"))) << answers.messages().last().toStdString();
  EXPECT_EQ(one(U("SELECT calc_hours FROM project WHERE id=") + QString::number(p1)).toDouble(), 0);
  calc.calcHoursBox()->setText(U("12,5"));
  calc.calcCostBox()->setText(U("1000"));
  EXPECT_TRUE(calc.saveCalculated());
  EXPECT_DOUBLE_EQ(one(U("SELECT calc_hours FROM project WHERE id=") + QString::number(p1)).toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(one(U("SELECT acc_hours FROM project WHERE id=") + QString::number(p1)).toDouble(), 5);
  // The subproject's calculated hours typed in the grid.
  calc.subprojectGrid()->item(0, 1)->setText(U("3"));
  EXPECT_DOUBLE_EQ(one(U("SELECT calc_hours FROM subproject WHERE systemnumber='S-1'")).toDouble(), 3);
  calc.close();
  EXPECT_TRUE(answers.mismatches().isEmpty()) << answers.mismatches().join(' ').toStdString();
}

TEST_F(ProjectScreensTest, WithdrawalAndTransferToAnOrder) {
  ScriptedAnswers answers;
  const qint64 p1 = insert(U("project"), {{"projectnumber", U("P-1")}, {"projectname", U("Hytte")},
                                          {"projectstatus", projects::kOngoing}});
  insert(U("product"), {{"productcode", U("W1")}, {"producttext", U("Skrue")}, {"instock", 10}, {"price", 5},
                        {"real_cost", 2}, {"piece", U("STK")}});
  const qint64 company = insert(U("company"), {{"companyname", U("Fjord AS")}});
  const qint64 order = insert(U("orders"), {{"ordernumber", U("100")}, {"companyid", company},
                                            {"subject", U("Hytte")}, {"status", U("Pågående")}});
  projects::ui::ProjectScreens screens(*dm);
  screens.ShowWithdrawal();
  test::ProcessEvents();
  projects::ui::ItemsProjectForm& w = *screens.withdrawal();
  ASSERT_TRUE(w.isVisible());
  ASSERT_EQ(w.projectGrid()->rowCount(), 1);
  EXPECT_FALSE(w.withdrawButton()->isEnabled());
  w.chooseProject(0);
  EXPECT_EQ(w.projectId(), p1);
  EXPECT_TRUE(w.withdrawButton()->isEnabled());

  // A code not in the register and a quantity of letters are refused; nothing is written.
  const struct {
    const char *code, *quantity, *message;
  } refused[] = {{"NOPE", "1", "Finner ikke varenummer: NOPE"}, {"W1", "to", "Antall:"}, {"W1", "0", "Antall:"}};
  for (const auto& r : refused) {
    w.codeBox()->setText(U(r.code));
    w.quantityBox()->setText(U(r.quantity));
    EXPECT_FALSE(w.withdrawTyped()) << r.code << " " << r.quantity;
    ASSERT_FALSE(answers.messages().isEmpty());
    EXPECT_TRUE(answers.messages().last().contains(U(r.message))) << answers.messages().last().toStdString();
  }
  EXPECT_EQ(one(U("SELECT COUNT(*) FROM items")).toInt(), 0);

  w.codeBox()->setText(U("W1"));
  w.quantityBox()->setText(U("2"));
  ASSERT_TRUE(w.withdrawTyped());
  EXPECT_DOUBLE_EQ(one(U("SELECT instock FROM product WHERE productcode='W1'")).toDouble(), 8);
  ASSERT_EQ(w.lineGrid()->rowCount(), 1);
  EXPECT_EQ(w.lineGrid()->item(0, 1)->text(), U("W1"));
  EXPECT_EQ(w.lineGrid()->item(0, 5)->text(), U("P-1"));
  EXPECT_EQ(w.orderGrid()->item(0, 1)->text(), U("Fjord AS"));

  // "Overfør til ordre": only with an order chosen; asks, then the lines are the order's.
  EXPECT_FALSE(w.transferButton()->isEnabled());
  ASSERT_EQ(w.orderGrid()->rowCount(), 1);
  w.orderGrid()->selectRow(0);
  EXPECT_TRUE(w.transferButton()->isEnabled());
  answers.yes();
  w.transferButton()->click();
  EXPECT_EQ(answers.questions().last(), projects::TransferQuestion(U("100")));
  EXPECT_EQ(one(U("SELECT orderid FROM items")).toLongLong(), order);
  EXPECT_DOUBLE_EQ(one(U("SELECT ordertotal FROM orders WHERE id=") + QString::number(order)).toDouble(), 10);
  EXPECT_EQ(w.lineGrid()->rowCount(), 0);
  // Stock is not taken twice.
  EXPECT_DOUBLE_EQ(one(U("SELECT instock FROM product WHERE productcode='W1'")).toDouble(), 8);
  w.close();
  EXPECT_TRUE(answers.mismatches().isEmpty()) << answers.mismatches().join(' ').toStdString();
}

}  // namespace
