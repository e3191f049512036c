/*
 * Records each question a caller asks and answers it from a queue of scripted steps, falling back
 * to the caller's default when none fits. The constructor installs this provider and the
 * destructor restores the previous one, so nested instances must end in reverse order of creation.
 * Each Ask method records the question first and then takes a step through next, which looks only
 * at the front of the queue.
 */
#include "foundation/scripted_answers.h"

#include <QDebug>

namespace bedrivo {

ScriptedAnswers::ScriptedAnswers(bool install) : installed_(install) {
  if (installed_) previous_ = SetDialogProvider(this);
}

ScriptedAnswers::~ScriptedAnswers() {
  if (installed_) SetDialogProvider(previous_);
}

ScriptedAnswers& ScriptedAnswers::answer(bool yes) {
  script_.push_back(Step{Kind::YesNo, yes, QString()});
  return *this;
}
ScriptedAnswers& ScriptedAnswers::closeYesNo() {
  script_.push_back(Step{Kind::CloseYesNo, false, QString()});
  return *this;
}
ScriptedAnswers& ScriptedAnswers::text(const QString& typed) {
  script_.push_back(Step{Kind::Text, false, typed});
  return *this;
}
ScriptedAnswers& ScriptedAnswers::cancelText() {
  script_.push_back(Step{Kind::CancelText, false, QString()});
  return *this;
}
ScriptedAnswers& ScriptedAnswers::folder(const QString& chosen) {
  script_.push_back(Step{Kind::Folder, false, chosen});
  return *this;
}
ScriptedAnswers& ScriptedAnswers::cancelFolder() {
  script_.push_back(Step{Kind::CancelFolder, false, QString()});
  return *this;
}

void ScriptedAnswers::clear() {
  script_.clear();
  questions_.clear();
  defaults_.clear();
  textRequests_.clear();
  messages_.clear();
  mismatches_.clear();
}

// A front step of another kind stays in the queue, so it may still answer a later question of its
// kind. It is logged as a mismatch against the question just recorded.
std::optional<ScriptedAnswers::Step> ScriptedAnswers::next(std::initializer_list<Kind> kinds) {
  if (script_.empty()) return std::nullopt;
  const Step step = script_.front();
  for (Kind k : kinds) {
    if (k == step.kind) {
      script_.pop_front();
      return step;
    }
  }
  // The next answer is for another kind of question: leave it and take the default.
  mismatches_ << QStringLiteral("scripted answer of another kind for: ") + questions_.value(questions_.size() - 1);
  qWarning() << "ScriptedAnswers:" << mismatches_.last();
  return std::nullopt;
}

bool ScriptedAnswers::AskYesNo(const QString& question, bool defaultYes) {
  questions_ << question;
  defaults_ << defaultYes;
  const auto step = next({Kind::YesNo, Kind::CloseYesNo});
  // A closed window, an empty script and a mismatch all give the caller's default.
  if (!step || step->kind == Kind::CloseYesNo) return defaultYes;
  return step->yes;
}

std::optional<QString> ScriptedAnswers::AskText(const TextRequest& request) {
  questions_ << request.caption;
  textRequests_ << request;
  const auto step = next({Kind::Text, Kind::CancelText});
  if (!step || step->kind == Kind::CancelText) return std::nullopt;
  return step->text;
}

// The start folder is not used.
std::optional<QString> ScriptedAnswers::ChooseFolder(const QString& caption, const QString&) {
  questions_ << caption;
  const auto step = next({Kind::Folder, Kind::CancelFolder});
  if (!step || step->kind == Kind::CancelFolder) return std::nullopt;
  return step->text;
}

// Messages are only recorded and take no scripted step.
void ScriptedAnswers::ShowMessage(const QString& title, const QString& text) {
  messages_ << title + QStringLiteral(": ") + text;
}

}  // namespace bedrivo
