#include "print/painter_surface.h"

#include <QFontMetricsF>
#include <QPaintDevice>

namespace bedrivo::print {

QSize PainterSurface::PaintAreaPx() const {
  const QPaintDevice* d = Device();
  return d ? QSize(d->width(), d->height()) : QSize();
}

const QFontMetricsF& PainterSurface::metrics() const {
  if (!metrics_) metrics_.emplace(font_, Device());
  return *metrics_;
}

void PainterSurface::SetFont(const QFont& font) {
  if (metrics_ && font == font_) return;
  font_ = font;
  metrics_.reset();
  widths_.clear();
  if (painter_.isActive()) painter_.setFont(font);
}

QSizeF PainterSurface::TextExtent(const QString& text) const {
  const QFontMetricsF& m = metrics();
  auto it = widths_.constFind(text);
  if (it == widths_.constEnd()) it = widths_.insert(text, m.horizontalAdvance(text));
  return QSizeF(it.value(), m.height());
}

int PainterSurface::Ascent() const { return static_cast<int>(metrics().ascent()); }

void PainterSurface::DrawText(QPoint p, const QString& text, const QColor& colour, const QColor& backColour) {
  if (!painter_.isActive()) return;
  const QFontMetricsF& m = metrics();
  if (backColour.isValid())
    painter_.fillRect(QRectF(p, QSizeF(m.horizontalAdvance(text), m.height())), backColour);
  painter_.setPen(colour);
  painter_.drawText(QPointF(p.x(), p.y() + m.ascent()), text);
}

void PainterSurface::DrawRect(const QRect& r, const QColor& pen, int penWidth, const QColor& fill) {
  if (!painter_.isActive()) return;
  painter_.setPen(QPen(pen, penWidth));
  painter_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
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
