#pragma once
// The preview ("Forhåndsvisning"): the current printout's pages below each other, at
// PreviewZoom pixels per millimetre, with the context menu of the preview and a tool bar
// (close, print, save, zoom, page moves, "Side n av m"); Esc closes it.
#include "print/recording_surface.h"

#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class QMenu;
class QToolBar;

namespace bedrivo::print {

class PreviewPages : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewPages(QWidget* parent = nullptr);
  void SetRecording(const RecordingSurface* r);
  static constexpr int kGap = 12;  // pixels between pages
  // Page number and page-relative position of a widget position; page 0 when outside.
  int PageAt(QPoint widgetPos, QPoint* inPage) const;

 Q_SIGNALS:
  void clicked(QPoint widgetPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QSize pageSize() const;
  const RecordingSurface* rec_ = nullptr;
};

class PreviewWindow : public QWidget {
  Q_OBJECT
 public:
  // The name its placement is kept under.
  static constexpr const char* kPlacementName = "UTSKRIFTFORM";

  static PreviewWindow& Instance();
  static PreviewWindow* Existing();

  // Runs the printout again into the pages and repaints ("Oppdater").
  void Refresh();
  // The job title of the printout shown: PrintNow clears the engine's after each job, so
  // "Utskrift" here names the job as it was when the preview was shown.
  void SetJobTitle(const QString& title) { title_ = title; }
  const QString& JobTitle() const { return title_; }
  // "Utskrift": the printout shown, under its own job title.
  bool PrintShown();
  int PageCount() const;
  const RecordingSurface& Recording() const { return *rec_; }
  QMenu* ContextMenu() const { return menu_; }
  PreviewPages* Pages() const { return pages_; }
  QToolBar* ToolBar() const { return tools_; }
  QLabel* PageLabel() const { return pageLabel_; }
  // The page at the top of the view, from 1; moves keep within the printout.
  int CurrentPage() const;
  void GoToPage(int page);

  void ZoomIn();
  void ZoomOut();
  void FitWholePage();  // "Hele siden"
  void FitPageWidth();  // "Sidebredde"
  void Rotate();        // "Roter"
  // The whole paint area (all pages) as a picture ("Lagre"); the format from the suffix
  // (JPEG when it names none Qt writes).
  bool SaveImage(const QString& path);
  // "Lagre" as PDF: the PDF printer's output into the file.
  bool SavePdf(const QString& path, QString* error);
  // "Lagre" to a file of the suffix's kind: ".pdf" as the PDF printer writes it, else a picture.
  bool SaveAs(const QString& path, QString* error);
  // Left click: PreviewClick with the position from the top-left margin corner.
  void Clicked(QPoint widgetPos);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  PreviewWindow();
  void setZoom(int zoom);
  void saveWithDialog();
  void updatePageLabel();

  QScrollArea* scroll_;
  PreviewPages* pages_;
  QMenu* menu_;
  QToolBar* tools_;
  QLabel* pageLabel_;
  std::unique_ptr<RecordingSurface> rec_;
  QString title_;
};

}  // namespace bedrivo::print
