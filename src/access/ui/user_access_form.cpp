/*
 * Shows and edits one staff row's access: a checkable grid with one row per rights key and one
 * column per rights letter, the bound account fields, and the raw ini and rights texts. The grid
 * is rebuilt from "parameter" whenever the dataset resets, moves, changes state or changes the
 * current row. Each tick writes the text back through setRightsTable, and loadingMatrix_ keeps the
 * reload from feeding back. Saving runs setRightsTable first.
 */
#include "access/ui/user_access_form.h"

#include "access/server_account.h"
#include "db/table_keys.h"
#include "registers/staff/staff_register.h"
#include "db/database_module.h"
#include "db/table_keys.h"
#include "shell/ui/record_binder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bedrivo::access::ui {

namespace {

// Without new-record, navigation or field commands, the screen only edits the row chosen
// elsewhere.
bedrivo::ui::RecordForm::Commands AccessCommands() {
  bedrivo::ui::RecordForm::Commands c;
  c.newRecord = false;
  c.navigation = false;
  c.fields = false;
  return c;
}

// Must stay in the order of db::kRightsLetters, because a column is found by its letter's position
// there.
const QStringList kLetterCaptions = {QStringLiteral("Les"),   QStringLiteral("Skriv"), QStringLiteral("Slett"),
                                     QStringLiteral("Ny"),    QStringLiteral("Admin"), QStringLiteral("Favoritt")};

}  // namespace

