/*
 * Builds the project windows: the costing dialog, the goods withdrawal window, and ProjectScreens,
 * which owns the project and subproject list forms and these two windows, and creates the project
 * print form on first use. Helpers fill read-only grids from query results, keeping each row's id
 * on the row's first cell, and rewrite register descriptions so that id fields become pick lists
 * read from users, company and contact. ProjectScreens registers the screen keys "ProjectList" and
 * "Withdrawal" when built and removes them when destroyed. Its commands act on the ProjectTable's
 * current row, and only after the list has left its row. While a project record is shown,
 * App().doc.CurrentProjectId points to it, and the earlier value comes back when the record
 * closes.
 */
#include "registers/projects/ui/project_screens.h"

#include "print/register_lists.h"
#include "print/ui/list_print.h"

#include "db/database_module.h"
#include "db/dataset.h"
#include "db/logged_sql.h"
#include "db/rights.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/input_checks.h"
#include "foundation/number_text.h"
#include "registers/projects/project_costing.h"
#include "registers/projects/project_withdrawal.h"
#include "registers/projects/projects_register.h"
#include "registers/sales/add_product_line.h"
#include "shell/query_choices.h"
#include "shell/screen_registry.h"
#include "shell/ui/header_band.h"
#include "shell/ui/list_form.h"
#include "shell/ui/period_dialog.h"
#include "shell/ui/record_form.h"
#include "shell/ui/related_lists.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bedrivo::projects::ui {

