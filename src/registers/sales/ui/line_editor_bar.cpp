/*
 * Builds the toolbar of line commands shown above the line grids, and keeps LineHooks, one shared
 * set of callbacks through which the bar reaches product, document, time registration and print
 * screens. The constructor pairs kButtons with its action list by index; applyKind then hides
 * buttons by grid kind, and attachGrid adds a context menu to order grids only. The commands work
 * on the database module's ItemsQuery, and those that report a change emit linesChanged.
 * printLines briefly overrides two settings of the STANDARD section and puts them back exactly,
 * including whether they existed.
 */
#include "registers/sales/ui/line_editor_bar.h"

#include "db/database_module.h"
#include "foundation/app_context.h"
#include "foundation/ask.h"
#include "foundation/settings_store.h"
#include "registers/sales/add_product_line.h"
#include "registers/sales/bulk_line_prices.h"
#include "registers/sales/delivery.h"
#include "registers/sales/document_totals.h"
#include "registers/sales/hours_to_lines.h"
#include "registers/sales/line_clipboard.h"
#include "registers/sales/line_summaries.h"
#include "registers/sales/line_support.h"
#include "registers/sales/merge_lines.h"
#include "registers/sales/ui/items_add_form.h"
#include "registers/sales/ui/items_summary_forms.h"
#include "registers/sales/ui/line_hooks.h"
#include "shell/screen_registry.h"
#include "shell/ui/menu_command.h"

