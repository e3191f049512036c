#pragma once
// The band at the top of list and record screens: the caption on the left and small image
// buttons on the right. A double click on the band is reported (lists dock with it).
#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace bedrivo::ui {

class HeaderBand : public QFrame {
  Q_OBJECT
 public:
  explicit HeaderBand(const QString& caption, QWidget* parent = nullptr);
  QLabel* captionLabel() const { return caption_; }
  void setCaption(const QString& caption);
  // An image button at the right end (added right to left is avoided: in call order).
  QToolButton* addImage(const QString& objectName, const QString& text, const QIcon& icon);

 Q_SIGNALS:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QLabel* caption_ = nullptr;
  QHBoxLayout* layout_ = nullptr;
};

}  // namespace bedrivo::ui
