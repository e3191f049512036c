/*
 * Two lookup windows that stay open beside the screen that opened them. PostnummerForm runs lookUp
 * whenever the code field holds four characters, or when showCode sets the text, and fills five
 * read-only labels from the postal code file, or "?" when nothing is found. A hidden download
 * button appears while that file cannot be read, and a successful download repeats the lookup.
 * CountryUnitForm shows one country found by numeric code or by English name and keeps its numeric
 * code in shownCode_, so that the flag download can show the same country again; it can also fetch
 * the country file or open it in another program.
 */
#include "registers/crm/ui/reference_forms.h"

#include "comm/download_server.h"
#include "foundation/start_program.h"
#include "registers/crm/countries.h"
#include "registers/crm/crm_context.h"
#include "registers/crm/postal_codes.h"
#include "registers/crm/reference_files.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace bedrivo::crm::ui {

// Qt::Window makes this a top-level window of its own even with a parent, so it does not sit
// inside or block the opener.
PostnummerForm::PostnummerForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("PostnummerForm"));
  setWindowTitle(QStringLiteral("Postnummer"));
  auto* form = new QFormLayout(this);
  code_ = new QLineEdit(this);
  code_->setObjectName(QStringLiteral("code"));
  // Four characters at most, so the textChanged handler below sees length 4 only for a complete
  // code.
  code_->setMaxLength(4);
  form->addRow(QStringLiteral("Postnummer:"), code_);
  // Adds one captioned row whose value can be selected and copied with the mouse, and returns its
  // label.
  const auto label = [this, form](const QString& caption) {
    auto* l = new QLabel(this);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(caption, l);
    return l;
  };
  town_ = label(QStringLiteral("Poststed:"));
  number_ = label(QStringLiteral("Kommunenr.:"));
  county_ = label(QStringLiteral("Fylke:"));
  municipality_ = label(QStringLiteral("Kommune:"));
  category_ = label(QStringLiteral("Kategori:"));
  download_ = new QPushButton(QStringLiteral("Last ned postfil"), this);
  // Hidden until lookUp finds the postal code file unreadable.
  download_->hide();
  form->addRow(download_);
  // Only a complete code triggers a lookup: typing "1234" looks up on the fourth keystroke, while
  // deleting back to three characters leaves the last values shown.
  connect(code_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() == 4) lookUp();
  });
  connect(download_, &QPushButton::clicked, this, [this] {
    // A failed download leaves the button and the labels as they are.
    if (!DownloadReferenceFile(QString::fromLatin1(comm::kPostalCodeFilePath), QString::fromLatin1(kPostalCodeFileName)))
      return;
    download_->hide();
    lookUp();
  });
}

QStringList PostnummerForm::shownValues() const {
  return {town_->text(), number_->text(), county_->text(), municipality_->text(), category_->text()};
}

void PostnummerForm::showCode(const QString& code) {
  // Signals are blocked so the textChanged handler does not run a second lookup; lookUp is then
  // called directly, so a code of any length is looked up.
  code_->blockSignals(true);
  code_->setText(code);
  code_->blockSignals(false);
  lookUp();
  // raise brings an already open window to the front.
  show();
  raise();
}

void PostnummerForm::lookUp() {
  // Readability is checked on every lookup, so the download button follows the file's current
  // state.
  const bool readable = PostalCodeFileReadable();
  download_->setVisible(!readable);
  // Without a readable file there is no entry, and all five labels show "?".
  const std::optional<PostalCodeEntry> e = readable ? LookupPostalCode(code_->text()) : std::nullopt;
  const QString unknown = QStringLiteral("?");
  town_->setText(e ? e->town : unknown);
  number_->setText(e ? e->municipalityNumber : unknown);
  county_->setText(e ? CountyName(e->municipalityNumber) : unknown);
  municipality_->setText(e ? e->municipality : unknown);
  category_->setText(e ? PostalCategoryText(e->category) : unknown);
}

