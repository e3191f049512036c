/*
 * Builds the tape calculator's window around a `Calculator` held in `calc_`: result panels of
 * `FigureLabel`s, an input row, an optional key pad, the marked list with its buttons, and a menu.
 * Every change to the list goes through `listChanged`, which rebuilds the rows from `calc_`, then
 * `recompute` copies the widgets' state into `calc_`'s flags and writes its figures into the
 * labels found by object name, then `fitHeight` sizes the window. The constructor restores the
 * flags and the default list, and `closeEvent` saves both. An event filter on the input runs the
 * command letters on key release and takes dropped figures. On the panels, the same filter opens a
 * colour dialog. `ShowCalculator` lends the window to an active modal window, and
 * `ReturnFromModal` takes it back when that window hides.
 */
#include "tools/ui/calculator_form.h"

#include "foundation/number_text.h"
#include "foundation/window_geometry.h"
#include "shell/ui/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDrag>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace bedrivo::tools::ui {

namespace {

// One string serves as the window's object name and as the key under which placement and flag text
// are read, restored and saved.
const char kPlacement[] = "KalkulatorForm";
// Height in pixels that `setMini` gives the window once only the menu and the input row are left.
constexpr int kMiniHeight = 60;

// Fills its background so that a colour set on the palette's Window role (see `eventFilter`) is
// painted. A tooltip is set only for a non-empty hint.
QFrame* Panel(const QString& name, const QString& hint, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setFrameShape(QFrame::StyledPanel);
  f->setAutoFillBackground(true);
  if (!hint.isEmpty()) f->setToolTip(hint);
  return f;
}

// The digit of a key on the top row, also while Shift turns it into a sign ("!", "\"" ...).
int DigitOf(const QKeyEvent* e) {
  // Qt's codes for keys 0 to 9 follow one another, so the difference from `Key_0` is the digit.
  if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9) return e->key() - Qt::Key_0;
  // X11 key codes of the digit row: 10 ("1") to 19 ("0").
  const quint32 code = e->nativeScanCode();
  // Scan code 10 gives (10-9)%10 = 1, and 19 gives 10%10 = 0. Anything else gives -1, which
  // callers take as "no digit".
  if (code >= 10 && code <= 19) return static_cast<int>((code - 9) % 10);
  return -1;
}

}  // namespace

// The object name is what `KalkulatorForm::figure` and `recompute` look the label up by. Only
// draggable labels show the open hand.
FigureLabel::FigureLabel(const QString& name, bool draggable, QWidget* parent)
    : QLabel(parent), draggable_(draggable) {
  setObjectName(name);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (draggable_) setCursor(Qt::OpenHandCursor);
}

// Remembers whether the left button started the press, and where, so that a move can require a
// left-button drag past the start distance.
void FigureLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  pressAt_ = event->position().toPoint();
  event->accept();
}

