/*
 * Builds a framed band with a bold caption on the left, a stretch, and then any tool buttons added
 * through addImage, which land after the stretch at the right end in the order they are added. The
 * caption label and the layout are kept so that setCaption and addImage can change the band later.
 * A left double click becomes the doubleClicked signal; other buttons go on to QFrame.
 */
#include "shell/ui/header_band.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace bedrivo::ui {

HeaderBand::HeaderBand(const QString& caption, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("HeaderBand"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  caption_ = new QLabel(caption, this);
  caption_->setObjectName(QStringLiteral("CaptionLabel"));
  QFont f = caption_->font();
  f.setBold(true);
  // The caption is 1.3 times the label's inherited size, so a 10 pt font becomes 13 pt.
  f.setPointSizeF(f.pointSizeF() * 1.3);
  caption_->setFont(f);
  layout_ = new QHBoxLayout(this);
  layout_->setContentsMargins(8, 4, 4, 4);
  layout_->addWidget(caption_);
  layout_->addStretch();
}

void HeaderBand::setCaption(const QString& caption) { caption_->setText(caption); }

QToolButton* HeaderBand::addImage(const QString& objectName, const QString& text, const QIcon& icon) {
  auto* b = new QToolButton(this);
  b->setObjectName(objectName);
  b->setText(text);
  b->setToolTip(text);
  b->setIcon(icon);
  b->setAutoRaise(true);
  // Without an icon the button shows its text; with one it shows only the icon, and the text is
  // still its tooltip.
  b->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  layout_->addWidget(b);
  return b;
}

void HeaderBand::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    Q_EMIT doubleClicked();
    // Accepting and returning keeps a left double click from reaching QFrame and the parent
    // widgets.
    e->accept();
    return;
  }
  QFrame::mouseDoubleClickEvent(e);
}

}  // namespace bedrivo::ui
