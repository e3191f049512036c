/*
 * Builds the company list "Firmaer" and the record screen "Firmadata" on top of ListForm and
 * RecordForm, and replaces several inherited handlers (double click, related entries, the
 * related-records image) with company-specific ones. The list's pick mode is kept in the shared
 * Crm().CompanyPickMode. "VELG", a double click and "Kopier adresse til ordre" all go through
 * pick(), which clears the mode and closes the list, and onClose clears it as well. Both screens
 * take the company id from savedId(), which is 0 while a record is being inserted, so related
 * lists, the chooser and contact requests act only on saved companies. The record screen publishes
 * the shown id in App().doc.CurrentCompanyId until the record closes, and it refills its
 * drop-downs on every shown record and on every reset of the contact query.
 */
#include "registers/crm/ui/company_screens.h"

#include "comm/web_address.h"
#include "comm/compose_mail.h"
#include "db/database_module.h"
#include "db/dataset.h"
#include "db/dataset_model.h"
#include "foundation/app_context.h"
#include "registers/crm/company_folder.h"
#include "registers/crm/company_register.h"
#include "registers/crm/countries.h"
#include "registers/crm/crm_context.h"
#include "registers/crm/postal_codes.h"
#include "registers/crm/related_records.h"
#include "registers/crm/crm_registers.h"
#include "registers/crm/ui/related_chooser.h"
#include "shell/ui/header_band.h"
#include "shell/ui/record_binder.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace bedrivo::crm::ui {

namespace {

// The company list colours a row's text, not its background: the grid model gives the
// row colour as the background, and this draws it as the text colour instead.
class TextColourDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The base fills the option first. If RowColourRole holds a valid colour, the background brush
  // is cleared and that colour is used for both normal and highlighted text, so a selected row
  // keeps its colour. Rows with no valid colour are left exactly as the base draws them.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant colour = index.data(db::DatasetModel::RowColourRole);
    if (!colour.canConvert<QColor>() || !colour.value<QColor>().isValid()) return;
    option->backgroundBrush = QBrush();
    option->palette.setColor(QPalette::Text, colour.value<QColor>());
    option->palette.setColor(QPalette::HighlightedText, colour.value<QColor>());
  }
};

}  // namespace

// Runs the delegate's own styling on a fresh option for column 0 of the row. It returns the
// resulting text colour when no background brush is left, and an invalid QColor otherwise.
QColor CompanyListForm::rowTextColour(int row) const {
  // The local subclass only widens access to the protected initStyleOption so that it can be
  // called here.
  struct Peek : TextColourDelegate {
    using TextColourDelegate::initStyleOption;
  };
  QStyleOptionViewItem option;
  // Taking the grid's palette means a row without a colour reports the grid's ordinary text
  // colour.
  option.initFrom(grid());
  Peek().initStyleOption(&option, grid()->model()->index(row, 0));
  return option.backgroundBrush.style() == Qt::NoBrush ? option.palette.color(QPalette::Text) : QColor();
}

