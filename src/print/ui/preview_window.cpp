/*
 * Shows a printout as white sheets stacked down a scroll area, replayed from a RecordingSurface
 * that Refresh fills by rerunning the report with ToPrinter off at the engine's PreviewZoom. Zoom,
 * rotation and clicks all change engine state and then call Refresh, so the widget always shows a
 * fresh recording. Page navigation and the page label turn the vertical scroll position into a
 * page number using the sheet height plus the gap. Saving writes a PDF through the PDF printer or
 * joins all rendered sheets into one image. Zoom and orientation are kept in settings, and the
 * window placement is restored when the window is shown.
 */
#include "print/ui/preview_window.h"

#include "foundation/app_context.h"
#include "foundation/log.h"
#include "print/engine.h"
#include "print/pdf_surface.h"
#include "print/print_job.h"
#include "print/print_settings.h"
#include "print/ui/print_now.h"
#include "shell/ui/window_placement.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace bedrivo::print {

namespace {
// Created by the first Instance() and kept for the program's lifetime; Existing() returns it, or
// null, without creating it.
PreviewWindow* instance = nullptr;
}

PreviewPages::PreviewPages(QWidget* parent) : QWidget(parent) {
  // The Dark background fills the gaps between sheets; each sheet is painted white over it.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setBackgroundRole(QPalette::Dark);
  setAutoFillBackground(true);
}

// An empty size while there is no recording, so the widget collapses to its gaps.
QSize PreviewPages::pageSize() const { return rec_ ? rec_->PaintAreaPx() : QSize(); }

void PreviewPages::SetRecording(const RecordingSurface* r) {
  rec_ = r;
  const QSize page = pageSize();
  const int pages = rec_ ? rec_->PageCount() : 0;
  // Room for exactly the pages the printout has.
  setFixedSize(page.width() + 2 * kGap, pages * (page.height() + kGap) + kGap);
  update();
}

// Returns the 1-based page under pos and the point within that sheet, or 0 for gaps and space
// below the last page. With a sheet height of 850 and a gap of 10, y = 870 gives index 860/860 = 1
// and y 0, so the top of page 2. A point above the first sheet gives index 0 and a negative y,
// which is rejected.
int PreviewPages::PageAt(QPoint pos, QPoint* inPage) const {
  const QSize page = pageSize();
  if (!rec_ || page.isEmpty()) return 0;
  const int x = pos.x() - kGap;
  const int index = (pos.y() - kGap) / (page.height() + kGap);
  const int y = pos.y() - kGap - index * (page.height() + kGap);
  if (x < 0 || x >= page.width() || y < 0 || y >= page.height() || index >= rec_->PageCount()) return 0;
  if (inPage) *inPage = QPoint(x, y);
  return index + 1;
}

void PreviewPages::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!rec_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QSize page = pageSize();
  for (int i = 0; i < rec_->PageCount(); ++i) {
    const QRect r(QPoint(kGap, kGap + i * (page.height() + kGap)), page);
    // Only the sheets that meet the exposed rectangle are replayed.
    if (!r.intersects(event->rect())) continue;  // only the sheets on screen
    p.fillRect(r, Qt::white);
    p.save();
    p.translate(r.topLeft());
    // Replay draws in sheet coordinates; the clip keeps anything it draws out of the neighbouring
    // gaps and sheets.
    p.setClipRect(QRect(QPoint(0, 0), page));
    rec_->Replay(p, i + 1);
    p.restore();
  }
}

void PreviewPages::mousePressEvent(QMouseEvent* event) {
  // Widget coordinates are sent to the window's Clicked, which turns them into a position on the
  // sheet.
  if (event->button() == Qt::LeftButton) Q_EMIT clicked(event->position().toPoint());
  QWidget::mousePressEvent(event);
}

PreviewWindow& PreviewWindow::Instance() {
  if (!instance) instance = new PreviewWindow;
  return *instance;
}

PreviewWindow* PreviewWindow::Existing() { return instance; }

