#pragma once
// What a core operation tells its caller: done, or why not. The core opens no window; the
// screen or bedrivo-cli that called it shows the text (ShowFailure below). A failure with
// an empty text has nothing to report: the user said no, or a record rule stopped it and
// has said why already.
#include <QString>

namespace bedrivo {

struct Outcome {
  bool ok = true;
  QString text;

  explicit operator bool() const { return ok; }
  static Outcome Done() { return {}; }
  static Outcome Failed(const QString& why) { return {false, why}; }
  // Not done, nothing to report (the user said no, or a rule has said why).
  static Outcome Stopped() { return {false, QString()}; }
};

// A failed outcome's text through ShowFailure (foundation/ask.h) under `title`; nothing
// for success or an empty text. Returns o.ok.
bool ShowFailure(const Outcome& o, const QString& title = QStringLiteral("Feil"));

}  // namespace bedrivo
