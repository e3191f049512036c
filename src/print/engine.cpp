/*
 * Implements the page engine as free functions over one function-local PrintEngine, so every call
 * shares the same page position, font and colours. RunReport begins a job on a surface and points
 * Canvas at it. PageSetup then derives the pixel scale, margins and translation settings, and
 * ReportProc draws through Text, NewLine, PageHeader and the other operations. Positions are kept
 * in whole millimetres and turned into pixels with PixelsPerMm at draw time. The text operations
 * pass their text through Translate, which reads the language file once per PageSetup. With no
 * canvas, drawing is skipped while line positions still advance.
 */
#include "print/engine.h"

#include "foundation/ask.h"
#include "foundation/log.h"
#include "print/print_settings.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

namespace bedrivo::print {

namespace {

// Created on first use. ResetEngine assigns over it in place, so references returned by Engine()
// stay valid.
PrintEngine& state() {
  static PrintEngine e;
  return e;
}

// Empty until SetMessageFunction is called; ShowPrintMessage then falls back to the program's
// message boxes.
MessageFunction& messageFunction() {
  static MessageFunction f;
  return f;
}

// The translation table of the current run, read once per run from the language file.
struct TranslationState {
  bool loaded = false;
  QVector<QPair<QString, QString>> pairs;  // source lower-cased, translation; file order
  // PageSetup clears only `loaded`, so this count carries across runs until ResetEngine.
  int errorCount = 0;                      // failed opens, over the whole program run
};
TranslationState& translation() {
  static TranslationState t;
  return t;
}

// Half away from zero, whatever the sign.
int roundMm(double v) { return static_cast<int>(std::round(v)); }

Surface* canvas() { return state().Canvas; }

// LineHeight is whole millimetres, one more than the truncated font height. For example, 40 px at
// 11.8 px/mm gives 3 + 1 = 4 mm.
void updateLineHeight() {
  PrintEngine& e = state();
  if (!canvas()) return;
  // The pixel height of "@My" is the font's line height, whatever the text.
  e.LineHeight = static_cast<int>(canvas()->FontHeight() / e.PixelsPerMm) + 1;
}

// Language files are 8-bit text from older installations or UTF-8 written here.
QString decodeEightBit(const QByteArray& bytes) {
  // Decodes the whole buffer at once. If any sequence is invalid UTF-8, the result is thrown away
  // and the bytes are read again, one character per byte.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8(bytes);
  if (!utf8.hasError()) return s;
  static const char16_t cp1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  s.clear();
  s.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes 0x80 to 0x9F are looked up in the table at b - 0x80, so 0x85 uses entry 5. Every other
    // byte becomes the character with the same code.
    s += (b >= 0x80 && b < 0xA0) ? QChar(cp1252[b - 0x80]) : QChar(b);
  }
  return s;
}

// Turns translation off only for this run, since PageSetup reads the setting again. On the sixth
// failure since the count was last cleared, the user is told, UseTranselate is written false so
// later runs stay untranslated, and the count restarts.
void failTranslation(const QString& file) {
  TranslationState& t = translation();
  PrintEngine& e = state();
  e.TranslateOn = false;
  ++t.errorCount;
  WriteLog(QStringLiteral("FEIL: Finner ikke språkfilen [") + QString::number(t.errorCount) + QStringLiteral("] ") + file +
           QStringLiteral(", deaktiverer språkstøtte for denne utskriften."));
  if (t.errorCount > 5) {
    ShowPrintMessage(QStringLiteral("FEIL"), QStringLiteral("Deaktiverer språkstøtte på grunn av for mange feil"));
    Settings().WriteBool(QStringLiteral("UseTranselate"), false);
    t.errorCount = 0;
  }
}

bool loadTranslation() {
  TranslationState& t = translation();
  PrintEngine& e = state();
  // Marked loaded before anything can fail, so a failed load is not retried on every Translate
  // call in the same run.
  t.loaded = true;
  t.pairs.clear();
  // The code becomes part of a file name: nothing but a plain code may reach it.
  const QString file = Settings().SettingsFolder() + QStringLiteral("language.") + e.TranslateLang;
  if (!IsValidLanguageCode(e.TranslateLang)) {
    failTranslation(file);
    return false;
  }
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    failTranslation(file);
    return false;
  }
  const QString text = decodeEightBit(f.readAll());
  // Each line splits at its first '=': "Pris=Price" maps "pris" to "Price", and the translation
  // itself may contain '='. Lines without '=' are skipped.
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    t.pairs.append({line.left(eq).toLower(), line.mid(eq + 1)});
  }
  return true;
}

