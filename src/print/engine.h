#pragma once
// The page engine every printout draws through. One process-wide state with free
// operations: a printout is one paint procedure (ReportProc) that draws all its pages
// top to bottom with the operations below; the engine runs it against a printer, the
// PDF printer, the preview or a recording surface. Positions are whole millimetres
// from a movable column origin (OriginX) and the current line (LineY).
#include "print/surface.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

namespace bedrivo::print {

// The job title of a printout that names none.
inline constexpr const char* kDefaultPrintTitle = "utskrift";

struct PrintEngine {
  Surface* Canvas = nullptr;
  bool ToPrinter = false;
  double PixelsPerMm = 1;
  int PageWidthMm = 210;
  int PageHeightMm = 297;
  int PreviewZoom = 5;
  bool Landscape = false;
  int OriginX = 0;
  int LineY = 0;
  int LineHeight = 1;
  int MaxTextWidth = 0;
  int MarginLeftPx = 0, MarginTopPx = 0;
  int PageRightPx = 0, PageBottomPx = 0;
  int PageRightMm = 0, PageBottomMm = 0;
  int PageNumber = 1;
  int PageCount = 0;
  // The job title: log, spooler and PDF file name. PageHeader never changes it.
  QString PrintTitle = QString::fromLatin1(kDefaultPrintTitle);
  // The title the last PageHeader drew.
  QString HeaderTitle;
  bool SmallPrinterMode = false;
  bool LabelMode = false;
  bool LandscapeOnce = false;
  bool AutoNewLine = false;  // ListLine advances a line after each text
  std::function<void()> ReportProc;           // empty: the built-in test page
  std::function<void(QPoint)> PreviewClick;   // preview pixels from the top-left margin corner
  bool TranslateOn = false;
  QString TranslateLang = QStringLiteral("no");

  // Drawing state.
  QFont Font;
  QColor TextColour = Qt::black;
  QColor FillColour = Qt::white;
  int PenWidth = 1;
};

// The one engine of the program.
PrintEngine& Engine();

// Loads the system's font list, looks up the families the printouts draw with (settings
// may name fonts the machine does not have) and makes their fonts at the sizes of the
// document printouts for a device of dotsPerInch, so that the first printout does not
// wait for them. Font engines belong to the thread that makes them: batch work calls
// this on the printing thread while another reads the database.
void PrepareFonts(const QStringList& families, int dotsPerInch);
// Back to the state of a fresh start (tests).
void ResetEngine();

// How the engine tells the user about a failure it cannot leave to the log alone
// (a window shows a message box; without one it is logged). Title, text.
using MessageFunction = std::function<void(const QString&, const QString&)>;
void SetMessageFunction(MessageFunction f);
void ShowPrintMessage(const QString& title, const QString& text);

// Runs the current ReportProc once per copy on a surface: page set-up, job title,
// copies. The job title is PrintTitle. False with *error when the device fails.
bool RunReport(Surface& surface, QString* error = nullptr);

// Page set-up at the start of every run (the surface's job has begun).
void PageSetup();

// Drawing operations. Columns are millimetres from OriginX.
int MmToPx(double mm);
void SetColumnOrigin(int a);
void SetLine(int a);
void NewLine(double n = 1);
void TextAt(int col, int dy, const QString& text);
void Text(int col, const QString& text);
void TextFromRight(int col, const QString& text);
// The text ends at column col (right-aligned numbers).
void TextRight(int col, const QString& text);
// TextAt(1, 0, text), then NewLine(1) with AutoNewLine.
void ListLine(const QString& text);
void LineUp(double n = 1);
QString FitText(const QString& text, int maxMm);
void SetFont(const QString& name, int size);
void SetFontSize(int size);
void SetBold(bool on);
void SetFontStyle(bool bold, bool italic, bool underline);
void SetTextColour(const QColor& rgb);
void SetFillColour(const QColor& rgb);
void ShadeLine();
void DashedRule(int from, int to);
bool PageFull(double n);
void NewPage();
void PageHeader(const QString& title, bool footer);
QString Translate(const QString& text);

// Frames used by the printouts: from the left margin at the current line to the right
// and bottom page edges.
void FrameToPageBottom();
void DrawRectPx(const QRect& r);
void DrawPolylinePx(const QVector<QPoint>& points);
// Pixel metrics of a text in the current font (untranslated).
double TextWidthPx(const QString& text);
double TextHeightPx(const QString& text);

// The printout that runs until a printout sets one: a test page.
void TestPage();

// Language codes of translation files: letters, digits, "_" and "-", 1 to 16 of them.
bool IsValidLanguageCode(const QString& code);

}  // namespace bedrivo::print