PreviewWindow::PreviewWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName(QLatin1String(kPlacementName));
  setWindowTitle(QStringLiteral("Forhåndsvisning"));
  // Closing only hides the window, so the singleton pointer stays valid.
  setAttribute(Qt::WA_DeleteOnClose, false);
  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);  // centred when narrower than the window
  pages_ = new PreviewPages;
  scroll_->setWidget(pages_);
  // A preview that may fill the screen needs its own way out.
  tools_ = new QToolBar(this);
  tools_->setObjectName(QStringLiteral("PreviewTools"));
  tools_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The key only appears in the tooltip; the shortcuts themselves are bound by the QShortcuts
  // below.
  auto tool = [this](const QString& text, QStyle::StandardPixmap icon, const QKeySequence& key, auto slot) {
    QAction* a = tools_->addAction(style()->standardIcon(icon), text);
    a->setObjectName(text);
    if (!key.isEmpty()) a->setToolTip(text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  tool(QStringLiteral("Lukk"), QStyle::SP_DialogCloseButton, QKeySequence(Qt::Key_Escape), [this] { close(); });
  // The toolbar prints through PrintNow directly, while the context menu's Utskrift goes through
  // PrintShown.
  tool(QStringLiteral("Utskrift"), QStyle::SP_FileDialogStart, QKeySequence(), [this] { PrintNow(this); });
  tool(QStringLiteral("Lagre"), QStyle::SP_DialogSaveButton, QKeySequence(), [this] { saveWithDialog(); });
  tools_->addSeparator();
  tool(QStringLiteral("Zoom inn"), QStyle::SP_ArrowUp, QKeySequence(), [this] { ZoomIn(); });
  tool(QStringLiteral("Zoom ut"), QStyle::SP_ArrowDown, QKeySequence(), [this] { ZoomOut(); });
  tool(QStringLiteral("Hele siden"), QStyle::SP_TitleBarMaxButton, QKeySequence(), [this] { FitWholePage(); });
  tool(QStringLiteral("Sidebredde"), QStyle::SP_TitleBarNormalButton, QKeySequence(), [this] { FitPageWidth(); });
  tools_->addSeparator();
  tool(QStringLiteral("Forrige side"), QStyle::SP_ArrowLeft, QKeySequence(Qt::Key_PageUp),
       [this] { GoToPage(CurrentPage() - 1); });
  pageLabel_ = new QLabel(tools_);
  pageLabel_->setObjectName(QStringLiteral("PageLabel"));
  pageLabel_->setContentsMargins(6, 0, 6, 0);
  tools_->addWidget(pageLabel_);
  tool(QStringLiteral("Neste side"), QStyle::SP_ArrowRight, QKeySequence(Qt::Key_PageDown),
       [this] { GoToPage(CurrentPage() + 1); });
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, &QWidget::close);
  auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
  connect(pageUp, &QShortcut::activated, this, [this] { GoToPage(CurrentPage() - 1); });
  auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
  connect(pageDown, &QShortcut::activated, this, [this] { GoToPage(CurrentPage() + 1); });
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::updatePageLabel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tools_);
  layout->addWidget(scroll_);
  connect(pages_, &PreviewPages::clicked, this, &PreviewWindow::Clicked);

  menu_ = new QMenu(this);
  menu_->addAction(QStringLiteral("Oppdater"), this, &PreviewWindow::Refresh);
  menu_->addAction(QStringLiteral("Utskrift"), this, [this] { PrintShown(); });
  menu_->addAction(QStringLiteral("Lagre"), this, &PreviewWindow::saveWithDialog);
  QMenu* zoom = menu_->addMenu(QStringLiteral("Zoom"));
  zoom->addAction(QStringLiteral("Zoom in"), this, &PreviewWindow::ZoomIn);
  zoom->addAction(QStringLiteral("Zoom ut"), this, &PreviewWindow::ZoomOut);
  zoom->addAction(QStringLiteral("Hele siden"), this, &PreviewWindow::FitWholePage);
  zoom->addAction(QStringLiteral("Sidebredde"), this, &PreviewWindow::FitPageWidth);
  menu_->addAction(QStringLiteral("Roter"), this, &PreviewWindow::Rotate);

  // A stored zoom of 0 or less keeps the engine's current zoom, while the orientation is always
  // taken from settings.
  const int stored = Settings().ReadInteger(QStringLiteral("PreViewZoom"));
  if (stored > 0) Engine().PreviewZoom = stored;
  Engine().Landscape = Settings().ReadBool(QStringLiteral("RotatedView"));
  resize(900, 1000);
}