// widthPx: the text's width when the caller has measured it already, else negative.
void drawTranslated(int xPx, int yPx, const QString& shown, double widthPx = -1) {
  PrintEngine& e = state();
  if (!canvas()) return;
  // A white or invalid fill is passed as an invalid QColor; only a non-white fill is handed to
  // DrawText as background.
  const QColor back = (e.FillColour.isValid() && e.FillColour != QColor(Qt::white)) ? e.FillColour : QColor();
  canvas()->DrawText(QPoint(xPx, yPx), shown, e.TextColour, back);
  updateLineHeight();
  if (widthPx < 0) widthPx = canvas()->TextExtent(shown).width();
  const int w = static_cast<int>(widthPx / e.PixelsPerMm);
  // MaxTextWidth keeps the widest text drawn since PageSetup, in whole millimetres.
  if (w > e.MaxTextWidth) e.MaxTextWidth = w;
}

void textAtTranslated(int col, int dy, const QString& shown, double widthPx = -1) {
  PrintEngine& e = state();
  // Column and offset are millimetres added to OriginX and LineY before conversion to pixels.
  drawTranslated(MmToPx(e.OriginX + col), MmToPx(e.LineY + dy), shown, widthPx);
}

int marginSetting(const QString& key, int def = 25) {
  // A margin nobody has set (or that does not read as a number) is the setup screen's 25;
  // on the 80 mm receipt printer 3, which leaves a receipt its width.
  return Settings().ReadInteger(key, def);
}

// A family the machine does not have (the settings name Windows fonts) is looked up once
// and replaced by the family the font system substitutes, so that every later font of
// the run does not go through the substitution again.
// PrepareFonts may fill it from another thread.
QString resolvedFamily(const QString& name) {
  // The cache is shared by all threads and runs and is never cleared, not even by ResetEngine.
  // When QFontInfo reports an empty family, the requested name is kept.
  static QHash<QString, QString> resolved;
  static QMutex mutex;
  const QMutexLocker lock(&mutex);
  const auto it = resolved.constFind(name);
  if (it != resolved.constEnd()) return it.value();
  QFont probe(name);
  probe.setStyleHint(QFont::SansSerif);
  const QString family = QFontInfo(probe).family();
  return resolved.insert(name, family.isEmpty() ? name : family).value();
}

QFont defaultFont() {
  QFont f(resolvedFamily(QStringLiteral("Verdana")));
  f.setPointSize(8);
  f.setStyleHint(QFont::SansSerif);
  // Outlines as designed: the same widths on paper, PDF and screen, and no time spent
  // running the fonts' hinting programs.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

}  // namespace

PrintEngine& Engine() { return state(); }