namespace {

// Registered figures get thousands grouping, with one decimal for hours and two for money; the
// typed calculated figures use FormatNumberTrim instead.
QString Hours(double v) { return FormatThousands(100, 1, v); }
QString Money(double v) { return FormatThousands(100, 2, v); }
// "2024.03.01" as the user reads it.
QString ShownPeriodDate(const QString& stored) {
  // Text that does not parse as year.month.day is shown as stored rather than blanked.
  const QDate d = QDate::fromString(stored, QStringLiteral("yyyy.MM.dd"));
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : stored;
}

// Every grid starts read-only with single whole-row selection; the costing grid turns editing back
// on after creation.
QTableWidget* Grid(const QStringList& titles, QWidget* parent) {
  auto* g = new QTableWidget(0, static_cast<int>(titles.size()), parent);
  g->setHorizontalHeaderLabels(titles);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

QTableWidgetItem* Cell(const QString& text, const QVariant& id = {}) {
  auto* i = new QTableWidgetItem(text);
  // The id goes under Qt::UserRole only when valid, so cells without one read back as 0 in RowId.
  if (id.isValid()) i->setData(Qt::UserRole, id);
  return i;
}

// Fills a grid from a query's rows: the first column's value as each row's id, the rest shown.
void Fill(QTableWidget* grid, const db::Result& r) {
  // Rows are cleared first so that a refill replaces the grid rather than appending; result column
  // c lands in grid column c-1, and only grid column 0 carries the id. A row (7, "P-100", "Bygg")
  // becomes the cells "P-100" (id 7) and "Bygg".
  grid->setRowCount(0);
  for (int row = 0; row < r.rowCount(); ++row) {
    grid->insertRow(row);
    for (int col = 1; col < r.columnCount(); ++col)
      grid->setItem(row, col - 1, Cell(r.value(row, col).toString(), col == 1 ? r.value(row, 0) : QVariant()));
  }
  grid->resizeColumnsToContents();
}

// A missing first cell or a cell with no id gives 0, which callers treat as nothing chosen.
int RowId(const QTableWidget* grid, int row) {
  const QTableWidgetItem* i = grid->item(row, 0);
  return i ? i->data(Qt::UserRole).toInt() : 0;
}

// The register's record screen with names where the table holds ids: the responsible
// person by initials (subprojects: by name), the company, and the contacts of the company
// chosen.
shell::RegisterDescription WithNames(shell::RegisterDescription d, db::DatabaseModule& dm, const QString& companyField,
                                     const QString& contactField, bool usersByName) {
  // The choice lambdas capture dm and this dataset by reference, so the returned description must
  // not outlive the DatabaseModule.
  db::Dataset& table = *dm.component(d.dataset);
  for (shell::RecordField& f : d.fields) {
    const QString caption = f.caption;
    if (f.field == QLatin1String("internalcontact")) {
      // Assigning a fresh Choice overwrites the whole field, so the caption is saved beforehand;
      // the empty list is filled by choiceSource whenever the editor asks.
      f = shell::RecordField::Choice(caption, f.field, {});
      f.choiceSource = [&dm, usersByName] {
        return shell::QueryChoices(dm.connection(), usersByName ? QStringLiteral("SELECT id, realname FROM users ORDER BY realname")
                                                    : QStringLiteral("SELECT id, initials FROM users ORDER BY initials"));
      };
    } else if (f.field == companyField) {
      f = shell::RecordField::Choice(caption, f.field, {});
      f.choiceSource = [&dm] {
        return shell::QueryChoices(dm.connection(), QStringLiteral("SELECT id, companyname FROM company ORDER BY companyname"));
      };
    } else if (f.field == contactField) {
      // clearButton is carried over by hand because the new Choice would otherwise drop it.
      const bool clear = f.clearButton;
      f = shell::RecordField::Choice(caption, f.field, {});
      f.clearButton = clear;
      f.choiceSource = [&dm, &table, companyField] {
        // The company is read from the table's current row on each call, so the contact list
        // follows the row shown; with the table closed or the company null the query asks for
        // companyid 0.
        const QVariant company = table.isOpen() ? table.value(companyField) : QVariant();
        return shell::QueryChoices(dm.connection(), QStringLiteral("SELECT id, realname FROM contact WHERE companyid=? ORDER BY realname"),
                       {company.isNull() ? QVariant(0) : company});
      };
    }
  }
  return d;
}

// Choosing a company: an empty contact becomes the company's default contact, and the
// contact choices are the company's.
void FollowCompany(bedrivo::ui::RecordForm& form, db::DatabaseModule& dm, const QString& companyField,
                   const QString& contactField) {
  // A company editor that is not a combo box gets no link, and the contact then never follows it.
  auto* company = qobject_cast<QComboBox*>(form.editor(companyField));
  if (!company) return;
  // activated fires only on a choice by the user, so filling the editor from the record does not
  // set a contact.
  QObject::connect(company, &QComboBox::activated, &form, [&form, &dm, companyField, contactField](int) {
    db::Dataset& t = form.dataset();
    // Only while editing and only when the contact is empty (null or 0 both give 0 here), so a
    // contact already chosen is never replaced.
    if (t.isEditing() && t.value(contactField).toInt() == 0) {
      db::Result r;
      // A failed query or an unknown company leaves the contact as it is; a null default contact
      // is stored as 0.
      if (dm.connection().queryParams(QStringLiteral("SELECT defaultcontact FROM company WHERE id=?"),
                                      {t.value(companyField)}, r) &&
          r.rowCount())
        t.setValue(contactField, r.value(0, 0).isNull() ? QVariant(0) : r.value(0, 0));
    }
    // The choices are reloaded even when no contact was set, so the contact list re-runs its query
    // with the new company.
    form.reloadTextChoices();
  });
}

}  // namespace

// ----------------------------------------------------------------------------- costing

ProjectCalcForm::ProjectCalcForm(db::DatabaseModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("ProjectCalcForm"));
  auto* layout = new QVBoxLayout(this);
  // Row 0 holds the column titles; column 1 holds the typed calculated figures and column 2 the
  // registered figures, as labels.
  auto* figures = new QGridLayout;
  figures->addWidget(new QLabel(QStringLiteral("Kalkulert"), this), 0, 1);
  figures->addWidget(new QLabel(QStringLiteral("Registrert hittil"), this), 0, 2);
  calcHours_ = new QLineEdit(this);
  calcCost_ = new QLineEdit(this);
  accHours_ = new QLabel(this);
  accCost_ = new QLabel(this);
  figures->addWidget(new QLabel(QStringLiteral("Timeforbruk:"), this), 1, 0);
  figures->addWidget(calcHours_, 1, 1);
  figures->addWidget(accHours_, 1, 2);
  figures->addWidget(new QLabel(QStringLiteral("Kostnader:"), this), 2, 0);
  figures->addWidget(calcCost_, 2, 1);
  figures->addWidget(accCost_, 2, 2);
  layout->addLayout(figures);

