/*
 * Deletes the current row through the dataset's own remove, with the usual confirmation turned off
 * and scripted answers standing in for any question. What the rules said goes to stderr, and the
 * outcome goes to stdout.
 */
#include "app/cli_delete.h"

#include "app/cli_common.h"
#include "db/dataset.h"
#include "db/record_rules.h"
#include "foundation/scripted_answers.h"

namespace bedrivo::cli {

int DeleteCurrentRow(db::Dataset& table, bool yes, const QString& done) {
  bool removed = false;
  QStringList said;
  {
    db::ConfirmDeletesOff noQuestion;
    ScriptedAnswers answers;
    if (yes) answers.yes();
    removed = table.remove();
    said = answers.messages();
    for (const QString& q : answers.questions())
      if (!removed && !yes) said << q + QStringLiteral(" (ikke besvart; se --help)");
  }
  for (const QString& s : said) Err(s);
  if (!removed) {
    if (!table.lastWasVetoed() && !table.lastError().isEmpty()) Err(table.lastError());
    return kFailed;
  }
  Out(done);
  return kOk;
}

}  // namespace bedrivo::cli