void PrepareFonts(const QStringList& families, int dotsPerInch) {
  QStringList resolved = {resolvedFamily(QStringLiteral("Verdana"))};
  for (const QString& f : families)
    if (!f.isEmpty()) resolved << resolvedFamily(f);
  resolved.removeDuplicates();
  // Even with no usable resolution, the families above are already resolved into the cache; only
  // the font measuring is skipped.
  if (dotsPerInch <= 0) return;
  // Font engines are made per resolution: a picture of the device's resolution makes the
  // same ones the printout will use.
  QImage device(1, 1, QImage::Format_Mono);
  // For example, 600 dpi / 0.0254 gives 23622 dots per metre.
  const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
  device.setDotsPerMeterX(dotsPerMeter);
  device.setDotsPerMeterY(dotsPerMeter);
  // If the image does not report dotsPerInch back, the fonts made would belong to another
  // resolution, so nothing is measured.
  if (device.logicalDpiY() != dotsPerInch) return;
  QFont font = defaultFont();
  // The sizes of the document printouts: footer, body, large fields and the page title.
  static const struct {
    int size;
    bool bold;
  } kFonts[] = {{7, false}, {8, false}, {8, true}, {9, false}, {9, true}, {20, false}};
  for (const QString& family : resolved)
    for (const auto& f : kFonts) {
      font.setFamily(family);
      font.setPointSize(f.size);
      font.setBold(f.bold);
      const QFontMetricsF metrics(font, &device);
      // The width is discarded; measuring is what makes the font engine for this family, size and
      // weight on the device.
      metrics.horizontalAdvance(QStringLiteral("Ag 0,9"));
    }
}

void ResetEngine() {
  // The font is set after the assignment because a fresh PrintEngine holds a default-constructed
  // QFont. The translation table and its error count are reset too.
  state() = PrintEngine();
  state().Font = defaultFont();
  translation() = TranslationState();
}

void SetMessageFunction(MessageFunction f) { messageFunction() = std::move(f); }

void ShowPrintMessage(const QString& title, const QString& text) {
  WriteLog(title + QStringLiteral(": ") + text);
  if (messageFunction())
    messageFunction()(title, text);
  else
    bedrivo::ShowMessage(title, text);  // the program's message boxes (stderr in batch work)
}

bool IsValidLanguageCode(const QString& code) {
  // Anchored at both ends, so "en" and "nb-NO" pass while "../x", an empty code or 17 characters
  // fail.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,16}$"));
  return re.match(code).hasMatch();
}

void PageSetup() {
  PrintEngine& e = state();
  PrintSettings& s = Settings();
  const bool small = e.SmallPrinterMode;
  // Receipt mode reads its own margin keys and defaults to 3 mm; normal mode defaults to 25 mm.
  const int def = small ? 3 : 25;
  const int left = marginSetting(small ? QStringLiteral("SmallPrinterMargin_Left") : QStringLiteral("Skriver_VenstreMarg"), def);
  const int top = marginSetting(small ? QStringLiteral("SmallPrinterMargin_Top") : QStringLiteral("Skriver_ToppMarg"), def);
  const int right = marginSetting(small ? QStringLiteral("SmallPrinterMargin_Right") : QStringLiteral("Skriver_HoyreMarg"), def);
  const int bottom = marginSetting(small ? QStringLiteral("SmallPrinterMargin_Bottom") : QStringLiteral("Skriver_BunnMarg"), def);

  // Without a canvas the area is taken as 210 by 297 pixels, which gives 1 px/mm across an A4
  // width.
  const QSize area = e.Canvas ? e.Canvas->PaintAreaPx() : QSize(210, 297);
  // The short side of the sheet spans PageWidthMm.
  const int shortSide = e.Landscape ? area.height() : area.width();
  // For example, a 4960 px short side over 210 mm gives about 23.6 px/mm. A zero side falls back
  // to 1.
  e.PixelsPerMm = shortSide > 0 ? double(shortSide) / e.PageWidthMm : 1.0;

  e.MarginLeftPx = static_cast<int>(left * e.PixelsPerMm);
  e.MarginTopPx = static_cast<int>(top * e.PixelsPerMm);
  // Right and bottom are the last usable pixel inside the margins: 4960 - 590 - 1 = 4369 for a 25
  // mm margin at 23.6 px/mm.
  e.PageRightPx = area.width() - static_cast<int>(right * e.PixelsPerMm) - 1;
  e.PageBottomPx = area.height() - static_cast<int>(bottom * e.PixelsPerMm) - 1;
  e.PageRightMm = static_cast<int>(e.PageRightPx / e.PixelsPerMm);
  e.PageBottomMm = static_cast<int>(e.PageBottomPx / e.PixelsPerMm);
  e.OriginX = left;
  e.LineY = top;
  e.PageNumber = 1;
  e.PageCount = 0;
  e.MaxTextWidth = 0;
  e.TranslateOn = s.ReadBool(QStringLiteral("UseTranselate"), false);
  e.TranslateLang = s.ReadString(QStringLiteral("TranselateLang"), QStringLiteral("no"));
  if (e.TranslateLang.isEmpty()) e.TranslateLang = QStringLiteral("no");
  // Forces the language file to be read again on this run's first Translate, picking up a changed
  // language.
  translation().loaded = false;

  e.Font = defaultFont();
  const QString body = s.ReadString(QStringLiteral("Skriver_Font"));
  // An empty Skriver_Font keeps Verdana.
  if (!body.isEmpty()) e.Font.setFamily(resolvedFamily(body));
  e.TextColour = Qt::black;
  e.FillColour = Qt::white;
  e.PenWidth = 1;
  if (e.Canvas) e.Canvas->SetFont(e.Font);
  updateLineHeight();
}