  auto* periodRow = new QHBoxLayout;
  periodRow->addWidget(new QLabel(QStringLiteral("Periode:"), this));
  period_ = new QPushButton(this);
  period_->setToolTip(QStringLiteral("Velg periode"));
  connect(period_, &QPushButton::clicked, this, &ProjectCalcForm::choosePeriod);
  periodRow->addWidget(period_);
  withPurchases_ = new QCheckBox(QStringLiteral("Ta med innkjøp"), this);
  withOrders_ = new QCheckBox(QStringLiteral("Ta med ordre"), this);
  // Toggling either box recalculates at once with the new flags.
  for (QCheckBox* c : {withPurchases_, withOrders_}) {
    periodRow->addWidget(c);
    connect(c, &QCheckBox::toggled, this, [this] { recalculate(); });
  }
  periodRow->addStretch();
  layout->addLayout(periodRow);

  grid_ = Grid({QStringLiteral("Prosjektdelnr."), QStringLiteral("Kalk. timer"), QStringLiteral("Reg. timer"),
                QStringLiteral("Kalk. kost."), QStringLiteral("Reg. kost")},
               this);
  // Unlike the other grids, this one accepts typing; recalculate makes columns 0, 2 and 4 of each
  // row read-only again.
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  // cellChanged also fires while recalculate fills cells, which is why subprojectEdited checks
  // filling_.
  connect(grid_, &QTableWidget::cellChanged, this, &ProjectCalcForm::subprojectEdited);
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  auto* refresh = new QPushButton(QStringLiteral("Oppdater"), this);
  auto* save = new QPushButton(QStringLiteral("Lagre"), this);
  auto* cancel = new QPushButton(QStringLiteral("Avbryt"), this);
  connect(refresh, &QPushButton::clicked, this, [this] { recalculate(); });
  connect(save, &QPushButton::clicked, this, [this] { saveCalculated(); });
  // "Avbryt" does not close the dialog; like "Oppdater", it reads the costing again and so
  // discards figures typed but not saved.
  connect(cancel, &QPushButton::clicked, this, [this] { recalculate(); });
  buttons->addWidget(refresh);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  resize(620, 420);
}

bool ProjectCalcForm::showProject(int projectId) {
  // The id is stored before recalculate because recalculate reads projectId_; the window is shown
  // even when the calculation fails.
  projectId_ = projectId;
  const bool ok = recalculate();
  show();
  raise();
  return ok;
}

bool ProjectCalcForm::recalculate() {
  // 0 means no project has been shown yet, and nothing is read.
  if (projectId_ == 0) return false;
  // The period comes from ReportPeriodCosting, while the two include flags come from this dialog's
  // check boxes and override it.
  CostingChoice choice = ReportPeriodCosting();
  choice.withOrders = withOrders_->isChecked();
  choice.withPurchases = withPurchases_->isChecked();
  period_->setText(QStringLiteral("Fra: %1  Til: %2").arg(ShownPeriodDate(choice.from), ShownPeriodDate(choice.to)));
  ProjectCosting costing;
  QString why;
  // On failure nothing below runs, so the figures and grid of the previous calculation stay,
  // though the period text has already been updated.
  if (!CalculateProjectCosting(dm_.connection(), projectId_, choice, &costing, &why)) {
    ShowFailure(QStringLiteral("Kalkulasjonen feilet: ") + why);
    return false;
  }
  setWindowTitle(QStringLiteral("Kalkulasjon prosjekt ") + costing.project.number);
  // filling_ stays set while cells are written so that subprojectEdited ignores the cellChanged
  // signals these writes cause.
  filling_ = true;
  calcHours_->setText(FormatNumberTrim(100, 1, costing.project.calcHours));
  calcCost_->setText(FormatNumberTrim(100, 2, costing.project.calcCost));
  accHours_->setText(Hours(costing.project.accHours));
  accCost_->setText(Money(costing.project.accCost));
  grid_->setRowCount(0);
  for (int row = 0; row < costing.subprojects.size(); ++row) {
    const CostingRow& s = costing.subprojects[row];
    grid_->insertRow(row);
    // The subproject id rides on the number cell so that RowId can find it when a calculated
    // figure in the row is edited.
    grid_->setItem(row, 0, Cell(s.number, s.id));
    grid_->setItem(row, 1, Cell(FormatNumberTrim(100, 1, s.calcHours)));
    grid_->setItem(row, 2, Cell(Hours(s.accHours)));
    grid_->setItem(row, 3, Cell(FormatNumberTrim(100, 2, s.calcCost)));
    grid_->setItem(row, 4, Cell(Money(s.accCost)));
    // Only the calculated figures are typed.
    for (int col : {0, 2, 4}) grid_->item(row, col)->setFlags(grid_->item(row, col)->flags() & ~Qt::ItemIsEditable);
  }
  filling_ = false;
  // The project table shows the figures just written.
  if (dm_.ProjectTable().isOpen() && !dm_.ProjectTable().isEditing()) dm_.ProjectTable().refresh();
  return true;
}