#include <QApplication>
#include <QClipboard>
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace bedrivo::sales::ui {

// One instance, made on first use and shared by every bar and screen. A hook that was never set
// stays an empty std::function, so callers test it before calling.
LineScreenHooks& LineHooks() {
  static LineScreenHooks hooks;
  return hooks;
}

namespace {

struct BarButton {
  // An empty caption makes the constructor take the short caption for the hint.
  const char* caption;  // shown on the button; the hint when empty
  const char* hint;
};

// Left to right, as the bar shows them.
const BarButton kButtons[] = {
    {"", "Varedata for denne posten"},
    {"", "Gå til denne varen i vareregisteret"},
    {"", "Slett post"},
    {"", "Klipp ut vareliste"},
    {"", "Kopier vareliste"},
    {"", "Lim inn vareliste"},
    {"", "Oppdater status og summer varelisten"},
    {"", "Legg inn varer med varenummer"},
    {"", "Vareregister"},
    {"", "Hent timer fra kalender"},
    {"", "Legg inn timer"},
    {"", "Tøm utklippsfilen"},
    {"", "Legg til denne"},
    {"", "Legg til alle"},
    {"", "Åpne utklippsfilen"},
    {"0,-", "Sett utpris til null på alle varelinjer"},
    {"%", "Gi samme rabatt på alle varelinjer"},
    {".00", "Rund opp utpriser på all varelinjer"},
    {"", "Samle alle like varelinjer"},
    {"", "Oppdater priser på alle varelinjer"},
    {"a", "Kopier varelisten til utklippstavlen (Ahlsell TAB-serparert format)"},
    {"i", "Kopier varelisten til utklippstavlen (Itegra hurtigkasse-format)"},
    {"", "Legg inn varelinje i vareregisteret"},
    {"", "Summer varelinjer og vis i eget vindu"},
    {"", "Utskrift av varelinjer"},
};

// Short captions for the buttons that have only a hint.
QString shortCaption(const QString& hint) {
  // Keys must match the hints in kButtons exactly; for example "Legg til denne" becomes "+1".
  static const QHash<QString, QString> captions = {
      {QStringLiteral("Varedata for denne posten"), QStringLiteral("Varedata")},
      {QStringLiteral("Gå til denne varen i vareregisteret"), QStringLiteral("Gå til")},
      {QStringLiteral("Slett post"), QStringLiteral("Slett")},
      {QStringLiteral("Klipp ut vareliste"), QStringLiteral("Klipp")},
      {QStringLiteral("Kopier vareliste"), QStringLiteral("Kopier")},
      {QStringLiteral("Lim inn vareliste"), QStringLiteral("Lim")},
      {QStringLiteral("Oppdater status og summer varelisten"), QStringLiteral("Summer")},
      {QStringLiteral("Legg inn varer med varenummer"), QStringLiteral("Varenr.")},
      {QStringLiteral("Vareregister"), QStringLiteral("Varer")},
      {QStringLiteral("Hent timer fra kalender"), QStringLiteral("Timer")},
      {QStringLiteral("Legg inn timer"), QStringLiteral("Ny time")},
      {QStringLiteral("Tøm utklippsfilen"), QStringLiteral("Tøm")},
      {QStringLiteral("Legg til denne"), QStringLiteral("+1")},
      {QStringLiteral("Legg til alle"), QStringLiteral("+alle")},
      {QStringLiteral("Åpne utklippsfilen"), QStringLiteral("Åpne")},
      {QStringLiteral("Samle alle like varelinjer"), QStringLiteral("Samle")},
      {QStringLiteral("Oppdater priser på alle varelinjer"), QStringLiteral("Priser")},
      {QStringLiteral("Legg inn varelinje i vareregisteret"), QStringLiteral("Ny vare")},
      {QStringLiteral("Summer varelinjer og vis i eget vindu"), QStringLiteral("Σ")},
      {QStringLiteral("Utskrift av varelinjer"), QStringLiteral("Skriv ut")},
  };
  // A hint with no entry is used as its own caption.
  return captions.value(hint, hint);
}

// A setting of section "STANDARD" as it stands, so that it can be put back exactly.
struct KeptSetting {
  QString key;
  // Records whether the key existed, so putBack can delete it instead of leaving behind a value
  // that was never set.
  bool present = false;
  QString value;
};

// The key is compared case-insensitively with the section's keys. The value is read even when the
// key is absent, and the section is reset before returning.
KeptSetting keep(const QString& key) {
  KeptSetting k{key, false, {}};
  PushSection(QString::fromLatin1(kStandardSection));
  for (const QString& existing : Settings().SectionKeys())
    if (existing.compare(key, Qt::CaseInsensitive) == 0) k.present = true;
  k.value = ReadString(key);
  ResetSection();
  return k;
}

void putBack(const KeptSetting& k) {
  PushSection(QString::fromLatin1(kStandardSection));
  // Writes the old value back, or deletes the key when it was absent before.
  if (k.present) WriteString(k.key, k.value);
  else Settings().DeleteKey(k.key);
  ResetSection();
}

}  // namespace

LineEditorBar::LineEditorBar(db::DatabaseModule& dm, LineGridKind kind, QWidget* parent)
    : QWidget(parent), dm_(dm), kind_(kind) {
  setObjectName(QStringLiteral("LineEditorBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(1);
  // Emits only when the command reports a change; the commands that return a count pass it as ">
  // 0".
  const auto changed = [this](bool done) {
    if (done) Q_EMIT linesChanged();
  };
  // Action i is wired to button i of kButtons, so both lists hold 25 entries in the same order,
  // and a new button needs its action at the same place.
  const std::function<void()> actions[] = {
      [this] { showProduct(true); },
      [this] { showProduct(false); },
      [this] { deleteLine(); },
      [this, changed] { changed(CutLines(dm_)); },
      [this] { WriteLinesToClipboard(dm_, true, false); },
      [this, changed] { changed(PasteClipboardLines(dm_) > 0); },
      [this, changed] { changed(SumDocumentLines(dm_)); },
      [this] { addByCode(); },
      [] {
        // Without a pickProducts hook the button only shows the "comes later" message.
        if (LineHooks().pickProducts) LineHooks().pickProducts();
        else ShowMessage(QStringLiteral("INFO"), shell::ComesLaterText());
      },
      [this, changed] { changed(TransferHoursToLines(dm_, QString()) > 0); },
      [this] { insertHours(); },
      [] { ClearClipboardFile(); },
      [this] { WriteLinesToClipboard(dm_, false, true); },
      [this] { WriteLinesToClipboard(dm_, true, true); },
      [] { OpenClipboardFile(); },
      [this, changed] { changed(ZeroAllPrices(dm_)); },
      [this, changed] { changed(SetDiscountOnAllLines(dm_)); },
      [this, changed] { changed(RoundUpAllPrices(dm_)); },
      [this] { mergeLines(); },
      [this, changed] { changed(UpdateAllLinesFromProduct(dm_)); },
      [this] { copyToSystemClipboard(QLatin1Char('\t')); },
      [this] { copyToSystemClipboard(QLatin1Char(' ')); },
      [this] { newProductFromLine(); },
      [this] { showSummary(); },
      [this] { printLines(); },
  };
  int i = 0;
  for (const BarButton& b : kButtons) {
    const QString hint = QString::fromUtf8(b.hint);
    // A caption whose first character is not NUL is used as given, for example "%" or ".00".
    const QString caption = *b.caption ? QString::fromUtf8(b.caption) : shortCaption(hint);
    add(caption, hint, actions[i++]);
  }
  layout->addStretch();
  applyKind();
}

// Object name and tooltip are both the hint, so button() and findChild can find a button by its
// hint.
QToolButton* LineEditorBar::add(const QString& caption, const QString& hint, const std::function<void()>& action) {
  auto* b = new QToolButton(this);
  b->setObjectName(hint);
  b->setText(caption);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  connect(b, &QToolButton::clicked, this, action);
  static_cast<QHBoxLayout*>(layout())->addWidget(b);
  buttons_ << b;
  return b;
}

// The first button whose tooltip or text matches is returned, and nullptr if none does. For
// example, "%" finds the discount button by its text.
QToolButton* LineEditorBar::button(const QString& hintOrCaption) const {
  for (QToolButton* b : buttons_)
    if (b->toolTip() == hintOrCaption || b->text() == hintOrCaption) return b;
  return nullptr;
}

// Shop grids hide every button. Offer and PurchaseOrder grids also hide the two hour buttons, and
// the summary and print buttons show only on Transactions and Withdrawal grids. An Order grid
// therefore shows the hours buttons but not summary or print.
void LineEditorBar::applyKind() {
  const bool shop = kind_ == LineGridKind::Shop;
  for (QToolButton* b : buttons_) b->setVisible(!shop);
  if (shop) return;
  const bool noHours = kind_ == LineGridKind::Offer || kind_ == LineGridKind::PurchaseOrder;
  // The result is used without a null check, so these four hints must stay in kButtons.
  button(QStringLiteral("Hent timer fra kalender"))->setVisible(!noHours);
  button(QStringLiteral("Legg inn timer"))->setVisible(!noHours);
  const bool listScreen = kind_ == LineGridKind::Transactions || kind_ == LineGridKind::Withdrawal;
  button(QStringLiteral("Summer varelinjer og vis i eget vindu"))->setVisible(listScreen);
  button(QStringLiteral("Utskrift av varelinjer"))->setVisible(listScreen);
}

void LineEditorBar::attachGrid(LineGrid* grid) {
  // Every attached grid gets this product action; only Order grids go on to receive the line menu.
  grid->onOpenProduct = [this] { showProduct(true); };
  if (grid->kind() != LineGridKind::Order) return;
  // The menu is parented to the grid and kept in lineMenu_ for lineMenuAction.
  lineMenu_ = new QMenu(grid);
  const auto changed = [this](bool done) {
    if (done) Q_EMIT linesChanged();
  };
  const auto entry = [grid](QMenu* in, const QString& caption, const QKeySequence& key, std::function<void()> run) {
    return bedrivo::ui::MenuCommand(grid, in, caption, key, std::move(run));
  };
  QMenu* m = lineMenu_;
  entry(m, QStringLiteral("Slett vare"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteLine(); });
  entry(m, QStringLiteral("Varedata"), QKeySequence(), [this] { showProduct(true); });
  entry(m, QStringLiteral("Gå til vare"), QKeySequence(), [this] { showProduct(false); });
  QMenu* list = m->addMenu(QStringLiteral("Vareliste"));
  entry(list, QStringLiteral("Kopier"), QKeySequence(), [this] { WriteLinesToClipboard(dm_, true, false); });
  entry(list, QStringLiteral("Lim inn"), QKeySequence(), [this, changed] { changed(PasteClipboardLines(dm_) > 0); });
  entry(list, QStringLiteral("Slett"), QKeySequence(), [this, changed] { changed(DeleteAllLines(dm_)); });
  entry(list, QStringLiteral("Klipp ut"), QKeySequence(), [this, changed] { changed(CutLines(dm_)); });
  entry(m, QStringLiteral("Oppdater status og summer vareliste"), QKeySequence(Qt::Key_F5),
        [this, changed] { changed(SumDocumentLines(dm_)); });
  entry(m, QStringLiteral("Sett samme rabatt på alle varelinje"), QKeySequence(),
        [this, changed] { changed(SetDiscountOnAllLines(dm_)); });
  entry(m, QStringLiteral("Rund av utpriser på alle varelinjer"), QKeySequence(),
        [this, changed] { changed(RoundUpAllPrices(dm_)); });
  entry(m, QStringLiteral("Oppdater vare"), QKeySequence(Qt::CTRL | Qt::Key_F5),
        [this, changed] { changed(UpdateLineFromProduct(dm_)); });
  entry(m, QStringLiteral("Oppdater alle varer"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5),
        [this, changed] { changed(UpdateAllLinesFromProduct(dm_)); });
  entry(m, QStringLiteral("Legg til arbeid i pris"), QKeySequence(), [this, changed] { changed(AddWorkToLine(dm_)); });
  entry(m, QStringLiteral("Legg til arbeid i alle varelinjer"), QKeySequence(),
        [this, changed] { changed(AddWorkToAllLines(dm_)); });
  // The expand action is kept so its enabled state can be set each time the menu opens.
  QAction* expand = entry(m, QStringLiteral("Ekspandér pakke til varelinjer"), QKeySequence(),
                          [this, changed] { changed(ExpandLinePackage(dm_)); });
  entry(m, QStringLiteral("Sett utpriser til 0"), QKeySequence(), [this, changed] { changed(ZeroPricesWithCost(dm_)); });
  entry(m, QStringLiteral("Hent inn vare med varenummer"), QKeySequence(), [this] { addByCode(); });
  // Expanding is offered only for a line whose product is a package.
  connect(m, &QMenu::aboutToShow, this, [this, expand] {
    ProductForLine p;
    db::Dataset& items = dm_.ItemsQuery();
    expand->setEnabled(items.hasCurrent() &&
                       FindProductByCode(dm_, items.value(QStringLiteral("productcode")).toString(), &p) &&
                       p.recalcId == 1);
  });
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, m,
          [m, grid](const QPoint& p) { m->popup(grid->viewport()->mapToGlobal(p)); });
}

// Without a line menu, which means a grid that is not an Order grid, there is nothing to find.
QAction* LineEditorBar::lineMenuAction(const QString& caption) const {
  if (!lineMenu_) return nullptr;
  // The entries of the menu and of its submenus.
  QList<QMenu*> menus{lineMenu_};
  while (!menus.isEmpty()) {
    // Walks the menu and its submenus breadth first. Submenu entries are followed rather than
    // compared, and the first entry whose text matches is returned.
    for (QAction* a : menus.takeFirst()->actions()) {
      if (a->menu()) menus << a->menu();
      else if (a->text() == caption) return a;
    }
  }
  return nullptr;
}

ItemsAddForm* LineEditorBar::addForm() {
  // Made once and parented to the bar, then reused on every later call.
  if (!addForm_) addForm_ = new ItemsAddForm(dm_, this);
  return addForm_;
}

void LineEditorBar::showProduct(bool record) {
  db::Dataset& items = dm_.ItemsQuery();
  if (!items.hasCurrent()) return;
  const QString code = items.value(QStringLiteral("productcode")).toString();
  // A missing hook and a hook that returns false both lead to the not-found message.
  if (!LineHooks().showProduct || !LineHooks().showProduct(code, record))
    ShowMessage(QString::fromLatin1(kProductNotFoundCaption), QString::fromUtf8(kProductNotFound));
}

void LineEditorBar::deleteLine() {
  db::Dataset& items = dm_.ItemsQuery();
  // A new row still in insert state can be removed even though there is no current record.
  if (!items.hasCurrent() && items.state() != db::Dataset::State::Insert) return;
  if (items.remove()) {
    Q_EMIT linesChanged();
  } else if (!items.lastWasVetoed()) {
    ShowFailure(QStringLiteral("Kan ikke slette varelinjen: ") + items.lastError(), QStringLiteral("Feil"));
  }
}

void LineEditorBar::addByCode() {
  addForm()->run(ItemsAddForm::Mode::Code);
  // Emitted after the dialog closes, whatever run returned, because Code mode can add several
  // lines in one session.
  Q_EMIT linesChanged();
}

void LineEditorBar::mergeLines() {
  const bool withinSections = AskYesNo(QString::fromUtf8(kMergeQuestion), true);
  // A "yes" sets withinSections, and MergeLikeLines receives false; a "no" sends true. The signal
  // is emitted only when the merge returns more than 0.
  if (MergeLikeLines(dm_, !withinSections) > 0) Q_EMIT linesChanged();
}

void LineEditorBar::copyToSystemClipboard(QChar separator) {
  // A tab separator serves the "a" button, a space the "i" button.
  QApplication::clipboard()->setText(LinesAsPlainText(dm_.ItemsQuery(), separator));
}

void LineEditorBar::newProductFromLine() {
  db::Dataset& items = dm_.ItemsQuery();
  if (!items.hasCurrent() || !LineHooks().newProductFromLine) return;
  NewProductFromLine v;
  v.productcode = items.value(QStringLiteral("productcode")).toString();
  v.producttext = items.value(QStringLiteral("producttext")).toString();
  v.piece = items.value(QStringLiteral("piece")).toString();
  v.discount = Num(items, QStringLiteral("discount"));
  v.cost = Num(items, QStringLiteral("cost"));
  v.vatcode = items.value(QStringLiteral("VATcode")).toInt();
  db::Dataset& po = dm_.POTable();
  // The vendor is set only while a purchase order context is active and the PO table has a current
  // row.
  if (App().doc.CurrentPOId != 0 && po.hasCurrent()) v.vendor = po.value(QStringLiteral("companyid"));
  LineHooks().newProductFromLine(v);
}

void LineEditorBar::showSummary() {
  ItemsStatusForm form(dm_.ItemsQuery(), this);
  form.exec();
}

void LineEditorBar::printLines() {
  // The list prints without prices; the user's own print settings come back afterwards.
  const KeptSetting price = keep(QStringLiteral("ShowPriceInOrder"));
  const KeptSetting noPrice = keep(QStringLiteral("OrderNoPriceNoPrint"));
  WriteSectionString(QString::fromLatin1(kStandardSection), price.key, QStringLiteral("0"));
  WriteSectionString(QString::fromLatin1(kStandardSection), noPrice.key, QStringLiteral("0"));
  if (LineHooks().printLineList) LineHooks().printLineList(QStringLiteral("VARELISTE"));
  putBack(price);
  putBack(noPrice);
  // With no print hook the two settings are still written and put back before the message appears.
  if (!LineHooks().printLineList) ShowMessage(QStringLiteral("INFO"), shell::ComesLaterText());
}

void LineEditorBar::insertHours() {
  const CurrentDocumentContext& c = App().doc;
  // Hours need an order or project context; without one the command does nothing.
  if (c.CurrentOrderId == 0 && c.CurrentProjectId == 0) return;
  if (!LineHooks().showTimeRegistration) {
    ShowMessage(QStringLiteral("INFO"), shell::ComesLaterText());
    return;
  }
  db::Dataset& cal = dm_.CalendarTable();
  // A calendar table that cannot be opened ends the command without a message.
  if (!cal.isOpen() && !cal.open()) return;
  if (!cal.insert()) {
    ShowFailure(QStringLiteral("Kan ikke legge inn timer: ") + cal.lastError(), QStringLiteral("Feil"));
    return;
  }
  if (c.CurrentOrderId != 0) {
    db::Dataset& order = dm_.OrderTable();
    // Order values are copied only when the order table has a current row; timetype and orderid
    // are set in any case.
    cal.setValue(QStringLiteral("timetype"), 1);
    cal.setValue(QStringLiteral("orderid"), c.CurrentOrderId);
    if (order.hasCurrent()) {
      cal.setValue(QStringLiteral("projectid"), order.value(QStringLiteral("projectid")));
      cal.setValue(QStringLiteral("systemid"), order.value(QStringLiteral("systemid")));
      cal.setValue(QStringLiteral("assetid"), order.value(QStringLiteral("assetid")));
      cal.setValue(QStringLiteral("external_company"), order.value(QStringLiteral("companyid")));
    }
  }
  // This block runs after the order block, so with both contexts set it wins. For example, order 5
  // with project 7 gives timetype 3, orderid 5, projectid 7 and systemid from the sub-project.
  if (c.CurrentProjectId != 0) {
    cal.setValue(QStringLiteral("timetype"), 3);
    cal.setValue(QStringLiteral("projectid"), c.CurrentProjectId);
    cal.setValue(QStringLiteral("systemid"), c.CurrentSubProjectId);
  }
  // Status is set last, and the hook is called while the new calendar record is still in insert
  // state.
  cal.setValue(QStringLiteral("status"), 20);
  LineHooks().showTimeRegistration();
}

}  // namespace bedrivo::sales::ui