CompanyListForm::CompanyListForm(db::DatabaseModule& dm, QWidget* parent)
    : ListForm(CompanyRegister(), dm.CompanyTable(), parent), dm_(dm) {
  setObjectName(QStringLiteral("CompanyListForm"));
  grid()->setItemDelegate(new TextColourDelegate(grid()));
  // The pick bar is built hidden; onShow decides its visibility each time the list appears.
  auto* bar = new QWidget(this);
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(4, 0, 4, 0);
  pickLabel_ = new QLabel(QStringLiteral("Velg firma og trykk VELG"), bar);
  pick_ = new QPushButton(QStringLiteral("VELG"), bar);
  h->addWidget(pickLabel_, 1);
  h->addWidget(pick_);
  addBand(bar);
  pickLabel_->hide();
  pick_->hide();
  connect(pick_, &QPushButton::clicked, this, &CompanyListForm::pick);

  // In pick mode a double click chooses the row instead of opening it.
  disconnect(grid(), &QTableView::doubleClicked, this, nullptr);
  connect(grid(), &QTableView::doubleClicked, this, [this] {
    if (Crm().CompanyPickMode != CompanyPick::None) pick();
    else editRow();
  });

  copyAddress_ = new QAction(QStringLiteral("Kopier adresse til ordre"), this);
  // Sets the mode before calling pick(), so the copy also works when the list was not opened in
  // pick mode.
  connect(copyAddress_, &QAction::triggered, this, [this] {
    Crm().CompanyPickMode = CompanyPick::CopyAddress;
    pick();
  });
  addCommand(copyAddress_);
  contacts_ = new QAction(QStringLiteral("Kontakter"), this);
  connect(contacts_, &QAction::triggered, this, [this] {
    if (!dataset().hasCurrent()) return;
    Q_EMIT contactsRequested(dataset().currentId(), dataset().value(QStringLiteral("companyname")).toString());
  });
  // Places "Kontakter" before the first related entry. With an empty menu, value(0) is nullptr and
  // insertAction appends.
  relatedMenu()->insertAction(relatedMenu()->actions().value(0), contacts_);
  relatedMenu()->menuAction()->setVisible(true);
  // The entries open their lists with the company's own captions ("Dokument: " + name).
  for (int i = 0; i < relatedActions().size() && i < description().related.size(); ++i) {
    int entry = 0;
    for (int e = 1; e <= 10 && entry == 0; ++e)
      if (CompanyRelatedTarget(e, 0, QString()).target == description().related[i].target) entry = e;
    if (entry == 0) continue;
    QAction* a = relatedActions()[i];
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [this, entry] {
      // The id and name are read at click time, so the entry always opens for the row that is
      // current then.
      const qint64 id = savedId();
      if (id > 0)
        OpenRelatedTarget(CompanyRelatedTarget(entry, id, dataset().value(QStringLiteral("companyname")).toString()));
    });
  }
  links_ = new QAction(QStringLiteral("Tilknytninger"), this);
  connect(links_, &QAction::triggered, this, [this] {
    const qint64 id = savedId();
    if (id <= 0) return;
    const QString name = dataset().value(QStringLiteral("companyname")).toString();
    // The chooser gets the company codes and a lambda that builds each entry's target for this
    // company; id and name are captured by value.
    ShowRelatedChooser(QString::fromLatin1(kCompanyLinkCodes), name,
                       [id, name](int entry) { return CompanyRelatedTarget(entry, id, name); }, this);
  });
  addCommand(links_, QStringLiteral("Tilknytninger"));
  format_ = new QAction(QStringLiteral("Formatér firmaer"), this);
  connect(format_, &QAction::triggered, this, &CompanyListForm::formatRequested);
  QMenu* advanced = menu()->addMenu(QStringLiteral("Avansert"));
  advanced->addAction(format_);

  // Pick-bar visibility is recomputed on every show because the pick mode can change while the
  // list is hidden.
  onShow = [this] {
    const bool picking = Crm().CompanyPickMode != CompanyPick::None;
    pick_->setVisible(picking);
    pickLabel_->setVisible(picking);
  };
  // Whatever way the list closes, a pick mode ends with it.
  onClose = [] { Crm().CompanyPickMode = CompanyPick::None; };
}

void CompanyListForm::updateCommands() {
  ListForm::updateCommands();
  // "Kopier adresse til ordre" appears only while an order is current (CurrentOrderId non-zero).
  if (copyAddress_) copyAddress_->setVisible(App().doc.CurrentOrderId != 0);
  if (contacts_) contacts_->setEnabled(dataset().hasCurrent());
  if (links_) links_->setEnabled(savedId() > 0);
}

// Returns 0 during an insert, so callers treat an unsaved row as having no id.
qint64 CompanyListForm::savedId() const {
  return dataset().state() == db::Dataset::State::Insert ? 0 : dataset().currentId();
}

