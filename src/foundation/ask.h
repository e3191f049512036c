#pragma once
// The shared questions: the yes/no question behind every confirmation and the one-line
// input prompt. Core code calls AskYesNo/AskText; the windows come from the installed
// DialogProvider (shell/ui installs the widget one; tests install ScriptedAnswers; without
// any provider the default answer is taken and no window shows).
#include <QList>
#include <QString>

#include <utility>
#include <optional>

namespace bedrivo {

struct TextRequest {
  QString caption;
  QString defaultText;   // after the "LastInputStr" rule
  bool masked = false;   // typing shows "*"
};

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  // Yes/no question; closing the window otherwise gives defaultYes.
  virtual bool AskYesNo(const QString& question, bool defaultYes) = 0;
  // One-line prompt; std::nullopt when cancelled.
  virtual std::optional<QString> AskText(const TextRequest& request) = 0;
  // Folder picker; std::nullopt when cancelled.
  virtual std::optional<QString> ChooseFolder(const QString& caption, const QString& start) = 0;
  // Message box (title "FEIL" for errors).
  virtual void ShowMessage(const QString& title, const QString& text) = 0;
};

// Installs a provider (not owned) and returns the previous one. nullptr: no windows.
DialogProvider* SetDialogProvider(DialogProvider* provider);
DialogProvider* CurrentDialogProvider();

// Modal question with "&Ja"/"&Nei"; the default answer's button has the focus.
bool AskYesNo(const QString& question, bool defaultYes);

// Modal one-line prompt. With an empty default and a caption that does not contain
// "passord" (any case), the default is the per-user "LastInputStr". A caption containing
// "passord" masks the typing and never reads or stores "LastInputStr". "O&k" returns the
// text (stored as "LastInputStr"); cancel returns "". LastInputNumeric follows the result.
QString AskText(const QString& caption, const QString& defaultText = QString());

// True when the last AskText result is a non-empty number ("12", "1,5", "-3.25").
bool LastInputNumeric();
// The rule for LastInputNumeric.
bool IsNumericInput(const QString& text);
// True for a caption whose input is a password.
bool IsPasswordCaption(const QString& caption);

// A message box through the provider (nothing shows without one); the text is also logged
// by the callers that need it.
void ShowMessage(const QString& title, const QString& text);
// A failure the user must know about: the log line "FEIL: <text>" (on one line) and a
// message box under `title`.
void ShowFailure(const QString& text, const QString& title = QStringLiteral("FEIL"));

// While one lives, failures are logged as always but their boxes are held back: a
// transaction that may still run again (a conflict with another workstation) must not
// show the user a failure its next try makes good. Release() shows what was held (the
// transaction gave up), Drop() forgets it (it runs again, or committed). Holds nest: an
// inner hold releases into the outer one. The destructor drops what is left.
class FailureHold {
 public:
  FailureHold();
  ~FailureHold();
  FailureHold(const FailureHold&) = delete;
  FailureHold& operator=(const FailureHold&) = delete;
  void Release();
  void Drop();

 private:
  friend void ShowFailure(const QString&, const QString&);
  FailureHold* outer_;
  QList<std::pair<QString, QString>> held_;  // title, text
};

}  // namespace bedrivo