bool PreviewWindow::PrintShown() {
  // A remembered title is put back as the engine's job title before printing.
  if (!title_.isEmpty()) Engine().PrintTitle = title_;
  return PrintNow(this);
}

void PreviewWindow::Refresh() {
  PrintEngine& e = Engine();
  // The zoom passed on is never below 1.
  auto rec = std::make_unique<RecordingSurface>(std::max(1, e.PreviewZoom), false);
  const bool toPrinter = e.ToPrinter;
  // ToPrinter is cleared only for this recording run and then restored, so a later real print
  // still sees the caller's choice. A failed run is only logged, and whatever was recorded is
  // still shown.
  e.ToPrinter = false;
  QString error;
  if (!RunReport(*rec, &error)) WriteLog(QStringLiteral("FEIL: Forhåndsvisning: ") + error);
  e.ToPrinter = toPrinter;
  pages_->SetRecording(rec.get());
  rec_ = std::move(rec);  // the old pages go only after the widget has the new ones
  updatePageLabel();
}

int PreviewWindow::CurrentPage() const {
  if (!rec_ || rec_->PageCount() == 0) return 0;
  const int step = rec_->PaintAreaPx().height() + PreviewPages::kGap;
  // The page whose top is nearest the scroll position. With a step of 860, a value of 400 gives
  // (400 + 430)/860 = 0, so page 1, and 500 gives 930/860 = 1, so page 2.
  const int page = step > 0 ? (scroll_->verticalScrollBar()->value() + step / 2) / step + 1 : 1;
  return std::clamp(page, 1, rec_->PageCount());
}

void PreviewWindow::GoToPage(int page) {
  if (!rec_ || rec_->PageCount() == 0) return;
  // Out-of-range requests, such as "Forrige side" on page 1, stay on the first or last page. The
  // scroll value lands on the gap just above the sheet.
  page = std::clamp(page, 1, rec_->PageCount());
  const int step = rec_->PaintAreaPx().height() + PreviewPages::kGap;
  scroll_->verticalScrollBar()->setValue((page - 1) * step);
  updatePageLabel();
}

void PreviewWindow::updatePageLabel() {
  const int count = PageCount();
  // Shows "Side 0 av 0" when there are no pages.
  pageLabel_->setText(QStringLiteral("Side %1 av %2").arg(count == 0 ? 0 : CurrentPage()).arg(count));
}

int PreviewWindow::PageCount() const { return rec_ ? rec_->PageCount() : 0; }

void PreviewWindow::setZoom(int zoom) {
  // At zoom 1, zooming out stays at 1 but still rerecords.
  Engine().PreviewZoom = std::max(1, zoom);
  Refresh();
}

void PreviewWindow::ZoomIn() { setZoom(Engine().PreviewZoom + 1); }
void PreviewWindow::ZoomOut() { setZoom(Engine().PreviewZoom - 1); }

void PreviewWindow::FitWholePage() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const int h = screen ? screen->availableGeometry().height() : 1000;
  // Divides the available screen height by the sheet height in millimetres (297 upright, 210
  // rotated) with integer division: 1080 px gives 3. Falls back to 1000 px without a screen.
  setZoom(h / (Engine().Landscape ? 210 : 297));
}

void PreviewWindow::FitPageWidth() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const int w = screen ? screen->availableGeometry().width() : 1000;
  // Divides the available screen width by the sheet width in millimetres: 1920 px upright gives
  // 1920/210 = 9.
  setZoom(w / (Engine().Landscape ? 297 : 210));
}

void PreviewWindow::Rotate() {
  PrintEngine& e = Engine();
  e.Landscape = !e.Landscape;
  // The orientation is saved at once; the zoom is saved only when the window closes.
  Settings().WriteBool(QStringLiteral("RotatedView"), e.Landscape);
  Refresh();
}

