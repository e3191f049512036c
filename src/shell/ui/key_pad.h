#pragma once
// A small on-screen keyboard for touch screens: its keys type into the target editor (or
// the widget that has the focus) without taking the focus themselves.
#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace bedrivo::ui {

class KeyPad : public QWidget {
  Q_OBJECT
 public:
  explicit KeyPad(QWidget* parent = nullptr);
  void setTarget(QWidget* target) { target_ = target; }
  // The key with this name ("1", "q", "å" — lower case also while Shift is on —
  // "Mellomrom", "Slett", "Enter", "Shift").
  QAbstractButton* key(const QString& text) const;

 Q_SIGNALS:
  void enterPressed();

 private:
  void press(const QString& keyText);
  void send(int key, const QString& text);
  QPointer<QWidget> target_;
  bool shift_ = false;
  QList<QAbstractButton*> letters_;
};

}  // namespace bedrivo::ui
