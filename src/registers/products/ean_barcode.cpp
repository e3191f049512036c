/*
 * Encodes product codes as GS1-128 barcodes through zint, draws them as images and fills in
 * missing EAN numbers on products. EncodeEan128 produces the bar modules and the readable text,
 * and Ean128Text and RenderEan128 both build on it. GenerateEanNumbers walks ProductTable and
 * writes Ean128Text's result into the current product, or into every listed product, whose EAN is
 * empty or "0".
 */
#include "registers/products/ean_barcode.h"

#include "db/database_module.h"
#include "db/wait_cursor.h"
#include "foundation/ask.h"
#include "foundation/log.h"
#include "registers/sales/line_support.h"

#include <zint.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <memory>

namespace bedrivo::products {

namespace {

// Lets unique_ptr free the zint symbol on every return path of EncodeEan128.
struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// Blank modules on each side of the bars: 100 modules at width 2 make an image (100 + 20) * 2 =
// 240 pixels wide.
constexpr int kQuietModules = 10;

}  // namespace

Ean128Symbol EncodeEan128(const QString& text) {
  Ean128Symbol out;
  if (text.isEmpty()) {
    out.error = QStringLiteral("ingen tekst");
    return out;
  }
  std::unique_ptr<zint_symbol, SymbolDeleter> s(ZBarcode_Create());
  if (!s) {
    out.error = QStringLiteral("zint kan ikke starte");
    return out;
  }
  s->symbology = BARCODE_GS1_128;
  // "[]" is an empty application identifier: FNC1 first, then the text as it is.
  s->input_mode = GS1_MODE | GS1NOCHECK_MODE;
  const QByteArray data = QByteArrayLiteral("[]") + text.toUtf8();
  const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                 static_cast<int>(data.size()));
  // Results below ZINT_ERROR are warnings and still give a usable symbol.
  if (rc >= ZINT_ERROR) {
    out.error = QString::fromLatin1(s->errtxt);
    return out;
  }
  out.text = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
  // A leading "()" left by the empty identifier is dropped from the readable text.
  if (out.text.startsWith(QLatin1String("()"))) out.text.remove(0, 2);
  out.modules.resize(s->width);
  // Row 0 is packed eight modules to a byte, low bit first: module 10 is bit 2 of byte 1.
  for (int x = 0; x < s->width; ++x) out.modules[x] = (s->encoded_data[0][x >> 3] >> (x & 7)) & 1;
  out.ok = true;
  return out;
}

QString Ean128Text(const QString& productCode, QString* error) {
  const Ean128Symbol s = EncodeEan128(productCode);
  if (error) *error = s.error;
  return s.ok ? s.text : QString();
}

QImage RenderEan128(const QString& text, int moduleWidth, int barHeight, bool withText) {
  const Ean128Symbol s = EncodeEan128(text);
  if (!s.ok) return QImage();
  moduleWidth = std::max(1, moduleWidth);
  barHeight = std::max(1, barHeight);
  // Text needs fonts, and fonts need a GUI application.
  const bool drawText = withText && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  // With barHeight 60 the text band is 60 / 4 + 4 = 19 pixels and the font is max(8, 15) = 15
  // pixels.
  const int textHeight = drawText ? barHeight / 4 + 4 : 0;
  const int width = (static_cast<int>(s.modules.size()) + 2 * kQuietModules) * moduleWidth;
  // One module width of margin lies above the bars and one below the text.
  QImage img(width, barHeight + textHeight + 2 * moduleWidth, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter painter(&img);
  for (size_t x = 0; x < s.modules.size(); ++x)
    if (s.modules[x])
      painter.fillRect((kQuietModules + static_cast<int>(x)) * moduleWidth, moduleWidth, moduleWidth, barHeight,
                       Qt::black);
  if (drawText) {
    QFont f = painter.font();
    f.setPixelSize(std::max(8, textHeight - 4));
    painter.setFont(f);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, barHeight + moduleWidth, width, textHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                     s.text);
  }
  return img;
}

int GenerateEanNumbers(db::DatabaseModule& dm, bool wholeList) {
  db::Dataset& p = dm.ProductTable();
  if (!p.isOpen() || !p.hasCurrent()) return 0;
  const auto needsNumber = [&] {
    const QString ean = p.value(QStringLiteral("EAN")).toString().trimmed();
    return ean.isEmpty() || ean == QLatin1String("0");
  };
  // Returns 1 when a number was set, 0 when none was needed or the code could not be encoded
  // (logged), and -1 when setValue or post fails. With save false the product is left in edit.
  const auto number = [&](bool save) -> int {
    if (!needsNumber()) return 0;
    QString why;
    const QString code = p.value(QStringLiteral("productcode")).toString();
    const QString ean = Ean128Text(code, &why);
    if (ean.isEmpty()) {
      WriteLog(QStringLiteral("ADVARSEL: varenummer ") + code + QStringLiteral(" kan ikke bli EAN-128: ") + why);
      return 0;
    }
    if (!p.setValue(QStringLiteral("EAN"), ean)) return -1;
    if (save && !p.post()) return -1;
    return 1;
  };
  if (!wholeList) {
    const int r = number(false);
    if (r < 0) ShowFailure(QStringLiteral("Kan ikke sette EAN-nummer: ") + p.lastError(), QStringLiteral("Feil"));
    return r;
  }
  // A pending edit is saved first; if that fails, nothing is numbered.
  if (p.isEditing() && !p.post()) {
    ShowFailure(QStringLiteral("Kan ikke lagre varen: ") + p.lastError(), QStringLiteral("Feil"));
    return -1;
  }
  db::WaitCursor wait;
  const qint64 back = p.currentId();
  int made = 0;
  // The loop runs over a copy of the ids taken before any post.
  for (qint64 id : std::vector<qint64>(p.ids())) {
    if (!p.locate(id)) continue;
    const int r = number(true);
    if (r < 0) {
      const QString err = p.lastError();
      // The failing product's change is cancelled, while products saved earlier keep their numbers
      // and the cursor stays on the failing one.
      p.cancel();
      ShowFailure(QStringLiteral("Kan ikke sette EAN-nummer: ") + err, QStringLiteral("Feil"));
      return -1;
    }
    made += r;
  }
  // The cursor goes back to the product that was current at the start, when it had an id.
  if (back) p.locate(back);
  return made;
}

}  // namespace bedrivo::products