// Both numbers are parsed before anything is written, so one bad entry leaves the stored figures
// unchanged; bad input goes to ShowMessage, and database errors go to ShowFailure.
bool ProjectCalcForm::saveCalculated() {
  double hours = 0, cost = 0;
  QString why;
  if (!ParseInputNumber(calcHours_->text(), &hours, &why)) {
    ShowMessage(windowTitle(), QStringLiteral("Kalkulerte timer: ") + why);
    return false;
  }
  if (!ParseInputNumber(calcCost_->text(), &cost, &why)) {
    ShowMessage(windowTitle(), QStringLiteral("Kalkulerte kostnader: ") + why);
    return false;
  }
  if (!db::ExecLogged(dm_.connection(), QStringLiteral("UPDATE project SET calc_hours=?, calc_cost=? WHERE id=?"),
                      {hours, cost, projectId_})) {
    ShowFailure(QStringLiteral("Kan ikke lagre kalkulasjonen: ") + dm_.connection().lastError());
    return false;
  }
  // True means the figures were saved and also read back.
  return recalculate();
}

void ProjectCalcForm::subprojectEdited(int row, int column) {
  // Only column 1 (calculated hours) and column 3 (calculated cost) are stored; edits during a
  // fill are ignored.
  if (filling_ || (column != 1 && column != 3)) return;
  const int id = RowId(grid_, row);
  double value = 0;
  QString why;
  const QString text = grid_->item(row, column)->text();
  // A bad number is reported, and the recalculate call then puts the stored value back into the
  // cell.
  if (!ParseInputNumber(text, &value, &why)) {
    ShowMessage(windowTitle(), QStringLiteral("«%1»: %2").arg(text, why));
    recalculate();
    return;
  }
  // The column name is one of two fixed names, so the formatted SQL can only name calc_hours or
  // calc_cost.
  const QString column_sql = column == 1 ? QStringLiteral("calc_hours") : QStringLiteral("calc_cost");
  if (!db::ExecLogged(dm_.connection(), QStringLiteral("UPDATE subproject SET %1=? WHERE id=?").arg(column_sql),
                      {value, id}))
    ShowFailure(QStringLiteral("Kan ikke lagre kalkulasjonen: ") + dm_.connection().lastError());
  // The figures are read again even when the update failed, so the grid shows what is actually
  // stored.
  recalculate();
}

void ProjectCalcForm::choosePeriod() {
  // The costing is recalculated only when the period dialog returns true.
  if (bedrivo::ui::RunPeriodDialog(this)) recalculate();
}

// -------------------------------------------------------------------------- withdrawal