void FigureLabel::mouseMoveEvent(QMouseEvent* event) {
  if (!draggable_ || !pressed_ || !(event->buttons() & Qt::LeftButton)) return;
  // Small jitter under the platform's drag distance does not start a drag. Clearing `pressed_`
  // lets one press start at most one drag.
  if ((event->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
  pressed_ = false;
  const QString number = TrimNumberText(text());
  // A label whose trimmed text is empty cannot be dragged.
  if (number.isEmpty()) return;
  auto* mime = new QMimeData;
  mime->setText(number);
  // Plain text serves other number fields. The private format lets the input's filter accept only
  // figures from these labels.
  mime->setData(QString::fromLatin1(kFigureMime), number.toUtf8());
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  // `QDrag` takes ownership of the mime data, and the drag offers only a copy.
  drag->exec(Qt::CopyAction);
}

// The form connects this signal to `copyFigure`.
void FigureLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  Q_EMIT doubleClicked();
}

// Widgets are added to the vertical layout in display order: VAT, average, other calculation,
// input row, sum, key pad, list. The menu, the flags and the list come last because `applyFlags`
// needs the menu actions.
KalkulatorForm::KalkulatorForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QString::fromLatin1(kPlacement));
  setWindowTitle(QStringLiteral("Kvistel Kalkulator"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);
  auto* bar = new QMenuBar(this);
  // The menu bar sits above every layout item, whatever is added later.
  layout->setMenuBar(bar);

  // VAT panel.
  vatPanel_ = Panel(QStringLiteral("MvaPanel"), QStringLiteral("Dobbelklikk for å hente et tall til utklippstavlen."), this);
  {
    auto* g = new QGridLayout(vatPanel_);
    g->setContentsMargins(4, 2, 4, 2);
    auto* amount = new FigureLabel(QStringLiteral("Beløp"), true, vatPanel_);
    amountCaption_ = new FigureLabel(QStringLiteral("BeløpTekst"), false, vatPanel_);
    auto* vat = new FigureLabel(QStringLiteral("Mva"), true, vatPanel_);
    auto* vatCaption = new FigureLabel(QStringLiteral("MvaTekst"), false, vatPanel_);
    vatCaption->setText(QStringLiteral("mva"));
    vatCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    amountCaption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    vatIncluded_ = new QCheckBox(QStringLiteral("mva er inkludert i sum"), vatPanel_);
    g->addWidget(amount, 0, 0);
    g->addWidget(amountCaption_, 0, 1);
    g->addWidget(vat, 1, 0);
    g->addWidget(vatCaption, 1, 1);
    g->addWidget(vatIncluded_, 2, 0, 1, 2);
    // Double-clicking the amount or its caption copies the amount figure, never the caption's own
    // text.
    connect(amount, &FigureLabel::doubleClicked, this, [this, amount] { copyFigure(amount); });
    // `amountCaption_` is stored as a `QLabel` but was created as a `FigureLabel`, so this cast is
    // what gives access to its signal.
    connect(static_cast<FigureLabel*>(amountCaption_), &FigureLabel::doubleClicked, this,
            [this, amount] { copyFigure(amount); });
    connect(vat, &FigureLabel::doubleClicked, this, [this, vat] { copyFigure(vat); });
    // The figures depend on this check, which `currentFlags` reads, so every toggle recomputes.
    connect(vatIncluded_, &QCheckBox::toggled, this, [this] { recompute(); });
  }
  layout->addWidget(vatPanel_);

  // Average panel.
  averagePanel_ = Panel(QStringLiteral("SnittPanel"), QString(), this);
  {
    auto* g = new QGridLayout(averagePanel_);
    g->setContentsMargins(4, 2, 4, 2);
    int row = 0;
    // Each name is both the visible caption and the figure label's object name. `recompute` fills
    // labels by these names and skips any it cannot find, so a mismatch goes unnoticed.
    for (const char* name : {"Antall", "Snitt", "Kvadrat", "Kvadratrot"}) {
      g->addWidget(new QLabel(QString::fromUtf8(name), averagePanel_), row, 0);
      g->addWidget(new FigureLabel(QString::fromUtf8(name), true, averagePanel_), row, 1);
      ++row;
    }
  }
  layout->addWidget(averagePanel_);

  // Other calculation.
  otherPanel_ = Panel(QStringLiteral("AndrePanel"), QString(), this);
  {
    auto* h = new QHBoxLayout(otherPanel_);
    h->setContentsMargins(4, 2, 4, 2);
    auto* result = new FigureLabel(QStringLiteral("Andre"), true, otherPanel_);
    operator_ = new QComboBox(otherPanel_);
    operator_->setObjectName(QStringLiteral("Operator"));
    // `currentFlags` casts the item index straight to `CalcOperator` and `applyFlags` casts it
    // back, so this order must follow that enum.
    operator_->addItems({QStringLiteral("%"), QStringLiteral("/"), QStringLiteral("*")});
    operand_ = new QLineEdit(QStringLiteral("0"), otherPanel_);
    operand_->setObjectName(QStringLiteral("Operand"));
    operand_->setAlignment(Qt::AlignRight);
    h->addWidget(result, 2);
    h->addWidget(operator_);
    h->addWidget(operand_, 1);
    connect(operator_, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
    connect(operand_, &QLineEdit::textChanged, this, [this] { recompute(); });
  }
  layout->addWidget(otherPanel_);

  // Input.
  {
    auto* h = new QHBoxLayout;
    input_ = new QLineEdit(QStringLiteral("0"), this);
    input_->setObjectName(QStringLiteral("Input"));
    input_->setAlignment(Qt::AlignRight);
    // The filter turns the command letters and dropped figures into actions. See `eventFilter`.
    input_->installEventFilter(this);
    auto* clear = new QPushButton(QStringLiteral("C"), this);
    clear->setObjectName(QStringLiteral("C"));
    clear->setAutoDefault(false);
    h->addWidget(input_, 1);
    h->addWidget(clear);
    layout->addLayout(h);
    connect(input_, &QLineEdit::returnPressed, this, [this] { enterInput(); });
    connect(clear, &QPushButton::clicked, this, [this] {
      // "C" empties both the list and the input, and `listChanged` refreshes rows, figures and
      // height.
      calc_.clear();
      input_->clear();
      listChanged();
      input_->setFocus();
    });
  }

  // Sum.
  sumPanel_ = Panel(QStringLiteral("SumPanel"), QStringLiteral("Dobbelklikk for å hente sum til utklippstavlen."), this);
  {
    auto* h = new QHBoxLayout(sumPanel_);
    h->setContentsMargins(4, 2, 4, 2);
    auto* caption = new FigureLabel(QStringLiteral("SumTekst"), false, sumPanel_);
    caption->setText(QStringLiteral("Sum:"));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* sum = new FigureLabel(QStringLiteral("Sum"), true, sumPanel_);
    QFont bold = sum->font();
    bold.setBold(true);
    sum->setFont(bold);
    h->addWidget(caption);
    h->addWidget(sum, 1);
    connect(caption, &FigureLabel::doubleClicked, this, [this, sum] { copyFigure(sum); });
    connect(sum, &FigureLabel::doubleClicked, this, [this, sum] { copyFigure(sum); });
  }
  layout->addWidget(sumPanel_);

  // Keyboard: digits and operators typed into the input.
  keyboard_ = new QWidget(this);
  keyboard_->setObjectName(QStringLiteral("Tastatur"));
  {
    auto* g = new QGridLayout(keyboard_);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);
    // Sixteen keys, four to a row: index i goes to row i/4, column i%4. For example, "-" at index
    // 11 goes to row 2, column 3.
    const QStringList keys = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("/"),
                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("*"),
                              QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("-"),
                              QStringLiteral("0"), QStringLiteral(","), QStringLiteral("←"), QStringLiteral("=")};
    for (int i = 0; i < keys.size(); ++i) {
      auto* b = new QToolButton(keyboard_);
      b->setText(keys[i]);
      b->setObjectName(QStringLiteral("Tast ") + keys[i]);
      // Without focus, a click leaves the cursor in the input, where `insert` and `backspace` act.
      b->setFocusPolicy(Qt::NoFocus);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      g->addWidget(b, i / 4, i % 4);
      const QString key = keys[i];
      connect(b, &QToolButton::clicked, this, [this, key] {
        if (key == QLatin1String("=")) {
          enterInput();
        } else if (key == QLatin1String("←")) {
          input_->backspace();
        } else {
          // A fresh "0" is replaced by what is typed.
          if (input_->text() == QLatin1String("0")) input_->clear();
          // Inserts at the cursor, replacing any selection (the selected "0" after showing).
          input_->insert(key);
        }
        input_->setFocus();
      });
    }
  }
  layout->addWidget(keyboard_);

  // The list and its buttons.
  listPanel_ = new QWidget(this);
  listPanel_->setObjectName(QStringLiteral("ListePanel"));
  {
    auto* v = new QVBoxLayout(listPanel_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    list_ = new QListWidget(listPanel_);
    list_->setObjectName(QStringLiteral("Liste"));
    // A fixed-width font keeps the digits of the figures in columns.
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setUniformItemSizes(true);
    list_->setMinimumHeight(42);
    // A click does not select a row. It toggles that entry's mark in `calc_`.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    v->addWidget(list_, 1);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
      // Rows are rebuilt from `calc_.entries()` in the same order, so a row index is the entry's
      // index.
      calc_.toggle(list_->row(item));
      listChanged();
    });
    auto* buttons = new QWidget(listPanel_);
    buttons->setObjectName(QStringLiteral("ListeKnapper"));
    buttons->setAutoFillBackground(true);
    auto* h = new QHBoxLayout(buttons);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // The button's object name is its text with the "&", which is how `button("&Alle")` finds it.
    auto add = [this, buttons, h](const QString& text, const QString& hint, auto fn) {
      auto* b = new QPushButton(text, buttons);
      b->setObjectName(text);
      b->setToolTip(hint);
      b->setAutoDefault(false);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      h->addWidget(b);
      connect(b, &QPushButton::clicked, this, fn);
    };
    add(QStringLiteral("&Alle"), QStringLiteral("Merk alle"), [this] {
      calc_.markAll();
      listChanged();
    });
    add(QStringLiteral("&Inverter"), QString(), [this] {
      calc_.invertMarks();
      listChanged();
    });
    add(QStringLiteral("&Lagre"), QString(), [this] { saveList(); });
    add(QStringLiteral("&Hent"), QString(), [this] { loadList(); });
    add(QStringLiteral("&Slett"), QStringLiteral("Slett alle som ikke er merket"), [this] {
      calc_.deleteUnmarked();
      listChanged();
    });
    v->addWidget(buttons);
  }
  // The list takes any extra height of the window.
  layout->addWidget(listPanel_, 1);

  // Only these four panels react to clicks with the colour dialog. The sum panel's colour also
  // reaches the list (see `eventFilter`).
  for (QWidget* p : {vatPanel_, averagePanel_, otherPanel_, sumPanel_}) p->installEventFilter(this);
  buildMenu(bar);
  // The width is fixed at 280 pixels, or more when the content needs it, so only the height ever
  // changes.
  setFixedWidth(std::max(280, sizeHint().width()));

  // The flags of the last session, and the default list.
  applyFlags(ParseCalcFlagText(ReadWindowPlacement(QString::fromLatin1(kPlacement)).diverse));
  // An empty suffix means the default list file, the same one `closeEvent` saves to.
  calc_.loadList(CalcListFile(QString()));
  fillList();
  recompute();
}

