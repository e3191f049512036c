/*
 * Records every drawing call as a RecordedItem tagged with the current sheet, in pixels at ppm_
 * pixels per millimetre, instead of painting it. Text is measured on a small image whose dots per
 * metre match that resolution, so widths and heights are those of a device with that resolution.
 * BeginJob sizes the page and starts the recording over; NewSheet only counts pages. Replay and
 * RenderPage later paint the items of one page through a QPainter, using the same geometry as the
 * painter surface.
 */
#include "print/recording_surface.h"

#include <QFontMetricsF>
#include <QPainter>

namespace bedrivo::print {

// A pixelsPerMm below 1 is raised to 1.
RecordingSurface::RecordingSurface(int pixelsPerMm, bool isPrinter)
    : ppm_(std::max(1, pixelsPerMm)), printer_(isPrinter), metricsDevice_(8, 8, QImage::Format_RGB32) {
  // Dots per metre are ppm × 1000: 10 pixels per mm gives 10000.
  metricsDevice_.setDotsPerMeterX(ppm_ * 1000);
  metricsDevice_.setDotsPerMeterY(ppm_ * 1000);
}

bool RecordingSurface::BeginJob(const JobSetup& setup) {
  job_ = setup;
  // An A4 sheet, 210×297 mm at 10 pixels per mm, gives 2100×2970, and 2970×2100 in landscape.
  const int w = setup.pageWidthMm * ppm_, h = setup.pageHeightMm * ppm_;
  area_ = setup.landscape ? QSize(h, w) : QSize(w, h);
  // A second copy run starts over: the recording shows one copy, JobCount the runs.
  items_.clear();
  // Items drawn before the first NewSheet belong to page 1.
  pages_ = 1;
  ++jobs_;
  return true;
}

bool RecordingSurface::NewSheet() {
  ++pages_;
  return true;
}

bool RecordingSurface::EndJob() { return true; }

void RecordingSurface::SetFont(const QFont& font) { font_ = font; }

QSizeF RecordingSurface::TextExtent(const QString& text) const {
  const QFontMetricsF m(font_, &metricsDevice_);
  return QSizeF(m.horizontalAdvance(text), m.height());
}

double RecordingSurface::FontHeight() const { return QFontMetricsF(font_, &metricsDevice_).height(); }

int RecordingSurface::Ascent() const { return static_cast<int>(QFontMetricsF(font_, &metricsDevice_).ascent()); }

void RecordingSurface::DrawText(QPoint p, const QString& text, const QColor& colour, const QColor& backColour) {
  RecordedItem i;
  i.kind = RecordedItem::TextItem;
  i.page = pages_;
  i.pos = p;
  const QSizeF e = TextExtent(text);
  // The text's box is cut down to whole pixels.
  i.rect = QRect(p, QSize(static_cast<int>(e.width()), static_cast<int>(e.height())));
  i.text = text;
  i.font = font_;
  i.colour = colour;
  i.fill = backColour;
  items_.append(i);
}

void RecordingSurface::DrawRect(const QRect& r, const QColor& pen, int penWidth, const QColor& fill) {
  RecordedItem i;
  i.kind = RecordedItem::RectItem;
  i.page = pages_;
  i.rect = r;
  i.pos = r.topLeft();
  i.colour = pen;
  i.penWidth = penWidth;
  i.fill = fill;
  items_.append(i);
}

void RecordingSurface::DrawLine(QPoint a, QPoint b, const QColor& pen, int penWidth, Qt::PenStyle style) {
  RecordedItem i;
  i.kind = RecordedItem::LineItem;
  i.page = pages_;
  i.pos = a;
  i.points = {a, b};
  i.colour = pen;
  i.penWidth = penWidth;
  i.penStyle = style;
  items_.append(i);
}

void RecordingSurface::DrawPolyline(const QVector<QPoint>& points, const QColor& pen, int penWidth) {
  RecordedItem i;
  i.kind = RecordedItem::PolylineItem;
  i.page = pages_;
  // An empty point list records pos as (0,0).
  i.pos = points.value(0);
  i.points = points;
  i.colour = pen;
  i.penWidth = penWidth;
  items_.append(i);
}

void RecordingSurface::DrawImage(QPoint topLeft, const QImage& image) {
  RecordedItem i;
  i.kind = RecordedItem::ImageItem;
  i.page = pages_;
  i.pos = topLeft;
  i.rect = QRect(topLeft, image.size());
  i.image = image;
  items_.append(i);
}

QStringList RecordingSurface::Texts(int page) const {
  QStringList out;
  // Page 0 takes the texts of every page.
  for (const RecordedItem& i : items_)
    if (i.kind == RecordedItem::TextItem && (page == 0 || i.page == page)) out << i.text;
  return out;
}

// Returns a pointer into items_, which the next draw call, BeginJob or Clear can make invalid.
const RecordedItem* RecordingSurface::FindText(const QString& text, int page) const {
  for (const RecordedItem& i : items_)
    if (i.kind == RecordedItem::TextItem && i.text == text && (page == 0 || i.page == page)) return &i;
  return nullptr;
}

void RecordingSurface::Clear() {
  items_.clear();
  // Unlike BeginJob, Clear leaves the page count at 0.
  pages_ = 0;
  jobs_ = 0;
}

void RecordingSurface::Replay(QPainter& p, int page) const {
  for (const RecordedItem& i : items_) {
    if (i.page != page) continue;
    switch (i.kind) {
      case RecordedItem::TextItem: {
        p.setFont(i.font);
        // Metrics come from the target device, so on a device of another resolution widths differ
        // from the recorded boxes.
        const QFontMetricsF m(i.font, p.device());
        if (i.fill.isValid()) p.fillRect(QRectF(i.pos, QSizeF(m.horizontalAdvance(i.text), m.height())), i.fill);
        p.setPen(i.colour);
        p.drawText(QPointF(i.pos.x(), i.pos.y() + m.ascent()), i.text);
        break;
      }
      case RecordedItem::RectItem:
        p.setPen(QPen(i.colour, i.penWidth));
        p.setBrush(i.fill.isValid() ? QBrush(i.fill) : QBrush(Qt::NoBrush));
        p.drawRect(QRect(i.rect.topLeft(), i.rect.bottomRight() - QPoint(1, 1)).normalized());
        p.setBrush(Qt::NoBrush);
        break;
      case RecordedItem::LineItem:
      // A line is stored as two points, so both kinds are drawn as a polyline.
      case RecordedItem::PolylineItem:
        p.setPen(QPen(i.colour, i.penWidth, i.penStyle));
        p.drawPolyline(i.points.constData(), static_cast<int>(i.points.size()));
        break;
      case RecordedItem::ImageItem:
        p.drawImage(i.pos, i.image);
        break;
    }
  }
}

QImage RecordingSurface::RenderPage(int page) const {
  // Before any job area_ is empty and a 1×1 white image comes back.
  QImage img(area_.isEmpty() ? QSize(1, 1) : area_, QImage::Format_RGB32);
  img.setDotsPerMeterX(ppm_ * 1000);
  img.setDotsPerMeterY(ppm_ * 1000);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing);
  Replay(p, page);
  return img;
}

}  // namespace bedrivo::print
