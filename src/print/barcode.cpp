/*
 * Encodes a text with zint into a vector symbol and draws each bar as a filled rectangle through
 * the print engine, scaled to the requested size in millimetres. The readable text is zint's own
 * rendering of the symbol, printed separately with TextAt.
 */
#include "print/barcode.h"

#include "print/engine.h"

#include <zint.h>

#include <memory>

namespace bedrivo::print {

namespace {
struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
}  // namespace

BarcodeResult DrawBarcode(int col, int dy, const QString& text, int widthMm, int heightMm, bool withText) {
  BarcodeResult result;
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) {
    result.error = QStringLiteral("zint: tomt for minne");
    return result;
  }
  const bool gs1 = text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1Char('('));
  symbol->symbology = gs1 ? BARCODE_GS1_128 : BARCODE_CODE128;
  // A leading "(" adds GS1PARENS_MODE, so zint reads parentheses as the AI delimiters; a leading
  // "[" uses plain GS1_MODE.
  symbol->input_mode = gs1 ? (GS1_MODE | (text.startsWith(QLatin1Char('(')) ? GS1PARENS_MODE : 0)) : UNICODE_MODE;
  symbol->show_hrt = 0;  // the readable text is ours: same font as the rest of the page
  const QByteArray data = text.toUtf8();
  const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                                   static_cast<int>(data.size()), 0);
  // Return codes below ZINT_ERROR are warnings and still draw; a vector of zero width or height
  // would make the scale factors below divide by zero.
  if (rc >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0) {
    result.error = QString::fromLatin1(symbol->errtxt);
    return result;
  }
  result.ok = true;
  result.encodedText = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
  if (result.encodedText.isEmpty()) result.encodedText = text;

  PrintEngine& e = Engine();
  const double x0 = MmToPx(e.OriginX + col), y0 = MmToPx(e.LineY + dy);
  // Each axis is stretched on its own: with widthMm 40 and a vector 200 units wide, each unit is
  // MmToPx(40)/200 pixels.
  const double sx = MmToPx(widthMm) / symbol->vector->width;
  const double sy = MmToPx(heightMm) / symbol->vector->height;
  if (e.Canvas) {
    for (zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
      const QRect bar(QPoint(static_cast<int>(x0 + r->x * sx), static_cast<int>(y0 + r->y * sy)),
                      QPoint(static_cast<int>(x0 + (r->x + r->width) * sx), static_cast<int>(y0 + (r->y + r->height) * sy)));
      e.Canvas->DrawRect(bar, Qt::black, 1, Qt::black);
    }
  }
  if (withText) {
    // Centred in whole millimetres: widthMm 40 and a text 24 mm wide give col + 8.
    const int textCol = col + static_cast<int>((widthMm - TextWidthPx(result.encodedText) / e.PixelsPerMm) / 2);
    TextAt(textCol, dy + heightMm, result.encodedText);
  }
  return result;
}

}  // namespace bedrivo::print