KalkulatorForm::~KalkulatorForm() = default;

void KalkulatorForm::buildMenu(QMenuBar* bar) {
  QMenu* view = bar->addMenu(QStringLiteral("Vis"));
  auto toggle = [this](QMenu* menu, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setCheckable(true);
    return a;
  };
  average_ = toggle(view, QStringLiteral("Snitt"));
  vat_ = toggle(view, QStringLiteral("Mva"));
  other_ = toggle(view, QStringLiteral("Andre utregning"));
  keys_ = toggle(view, QStringLiteral("Tastatur"));
  // Each of the four view entries shows or hides its own panel.
  for (auto [a, p] : {std::pair{average_, averagePanel_}, std::pair{vat_, vatPanel_}, std::pair{other_, otherPanel_},
                      std::pair{keys_, keyboard_}}) {
    QWidget* panel = p;
    connect(a, &QAction::toggled, this, [this, panel](bool on) {
      const bool was = panel->isVisible();
      const int before = height();
      // In mini mode the check changes but the panel stays hidden. `setMini(false)` later applies
      // the check.
      panel->setVisible(on && !mini_);
      // The window makes room for a panel rather than squeezing the list (Qt may already
      // have grown a window that was at its smallest).
      if (isVisible() && was != panel->isVisible()) {
        // Worked example: height 400, panel hint 80, spacing 3. Showing the panel gives 483, and
        // hiding it gives 317, but never less than the smallest height just computed.
        layout()->activate();  // the window's smallest height without or with the panel
        const int step = panel->sizeHint().height() + layout()->spacing();
        resize(width(), std::max(minimumSizeHint().height(), before + (on ? step : -step)));
      }
      // `currentFlags` reads these checks, so the flags and figures follow.
      recompute();
    });
  }
  adjust_ = toggle(view, QStringLiteral("Juster vindu etter antall"));
  // `fitHeight` does nothing while this is unchecked, so unchecking leaves the height as it is.
  connect(adjust_, &QAction::toggled, this, [this] { fitHeight(); });
  onTop_ = toggle(view, QStringLiteral("Alltid øverst"));
  connect(onTop_, &QAction::toggled, this, [this](bool on) { setAlwaysOnTop(on); });

  QMenu* list = bar->addMenu(QStringLiteral("Liste"));
  auto listAction = [this, list](const QString& text, auto fn) {
    connect(list->addAction(text), &QAction::triggered, this, [this, fn] {
      fn();
      listChanged();
    });
  };
  listAction(QStringLiteral("Merk alle"), [this] { calc_.markAll(); });
  listAction(QStringLiteral("Merk ingen"), [this] { calc_.markNone(); });
  listAction(QStringLiteral("Inverter listemerker"), [this] { calc_.invertMarks(); });
  listAction(QStringLiteral("Merk min og max"), [this] { calc_.markMinMax(); });
  listAction(QStringLiteral("Slett umerkede"), [this] { calc_.deleteUnmarked(); });
  listAction(QStringLiteral("Slett hele listen"), [this] { calc_.clear(); });
  list->addSeparator();
  single_ = toggle(list, QStringLiteral("Microsoft Kalkulator modus"));
  // This goes straight into `calc_`'s flags, and `currentFlags` reads it back from the action.
  connect(single_, &QAction::toggled, this, [this](bool on) { calc_.flags().singleMode = on; });

  // An action placed directly on the bar; `setMini` switches its text between "Mini" and "Normal".
  mini_action_ = bar->addAction(QStringLiteral("Mini"));
  connect(mini_action_, &QAction::triggered, this, [this] { setMini(!mini_); });
}