ItemsProjectForm::ItemsProjectForm(db::DatabaseModule& dm, QWidget* parent) : QWidget(parent, Qt::Window), dm_(dm) {
  setObjectName(QStringLiteral("ItemsProjectForm"));
  setWindowTitle(QStringLiteral("Vareuttak på prosjekt"));
  auto* layout = new QVBoxLayout(this);
  // The left pane shows projects above subprojects (2:1); the right pane shows the entry row, the
  // item lines, the orders and the transfer button.
  auto* split = new QSplitter(this);
  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  projects_ = Grid({QStringLiteral("Prosjektnr."), QStringLiteral("Prosjektnavn")}, left);
  subprojects_ = Grid({QStringLiteral("Nr."), QStringLiteral("Navn")}, left);
  leftLayout->addWidget(projects_, 2);
  leftLayout->addWidget(subprojects_, 1);
  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* entry = new QHBoxLayout;
  code_ = new QLineEdit(right);
  quantity_ = new QLineEdit(QStringLiteral("1"), right);
  quantity_->setMaximumWidth(80);
  withdraw_ = new QPushButton(QStringLiteral("Ta ut"), right);
  entry->addWidget(new QLabel(QStringLiteral("Varenr.:"), right));
  entry->addWidget(code_);
  entry->addWidget(new QLabel(QStringLiteral("Antall:"), right));
  entry->addWidget(quantity_);
  entry->addWidget(withdraw_);
  rightLayout->addLayout(entry);
  lines_ = Grid({QStringLiteral("Dato"), QStringLiteral("Varenr."), QStringLiteral("Varetekst"), QStringLiteral("Antall"),
                 QStringLiteral("Enhet"), QStringLiteral("Prosjektnr."), QStringLiteral("Systemnr."), QStringLiteral("Merk"),
                 QStringLiteral("Trekt")},
                right);
  rightLayout->addWidget(lines_, 3);
  orders_ = Grid({QStringLiteral("Ordrenr."), QStringLiteral("Navn"), QStringLiteral("Tekst")}, right);
  rightLayout->addWidget(orders_, 1);
  transfer_ = new QPushButton(QStringLiteral("Overfør til ordre"), right);
  rightLayout->addWidget(transfer_, 0, Qt::AlignLeft);
  // The right pane gets three times the left pane's stretch.
  split->setStretchFactor(1, 3);
  layout->addWidget(split);

  connect(projects_, &QTableWidget::cellClicked, this, [this](int row, int) { chooseProject(row); });
  connect(subprojects_, &QTableWidget::cellClicked, this, [this](int row, int) { chooseSubproject(row); });
  // The transfer button depends on an order being selected, so every change of selection re-checks
  // it.
  connect(orders_, &QTableWidget::itemSelectionChanged, this, &ItemsProjectForm::updateButtons);
  connect(withdraw_, &QPushButton::clicked, this, [this] { withdrawTyped(); });
  connect(quantity_, &QLineEdit::returnPressed, this, [this] { withdrawTyped(); });
  // Enter in the item code moves on to the quantity, and Enter in the quantity withdraws.
  connect(code_, &QLineEdit::returnPressed, quantity_, [this] { quantity_->setFocus(); });
  connect(transfer_, &QPushButton::clicked, this, [this] { transferToOrder(); });
  resize(1000, 600);
}

void ItemsProjectForm::showWithdrawal() {
  reload();
  // Starts on the project the user works on, when there is one.
  const int wanted = App().doc.CurrentProjectId;
  for (int row = 0; row < projects_->rowCount(); ++row)
    if (RowId(projects_, row) == wanted) chooseProject(row);
  show();
  raise();
  activateWindow();
}

void ItemsProjectForm::reload() {
  db::Connection& c = dm_.connection();
  db::Result r;
  // Projects not finished; the chosen one stays.
  if (c.query(QStringLiteral("SELECT id, projectnumber, projectname FROM project WHERE projectstatus IS NULL OR "
                             "projectstatus<>20 ORDER BY projectnumber"),
              r))
    Fill(projects_, r);
  // Open orders only: any status other than the four listed, newest first by id and capped at 500.
  // The grid shows number, company and subject, with the order id kept hidden.
  if (c.query(QStringLiteral("SELECT o.id, o.ordernumber, c.companyname, o.subject FROM orders o LEFT JOIN company c "
                             "ON c.id=o.companyid WHERE o.status NOT IN ('Faktura','Kreditordre','Balanse','Kontant') "
                             "ORDER BY o.id DESC LIMIT 500"),
              r))
    Fill(orders_, r);
  // Fill clears the selection, so the chosen project is selected again after the refill.
  for (int row = 0; row < projects_->rowCount(); ++row)
    if (RowId(projects_, row) == projectId_) projects_->selectRow(row);
  // Subprojects are read only for a chosen project; a failed query leaves the previous rows in
  // place.
  if (projectId_ != 0) {
    if (c.queryParams(QStringLiteral("SELECT id, systemnumber, systemname FROM subproject WHERE project=? ORDER BY "
                                     "systemnumber"),
                      {projectId_}, r))
      Fill(subprojects_, r);
  } else {
    subprojects_->setRowCount(0);
  }
  readLines();
  updateButtons();
}

