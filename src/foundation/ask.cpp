/*
 * Routes every question and message through the installed DialogProvider, held in a plain pointer.
 * With no provider installed, it falls back to the default answer, an empty text or no window.
 * AskText fills an empty default from the per-user LastInputStr setting and stores what was typed
 * back, except for password captions. It also records whether the result is numeric. ShowFailure
 * logs every failure and, while a FailureHold is active on the current thread, queues the box in
 * that hold instead of showing it; holds form a stack through outer_ links.
 */
#include "foundation/ask.h"
#include "foundation/outcome.h"

#include "foundation/log.h"
#include "foundation/settings_store.h"

#include <cmath>

namespace bedrivo {

namespace {
DialogProvider* g_provider = nullptr;
bool g_lastInputNumeric = false;

// "LastInputStr" lives in section "STANDARD" of the per-user file.
QString ReadLastInput() {
  // Switches to the user file and the standard section, then pushes the caller's previous section
  // back and ends on the main file, whichever file was in use before.
  SettingsStore& st = Settings();
  const QString section = st.CurrentSection();
  st.UseUserSettings();
  st.PushSection(QString::fromLatin1(kStandardSection));
  const QString value = st.ReadString(QStringLiteral("LastInputStr"));
  st.PushSection(section);
  st.UseMainSettings();
  return value;
}

void StoreLastInput(const QString& text) {
  // Same switching as ReadLastInput, but for writing.
  SettingsStore& st = Settings();
  const QString section = st.CurrentSection();
  st.UseUserSettings();
  st.PushSection(QString::fromLatin1(kStandardSection));
  st.WriteString(QStringLiteral("LastInputStr"), text);
  st.PushSection(section);
  st.UseMainSettings();
}
}  // namespace

DialogProvider* SetDialogProvider(DialogProvider* provider) {
  DialogProvider* previous = g_provider;
  g_provider = provider;
  return previous;
}

DialogProvider* CurrentDialogProvider() { return g_provider; }

bool AskYesNo(const QString& question, bool defaultYes) {
  if (!g_provider) return defaultYes;
  return g_provider->AskYesNo(question, defaultYes);
}

bool IsPasswordCaption(const QString& caption) {
  return caption.contains(QLatin1String("passord"), Qt::CaseInsensitive);
}

bool IsNumericInput(const QString& text) {
  // Trims the text and accepts a comma as decimal mark; empty text and values that are infinite or
  // NaN are rejected. For example, " 1,5 " becomes 1.5 and counts as numeric.
  QString t = text.trimmed();
  if (t.isEmpty()) return false;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok && std::isfinite(v);
}

QString AskText(const QString& caption, const QString& defaultText) {
  // Password prompts neither show nor remember earlier input.
  const bool password = IsPasswordCaption(caption);
  TextRequest request;
  request.caption = caption;
  request.defaultText = defaultText;
  request.masked = password;
  // An explicit default wins over LastInputStr.
  if (request.defaultText.isEmpty() && !password) request.defaultText = ReadLastInput();
  QString result;
  if (g_provider) {
    // Cancel (nullopt) leaves the result empty and LastInputStr unchanged, while an empty OK is
    // stored.
    if (const auto typed = g_provider->AskText(request)) {
      result = *typed;
      if (!password) StoreLastInput(result);
    }
  }
  // Set on every call, cancel included, so an empty result gives false.
  g_lastInputNumeric = IsNumericInput(result);
  return result;
}

bool LastInputNumeric() { return g_lastInputNumeric; }

void ShowMessage(const QString& title, const QString& text) {
  if (g_provider) g_provider->ShowMessage(title, text);
}

namespace {
// Because this is thread_local, a hold catches only failures raised on the thread that made it.
thread_local FailureHold* currentHold = nullptr;
}

void ShowFailure(const QString& text, const QString& title) {
  WriteLog(QStringLiteral("FEIL: ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
  if (currentHold) currentHold->held_.append({title, text});
  else ShowMessage(title, text);
}

// Pushes this hold as the current one; the destructor restores the outer hold, so holds must end
// in reverse order of creation.
FailureHold::FailureHold() : outer_(currentHold) { currentHold = this; }

FailureHold::~FailureHold() { currentHold = outer_; }

void FailureHold::Drop() { held_.clear(); }

void FailureHold::Release() {
  // held_ is emptied first, so a second Release shows nothing twice. Each item goes to the outer
  // hold if there is one, otherwise straight to the provider.
  const QList<std::pair<QString, QString>> held = std::exchange(held_, {});
  for (const auto& [title, text] : held) {
    if (outer_) outer_->held_.append({title, text});
    else ShowMessage(title, text);
  }
}

bool ShowFailure(const Outcome& o, const QString& title) {
  // Shows nothing for a success or an empty failure text, and returns o.ok either way.
  if (!o.ok && !o.text.isEmpty()) ShowFailure(o.text, title);
  return o.ok;
}

}  // namespace bedrivo
