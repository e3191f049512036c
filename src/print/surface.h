#pragma once
// The drawing surface the page engine works on. The engine computes every position in
// whole millimetres and hands the surface device pixels; a surface only knows how to
// start a job, turn pages, measure and draw.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace bedrivo::print {

struct JobSetup {
  QString title;          // the job title (spooler, PDF file name)
  bool landscape = false;
  int pageWidthMm = 210;  // the short side: 210 (A4) or 80 (receipt roll)
  int pageHeightMm = 297;
};

class Surface {
 public:
  virtual ~Surface() = default;

  // Starts a job; false with errorText() when the device cannot be opened.
  virtual bool BeginJob(const JobSetup& setup) = 0;
  // Starts the next sheet; false when the device refuses.
  virtual bool NewSheet() = 0;
  virtual bool EndJob() = 0;
  virtual QString ErrorText() const { return error_; }

  // Size of the paint area of one sheet, in device pixels, while a job runs.
  virtual QSize PaintAreaPx() const = 0;
  // True for printers and the PDF printer: texts and pictures the preview leaves out.
  virtual bool IsPrinter() const = 0;
  // True when the device makes the copies itself (the job then runs once).
  virtual bool DeviceMakesCopies() const { return true; }
  virtual int CopyCount() const { return 1; }

  // Font sizes are points.
  virtual void SetFont(const QFont& font) = 0;
  // Pixel extent of a text in the current font (width, height of a line).
  virtual QSizeF TextExtent(const QString& text) const = 0;
  virtual int Ascent() const = 0;
  // Height of a line of text in the current font (as TextExtent's height), in pixels.
  virtual double FontHeight() const = 0;
  // Text with its top-left corner at p. A background of backColour when it is valid.
  virtual void DrawText(QPoint p, const QString& text, const QColor& colour, const QColor& backColour) = 0;
  // Outline of a rectangle (pen colour, width, style); filled when fill is valid.
  virtual void DrawRect(const QRect& r, const QColor& pen, int penWidth, const QColor& fill) = 0;
  virtual void DrawLine(QPoint a, QPoint b, const QColor& pen, int penWidth, Qt::PenStyle style) = 0;
  virtual void DrawPolyline(const QVector<QPoint>& points, const QColor& pen, int penWidth) = 0;
  virtual void DrawImage(QPoint topLeft, const QImage& image) = 0;

 protected:
  QString error_;
};

}  // namespace bedrivo::print