void ItemsProjectForm::chooseProject(int row) {
  projectId_ = RowId(projects_, row);
  // Choosing a project drops the subproject, so the lines follow WithdrawalLineFilter for the
  // project alone.
  subprojectId_ = 0;
  projects_->selectRow(row);
  subprojects_->clearSelection();
  reload();
}

void ItemsProjectForm::chooseSubproject(int row) {
  // Only the lines and buttons change; the project and order grids are not read again.
  subprojectId_ = RowId(subprojects_, row);
  readLines();
  updateButtons();
}

void ItemsProjectForm::readLines() {
  // The grid is emptied first, so with no project, or on a read error, it stays empty.
  lines_->setRowCount(0);
  if (projectId_ == 0) return;
  db::Result r;
  // The item id is read first and hidden by Fill; WithdrawalLineFilter supplies the condition for
  // alias "i", and DATE_FORMAT turns the date into day.month.year.
  if (!dm_.connection().query(
          QStringLiteral("SELECT i.id, DATE_FORMAT(i.date,'%d.%m.%Y'), i.productcode, i.producttext, i.itemcount, "
                         "i.piece, p.projectnumber, s.systemnumber, i.mark, i.volume FROM items i LEFT JOIN project p "
                         "ON p.id=i.projectid LEFT JOIN subproject s ON s.id=i.subprojectid WHERE ") +
              WithdrawalLineFilter(projectId_, subprojectId_, QStringLiteral("i")) +
              QStringLiteral(" ORDER BY i.id"),
          r)) {
    ShowFailure(QStringLiteral("Kan ikke lese varelinjene: ") + dm_.connection().lastError());
    return;
  }
  Fill(lines_, r);
}

void ItemsProjectForm::updateButtons() {
  // "Ta ut" needs a chosen project and write access to items.
  withdraw_->setEnabled(projectId_ != 0 && db::CanWrite(QStringLiteral("items")));
  // Moving lines needs right 'A' on items; without it the order grid is disabled as well.
  const bool mayMove = db::HasRight(QStringLiteral("items"), QLatin1Char('A'));
  orders_->setEnabled(mayMove);
  // A transfer also needs a project, a selected order and at least one line in the grid.
  transfer_->setEnabled(mayMove && projectId_ != 0 && !orders_->selectedItems().isEmpty() && lines_->rowCount() > 0);
}

bool ItemsProjectForm::withdrawTyped() {
  if (projectId_ == 0) return false;
  const QString code = code_->text().trimmed();
  sales::ProductForLine product;
  // An unknown code, including an empty one, is reported and focus goes back to the code box.
  if (!sales::FindProductByCode(dm_, code, &product)) {
    ShowMessage(windowTitle(), QStringLiteral("Finner ikke varenummer: ") + code);
    code_->setFocus();
    return false;
  }
  double quantity = 0;
  QString why;
  // !(quantity > 0) rejects zero and negative numbers, and also NaN; an empty why then means the
  // number parsed but is not positive.
  if (!ParseInputNumber(quantity_->text(), &quantity, &why) || !(quantity > 0)) {
    ShowMessage(windowTitle(), QStringLiteral("Antall: ") + (why.isEmpty() ? QStringLiteral("må være større enn 0") : why));
    quantity_->setFocus();
    return false;
  }
  WithdrawalResult done;
  // One line is withdrawn, onto the subproject when one is chosen (0 otherwise).
  if (!WithdrawToProject(dm_, projectId_, subprojectId_, {{product, quantity}}, &done, &why)) {
    ShowFailure(why);
    return false;
  }
  // After a successful withdrawal the entry is reset to an empty code and a quantity of 1, ready
  // for the next item.
  code_->clear();
  quantity_->setText(QStringLiteral("1"));
  code_->setFocus();
  readLines();
  updateButtons();
  return true;
}

