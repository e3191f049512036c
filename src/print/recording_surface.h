#pragma once
// A surface that keeps every drawing operation with its page and device position
// instead of drawing it. Tests read back where texts landed (in millimetres); the
// preview keeps pages this way and paints only the ones on screen.
#include "print/surface.h"

#include <QImage>
#include <QVector>

class QPainter;

namespace bedrivo::print {

struct RecordedItem {
  enum Kind { TextItem, RectItem, LineItem, PolylineItem, ImageItem };
  Kind kind = TextItem;
  int page = 1;         // 1-based sheet
  QPoint pos;           // text: top-left; image: top-left
  QRect rect;           // rectangles; text: the text's box
  QString text;
  QFont font;
  QColor colour;        // text or pen colour
  QColor fill;          // text background or rectangle fill; invalid = none
  int penWidth = 1;
  Qt::PenStyle penStyle = Qt::SolidLine;
  QVector<QPoint> points;  // lines (2) and polylines
  QImage image;
};

class RecordingSurface : public Surface {
 public:
  // pixelsPerMm: the resolution the positions are recorded in. isPrinter: behave as a
  // printer (logo, printer-only texts) or as the preview.
  explicit RecordingSurface(int pixelsPerMm = 10, bool isPrinter = true);

  bool BeginJob(const JobSetup& setup) override;
  bool NewSheet() override;
  bool EndJob() override;
  QSize PaintAreaPx() const override { return area_; }
  bool IsPrinter() const override { return printer_; }
  bool DeviceMakesCopies() const override { return deviceCopies_; }
  int CopyCount() const override { return copies_; }
  void SetCopies(int copies, bool deviceMakesThem) {
    copies_ = copies;
    deviceCopies_ = deviceMakesThem;
  }

  void SetFont(const QFont& font) override;
  QSizeF TextExtent(const QString& text) const override;
  int Ascent() const override;
  double FontHeight() const override;
  void DrawText(QPoint p, const QString& text, const QColor& colour, const QColor& backColour) override;
  void DrawRect(const QRect& r, const QColor& pen, int penWidth, const QColor& fill) override;
  void DrawLine(QPoint a, QPoint b, const QColor& pen, int penWidth, Qt::PenStyle style) override;
  void DrawPolyline(const QVector<QPoint>& points, const QColor& pen, int penWidth) override;
  void DrawImage(QPoint topLeft, const QImage& image) override;

  int PixelsPerMm() const { return ppm_; }
  const QVector<RecordedItem>& Items() const { return items_; }
  int PageCount() const { return pages_; }
  int JobCount() const { return jobs_; }
  const JobSetup& Job() const { return job_; }
  // Texts in drawing order, optionally of one page only.
  QStringList Texts(int page = 0) const;
  // The first text item equal to text (optionally on a page), nullptr when none.
  const RecordedItem* FindText(const QString& text, int page = 0) const;
  void Clear();

  // Paints one recorded page onto a painter whose device has the same resolution.
  void Replay(QPainter& painter, int page) const;
  // One page as a picture (white paper).
  QImage RenderPage(int page) const;

 private:
  int ppm_;
  bool printer_;
  int copies_ = 1;
  bool deviceCopies_ = true;
  QSize area_;
  QImage metricsDevice_;  // carries the resolution the fonts are measured at
  QFont font_;
  QVector<RecordedItem> items_;
  JobSetup job_;
  int pages_ = 0;
  int jobs_ = 0;
};

}  // namespace bedrivo::print
