#pragma once
// The per-suite database of a test fixture: a fresh database (named after the suite) made
// before the suite's first test and dropped after its last, reachable as db_. A fixture
// derives from DatabaseSuite<> (or names the fixture it builds on and the schema it needs:
// DatabaseSuite<test::FoundationEnv>, DatabaseSuite<::testing::Test, TestDatabase::Empty>).
// A fixture with more to do per suite hides SetUpTestSuite/TearDownTestSuite with its own
// and calls these from it.
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace bedrivo::test {

template <class Base = ::testing::Test, TestDatabase::Schema kSchema = TestDatabase::Business>
class DatabaseSuite : public Base {
 public:
  static void SetUpTestSuite() {
    db_ = new TestDatabase(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_suite()->name()),
                           kSchema);
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }

 protected:
  static inline TestDatabase* db_ = nullptr;
};

}  // namespace bedrivo::test