bool ItemsProjectForm::transferToOrder() {
  const QList<QTableWidgetItem*> chosen = orders_->selectedItems();
  if (chosen.isEmpty() || projectId_ == 0) return false;
  // With single-row selection, the first selected item gives the order's row; its number is the
  // text of column 0.
  const int row = chosen.first()->row();
  const qint64 orderId = RowId(orders_, row);
  const QString number = orders_->item(row, 0)->text();
  // The question defaults to no, so pressing Enter does not move any lines.
  if (!AskYesNo(TransferQuestion(number), false)) return false;
  int moved = 0;
  QString why;
  if (!TransferLinesToOrder(dm_.connection(), projectId_, subprojectId_, orderId, &moved, &why)) {
    ShowFailure(why);
    return false;
  }
  // The lines are read again so that moved lines leave the grid, and the buttons follow the new
  // line count.
  readLines();
  updateButtons();
  return true;
}

// ----------------------------------------------------------------------------- screens

ProjectScreens::ProjectScreens(db::DatabaseModule& dm, QObject* parent)
    : QObject(parent),
      dm_(dm),
      list_(std::make_unique<bedrivo::ui::ListForm>(
          WithNames(ProjectRegister(), dm, QStringLiteral("projectcompany"), QStringLiteral("projectcontact"), false),
          dm.ProjectTable())),
      subList_(std::make_unique<bedrivo::ui::ListForm>(
          WithNames(SubProjectRegister(), dm, QStringLiteral("systemcompany"), QStringLiteral("systemcontact"), true),
          dm.SubProjectTable())),
      calc_(std::make_unique<ProjectCalcForm>(dm)),
      withdrawal_(std::make_unique<ItemsProjectForm>(dm)) {
  // Printing starts only when the list can leave its current row; the rows come from the
  // ProjectTable's source.
  list_->printList = [this] {
    if (!list_->leaveRow()) return;
    QList<print::SimpleListRow> rows;
    QString error;
    if (!print::ReadProjectListRows(print::SourceOf(dm_.ProjectTable()), &rows, &error)) {
      ShowFailure(QStringLiteral("Kan ikke lese listen: ") + error);
      return;
    }
    print::PrepareProjectListPrintout(std::move(rows));
    print::PrintListNow(list_.get());
  };
  // Projects show the responsible person by initials and subprojects by name, as set in the
  // WithNames calls above.
  bedrivo::ui::RecordForm* record = list_->recordForm();
  FollowCompany(*record, dm, QStringLiteral("projectcompany"), QStringLiteral("projectcontact"));
  FollowCompany(*subList_->recordForm(), dm, QStringLiteral("systemcompany"), QStringLiteral("systemcontact"));
  // "X": no contact, and the choices follow.
  connect(record, &bedrivo::ui::RecordForm::fieldCleared, record, [record](const QString&) { record->reloadTextChoices(); });
  // A new project saved with no status (outside "Pågående") stays on the screen.
  record->setKeepsSavedRecord(true);
  // New lines made elsewhere while the project is open go to it; the project before comes
  // back when it closes.
  connect(record, &bedrivo::ui::RecordForm::recordShown, this, [this](qint64 id) {
    // projectBefore_ is taken only on the first record shown, so paging through several projects
    // still restores the value from before the first one.
    if (!holdsProject_) projectBefore_ = App().doc.CurrentProjectId;
    holdsProject_ = true;
    App().doc.CurrentProjectId = static_cast<int>(id);
  });
  connect(record, &bedrivo::ui::RecordForm::recordClosed, this, [this] {
    // A close without an earlier show leaves CurrentProjectId alone.
    if (!holdsProject_) return;
    App().doc.CurrentProjectId = projectBefore_;
    holdsProject_ = false;
  });
  // Each form gets its own four actions as their QObject parent; the list registers three of them
  // under a name, and the record registers all four without one.
  for (auto* form : {static_cast<QWidget*>(list_.get()), static_cast<QWidget*>(record)}) {
    auto* subs = new QAction(QStringLiteral("Prosjektdeler"), form);
    auto* costing = new QAction(QStringLiteral("Kalkulasjon"), form);
    auto* accounts = new QAction(QStringLiteral("Kontoplan for prosjektet"), form);
    auto* report = new QAction(QStringLiteral("Prosjektutskrift"), form);
    connect(report, &QAction::triggered, this, &ProjectScreens::ShowProjectPrint);
    connect(subs, &QAction::triggered, this, &ProjectScreens::ShowSubprojects);
    connect(costing, &QAction::triggered, this, &ProjectScreens::ShowCosting);
    connect(accounts, &QAction::triggered, this, &ProjectScreens::ShowAccounts);
    if (auto* l = qobject_cast<bedrivo::ui::ListForm*>(form)) {
      l->addCommand(subs, QStringLiteral("Prosjektdeler"));
      l->addCommand(costing, QStringLiteral("Kalkulasjon"));
      l->addCommand(accounts);
      l->addCommand(report, QStringLiteral("Prosjektutskrift"));
    } else {
      record->addCommand(subs);
      record->addCommand(costing);
      record->addCommand(accounts);
      record->addCommand(report);
    }
  }
  // The related-records chooser: its entries are the register's related lists in order;
  // the equipment opens over the project (modally) and gets its earlier filter back.
  connect(record, &bedrivo::ui::RecordForm::linkChosen, this, [this](int entry) {
    const QList<shell::RelatedList>& related = list_->description().related;
    db::Dataset& projects = dm_.ProjectTable();
    // Entries count from 1 into the description's related lists; an entry out of range, or no
    // current project, does nothing.
    if (entry < 1 || entry > related.size() || !projects.hasCurrent()) return;
    const shell::RelatedList& r = related.at(entry - 1);
    const QString target = r.target == QStringLiteral("assets") ? QStringLiteral("assets-modal") : r.target;
    // The condition's placeholder takes the current project id.
    bedrivo::ui::ShowRelatedList(target, r.condition.arg(projects.currentId()), r.caption);
  });
  // These keys are removed again in the destructor, so no stale callback into this object stays
  // registered.
  shell::RegisterScreen(QStringLiteral("ProjectList"), [this] { ShowProjectList(); });
  shell::RegisterScreen(QStringLiteral("Withdrawal"), [this] { ShowWithdrawal(); });
}