FigureLabel* KalkulatorForm::figure(const QString& name) const { return findChild<FigureLabel*>(name); }

// A recursive search over all child actions, including those of the menus, returning the first
// whose text matches exactly, or null.
QAction* KalkulatorForm::action(const QString& text) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

QWidget* KalkulatorForm::panel(const QString& name) const { return findChild<QWidget*>(name); }

QPushButton* KalkulatorForm::button(const QString& text) const { return findChild<QPushButton*>(text); }

// Starts from `calc_`'s flags so that fields no widget holds keep their values, then overwrites
// the rest from the widgets. An operator index of -1 (empty box) becomes 0.
CalcFlags KalkulatorForm::currentFlags() const {
  CalcFlags f = calc_.flags();
  f.averagePanel = average_->isChecked();
  f.vatPanel = vat_->isChecked();
  f.otherPanel = other_->isChecked();
  f.vatIncluded = vatIncluded_->isChecked();
  f.keyboard = keys_->isChecked();
  f.op = static_cast<CalcOperator>(std::max(0, operator_->currentIndex()));
  f.singleMode = single_->isChecked();
  f.alwaysOnTop = onTop_->isChecked();
  f.operand = operand_->text();
  return f;
}

// Setting a check to the value it already has emits no `toggled`, so the panels' visibility is
// also set explicitly below.
void KalkulatorForm::applyFlags(const CalcFlags& f) {
  calc_.flags() = f;
  average_->setChecked(f.averagePanel);
  vat_->setChecked(f.vatPanel);
  other_->setChecked(f.otherPanel);
  keys_->setChecked(f.keyboard);
  single_->setChecked(f.singleMode);
  onTop_->setChecked(f.alwaysOnTop);
  vatIncluded_->setChecked(f.vatIncluded);
  operator_->setCurrentIndex(static_cast<int>(f.op));
  operand_->setText(f.operand);
  averagePanel_->setVisible(f.averagePanel);
  vatPanel_->setVisible(f.vatPanel);
  otherPanel_->setVisible(f.otherPanel);
  keyboard_->setVisible(f.keyboard);
}