bool PreviewWindow::SaveImage(const QString& path) {
  if (!rec_ || rec_->PageCount() == 0) return false;
  const QSize page = rec_->PaintAreaPx();
  // One tall image with the sheets stacked without gaps, on white.
  QImage all(page.width(), rec_->PageCount() * page.height(), QImage::Format_RGB32);
  all.fill(Qt::white);
  QPainter p(&all);
  for (int i = 1; i <= rec_->PageCount(); ++i) p.drawImage(0, (i - 1) * page.height(), rec_->RenderPage(i));
  p.end();
  const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
  const bool known = !suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix);
  // An empty or unknown suffix still writes JPEG data under the given path, so "liste.txt" holds a
  // JPEG.
  return all.save(path, known ? suffix.constData() : "JPG");
}

bool PreviewWindow::SavePdf(const QString& path, QString* error) {
  // The pages as the PDF printer writes them, in the orientation shown.
  return PrintToPdfFile(path, error);
}

bool PreviewWindow::SaveAs(const QString& path, QString* error) {
  // ".PDF" also counts as a PDF.
  if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
    const bool ok = SavePdf(path, error);
    // The refresh happens whether or not the PDF was written.
    Refresh();  // the print run moved the engine's page state
    return ok;
  }
  if (SaveImage(path)) return true;
  // SaveImage gives false both without pages and when the write fails; both get this one message.
  if (error) *error = QStringLiteral("Kan ikke lagre ") + path;
  return false;
}

void PreviewWindow::saveWithDialog() {
  const QString folder = PdfFolder();
  QString error;
  EnsurePdfFolder(folder, &error);
  QFileDialog dialog(this, QStringLiteral("Lagre utskriften"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // its own texts, in Norwegian
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDirectory(folder);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Mappe:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Filnavn:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Filtype:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Lagre"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("&Avbryt"));
  const QStringList filters = {QStringLiteral("PDF (*.pdf)"), QStringLiteral("JPEG-bilde (*.jpg)"),
                               QStringLiteral("PNG-bilde (*.png)")};
  const QStringList suffixes = {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("png")};
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(suffixes.first());
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          [&](const QString& f) { dialog.setDefaultSuffix(suffixes.value(filters.indexOf(f), suffixes.first())); });
  // Only the base name is offered, so the default suffix of the chosen type is added.
  dialog.selectFile(QFileInfo(PdfFileName(Engine().PrintTitle)).completeBaseName());
  // A cancelled dialog saves nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  if (!SaveAs(path, &error)) {
    WriteLog(QStringLiteral("FEIL: ") + error);
    QMessageBox::critical(this, QStringLiteral("FEIL"), error);
  }
}

void PreviewWindow::Clicked(QPoint widgetPos) {
  QPoint inPage;
  PrintEngine& e = Engine();
  if (pages_->PageAt(widgetPos, &inPage) > 0) {
    // The handler gets the click in pixels from the top-left margin corner. Only clicks on a sheet
    // reach it, and without a handler the click only beeps.
    const QPoint fromMargin = inPage - QPoint(e.MarginLeftPx, e.MarginTopPx);
    if (e.PreviewClick)
      e.PreviewClick(fromMargin);
    else
      QApplication::beep();
  }
  // Every click rerecords the pages, including clicks on gaps, so anything the handler changed
  // appears.
  Refresh();
}

void PreviewWindow::showEvent(QShowEvent* event) {
  // Placed where it was last closed (by the window mode, like the program's other windows).
  if (!event->spontaneous()) ui::RestoreWindowPlacement(this, QLatin1String(kPlacementName), App().window.WindowMode);
  QWidget::showEvent(event);
  raise();
  activateWindow();  // the keyboard goes to the preview: Esc closes it
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
  // The zoom in use is remembered for the next preview.
  Settings().WriteInteger(QStringLiteral("PreViewZoom"), Engine().PreviewZoom);
  ui::SaveWindowPlacement(this, QLatin1String(kPlacementName), App().window.WindowMode);
  QWidget::closeEvent(event);
}

// The menu opens at the cursor.
void PreviewWindow::contextMenuEvent(QContextMenuEvent* event) { menu_->exec(event->globalPos()); }

// Esc also where the window is not the active one (no window manager makes it so) but has
// the keyboard.
void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  // Only Esc without modifiers closes the window; other keys go to the base handler.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace bedrivo::print
