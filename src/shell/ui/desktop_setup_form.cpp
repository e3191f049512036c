/*
 * Uses the dialog's own geometry as the work-area frame being designed: the size, preset and PPI
 * buttons move or resize the dialog, and save writes its geometry, the window mode, the PPI and
 * three colours to the standard section. The constructor builds the widgets first, then loads the
 * stored values into them, and only then connects the mode box and the save button, so loading the
 * stored values fires neither. The size panel is visible only while mode 0 is chosen.
 */
#include "shell/ui/desktop_setup_form.h"

#include "foundation/settings_store.h"
#include "shell/ui/window_placement.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace bedrivo::ui {

namespace {
// Index i here matches colorButtons_[i] and colors_[i].
const char* const kColorKeys[] = {"DesktopColor_TopPanel", "DesktopColor_MenuPanel", "DesktopColor_FormBackground"};
QString Std() { return QString::fromLatin1(kStandardSection); }
// Colours are stored as the classic desktop colour number: blue, green, red from high to low.
QColor ColorFromSetting(uint v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }
// Example: red 0x10, green 0x20, blue 0x30 gives 0x302010 (3153936); ColorFromSetting takes the
// bytes back out in the same order.
uint ColorToSetting(const QColor& c) { return uint(c.blue()) << 16 | uint(c.green()) << 8 | uint(c.red()); }
}  // namespace

DesktopSetupForm::DesktopSetupForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DesktopSetupForm"));
  setWindowTitle(QStringLiteral("Skrivebordinnstillinger"));
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("Vinduoppførsel:"), this));
  mode_ = new QComboBox(this);
  mode_->addItems({QStringLiteral("Egendefinert område i oppsett"), QStringLiteral("Full skjerm"),
                   QStringLiteral("Skalerbare vinduer")});
  head->addWidget(mode_, 1);
  auto* saveButton = new QPushButton(QStringLiteral("Lagre"), this);
  saveButton->setObjectName(QStringLiteral("SaveImage"));
  head->addWidget(saveButton);
  layout->addLayout(head);

  sizePanel_ = new QWidget(this);
  sizePanel_->setObjectName(QStringLiteral("SizePanel"));
  auto* grid = new QGridLayout(sizePanel_);
  auto* note = new QLabel(QStringLiteral("Juster vinduet til ønsket skrivebordstørrelse. Programmet må startes på nytt for "
                                         "at innstillingene skal tre i kraft."),
                          sizePanel_);
  note->setWordWrap(true);
  grid->addWidget(note, 0, 0, 1, 5);
  // Each button has auto-default off, so none of them becomes the default button that Enter would
  // click.
  auto add = [this, grid](const QString& caption, int row, int col, std::function<void()> action) {
    auto* b = new QPushButton(caption, sizePanel_);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, action);
    grid->addWidget(b, row, col);
  };
  // Falls back to 1280x768 when there is no screen; workArea picks the available geometry rather
  // than the whole screen.
  auto screenRect = [this](bool workArea) {
    const QScreen* s = screen();
    if (!s) return QRect(0, 0, 1280, 768);
    return workArea ? s->availableGeometry() : s->geometry();
  };
  // Both full-screen choices place the frame at (0,0) with the screen's size, not at the screen's
  // own top-left corner.
  add(QStringLiteral("Fullskjerm"), 1, 0, [=, this] { placeAt(QRect(QPoint(0, 0), screenRect(false).size())); });
  add(QStringLiteral("Fullskjerm med statuslinje"), 1, 1,
      [=, this] { placeAt(QRect(QPoint(0, 0), screenRect(true).size())); });
  const QList<QSize> sizes = {{1024, 768}, {1280, 768}, {1366, 768}, {1920, 1080}};
  for (int i = 0; i < sizes.size(); ++i) {
    const QSize s = sizes[i];
    add(QStringLiteral("%1x%2").arg(s.width()).arg(s.height()), 2, i, [=, this] { placeAt(QRect(QPoint(0, 0), s)); });
  }
  // Swaps width and height and keeps the top-left corner, so 1280x768 becomes 768x1280.
  add(QStringLiteral("Rotér"), 1, 2, [this] { placeAt(QRect(geometry().topLeft(), QSize(height(), width()))); });
  for (int i = 1; i <= 5; ++i)
    add(QString::number(i), 3, i - 1, [this, i] { PlaceWindowPreset(this, i); });
  grid->addWidget(new QLabel(QStringLiteral("PPI:"), sizePanel_), 4, 0);
  ppi_ = new QLineEdit(sizePanel_);
  ppi_->setObjectName(QStringLiteral("PpiEdit"));
  grid->addWidget(ppi_, 4, 1);
  add(QStringLiteral("Test"), 4, 2, [this] {
    bool ok = false;
    const int ppi = ppi_->text().trimmed().toInt(&ok);
    if (!ok || ppi <= 0) return;
    // Scales the current size by ppi/96 in integer arithmetic: at 120, 800x600 becomes 1000x750,
    // and each further press scales again from the new size. Text that is not a number, or a value
    // of 0 or below, changes nothing.
    resize(width() * ppi / 96, height() * ppi / 96);
  });
  layout->addWidget(sizePanel_);

  auto* colorsRow = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(kColorKeys[i]));
    b->setFixedSize(32, 32);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] {
      const QColor c = QColorDialog::getColor(colors_[i], this);
      if (c.isValid()) setColor(i, c);
    });
    colorButtons_ << b;
    // Both lists grow in the same pass, which keeps them aligned with kColorKeys by index; white
    // stays the colour until a stored value replaces it below.
    colors_ << QColor(Qt::white);
    colorsRow->addWidget(b);
  }
  colorsRow->addStretch();
  layout->addLayout(colorsRow);
  layout->addStretch();

  const QString std = Std();
  // A missing or non-numeric mode reads as 0, and qBound keeps the index within 0..2.
  mode_->setCurrentIndex(qBound(0, ReadSectionString(std, QStringLiteral("ProgramWindowMode")).toInt(), 2));
  const QString ppi = ReadSectionString(std, QStringLiteral("WinPPI"));
  ppi_->setText(ppi.isEmpty() ? QStringLiteral("96") : ppi);
  for (int i = 0; i < 3; ++i) {
    const QString stored = ReadSectionString(std, QString::fromLatin1(kColorKeys[i]));
    // With no stored value, the white default is still painted onto its button through setColor.
    if (!stored.isEmpty()) setColor(i, ColorFromSetting(stored.toUInt()));
    else setColor(i, colors_[i]);
  }
  const int w = ReadSectionString(std, QStringLiteral("WinFrameWidth")).toInt();
  const int h = ReadSectionString(std, QStringLiteral("WinFrameHeight")).toInt();
  // A stored frame is applied only when it is wider than 300 and taller than 200, so missing
  // values, which read as 0, leave the dialog at its default size.
  if (w > 300 && h > 200)
    placeAt(QRect(ReadSectionString(std, QStringLiteral("WinFrameLeft")).toInt(),
                  ReadSectionString(std, QStringLiteral("WinFrameTop")).toInt(), w, h));
  sizePanel_->setVisible(mode_->currentIndex() == 0);
  connect(mode_, &QComboBox::currentIndexChanged, this, [this](int i) { sizePanel_->setVisible(i == 0); });
  connect(saveButton, &QPushButton::clicked, this, &DesktopSetupForm::save);
}