// The widget state must reach `calc_` before `figures()`, or the figures would follow stale flags.
void KalkulatorForm::recompute() {
  calc_.flags() = currentFlags();
  const CalcFigures f = calc_.figures();
  const auto set = [this](const char* name, const QString& text) {
    if (FigureLabel* l = figure(QString::fromUtf8(name))) l->setText(text);
  };
  set("Sum", f.sumText);
  set("Snitt", f.averageText);
  set("Antall", f.countText);
  set("Kvadrat", f.squareText);
  set("Kvadratrot", f.rootText);
  set("Andre", f.otherText);
  set("Beløp", f.amountText);
  set("Mva", f.vatText);
  amountCaption_->setText(f.amountCaption);
}

void KalkulatorForm::fillList() {
  filling_ = true;
  list_->clear();
  for (const CalcEntry& e : calc_.entries()) {
    auto* item = new QListWidgetItem(e.text, list_);
    // Items are only enabled, neither checkable nor selectable. The check mark just shows
    // `calc_`'s mark, and clicks go through `itemClicked`.
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(Qt::CheckStateRole, e.marked ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

// Rows first, then figures, then height, which depends on the entry count.
void KalkulatorForm::listChanged() {
  fillList();
  recompute();
  fitHeight();
}

// Nothing happens unless "Juster vindu etter antall" is checked and the window is not in mini
// mode. Without any screen, the screen height passed on is 0.
void KalkulatorForm::fitHeight() {
  if (!adjust_->isChecked() || mini_) return;
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const int screenHeight = s ? s->availableGeometry().height() : 0;
  const int base = minimumSizeHint().height();
  resize(width(), CalcWindowHeight(base, static_cast<int>(calc_.entries().size()), screenHeight));
}

void KalkulatorForm::refuse() {
  QApplication::beep();
  Q_EMIT inputRefused();
}

// A refused input stays in the field for correction, and only an accepted one is cleared.
bool KalkulatorForm::enterInput() {
  if (!calc_.enter(input_->text())) {
    refuse();
    return false;
  }
  input_->clear();
  listChanged();
  return true;
}

// The dropped text is trimmed before entering, and the input field is left as it is.
bool KalkulatorForm::enterDropped(const QString& text) {
  if (!calc_.enter(TrimNumberText(text))) {
    refuse();
    return false;
  }
  listChanged();
  return true;
}

bool KalkulatorForm::saveList(const QString& suffix) { return calc_.saveList(CalcListFile(suffix)); }

// A load that fails leaves the shown list and the figures untouched.
bool KalkulatorForm::loadList(const QString& suffix) {
  if (!calc_.loadList(CalcListFile(suffix))) return false;
  listChanged();
  return true;
}

// The clipboard receives `CalcClipboardText` of the label's text, not necessarily the text itself.
void KalkulatorForm::copyFigure(QLabel* label) {
  QGuiApplication::clipboard()->setText(CalcClipboardText(label->text()));
}

// Only Ctrl, Shift and Alt count. For example, Ctrl+Shift+3 loads the list with suffix "3", and
// Ctrl+3 saves it. `DigitOf` also covers Shift turning the digit into a sign.
void KalkulatorForm::inputKeyReleased(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  const int digit = DigitOf(e);
  if (mods & Qt::ControlModifier) {
    if (digit < 0) return;
    const QString suffix = QString::number(digit);
    if (mods & Qt::ShiftModifier) loadList(suffix);
    else saveList(suffix);
    return;
  }
  // Alt combinations do nothing here.
  if (mods & Qt::AltModifier) return;
  const QString text = input_->text();
  switch (e->key()) {
    case Qt::Key_C:
      input_->clear();
      // Ctrl and Alt were handled above, so this is C with Shift alone, which also empties the
      // list.
      if (mods == Qt::ShiftModifier) {
        calc_.clear();
        listChanged();
      }
      break;
    // Each command letter replaces the input with a figure computed from it: K square, P pi, R
    // root (refused when there is none), S sine.
    case Qt::Key_K: input_->setText(CalcSquareText(text)); break;
    case Qt::Key_P: input_->setText(CalcPiText()); break;
    case Qt::Key_R:
      if (const std::optional<QString> root = CalcRootText(text)) input_->setText(*root);
      else refuse();
      break;
    case Qt::Key_S: input_->setText(CalcSineText(text)); break;
    default: break;
  }
}

bool KalkulatorForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == input_) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        // The command letters act when released and are not typed.
        auto* e = static_cast<QKeyEvent*>(event);
        const int k = e->key();
        // The letters are swallowed on press, Shift included, so they are never typed. The release
        // still reaches `inputKeyReleased`.
        if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            (k == Qt::Key_C || k == Qt::Key_K || k == Qt::Key_P || k == Qt::Key_R || k == Qt::Key_S))
          return true;
        break;
      }
      case QEvent::KeyRelease:
        // The release is handled and still passed on to the normal handling.
        inputKeyReleased(static_cast<QKeyEvent*>(event));
        break;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        // Only drags carrying the figure format are taken here. Other drags fall through to the
        // line edit's own handling.
        if (e->mimeData()->hasFormat(QString::fromLatin1(kFigureMime))) {
          e->acceptProposedAction();
          return true;
        }
        break;
      }
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (e->mimeData()->hasFormat(QString::fromLatin1(kFigureMime))) {
          // Decoded as UTF-8 to match `toUtf8` in `FigureLabel::mouseMoveEvent`.
          enterDropped(QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(kFigureMime))));
          e->acceptProposedAction();
          return true;
        }
        break;
      }
      default: break;
    }
    return QWidget::eventFilter(watched, event);
  }
  // Other watched objects are the panels from the constructor.
  if (event->type() == QEvent::MouseButtonRelease) {
    // A click on a panel chooses its colour for this run; the list takes its button bar's.
    auto* panel = qobject_cast<QWidget*>(watched);
    if (panel && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // The dialog opens on the panel's current colour. A cancelled dialog returns an invalid
      // colour and nothing changes, but the release is consumed either way.
      const QColor c = QColorDialog::getColor(panel->palette().color(QPalette::Window), this);
      if (c.isValid()) {
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, c);
        panel->setPalette(p);
        // The sum panel's colour also goes to the list's button bar (Window) and to the list's
        // background (Base).
        if (panel == sumPanel_) {
          if (QWidget* buttons = findChild<QWidget*>(QStringLiteral("ListeKnapper"))) buttons->setPalette(p);
          QPalette lp = list_->palette();
          lp.setColor(QPalette::Base, c);
          list_->setPalette(lp);
        }
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A repeated call with the current state does nothing, so `normalHeight_` is not overwritten with
// the mini height.
void KalkulatorForm::setMini(bool on) {
  if (on == mini_) return;
  if (on) {
    normalHeight_ = height();
    mini_ = true;
    // Every panel hides, the sum and list included, leaving the menu and the input row.
    for (QWidget* w : {vatPanel_, averagePanel_, otherPanel_, keyboard_, sumPanel_, listPanel_}) w->hide();
    // Lets the window shrink below the layout's minimum to `kMiniHeight`.
    setMinimumHeight(0);
    resize(width(), kMiniHeight);
    mini_action_->setText(QStringLiteral("Normal"));
  } else {
    mini_ = false;
    // Leaving mini mode follows the view checks, including any changed while mini.
    averagePanel_->setVisible(average_->isChecked());
    vatPanel_->setVisible(vat_->isChecked());
    otherPanel_->setVisible(other_->isChecked());
    keyboard_->setVisible(keys_->isChecked());
    sumPanel_->show();
    listPanel_->show();
    // Returns to the height saved on entering mini mode.
    resize(width(), normalHeight_);
    mini_action_->setText(QStringLiteral("Mini"));
    input_->setFocus();
  }
}

void KalkulatorForm::setAlwaysOnTop(bool on) {
  // Nothing to do when the hint already matches, which avoids a needless hide and show.
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) show();  // changing flags hides a window
}

void KalkulatorForm::showEvent(QShowEvent* event) {
  // Restores placement only on the first show after construction or after a close, since
  // `closeEvent` clears `placed_`.
  if (!placed_) {
    placed_ = true;
    // Its own placement whatever the program's window mode.
    QString mode;
    // The mode string is passed but not read afterwards here.
    bedrivo::ui::RestoreWindowPlacement(this, QString::fromLatin1(kPlacement), mode);
    fitHeight();
  }
  input_->setFocus();
  input_->selectAll();  // typing replaces the "0"
  QWidget::showEvent(event);
}

void KalkulatorForm::closeEvent(QCloseEvent* event) {
  // Leaving mini mode first makes the saved placement hold the normal height.
  if (mini_) setMini(false);
  // Placement and flag text go under `kPlacement`, and `saveList()` writes the default list file
  // read by the constructor.
  bedrivo::ui::SaveWindowPlacement(this, QString::fromLatin1(kPlacement), CalcFlagText(currentFlags()));
  saveList();
  placed_ = false;
  QWidget::closeEvent(event);
}

namespace {

// Takes the calculator back out of the modal window it was lent to when that one closes.
class ReturnFromModal : public QObject {
 public:
  // Parented to the form, so it is deleted with the form if it never fires.
  explicit ReturnFromModal(KalkulatorForm* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Acts only when the modal parent hides. It removes itself, makes the form top-level again
    // with the same geometry, and shows it again if it was visible, because `setParent` hides a
    // widget.
    if (event->type() == QEvent::Hide && watched == form_->parentWidget()) {
      watched->removeEventFilter(this);
      const bool visible = form_->isVisible();
      const QRect geometry = form_->geometry();
      form_->setParent(nullptr, form_->windowFlags() | Qt::Window);
      form_->setGeometry(geometry);
      if (visible) form_->show();
      deleteLater();
    }
    // Never consumes the event, so the modal window still hides normally.
    return false;
  }

 private:
  KalkulatorForm* form_;
};

}  // namespace

// A null form is ignored. The form is reparented only when a modal window other than itself is
// active and it is not already that window's child.
void ShowCalculator(KalkulatorForm* form) {
  if (!form) return;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != form && form->parentWidget() != modal) {
    // Outside the modal window the calculator could be neither used nor dragged from.
    const QRect geometry = form->geometry();
    form->setParent(modal, form->windowFlags() | Qt::Window);
    form->setGeometry(geometry);
    modal->installEventFilter(new ReturnFromModal(form));
  }
  form->show();
  // Raised and activated so the window comes in front with focus, whether newly shown or already
  // open.
  form->raise();
  form->activateWindow();
}

}  // namespace bedrivo::tools::ui