UserAccessForm::UserAccessForm(db::DatabaseModule& module, db::Dataset& users, QWidget* parent)
    : RecordForm(staff::UserAccessRegister(), users, AccessCommands(), parent), module_(module) {
  bedrivo::ui::RecordBinder& bind = binder();

  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("AccessHeading"));
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  addContent(heading_);

  // The rights matrix.
  const QList<db::KeyName>& keys = db::RightsKeys();
  // Row r is db::RightsKeys()[r] and column c is kRightsLetters[c]; every other method indexes by
  // this mapping.
  matrix_ = new QTableWidget(static_cast<int>(keys.size()), 6, this);
  matrix_->setObjectName(QStringLiteral("RightsMatrix"));
  matrix_->setHorizontalHeaderLabels(kLetterCaptions);
  QStringList rows;
  for (const db::KeyName& k : keys) rows << k.name;
  matrix_->setVerticalHeaderLabels(rows);
  for (int r = 0; r < keys.size(); ++r) {
    for (int c = 0; c < 6; ++c) {
      auto* item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
      item->setCheckState(Qt::Unchecked);
      matrix_->setItem(r, c, item);
    }
  }
  matrix_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  matrix_->verticalHeader()->setDefaultSectionSize(matrix_->fontMetrics().height() + 4);
  // Ticks set by loadMatrix are ignored, so showing a row never rewrites its text; only a user's
  // tick does.
  connect(matrix_, &QTableWidget::itemChanged, this, [this] {
    if (!loadingMatrix_) setRightsTable();
  });
  // Entering the matrix puts the row into editing.
  connect(matrix_, &QTableWidget::cellPressed, this, [this] {
    // Makes the row editable before the tick lands; an empty or read-only dataset is left alone.
    if (dataset().hasCurrent() && !dataset().isReadOnly()) dataset().edit();
  });

  // The account panel.
  auto* account = new QGroupBox(this);
  account->setObjectName(QStringLiteral("AccountPanel"));
  auto* form = new QFormLayout(account);
  // Each helper makes a widget named after its field, binds it and adds a form row; masked hides a
  // typed password.
  auto line = [&](const char* caption, const char* field, bool masked = false) {
    auto* e = new QLineEdit(account);
    e->setObjectName(QString::fromLatin1(field));
    if (masked) e->setEchoMode(QLineEdit::Password);
    bind.bindLine(e, QString::fromLatin1(field));
    form->addRow(QString::fromUtf8(caption), e);
  };
  auto shown = [&](const char* caption, const char* field) {
    auto* l = new QLabel(account);
    l->setObjectName(QString::fromLatin1(field));
    bind.bindDisplay(l, QString::fromLatin1(field));
    form->addRow(QString::fromUtf8(caption), l);
  };
  auto check = [&](const char* caption, const char* field, const QVariant& on, const QVariant& off) {
    auto* b = new QCheckBox(QString::fromUtf8(caption), account);
    b->setObjectName(QString::fromLatin1(field));
    bind.bindCheck(b, QString::fromLatin1(field), on, off);
    form->addRow(b);
  };
  line("Brukernavn:", "username");
  shown("ID:", "id");
  line("Nøkkelnr:", "doorkey");
  line("Passord:", "passwd", true);
  group_ = new QComboBox(account);
  group_->setObjectName(QStringLiteral("usergroup"));
  bind.bindChoice(group_, QStringLiteral("usergroup"), {});
  form->addRow(QStringLiteral("Gruppe:"), group_);
  // "Aktiv" stores 1 or 0, "Kryptert" is ticked when passwdvariant is 0, and "Gruppetilgang"
  // writes 100 ticked and 149 unticked into defaultgroup.
  check("Aktiv", "activ", 1, 0);
  check("Kryptert", "passwdvariant", 0, 1);
  check("Gruppetilgang", "defaultgroup", 100, 149);
  shown("Sist oppdatert:", "updated");
  shown("Siste IP-adresse:", "lastip");
  shown("Pålogginger:", "logoncount");
  line("FirmaID:", "companyid");
  createAccount_ = new QPushButton(QStringLiteral("Opprett bruker på server"), account);
  createAccount_->setObjectName(QStringLiteral("CreateAccount"));
  connect(createAccount_, &QPushButton::clicked, this, &UserAccessForm::createServerAccount);
  form->addRow(createAccount_);

  // The raw texts.
  auto* texts = new QWidget(this);
  auto* textLayout = new QVBoxLayout(texts);
  textLayout->setContentsMargins(0, 0, 0, 0);
  textLayout->addWidget(new QLabel(QStringLiteral("INIFIL:"), texts));
  auto* ini = new QPlainTextEdit(texts);
  ini->setObjectName(QStringLiteral("inifile"));
  bind.bindMemo(ini, QStringLiteral("inifile"));
  textLayout->addWidget(ini, 1);
  textLayout->addWidget(new QLabel(QStringLiteral("Tabelltilgang:"), texts));
  auto* rights = new QPlainTextEdit(texts);
  rights->setObjectName(QStringLiteral("parameter"));
  bind.bindMemo(rights, QStringLiteral("parameter"));
  textLayout->addWidget(rights, 1);

  auto* panels = new QWidget(this);
  auto* row = new QHBoxLayout(panels);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(matrix_, 3);
  row->addWidget(account, 2);
  row->addWidget(texts, 2);
  addContent(panels, 1);

  setTable_ = new QAction(QStringLiteral("Sett tilgangstabell"), this);
  connect(setTable_, &QAction::triggered, this, &UserAccessForm::setRightsTable);
  addCommand(setTable_);

  // "Lagre" writes the text the matrix gives.
  beforeSave = [this] { return setRightsTable(); };

  // rowsChanged reloads only when the changed range holds the current row, e.g. first 3, last 5
  // with recNo 4.
  connect(&users, &db::Dataset::reset, this, &UserAccessForm::loadMatrix);
  connect(&users, &db::Dataset::currentChanged, this, &UserAccessForm::loadMatrix);
  connect(&users, &db::Dataset::stateChanged, this, &UserAccessForm::loadMatrix);
  connect(&users, &db::Dataset::rowsChanged, this, [this](int first, int last) {
    if (dataset().recNo() >= first && dataset().recNo() <= last) loadMatrix();
  });
  resize(1000, 640);
}

QTableWidgetItem* UserAccessForm::box(const QString& key, QChar letter) const {
  const QList<db::KeyName>& keys = db::RightsKeys();
  // -1 for a letter outside kRightsLetters, which makes the result null, as does an unknown key.
  const int column = QString::fromLatin1(db::kRightsLetters).indexOf(letter);
  for (int r = 0; r < keys.size(); ++r)
    if (keys[r].key == key && column >= 0) return matrix_->item(r, column);
  return nullptr;
}