// Returns false and leaves the mode set when no mode is active, no row is current or the address
// copy fails. In that case the list stays open so another row can be chosen. For any other mode
// nothing is copied here; the mode is cleared and the list closes with its current row.
bool CompanyListForm::pick() {
  const CompanyPick mode = Crm().CompanyPickMode;
  if (mode == CompanyPick::None || !dataset().hasCurrent()) return false;
  if (mode == CompanyPick::CopyAddress && !CopyAddressToDocument(dm_)) return false;
  Crm().CompanyPickMode = CompanyPick::None;
  closeList();
  return true;
}

CompanyDataForm::CompanyDataForm(db::DatabaseModule& dm, QWidget* parent)
    : RecordForm(CompanyRegister(), dm.CompanyTable(), parent), dm_(dm) {
  setObjectName(QStringLiteral("CompanyDataForm"));
  // A company saved out of the list's filter (renamed, a flag unticked) stays shown.
  setKeepsSavedRecord(true);
  countryName_ = fieldLabel(QStringLiteral("countryName"));
  countryName_->setMinimumWidth(200);
  contactsButton_ = new QPushButton(QStringLiteral("Vis kontakter for dette firmaet"), this);
  addContent(contactsButton_);
  for (const char* b : {kPostalCodeButton, kCountryButton})
    if (QToolButton* t = fieldButton(QString::fromUtf8(b))) t->setText(QStringLiteral("?"));

  if (auto* code = qobject_cast<QLineEdit*>(editor(QStringLiteral("postalcode"))))
    connect(code, &QLineEdit::editingFinished, this, &CompanyDataForm::postalCodeLeft);
  // updateCountryName is connected before the padding lambda, so the country name updates on every
  // keystroke.
  if (auto* country = qobject_cast<QLineEdit*>(editor(QStringLiteral("country")))) {
    connect(country, &QLineEdit::textChanged, this, &CompanyDataForm::updateCountryName);
    // The code shows with three digits ("047"); only the shown text changes, and not while
    // the user is typing in it.
    const auto threeDigits = [country](bool typing) {
      bool ok = false;
      const int code = country->text().trimmed().toInt(&ok);
      if (!ok || code < 0 || code > 999 || country->text().size() == 3 || (typing && country->hasFocus())) return;
      // Blocking signals keeps setText from re-entering this lambda and updateCountryName. The
      // name is already correct, since the number does not change.
      const QSignalBlocker quiet(country);
      country->setText(QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0')));
    };
    connect(country, &QLineEdit::textChanged, this, [threeDigits] { threeDigits(true); });
    connect(country, &QLineEdit::editingFinished, this, [threeDigits] { threeDigits(false); });
  }
  connect(fieldButton(QString::fromUtf8(kPostalCodeButton)), &QToolButton::clicked, this, [this] {
    Q_EMIT postalCodeRequested(dataset().value(QStringLiteral("postalcode")).toString());
  });
  // The current code is stored in Crm().CurrentCountryCode before the signal, so the handler of
  // countryRequested can read it.
  connect(fieldButton(QString::fromUtf8(kCountryButton)), &QToolButton::clicked, this, [this] {
    Crm().CurrentCountryCode = dataset().value(QStringLiteral("country")).toString();
    Q_EMIT countryRequested();
  });
  // A blank or whitespace-only address opens no mail.
  connect(fieldButton(QString::fromUtf8(kMailButton)), &QToolButton::clicked, this, [this] {
    const QString address = dataset().value(QStringLiteral("email")).toString().trimmed();
    if (!address.isEmpty()) comm::ComposeMail(address, QString(), QString(), QString());
  });
  // WebAddress may return an empty string, in which case nothing is opened.
  connect(fieldButton(QString::fromUtf8(kHomepageButton)), &QToolButton::clicked, this, [this] {
    const QString page = WebAddress(dataset().value(QStringLiteral("homepage")).toString());
    if (!page.isEmpty()) comm::OpenWebAddress(page);
  });
  auto* contacts = new QAction(QStringLiteral("Kontakter"), this);
  const auto showContacts = [this] {
    // An unsaved company has no contacts yet.
    const qint64 id = dataset().state() == db::Dataset::State::Insert ? 0 : dataset().currentId();
    if (id > 0) Q_EMIT contactsRequested(id, dataset().value(QStringLiteral("companyname")).toString());
  };
  connect(contacts, &QAction::triggered, this, showContacts);
  connect(contactsButton_, &QPushButton::clicked, this, showContacts);
  addCommand(contacts);
  // "Timeregistreringer" and "Dokumenter" of the menu open those registers' lists.
  for (const auto& [caption, entry] : {std::pair{"Timeregistreringer", 3}, std::pair{"Dokumenter", 1}}) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    // The binding is copied with an init-capture because structured bindings cannot be captured
    // directly before C++20.
    connect(a, &QAction::triggered, this, [this, entry = entry] {
      if (const qint64 id = savedId())
        OpenRelatedTarget(CompanyRelatedTarget(entry, id, dataset().value(QStringLiteral("companyname")).toString()));
    });
    addCommand(a);
    related_ << qMakePair(a, entry);
  }

  // The default contact is passed as the third argument; an empty field converts to 0.
  if (QToolButton* b = contactButton()) {
    connect(b, &QToolButton::clicked, this, [this] {
      const qint64 id = savedId();
      if (id > 0)
        Q_EMIT contactRequested(id, dataset().value(QStringLiteral("companyname")).toString(),
                                dataset().value(QStringLiteral("defaultcontact")).toLongLong());
    });
  }

  // The folder's three buttons sit in one row after its field.
  if (QToolButton* insert = folderButton()) {
    insert->setToolTip(QString::fromUtf8(kFolderButton));
    connect(insert, &QToolButton::clicked, this, &CompanyDataForm::insertFolder);
    // These two buttons are fetched only when the folder button exists; otherwise the pointers
    // stay nullptr.
    openLocal_ = fieldButton(QString::fromUtf8(kOpenLocalFolderButton));
    openBrowser_ = fieldButton(QString::fromUtf8(kOpenFolderInBrowserButton));
    connect(openLocal_, &QToolButton::clicked, this,
            [this] { OpenCompanyFolderLocally(dataset().value(QStringLiteral("companyfolder")).toString()); });
    connect(openBrowser_, &QToolButton::clicked, this,
            [this] { OpenCompanyFolderInBrowser(dataset().value(QStringLiteral("companyfolder")).toString()); });
  }

  // The related-records image offers only what this program has.
  if (linkImage()) {
    // Drops the inherited handler so that showRelated is the only one.
    disconnect(linkImage(), &QToolButton::clicked, this, nullptr);
    connect(linkImage(), &QToolButton::clicked, this, &CompanyDataForm::showRelated);
  }

  // A contact made or renamed elsewhere shows in the "Kontakt" drop-down at once.
  connect(&dm_.ContactQuery(), &db::Dataset::reset, this, [this] {
    if (isVisible()) loadChoices(savedId());
  });

  connect(this, &RecordForm::recordShown, this, [this](qint64 id) {
    // Only a saved record with a positive id becomes the current company. The drop-downs and the
    // country name are refreshed either way.
    if (dataset().state() != db::Dataset::State::Insert && id > 0) App().doc.CurrentCompanyId = static_cast<int>(id);
    loadChoices(id);
    updateCountryName();
  });
  // CrmScreens gives the contact list its filter from before back.
  connect(this, &RecordForm::recordClosed, this, [] { App().doc.CurrentCompanyId = 0; });
}