void DesktopSetupForm::placeAt(const QRect& r) {
  move(r.topLeft());
  resize(r.size());
}

void DesktopSetupForm::setColor(int index, const QColor& color) {
  colors_[index] = color;
  colorButtons_[index]->setStyleSheet(QStringLiteral("background: %1;").arg(color.name()));
}

// Returns the first child button whose text equals the caption, or nullptr when none does.
QPushButton* DesktopSetupForm::button(const QString& caption) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

void DesktopSetupForm::save() {
  const QString std = Std();
  // For a top-level window, geometry() excludes the window frame, so the stored bounds are those
  // of the client area.
  const QRect r = geometry();
  WriteSectionString(std, QStringLiteral("WinFrameLeft"), QString::number(r.left()));
  WriteSectionString(std, QStringLiteral("WinFrameHeight"), QString::number(r.height()));
  WriteSectionString(std, QStringLiteral("WinFrameTop"), QString::number(r.top()));
  WriteSectionString(std, QStringLiteral("WinFrameWidth"), QString::number(r.width()));
  WriteSectionString(std, QStringLiteral("ProgramWindowMode"), QString::number(mode_->currentIndex()));
  bool ok = false;
  const int ppi = ppi_->text().trimmed().toInt(&ok);
  // Text that does not parse as a number is saved as 96.
  WriteSectionString(std, QStringLiteral("WinPPI"), QString::number(ok ? ppi : 96));
  WriteSectionString(std, QStringLiteral("ProgramWindowModeSet"), QStringLiteral("1"));
  for (int i = 0; i < 3; ++i)
    WriteSectionString(std, QString::fromLatin1(kColorKeys[i]), QString::number(ColorToSetting(colors_[i])));
  accept();
}

}  // namespace bedrivo::ui
