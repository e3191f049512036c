/*
 * Implements the QPainter drawing and text measuring shared by painter surfaces, with a cache of
 * metrics and text widths per font. SetFont only records the font and drops the pointer to the
 * current cache entry; current() then finds or builds the entry for font_ on Device() at the next
 * measurement. Drawing calls do nothing while the painter is not active, so measuring works
 * outside a job but drawing does not. ResetTextCache has to run when the device changes, because
 * cached metrics were made on the previous device.
 */
#include "print/painter_surface.h"

#include <QPaintDevice>

namespace bedrivo::print {

QSize PainterSurface::PaintAreaPx() const {
  const QPaintDevice* d = Device();
  return d ? QSize(d->width(), d->height()) : QSize();
}

void PainterSurface::ResetTextCache() {
  fonts_.clear();
  current_ = nullptr;
}

PainterSurface::FontTexts& PainterSurface::current() const {
  if (!current_) {
    std::shared_ptr<FontTexts>& slot = fonts_[font_];
    // Entries are held through shared_ptr, so current_ keeps pointing at the same entry when the
    // hash grows.
    if (!slot) slot = std::make_shared<FontTexts>(font_, Device());
    current_ = slot.get();
  }
  return *current_;
}

void PainterSurface::SetFont(const QFont& font) {
  // Skipped only when an entry is already picked for this same font; after ResetTextCache the same
  // font is taken again.
  if (current_ && font == font_) return;
  font_ = font;
  current_ = nullptr;
  if (painter_.isActive()) painter_.setFont(font);
}

double PainterSurface::width(const QString& text) const {
  FontTexts& f = current();
  auto it = f.widths.constFind(text);
  if (it == f.widths.constEnd()) it = f.widths.insert(text, f.metrics.horizontalAdvance(text));
  return it.value();
}

QSizeF PainterSurface::TextExtent(const QString& text) const {
  return QSizeF(width(text), current().metrics.height());
}

double PainterSurface::FontHeight() const { return current().metrics.height(); }

int PainterSurface::Ascent() const { return static_cast<int>(current().metrics.ascent()); }

void PainterSurface::DrawText(QPoint p, const QString& text, const QColor& colour, const QColor& backColour) {
  if (!painter_.isActive()) return;
  const QFontMetricsF& m = current().metrics;
  if (backColour.isValid()) painter_.fillRect(QRectF(p, QSizeF(width(text), m.height())), backColour);
  painter_.setPen(colour);
  // p is the text's top-left corner while drawText takes the baseline, so the ascent is added.
  painter_.drawText(QPointF(p.x(), p.y() + m.ascent()), text);
}

void PainterSurface::DrawRect(const QRect& r, const QColor& pen, int penWidth, const QColor& fill) {
  if (!painter_.isActive()) return;
  painter_.setPen(QPen(pen, penWidth));
  painter_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
  // The far corner moves in by one pixel: r at (0,0) of size 10×10 draws from (0,0) to (8,8).
  // normalized keeps empty or inverted rectangles drawable.
  painter_.drawRect(QRect(r.topLeft(), r.bottomRight() - QPoint(1, 1)).normalized());
  painter_.setBrush(Qt::NoBrush);
}

void PainterSurface::DrawLine(QPoint a, QPoint b, const QColor& pen, int penWidth, Qt::PenStyle style) {
  if (!painter_.isActive()) return;
  painter_.setPen(QPen(pen, penWidth, style));
  painter_.drawLine(a, b);
}

void PainterSurface::DrawPolyline(const QVector<QPoint>& points, const QColor& pen, int penWidth) {
  if (!painter_.isActive()) return;
  painter_.setPen(QPen(pen, penWidth));
  painter_.drawPolyline(points.constData(), static_cast<int>(points.size()));
}

void PainterSurface::DrawImage(QPoint topLeft, const QImage& image) {
  if (painter_.isActive()) painter_.drawImage(topLeft, image);
}

}  // namespace bedrivo::print
