/*
 * Implements the table setup list and the parameter grid. TableSetupForm shows one checkable line
 * per entry of db::TableKeys, ticked when the "NO_" + key setting in FIRMA_SQL is non-zero. In
 * done it writes every line back as "1" or "0" and flushes. ParameterForm opens a settings-server
 * window, connects through it and opens a Dataset on userparameters restricted to the current
 * company and workstation user. A DatasetModel feeds the grid, the navigation buttons move the
 * dataset and reselect its row, and the header images upload, filter or widen the view to the
 * whole company. If connecting or opening fails, the constructor returns early with model_ unset.
 */
#include "backup/ui/table_setup_form.h"

#include "db/dataset.h"
#include "db/dataset_model.h"
#include "db/settings_server.h"
#include "db/sql_literals.h"
#include "db/table_keys.h"
#include "foundation/ask.h"
#include "foundation/settings_store.h"
#include "foundation/workstation.h"
#include "shell/ui/header_band.h"
#include "shell/ui/settings_server_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::backup::ui {

namespace {
// Section holding the per-table "NO_" flags.
const QString kSqlSection = QStringLiteral("FIRMA_SQL");
// Key in the standard section that remembers the last filter text, offered again by askFilter.
const QString kLastSearch = QStringLiteral("LastSearchParameter");
}  // namespace

TableSetupForm::TableSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TableSetupForm"));
  setWindowTitle(QStringLiteral("Tabelloppsett"));
  auto* layout = new QVBoxLayout(this);
  auto* header = new bedrivo::ui::HeaderBand(QStringLiteral("Tabelloppsett"), this);
  connect(header->addImage(QStringLiteral("FrontImage"), QStringLiteral("Hovedmeny"), style()->standardIcon(QStyle::SP_DesktopIcon)),
          &QToolButton::clicked, this, [this] {
            // Brings the parent's top-level window forward without closing this dialog. Without a
            // parent nothing happens.
            if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
              main->raise();
              main->activateWindow();
            }
          });
  connect(header->addImage(QStringLiteral("CloseImage"), QStringLiteral("Lukk"), style()->standardIcon(QStyle::SP_TitleBarCloseButton)),
          &QToolButton::clicked, this, &QDialog::accept);
  layout->addWidget(header);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("TableList"));
  list_->setToolTip(QStringLiteral("Avkryssede tabeller åpnes ikke ved innlogging (gjelder fra neste innlogging)"));
  for (const db::KeyName& k : db::TableKeys()) {
    auto* item = new QListWidgetItem(k.name, list_);
    // The key is stored in UserRole so store can rebuild the setting name without relying on the
    // display text.
    item->setData(Qt::UserRole, k.key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A missing or non-numeric value gives 0 through toInt, so the line starts unticked.
    item->setCheckState(ReadSectionString(kSqlSection, QStringLiteral("NO_") + k.key).toInt() != 0 ? Qt::Checked : Qt::Unchecked);
  }
  // Makes the list tall enough for roughly 14 rows of the first row's height.
  list_->setMinimumHeight(list_->sizeHintForRow(0) * 14);
  setMinimumWidth(320);
  layout->addWidget(list_);
}