// Also a top-level window; its search, flag and file buttons are all handled inside it.
CountryUnitForm::CountryUnitForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("CountryUnitForm"));
  setWindowTitle(QStringLiteral("Landsinformasjon"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  const auto label = [this, form](const QString& caption) {
    auto* l = new QLabel(this);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(caption, l);
    return l;
  };
  name_ = label(QStringLiteral("Land:"));
  alpha2_ = label(QStringLiteral("Alfakode 2"));
  alpha3_ = label(QStringLiteral("Alfakode 3"));
  numeric_ = label(QStringLiteral("Landskode:"));
  calling_ = label(QStringLiteral("Telefonprefiks:"));
  currency_ = label(QStringLiteral("Valuta:"));
  flag_ = new QLabel(this);
  flag_->setObjectName(QStringLiteral("flag"));
  flagDownload_ = new QPushButton(QStringLiteral("Last ned flagg"), this);
  // showCountry shows the download button only when the shown country's flag picture cannot be
  // loaded.
  form->addRow(flag_, flagDownload_);
  auto* searchRow = new QHBoxLayout;
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("search"));
  auto* searchButton = new QPushButton(QStringLiteral("&Søk"), this);
  searchRow->addWidget(search_, 1);
  searchRow->addWidget(searchButton);
  layout->addLayout(searchRow);
  layout->addWidget(new QLabel(QStringLiteral("NB! Søk på land, er på engelsk."), this));
  auto* buttons = new QHBoxLayout;
  auto* fileDownload = new QPushButton(QStringLiteral("Last ned landsinformasjon fra internett"), this);
  auto* edit = new QPushButton(QStringLiteral("Rediger fil"), this);
  buttons->addWidget(fileDownload);
  buttons->addWidget(edit);
  layout->addLayout(buttons);
  connect(searchButton, &QPushButton::clicked, this, &CountryUnitForm::search);
  connect(search_, &QLineEdit::returnPressed, this, &CountryUnitForm::search);
  // shownCode_ is empty when no country is shown, and then the click does nothing; after a
  // download the same country is shown again by code, so the new flag file is loaded.
  connect(flagDownload_, &QPushButton::clicked, this, [this] {
    const int code = shownCode_.toInt();
    if (!shownCode_.isEmpty() &&
        DownloadReferenceFile(comm::FlagFilePath(code), comm::FlagFileName(code)))
      showCountry(shownCode_, false, QString());
  });
  connect(fileDownload, &QPushButton::clicked, this, [this] {
    // A new country file is followed by a fresh lookup of the current country code.
    if (DownloadReferenceFile(QString::fromLatin1(comm::kCountryFilePath), QString::fromLatin1(kCountryFileName)))
      showCurrent();
  });
  connect(edit, &QPushButton::clicked, this, [] {
    // StartProgram runs only when EnsureCountryFile returns true.
    if (EnsureCountryFile()) StartProgram(CountryFilePath());
  });
}

QStringList CountryUnitForm::shownValues() const {
  return {name_->text(), alpha2_->text(), alpha3_->text(), numeric_->text(), calling_->text(), currency_->text()};
}

void CountryUnitForm::showCurrent() {
  showCountry(Crm().CurrentCountryCode, false, QString());
  show();
  raise();
}

void CountryUnitForm::search() {
  const QString text = search_->text().trimmed();
  // The field is emptied before the search; blank text does nothing and leaves the shown country
  // in place.
  search_->clear();
  if (!text.isEmpty()) showCountry(QString(), true, text);
}

void CountryUnitForm::showCountry(const QString& numericCode, bool byName, const QString& text) {
  // byName picks which argument is used; the other one is ignored.
  const std::optional<CountryInfo> c = byName ? FindCountryByName(text) : FindCountryByCode(numericCode);
  // Not found: all six labels show "?", the flag and its button go away, and shownCode_ is
  // emptied, which makes the flag download click do nothing.
  if (!c) {
    for (QLabel* l : {name_, alpha2_, alpha3_, numeric_, calling_, currency_}) l->setText(QStringLiteral("?"));
    flag_->clear();
    flagDownload_->hide();
    shownCode_.clear();
    return;
  }
  shownCode_ = c->numeric;
  name_->setText(c->name);
  alpha2_->setText(c->alpha2);
  alpha3_->setText(c->alpha3);
  numeric_->setText(c->numeric);
  // A calling code "47" is shown as "+47"; an empty one stays empty rather than a bare "+".
  calling_->setText(c->callingCode.isEmpty() ? QString() : QStringLiteral("+") + c->callingCode);
  currency_->setText(c->currency);
  const QString flag = CountryFlagFile(c->numeric, false);
  // A missing or unreadable flag file gives a null pixmap, and then the download button takes the
  // picture's place.
  const QPixmap picture(flag);
  flag_->setPixmap(picture);
  flag_->setVisible(!picture.isNull());
  flagDownload_->setVisible(picture.isNull());
}

}  // namespace bedrivo::crm::ui
