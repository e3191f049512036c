/*
 * Lays out the four character rows of kRows and a bottom row of Shift, Mellomrom, Slett and Enter
 * as buttons that never take the focus. Every click goes through press, which toggles Shift, emits
 * enterPressed, or has send deliver a synthetic key press and release. Those events go to the set
 * target or, when none is set or it has been destroyed, to the widget that has the focus. The
 * letter buttons are kept in letters_ so that Shift can switch their captions.
 */
#include "shell/ui/key_pad.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace bedrivo::ui {

namespace {
const QStringList kRows = {
    QStringLiteral("1234567890+"),
    QStringLiteral("qwertyuiopå"),
    QStringLiteral("asdfghjkløæ"),
    QStringLiteral("zxcvbnm,.-@"),
};
}  // namespace

KeyPad::KeyPad(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("KeyPad"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto makeKey = [this](const QString& text) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setObjectName(text);  // stays the lower-case letter while Shift shows capitals
    // Without NoFocus a click would move the focus onto the key, and send's fallback to the focus
    // widget would type into the pad itself.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(32, 32);
    // The button's current text is read at click time, so while Shift is on the capital is sent.
    connect(b, &QToolButton::clicked, this, [this, b] { press(b->text()); });
    return b;
  };
  for (const QString& row : kRows) {
    auto* line = new QHBoxLayout;
    line->setSpacing(2);
    for (const QChar c : row) {
      auto* b = makeKey(QString(c));
      if (c.isLetter()) letters_ << b;
      line->addWidget(b);
    }
    layout->addLayout(line);
  }
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(2);
  for (const QString& t : {QStringLiteral("Shift"), QStringLiteral("Mellomrom"), QStringLiteral("Slett"),
                           QStringLiteral("Enter")}) {
    auto* b = makeKey(t);
    // The space key gets stretch 4 and the other three keys get 1, so it is about four times as
    // wide.
    bottom->addWidget(b, t == QLatin1String("Mellomrom") ? 4 : 1);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  layout->addLayout(bottom);
}

QAbstractButton* KeyPad::key(const QString& text) const {
  // Matches object names, not captions, so "q" finds its key even while it shows "Q". Returns the
  // first match, or nullptr when there is none.
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (b->objectName() == text) return b;
  return nullptr;
}

void KeyPad::send(int key, const QString& text) {
  // target_ is a QPointer, so a destroyed target reads as null and the focus widget is used
  // instead.
  QWidget* to = target_ ? target_.data() : QApplication::focusWidget();
  if (!to) return;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(to, &press);
  QCoreApplication::sendEvent(to, &release);
}

void KeyPad::press(const QString& keyText) {
  if (keyText == QLatin1String("Shift")) {
    shift_ = !shift_;
    // Only letters are switched; the digit and punctuation keys never change. The letters å, ø and
    // æ count as letters here.
    for (QAbstractButton* b : letters_) b->setText(shift_ ? b->text().toUpper() : b->text().toLower());
    return;
  }
  if (keyText == QLatin1String("Mellomrom")) return send(Qt::Key_Space, QStringLiteral(" "));
  // Backspace is sent with empty text, so no character is inserted.
  if (keyText == QLatin1String("Slett")) return send(Qt::Key_Backspace, QString());
  if (keyText == QLatin1String("Enter")) {
    Q_EMIT enterPressed();
    return;
  }
  // The key code is the code point of the upper-case character: "q" gives 'Q', which is Qt::Key_Q,
  // and "," gives Qt::Key_Comma. The text argument keeps the case that was shown.
  send(keyText.at(0).toUpper().unicode(), keyText);
}

}  // namespace bedrivo::ui