void TableSetupForm::store() {
  // Writes every line, ticked or not, so clearing a tick overwrites an earlier "1".
  for (int i = 0; i < list_->count(); ++i) {
    const QListWidgetItem* item = list_->item(i);
    WriteSectionString(kSqlSection, QStringLiteral("NO_") + item->data(Qt::UserRole).toString(),
                       item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
  }
  // Flushes so the choices reach storage now rather than later.
  FlushSettings();
}

void TableSetupForm::done(int result) {
  store();
  QDialog::done(result);
}

QString ParameterOwnFilter(const QString& company, const QString& user) {
  // Only the values go through db::SqlText; the column names are fixed text.
  return QStringLiteral("company=") + db::SqlText(company) + QStringLiteral(" AND user=") + db::SqlText(user);
}

QString ParameterSearchFilter(const QString& text, const QString& company) {
  // The escaped text is escaped once and compared against six columns through %1. The OR group is
  // bracketed so the company restriction applies to every alternative.
  const QString t = db::SqlText(text);
  return QStringLiteral("(category=%1 OR parametername=%1 OR company=%1 OR user=%1 OR usertag=%1 OR machine=%1) AND company=%2")
      .arg(t, db::SqlText(company));
}

QString ParameterCompanyFilter(const QString& company) { return QStringLiteral("company=") + db::SqlText(company); }

ParameterForm::ParameterForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ParameterForm"));
  setWindowTitle(QStringLiteral("Parametere"));
  resize(900, 520);
  auto* layout = new QVBoxLayout(this);
  auto* header = new bedrivo::ui::HeaderBand(QStringLiteral("Parametere"), this);
  connect(header->addImage(QStringLiteral("UploadImage"), QStringLiteral("Last opp innstillingene"), style()->standardIcon(QStyle::SP_ArrowUp)),
          &QToolButton::clicked, this, &ParameterForm::upload);
  connect(header->addImage(QStringLiteral("FilterImage"), QStringLiteral("Filter"), style()->standardIcon(QStyle::SP_FileDialogContentsView)),
          &QToolButton::clicked, this, &ParameterForm::askFilter);
  connect(header->addImage(QStringLiteral("AllImage"), QStringLiteral("Alle"), style()->standardIcon(QStyle::SP_FileDialogListView)),
          &QToolButton::clicked, this, &ParameterForm::showAll);
  layout->addWidget(header);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("ParameterGrid"));
  layout->addWidget(grid_, 1);
  auto* nav = new QHBoxLayout;
  // Each button runs its action only on an open dataset. It then selects the dataset's current
  // record in the grid so the view follows first, prior, next and last.
  auto navButton = [this, nav](const QString& name, const QString& tip, QStyle::StandardPixmap icon, auto action) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setIcon(style()->standardIcon(icon));
    connect(b, &QToolButton::clicked, this, [this, action] {
      if (table_ && table_->isOpen()) action(*table_);
      if (table_ && table_->hasCurrent()) grid_->selectRow(table_->recNo());
    });
    nav->addWidget(b);
  };
  navButton(QStringLiteral("First"), QStringLiteral("Første"), QStyle::SP_MediaSkipBackward, [](db::Dataset& d) { d.first(); });
  navButton(QStringLiteral("Prior"), QStringLiteral("Forrige"), QStyle::SP_MediaSeekBackward, [](db::Dataset& d) { d.prior(); });
  navButton(QStringLiteral("Next"), QStringLiteral("Neste"), QStyle::SP_MediaSeekForward, [](db::Dataset& d) { d.next(); });
  navButton(QStringLiteral("Last"), QStringLiteral("Siste"), QStyle::SP_MediaSkipForward, [](db::Dataset& d) { d.last(); });
  navButton(QStringLiteral("Delete"), QStringLiteral("Slett"), QStyle::SP_TrashIcon, [](db::Dataset& d) {
    // Deleting needs a current row and a yes to a question that defaults to no.
    if (d.hasCurrent() && AskYesNo(QStringLiteral("Slette parameteren?"), false)) d.remove();
  });
  navButton(QStringLiteral("Refresh"), QStringLiteral("Oppdater"), QStyle::SP_BrowserReload, [](db::Dataset& d) { d.refresh(); });
  nav->addStretch(1);
  layout->addLayout(nav);

  // The settings-server window connects and shows the lamp; it disconnects when closed.
  server_ = std::make_unique<bedrivo::ui::SettingsServerForm>(this);
  // Shown before connecting, so the window is visible whatever the outcome.
  server_->show();
  // The identity is taken once here, and its company scopes the opening view.
  const db::SettingsIdentity who = db::SettingsIdentity::Current();
  // If the connection fails, table_ stays null and the grid has no model, so connected() is false.
  if (!server_->server().Connect()) return;
  table_ = std::make_unique<db::Dataset>(server_->server().connection(), QStringLiteral("ParameterTable"));
  table_->setTableName(QStringLiteral("userparameters"));
  // Opens only the current user's rows of the company, sorted by category and name. askFilter and
  // showAll set later filters.
  table_->setView(ParameterOwnFilter(who.company, WorkstationUser()), QStringLiteral("category, parametername"));
  // If open fails, table_ exists but is closed, so connected() still reports false.
  if (!table_->open()) {
    ShowFailure(QStringLiteral("Parametertabellen kunne ikke åpnes: ") + table_->lastError());
    return;
  }
  model_ = new db::DatasetModel(table_.get(), this);
  // This column order fixes the grid's column indices. Column 0 is company and starts hidden.
  model_->setColumns({QStringLiteral("company"), QStringLiteral("machine"), QStringLiteral("user"), QStringLiteral("category"),
                      QStringLiteral("parametername"), QStringLiteral("parametervalue"), QStringLiteral("usertag"),
                      QStringLiteral("updated")});
  grid_->setModel(model_);
  grid_->setColumnHidden(0, true);
  // Edit errors from the model appear as message boxes.
  connect(model_, &db::DatasetModel::editFailed, this, [](const QString& e) { ShowFailure(e); });
  // A click on a column title sorts by it; the company column shows once a title is clicked.
  grid_->horizontalHeader()->setSectionsClickable(true);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // Any click on a column title shows the company column, and it stays visible.
    grid_->setColumnHidden(0, false);
    const QString field = model_->fieldAt(column);
    // The column index is mapped back to a field name, and the name is quoted through SqlIdent. An
    // empty name leaves the order unchanged.
    if (!field.isEmpty()) table_->setOrder(db::SqlIdent(field));
  });
}

// Defined here, where Dataset and SettingsServerForm are complete types, as the unique_ptr members
// require.
ParameterForm::~ParameterForm() = default;

bool ParameterForm::connected() const { return table_ && table_->isOpen(); }

bool ParameterForm::upload() {
  if (!server_) return false;
  // Uses the server object even when the table never opened. The grid is refreshed afterwards if
  // it is open, whether or not the upload succeeded.
  const bool ok = server_->server().ParameterUpload();
  if (!ok) ShowFailure(QStringLiteral("Parametrene ble ikke lastet opp."));
  if (connected()) table_->refresh();
  return ok;
}

bool ParameterForm::askFilter() {
  if (!connected()) return false;
  const QString text = AskText(QStringLiteral("Velg filter på sortering:"), SettingText(kLastSearch));
  // An empty answer changes nothing and is not remembered.
  if (text.isEmpty()) return false;
  // Remembered before it is applied, so the next prompt offers it even if the filter fails.
  WriteSectionString(QString::fromLatin1(kStandardSection), kLastSearch, text);
  return table_->setFilter(ParameterSearchFilter(text, db::SettingsIdentity::Current().company));
}

void ParameterForm::showAll() {
  // Drops the per-user restriction and keeps only the company one.
  if (connected()) table_->setFilter(ParameterCompanyFilter(db::SettingsIdentity::Current().company));
}

void ParameterForm::done(int result) {
  if (table_ && table_->isOpen()) {
    // Posts any pending insert or edit before closing, so the change is not lost.
    if (table_->state() != db::Dataset::State::Browse) table_->post();
    table_->close();
  }
  // The dataset is released before the settings-server window is closed.
  table_.reset();
  if (server_) server_->close();
  QDialog::done(result);
}

}  // namespace bedrivo::backup::ui