// Keeps the order in which the actions were created: "Timeregistreringer" first, then
// "Dokumenter".
QList<QAction*> CompanyDataForm::relatedActions() const {
  QList<QAction*> out;
  for (const auto& r : related_) out << r.first;
  return out;
}

void CompanyDataForm::updateButtons() {
  RecordForm::updateButtons();
  const bool saved = savedId() > 0;
  for (const auto& [action, entry] : related_)
    action->setEnabled(saved && RelatedTargetAvailable(CompanyRelatedTarget(entry, 0, QString())));
  const bool writable = dataset().isOpen() && !dataset().isReadOnly();
  // Inserting a folder needs an open, writable dataset.
  if (QToolButton* b = folderButton()) b->setEnabled(writable);
}

qint64 CompanyDataForm::savedId() const {
  return dataset().state() == db::Dataset::State::Insert ? 0 : dataset().currentId();
}

QToolButton* CompanyDataForm::contactButton() const { return fieldButton(QString::fromUtf8(kContactButton)); }
QToolButton* CompanyDataForm::folderButton() const { return fieldButton(QString::fromUtf8(kFolderButton)); }

// Returns the chosen entry, or 0 without opening the chooser when the company is unsaved.
int CompanyDataForm::showRelated() {
  const qint64 id = savedId();
  if (id <= 0) return 0;
  const QString name = dataset().value(QStringLiteral("companyname")).toString();
  return ShowRelatedChooser(QString::fromLatin1(kCompanyLinkCodes), name,
                            [id, name](int entry) { return CompanyRelatedTarget(entry, id, name); }, this);
}

