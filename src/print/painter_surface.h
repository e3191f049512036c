#pragma once
// The common part of every surface that draws with QPainter on a paint device (the PDF
// printer, printers, the preview's pictures).
#include "print/surface.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <memory>

namespace bedrivo::print {

class PainterSurface : public Surface {
 public:
  QSize PaintAreaPx() const override;
  void SetFont(const QFont& font) override;
  QSizeF TextExtent(const QString& text) const override;
  int Ascent() const override;
  double FontHeight() const override;
  void DrawText(QPoint p, const QString& text, const QColor& colour, const QColor& backColour) override;
  void DrawRect(const QRect& r, const QColor& pen, int penWidth, const QColor& fill) override;
  void DrawLine(QPoint a, QPoint b, const QColor& pen, int penWidth, Qt::PenStyle style) override;
  void DrawPolyline(const QVector<QPoint>& points, const QColor& pen, int penWidth) override;
  void DrawImage(QPoint topLeft, const QImage& image) override;

 protected:
  // The device the painter works on while a job runs.
  virtual QPaintDevice* Device() const = 0;
  // Forgets the fonts and texts measured on the previous device (a job begins).
  void ResetTextCache();

  QPainter painter_;
  QFont font_;

 private:
  // Per font used in the job: its metrics on the device and the widths of the texts
  // measured in it. Every text is measured (alignment, the engine's widest text) before
  // it is drawn, prices, units and headings repeat on every page, and the printouts
  // switch between a few fonts all the time.
  struct FontTexts {
    explicit FontTexts(const QFont& font, QPaintDevice* device) : metrics(font, device) {}
    QFontMetricsF metrics;
    QHash<QString, double> widths;
  };
  FontTexts& current() const;
  double width(const QString& text) const;

  mutable QHash<QFont, std::shared_ptr<FontTexts>> fonts_;
  mutable FontTexts* current_ = nullptr;
};

}  // namespace bedrivo::print