RightsMatrix UserAccessForm::ticked() const {
  RightsMatrix m;
  const QList<db::KeyName>& keys = db::RightsKeys();
  for (int r = 0; r < keys.size(); ++r) {
    QString letters;
    for (int c = 0; c < 6; ++c)
      if (matrix_->item(r, c)->checkState() == Qt::Checked) letters += QLatin1Char(db::kRightsLetters[c]);
    if (!letters.isEmpty()) m.insert(keys[r].key, letters);
  }
  return m;
}

QString UserAccessForm::rightsText() const {
  const QVariant v = dataset().value(QStringLiteral("parameter"));
  // The text may arrive as bytes or as a string; bytes are read as UTF-8.
  return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

void UserAccessForm::loadMatrix() {
  const RightsMatrix m = ReadRightsMatrix(rightsText());
  const QList<db::KeyName>& keys = db::RightsKeys();
  // Set first so that itemChanged does not call setRightsTable once for each box.
  loadingMatrix_ = true;
  for (int r = 0; r < keys.size(); ++r) {
    const QString letters = m.value(keys[r].key);
    for (int c = 0; c < 6; ++c)
      matrix_->item(r, c)->setCheckState(letters.contains(QLatin1Char(db::kRightsLetters[c])) ? Qt::Checked
                                                                                           : Qt::Unchecked);
  }
  // Without ItemIsEnabled the boxes still show their state but cannot be toggled.
  const bool editable = dataset().isOpen() && dataset().hasCurrent() && !dataset().isReadOnly();
  for (int r = 0; r < matrix_->rowCount(); ++r)
    for (int c = 0; c < 6; ++c)
      matrix_->item(r, c)->setFlags(editable ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::ItemIsUserCheckable);
  loadingMatrix_ = false;
  heading_->setText(QStringLiteral("Tilgang for ") + dataset().value(QStringLiteral("initials")).toString());
}

bool UserAccessForm::setRightsTable() {
  db::Dataset& d = dataset();
  // Taken first: starting the edit shows the stored row again.
  const RightsMatrix wanted = ticked();
  if (!d.isEditing() && !d.edit()) {
    // A vetoed edit is not reported again; in every failure case the grid goes back to the stored
    // text.
    if (!d.lastWasVetoed()) reportError(d.lastError());
    loadMatrix();
    return false;
  }
  const QString text = WriteRightsMatrix(wanted, rightsText());
  // Identical text is not written again. Ticking R for "orders", for example, adds "orders=R;" CR
  // LF.
  if (text == rightsText()) return true;
  if (!d.setValue(QStringLiteral("parameter"), text)) {
    reportError(d.lastError());
    return false;
  }
  return true;
}

void UserAccessForm::loadGroups() {
  QList<shell::ChoiceItem> items;
  db::Result r;
  // A failed query leaves the group choice empty instead of stopping the screen.
  if (module_.connection().query(QStringLiteral("SELECT group_id, group_name FROM `groups` ORDER BY group_name"), r))
    for (int i = 0; i < r.rowCount(); ++i) items << shell::ChoiceItem{r.value(i, 1).toString(), r.value(i, 0)};
  binder().setChoiceItems(group_, items);
}

void UserAccessForm::showAccess() {
  // Groups first so the combo can show the row's group, then the grid, then the window.
  loadGroups();
  loadMatrix();
  showRecord();
}

bool UserAccessForm::createServerAccount() {
  QString error;
  // Pending panel edits reach the dataset first, so the name and password just typed are the ones
  // used.
  if (!binder().flush(&error)) {
    reportError(error);
    return false;
  }
  const bool ok = CreateServerAccount(module_, dataset().value(QStringLiteral("username")).toString(),
                                      dataset().value(QStringLiteral("passwd")).toString());
  // Runs whether or not the account was made, so the panel's edits are kept in both cases.
  if (dataset().isEditing()) saveRecord();
  return ok;
}

}  // namespace bedrivo::access::ui