bool CompanyDataForm::insertFolder() {
  // Works on a current row or on a record being inserted. A read-only dataset is refused before
  // any dialog appears.
  if (!dataset().hasCurrent() && dataset().state() != db::Dataset::State::Insert) return false;
  if (dataset().isReadOnly()) return false;
  const std::optional<QString> address = ChooseCompanyFolder(dataset().value(QStringLiteral("companyfolder")).toString());
  // A cancelled chooser returns no value and leaves the record untouched.
  if (!address) return false;
  // Enters edit mode only if the record is not already being edited. If edit() fails, its error is
  // reported and nothing changes.
  if (!dataset().isEditing() && !dataset().edit()) {
    reportError(dataset().lastError());
    return false;
  }
  if (!dataset().setValue(QStringLiteral("companyfolder"), *address)) {
    reportError(dataset().lastError());
    return false;
  }
  // The value was written to the dataset directly, so the editors are reloaded to show it.
  binder().load();
  return true;
}

void CompanyDataForm::postalCodeLeft() {
  if (!dataset().isEditing()) return;
  const QString code = dataset().value(QStringLiteral("postalcode")).toString();
  // Only a code of exactly four characters looks up a town. For example, "0150" fills the city,
  // while "150" leaves it unchanged.
  if (code.size() != 4) return;
  // Without the file the town the user has is kept (the file error is shown).
  if (!PostalCodeFileAvailable()) return;
  dataset().setValue(QStringLiteral("city"), CityFromPostalCode(code));
  binder().load();
}

void CompanyDataForm::updateCountryName() {
  const QVariant code = dataset().value(QStringLiteral("country"));
  // A positive code shows its name only while the screen is visible; a zero, negative or
  // non-numeric code clears the label. For example, "047" converts to 47 and looks up "047".
  if (code.toInt() > 0 && isVisible()) countryName_->setText(CountryNameFromCode(code.toString()));
  else if (code.toInt() <= 0) countryName_->clear();
}

void CompanyDataForm::loadChoices(qint64 id) {
  // The drop-downs read their own lists: the shared contact query keeps its filter.
  const auto items = [this](const QString& sql, const QVariantList& params) {
    // Each list starts with an empty entry (empty text, null value) so that "no choice" can be
    // selected. A failed query leaves only this entry.
    QList<shell::ChoiceItem> out{{QString(), QVariant()}};
    db::Result r;
    if (dm_.connection().queryParams(sql, params, r))
      for (int i = 0; i < r.rowCount(); ++i) out << shell::ChoiceItem{r.value(i, 1).toString(), r.value(i, 0)};
    return out;
  };
  if (auto* c = qobject_cast<QComboBox*>(editor(QStringLiteral("defaultcontact"))))
    binder().setChoiceItems(c, items(QStringLiteral("SELECT id, realname FROM contact WHERE companyid=? ORDER BY realname"),
                                     {id}));
  if (auto* u = qobject_cast<QComboBox*>(editor(QStringLiteral("mycontact"))))
    binder().setChoiceItems(u, items(QStringLiteral("SELECT id, initials FROM users ORDER BY initials"), {}));
}

}  // namespace bedrivo::crm::ui
