#pragma once
// A DialogProvider without windows: answers come from a script, questions are recorded.
// Installs itself for its lifetime (and restores the previous provider), so a test writes
//   ScriptedAnswers answers;  answers.yes(); answers.text("abc");
//   ... code that asks ...
//   EXPECT_EQ(answers.questions(), QStringList{"Vil du slette denne posten?"});
// When the script runs dry, each question gets its default answer (and a cancelled text
// prompt), which is also how the command-line program answers.
#include "foundation/ask.h"

#include <QStringList>
#include <deque>

namespace bedrivo {

class ScriptedAnswers : public DialogProvider {
 public:
  explicit ScriptedAnswers(bool install = true);
  ~ScriptedAnswers() override;
  ScriptedAnswers(const ScriptedAnswers&) = delete;
  ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

  // Queue answers, in the order the questions will come.
  ScriptedAnswers& yes() { return answer(true); }
  ScriptedAnswers& no() { return answer(false); }
  ScriptedAnswers& answer(bool yes);
  ScriptedAnswers& closeYesNo();                  // the window closed: default answer
  ScriptedAnswers& text(const QString& typed);    // "O&k" with this text
  ScriptedAnswers& cancelText();                  // "&Avbryt"
  ScriptedAnswers& folder(const QString& chosen);
  ScriptedAnswers& cancelFolder();

  // What was asked: yes/no questions and text captions in order, messages as
  // "title: text".
  QStringList questions() const { return questions_; }
  QList<bool> yesNoDefaults() const { return defaults_; }
  QList<TextRequest> textRequests() const { return textRequests_; }
  QStringList messages() const { return messages_; }
  int pendingAnswers() const { return static_cast<int>(script_.size()); }
  // Scripted answers that did not fit the question asked (a test mistake or a changed flow).
  QStringList mismatches() const { return mismatches_; }
  void clear();

  bool AskYesNo(const QString& question, bool defaultYes) override;
  std::optional<QString> AskText(const TextRequest& request) override;
  std::optional<QString> ChooseFolder(const QString& caption, const QString& start) override;
  void ShowMessage(const QString& title, const QString& text) override;

 private:
  enum class Kind { YesNo, CloseYesNo, Text, CancelText, Folder, CancelFolder };
  struct Step {
    Kind kind;
    bool yes = false;
    QString text;
  };
  std::optional<Step> next(std::initializer_list<Kind> kinds);

  std::deque<Step> script_;
  QStringList questions_;
  QList<bool> defaults_;
  QList<TextRequest> textRequests_;
  QStringList messages_;
  QStringList mismatches_;
  DialogProvider* previous_ = nullptr;
  bool installed_ = false;
};

}  // namespace bedrivo
