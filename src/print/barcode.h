#pragma once
// Bar codes on the print surface: Code 128 for plain texts, GS1-128 for texts in the
// application-identifier form ("[01]0703…" or "(01)0703…"). Encoded by zint, drawn as
// filled bars through the engine, so they print, preview and record like any text.
#include <QString>

namespace bedrivo::print {

struct BarcodeResult {
  bool ok = false;
  QString error;        // zint's message when the text cannot be encoded
  QString encodedText;  // the readable text of the symbol (GS1: with the AIs in parentheses)
};

// Draws the symbol with its top-left corner at column col (mm from OriginX) and LineY + dy,
// widthMm wide and heightMm high (bars only); with withText the readable text is printed
// centred under the bars. Nothing is drawn when the text cannot be encoded.
BarcodeResult DrawBarcode(int col, int dy, const QString& text, int widthMm, int heightMm, bool withText);

}  // namespace bedrivo::print
