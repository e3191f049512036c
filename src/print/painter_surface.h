#pragma once
// The common part of every surface that draws with QPainter on a paint device (the PDF
// printer, printers, the preview's pictures).
#include "print/surface.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <optional>

namespace bedrivo::print {

class PainterSurface : public Surface {
 public:
  QSize PaintAreaPx() const override;
  void SetFont(const QFont& font) override;
  QSizeF TextExtent(const QString& text) const override;
  int Ascent() const override;
  double FontHeight() const override { return metrics().height(); }
  void DrawText(QPoint p, const QString& text, const QColor& colour, const QColor& backColour) override;
  void DrawRect(const QRect& r, const QColor& pen, int penWidth, const QColor& fill) override;
  void DrawLine(QPoint a, QPoint b, const QColor& pen, int penWidth, Qt::PenStyle style) override;
  void DrawPolyline(const QVector<QPoint>& points, const QColor& pen, int penWidth) override;
  void DrawImage(QPoint topLeft, const QImage& image) override;

 protected:
  // The device the painter works on while a job runs.
  virtual QPaintDevice* Device() const = 0;
  // Metrics of the current font on the device, made once per font change.
  const QFontMetricsF& metrics() const;
  QPainter painter_;
  QFont font_;
  mutable std::optional<QFontMetricsF> metrics_;
  // Widths of texts already measured in the current font: prices, units and quantities
  // repeat on every line of a long document.
  mutable QHash<QString, double> widths_;
};

}  // namespace bedrivo::print
