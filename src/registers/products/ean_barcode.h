#pragma once
// The product's EAN-128 number and symbol.
//
// The symbol is Code 128 with FNC1 in first position (the GS1-128 form) carrying the text
// itself, without application identifiers: zint encodes it as GS1 data with an empty
// AI and no AI checks. Scanners return the text unchanged, so the full encoded text that
// "Generer EAN-nummer" stores in `EAN` is the text as encoded: for a product code it is
// the code. Only printable ASCII without "[" and "]" can be encoded; other codes get no
// number.
#include <QImage>
#include <QString>
#include <vector>

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::products {

struct Ean128Symbol {
  bool ok = false;
  QString text;               // the encoded text (what a scanner reads)
  std::vector<bool> modules;  // the bars, one entry per module (true = dark), no quiet zone
  QString error;              // zint's reason when not ok
};

Ean128Symbol EncodeEan128(const QString& text);
// The encoded text for a product code; empty (with the reason in *error) when the code
// cannot be encoded.
QString Ean128Text(const QString& productCode, QString* error = nullptr);

// The symbol as a picture: `moduleWidth` pixels per module, bars `barHeight` pixels high,
// quiet zones of 10 modules, the text centred below when asked (and a GUI is running to
// draw it). A null image when the text cannot be encoded.
QImage RenderEan128(const QString& text, int moduleWidth = 2, int barHeight = 60, bool withText = true);

// "Generer EAN-nummer": for every product of the current list (or only the current one)
// whose EAN is empty or "0", EAN := the encoded text of its code. The list version saves
// each; the single version leaves the record in edit state for the user to save. Returns
// the products given a number, -1 on failure (reported).
int GenerateEanNumbers(db::DatabaseModule& dm, bool wholeList);

}  // namespace bedrivo::products