bool RunReport(Surface& surface, QString* error) {
  PrintEngine& e = state();
  JobSetup job;
  job.title = e.PrintTitle;
  job.landscape = e.Landscape;
  // Set here, before PageSetup divides by it, so receipt mode spreads 80 mm across the short side.
  e.PageWidthMm = e.SmallPrinterMode ? 80 : 210;
  job.pageWidthMm = e.PageWidthMm;
  job.pageHeightMm = e.PageHeightMm;
  // Copies are made once: by the device when it can, else by running the job again.
  const int runs = surface.DeviceMakesCopies() ? 1 : std::max(1, surface.CopyCount());
  for (int run = 0; run < runs; ++run) {
    if (!surface.BeginJob(job)) {
      if (error) *error = surface.ErrorText();
      return false;
    }
    // The previous canvas is put back after each run, so a surface current before the call stays
    // current.
    Surface* previous = e.Canvas;
    e.Canvas = &surface;
    PageSetup();
    if (e.ReportProc)
      e.ReportProc();
    else
      TestPage();
    e.Canvas = previous;
    if (!surface.EndJob()) {
      if (error) *error = surface.ErrorText();
      return false;
    }
  }
  return true;
}

// Truncates toward zero, so 10.9 px becomes 10.
int MmToPx(double mm) { return static_cast<int>(mm * state().PixelsPerMm); }

void SetColumnOrigin(int a) {
  PrintEngine& e = state();
  // The left margin is turned back into whole millimetres, truncated, so a counts from the left
  // margin.
  e.OriginX = static_cast<int>(e.MarginLeftPx / e.PixelsPerMm) + a;
}

void SetLine(int a) {
  PrintEngine& e = state();
  e.LineY = static_cast<int>(e.MarginTopPx / e.PixelsPerMm) + a;
}

void NewLine(double n) {
  PrintEngine& e = state();
  // Steps round to whole millimetres: LineY 30, LineHeight 3 and n 0.5 give round(31.5) = 32.
  e.LineY = roundMm(e.LineY + e.LineHeight * n);
}

void TextAt(int col, int dy, const QString& text) { textAtTranslated(col, dy, Translate(text)); }

// Shifts one millimetre right, so Text(0, ...) starts 1 mm inside OriginX.
void Text(int col, const QString& text) { TextAt(col + 1, 0, text); }

void TextFromRight(int col, const QString& text) {
  PrintEngine& e = state();
  if (!canvas()) return;
  // Measure what is drawn: a translation is seldom as long as the original.
  const QString shown = Translate(text);
  const double width = canvas()->TextExtent(shown).width();
  // Finds where the text must start, in millimetres from the left margin, to end at the right
  // edge. With edge 4369 px, margin 590 px and width 236 px at 23.6 px/mm this gives (4369 - 236 -
  // 590) / 23.6 = 150, so col 0 draws at 149 past OriginX.
  const int w = static_cast<int>((e.PageRightPx - width - e.MarginLeftPx) / e.PixelsPerMm);
  textAtTranslated(w - col - 1, 0, shown, width);
}