ProjectScreens::~ProjectScreens() {
  for (const char* key : {"ProjectList", "Withdrawal"}) shell::UnregisterScreen(QString::fromLatin1(key));
}

bedrivo::ui::RecordForm* ProjectScreens::projectRecord() const { return list_->recordForm(); }

void ProjectScreens::ShowProjectList() { list_->showList(); }

void ProjectScreens::ShowSubprojects() {
  db::Dataset& projects = dm_.ProjectTable();
  // Both lists must leave their rows before the subproject filter changes; either one refusing
  // stops the command.
  if (!projects.isOpen() || !projects.hasCurrent() || !list_->leaveRow()) return;
  const qint64 id = projects.currentId();
  db::Dataset& subs = dm_.SubProjectTable();
  if (!subList_->leaveRow()) return;
  // The filter is rebuilt as "project=<id>" each time, replacing any earlier filter.
  subs.setFilter(QStringLiteral("project=") + QString::number(id));
  subList_->showList();
  subList_->headerBand()->setCaption(QStringLiteral("Systemer for ") + projects.value(QStringLiteral("projectnumber")).toString());
}

void ProjectScreens::ShowCosting() {
  db::Dataset& projects = dm_.ProjectTable();
  if (!projects.isOpen() || !projects.hasCurrent() || !list_->leaveRow()) return;
  // The dataset's id is narrowed to int for the costing dialog.
  calc_->showProject(static_cast<int>(projects.currentId()));
}

void ProjectScreens::ShowProjectPrint() {
  db::Dataset& projects = dm_.ProjectTable();
  if (!projects.isOpen() || !projects.hasCurrent() || !list_->leaveRow()) return;
  // The print form is created on first use and then reused.
  if (!print_) print_ = std::make_unique<reports::ui::ProjectPrintForm>(dm_);
  print_->showFor(projects.currentId());
}

void ProjectScreens::ShowWithdrawal() { withdrawal_->showWithdrawal(); }

void ProjectScreens::ShowAccounts() {
  db::Dataset& projects = dm_.ProjectTable();
  // Without a showAccounts callback the command does nothing; the heading is "<projectnumber>
  // <projectname>".
  if (!showAccounts || !projects.isOpen() || !projects.hasCurrent() || !list_->leaveRow()) return;
  showAccounts(projects.currentId(), projects.value(QStringLiteral("projectnumber")).toString() + QStringLiteral(" ") +
                                         projects.value(QStringLiteral("projectname")).toString());
}

}  // namespace bedrivo::projects::ui
