#pragma once
// Every register installed over a fresh business database with no accounts and no
// postings, the ledger's run state reset, and the questions answered from a script.
#include "db/module_fixture.h"
#include "foundation/scripted_answers.h"
#include "foundation/settings_store.h"
#include "registers/ledger/entries.h"

#include <memory>

namespace bedrivo::test {

class LedgerTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    if (HasFatalFailure()) return;
    ResetSettingsStore();
    ledger::ResetLedgerState();
    for (db::Dataset* qs : dm->lookupQueries()) ASSERT_TRUE(qs->open());
    clear({"entries", "accounts"});
    answers = std::make_unique<ScriptedAnswers>();
  }
  void TearDown() override {
    answers.reset();
    ModuleTest::TearDown();
  }
  std::unique_ptr<ScriptedAnswers> answers;
};

}  // namespace bedrivo::test