void TextRight(int col, const QString& text) {
  PrintEngine& e = state();
  if (!canvas()) return;
  const QString shown = Translate(text);
  const double width = canvas()->TextExtent(shown).width();
  // Here col counts from OriginX and is where the text ends, with no 1 mm shift.
  drawTranslated(MmToPx(e.OriginX + col) - static_cast<int>(width), MmToPx(e.LineY), shown, width);
}

void ListLine(const QString& text) {
  TextAt(1, 0, text);
  if (state().AutoNewLine) NewLine(1);
}

void LineUp(double n) {
  PrintEngine& e = state();
  e.LineY = roundMm(e.LineY - e.LineHeight * n);
}

QString FitText(const QString& text, int maxMm) {
  // Widths of 4 mm or less or 1000 mm or more, and a missing canvas, leave the text unchanged.
  if (maxMm <= 4 || maxMm >= 1000 || !canvas()) return text;
  const auto fits = [&text, maxMm](qsizetype length) {
    return canvas()->TextExtent(text.left(length)).width() / state().PixelsPerMm <= maxMm;
  };
  if (fits(text.size())) return text;
  // The longest beginning that fits: a text grows with every character, so a halving
  // search finds it in a few measurements where cutting one character at a time would
  // shape a long product text a hundred times.
  qsizetype lo = 0, hi = text.size();  // lo fits (the empty text always does), hi does not
  // For example, 100 characters of which 37 fit take about seven measurements.
  while (hi - lo > 1) {
    const qsizetype mid = lo + (hi - lo) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  // The cut text gets no ellipsis.
  return text.left(lo);
}

void SetFont(const QString& name, int size) {
  PrintEngine& e = state();
  // An empty name falls back to Verdana, resolved like any other family.
  e.Font.setFamily(resolvedFamily(name.isEmpty() ? QStringLiteral("Verdana") : name));
  SetFontSize(size);
}

void SetFontSize(int size) {
  PrintEngine& e = state();
  // Points on every surface: the preview shows the sheet as it prints, same breaks.
  e.Font.setPointSize(std::max(1, size));
  if (canvas()) canvas()->SetFont(e.Font);
  // LineHeight follows the new size; SetFontStyle does not recompute it.
  updateLineHeight();
}

void SetBold(bool on) { SetFontStyle(on, false, false); }

void SetFontStyle(bool bold, bool italic, bool underline) {
  PrintEngine& e = state();
  e.Font.setBold(bold);
  e.Font.setItalic(italic);
  e.Font.setUnderline(underline);
  if (canvas()) canvas()->SetFont(e.Font);
}

void SetTextColour(const QColor& rgb) {
  // When Skriver_BrukFarge reads -2, every text colour becomes black.
  state().TextColour = Settings().ReadInteger(QStringLiteral("Skriver_BrukFarge")) == -2 ? QColor(Qt::black) : rgb;
}

void SetFillColour(const QColor& rgb) { state().FillColour = rgb; }


void ShadeLine() {
  PrintEngine& e = state();
  // FillColour stays grey afterwards, so later texts get a grey background until SetFillColour
  // changes it.
  SetFillColour(QColor(0xC0, 0xC0, 0xC0));
  if (!canvas()) return;
  const int y = MmToPx(e.LineY);
  // The band runs from a quarter millimetre above the line to one line height below it, from the
  // left margin to the right edge.
  const QRect r(QPoint(e.MarginLeftPx, y - static_cast<int>(e.PixelsPerMm / 4)),
                QPoint(e.PageRightPx, y + MmToPx(e.LineHeight)));
  canvas()->DrawRect(r, Qt::black, e.PenWidth, e.FillColour);
  updateLineHeight();
}

void DashedRule(int from, int to) {
  PrintEngine& e = state();
  if (canvas()) {
    // The rule lies half a font height below the line top and is a third of a millimetre thick, at
    // least 1 px.
    const int y = MmToPx(e.LineY) + static_cast<int>(canvas()->FontHeight() / 2);
    canvas()->DrawLine(QPoint(e.MarginLeftPx + MmToPx(from), y), QPoint(e.PageRightPx - MmToPx(to), y),
                       QColor(0x80, 0x80, 0x80), std::max(1, static_cast<int>(e.PixelsPerMm / 3)), Qt::DashLine);
  }
  // The pen width is reset and the line advances even when there is no canvas.
  e.PenWidth = 1;
  NewLine(1);
}

bool PageFull(double n) {
  PrintEngine& e = state();
  // True when n more lines would reach the bottom edge: LineY 270, LineHeight 4 and n 2 give 278
  // mm, compared in pixels against PageBottomPx.
  return MmToPx(n * e.LineHeight + e.LineY) >= e.PageBottomPx;
}

void NewPage() {
  PrintEngine& e = state();
  if (canvas()) {
    canvas()->NewSheet();
    canvas()->SetFont(e.Font);
  }
  SetColumnOrigin(0);
  SetLine(0);
  // Only PageNumber changes; PageCount is left as set.
  ++e.PageNumber;
}

void FrameToPageBottom() {
  PrintEngine& e = state();
  DrawRectPx(QRect(QPoint(e.MarginLeftPx, MmToPx(e.LineY)), QPoint(e.PageRightPx, e.PageBottomPx)));
}

void DrawRectPx(const QRect& r) {
  if (canvas()) canvas()->DrawRect(r, Qt::black, state().PenWidth, QColor());
}

void DrawPolylinePx(const QVector<QPoint>& points) {
  if (canvas()) canvas()->DrawPolyline(points, Qt::black, state().PenWidth);
}

double TextWidthPx(const QString& text) { return canvas() ? canvas()->TextExtent(text).width() : 0; }
double TextHeightPx(const QString& text) { return canvas() ? canvas()->TextExtent(text).height() : 0; }

void PageHeader(const QString& title, bool footer) {
  PrintEngine& e = state();
  PrintSettings& s = Settings();
  e.HeaderTitle = title;
  SetBold(false);

  // The footer line is built first, so it carries the current page number.
  QString line = s.ReadString(QStringLiteral("Firma_Navn")) + QLatin1Char(' ') + s.ReadString(QStringLiteral("Firma_PostNr")) +
                 QLatin1Char(' ') + s.ReadString(QStringLiteral("Firma_PostSted")) + QStringLiteral(" Telefon: ") +
                 s.ReadString(QStringLiteral("Firma_Telefon"));
  const QString fax = s.ReadString(QStringLiteral("Firma_Telefax"));
  if (!fax.isEmpty()) line += QStringLiteral(" Telefax: ") + fax;
  line += QStringLiteral(" Org.nr: ") + s.ReadString(QStringLiteral("Firma_OrgNr")) + QStringLiteral("  Epost:") +
          s.ReadString(QStringLiteral("Firma_Epost"));
  // "side N" needs Skriver_BrevSidenummer set to 1, while " av N" is added whenever PageCount is
  // above zero.
  if (s.ReadInteger(QStringLiteral("Skriver_BrevSidenummer")) == 1)
    line += QStringLiteral("  -  side ") + QString::number(e.PageNumber);
  if (e.PageCount > 0) line += QStringLiteral(" av ") + QString::number(e.PageCount);

  SetColumnOrigin(0);
  SetLine(0);
  e.PenWidth = 1;
  // The title is drawn at 20 pt in the header font; both branches return to the body font at 8 pt.
  SetFont(s.ReadString(QStringLiteral("Skriver_HeaderFont"), QStringLiteral("Verdana")), 20);
  const bool preprinted = s.ReadInteger(QStringLiteral("Skriver_FortryktHeader")) == 1;
  QString bodyFont = s.ReadString(QStringLiteral("Skriver_Font"));
  if (bodyFont.isEmpty()) bodyFont = QStringLiteral("Verdana");
  // A preprinted header draws only the title, right-aligned when PrnLHJH is 1, and skips
  // Skriver_Logojustering extra lines at the end.
  if (preprinted) {
    if (s.ReadInteger(QStringLiteral("PrnLHJH")) == 1)
      TextFromRight(0, title);
    else
      Text(0, title);
    NewLine(1);
    SetFont(bodyFont, 8);
  } else {
    bool logoDrawn = false;
    // A logo is drawn only on a printer with UseLogo set. logo.jpg in the current directory is
    // preferred over the one in the settings folder.
    if (canvas() && canvas()->IsPrinter() && s.ReadBool(QStringLiteral("UseLogo"))) {
      QString logo = QDir::current().filePath(QStringLiteral("logo.jpg"));
      if (!QFileInfo::exists(logo)) logo = s.SettingsFolder() + QStringLiteral("logo.jpg");
      QImage image;
      if (QFileInfo::exists(logo) && image.load(logo)) {
        // At the picture's own physical size: its pixels are screen pixels, not printer dots.
        const double imagePxPerMm = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() / 1000.0 : 96 / 25.4;
        const double scale = e.PixelsPerMm / imagePxPerMm;
        // Scales within 1 % are left alone to avoid resampling.
        if (std::abs(scale - 1.0) > 0.01)
          image = image.scaled(static_cast<int>(image.width() * scale), static_cast<int>(image.height() * scale),
                               Qt::KeepAspectRatio, Qt::SmoothTransformation);
        canvas()->DrawImage(QPoint(MmToPx(e.OriginX + 1), MmToPx(e.LineY)), image);
        logoDrawn = true;
      }
    }
    if (!logoDrawn) Text(0, s.ReadString(QStringLiteral("Firma_Navn")));
    TextFromRight(0, title);
    NewLine(1);
    SetFont(bodyFont, 8);
    if (footer) {
      SetFontSize(7);
      if (canvas()) {
        const QString shown = Translate(line);
        // The footer sits below PageBottomPx, inside the bottom margin, one text height plus 10 px
        // down, with no background.
        const int y = e.PageBottomPx + static_cast<int>(canvas()->TextExtent(shown).height()) + 10;
        const QColor back;
        canvas()->DrawText(QPoint(MmToPx(e.OriginX), y), shown, e.TextColour, back);
      }
      SetFontSize(8);
    } else {
      Text(0, line);
    }
  }
  updateLineHeight();
  NewLine(2);
  if (preprinted) NewLine(s.ReadInteger(QStringLiteral("Skriver_Logojustering")));
}

QString Translate(const QString& text) {
  PrintEngine& e = state();
  // "no" is the untranslated language; empty text is returned as it is.
  if (!e.TranslateOn || e.TranslateLang == QLatin1String("no") || text.isEmpty()) return text;
  TranslationState& t = translation();
  if (!t.loaded && !loadTranslation()) return text;
  if (!e.TranslateOn) return text;
  const QString key = text.toLower();
  // Linear search in file order, where the first match wins. Matching compares the whole
  // lower-cased text, so "PRIS" finds "pris" and returns the translation as written.
  for (const auto& p : t.pairs)
    if (p.first == key) return p.second;
  return text;
}

// Runs when ReportProc is empty. Its texts also pass through Translate.
void TestPage() {
  PageHeader(QStringLiteral("Test utskrift"), false);
  Text(0, QStringLiteral("Dette er en testutskrift."));
  NewLine(1);
  Text(0, QStringLiteral("Skriver: ") + state().PrintTitle);
  NewLine(2);
  DashedRule(0, 0);
  Text(0, QStringLiteral("Venstre"));
  TextFromRight(0, QStringLiteral("Høyre"));
  NewLine(1);
}

}  // namespace bedrivo::print
