#pragma once
#include <QString>

namespace bedrivo {

// The program's version ("6.0.0") and the commit it was built from, shortened, with a "+"
// when the checkout had changes not committed; empty when the build did not come from a
// repository. Both are written at build time (cmake/BuildInfo.cmake).
QString ProgramVersion();
QString BuildCommit();

// "6.0.0 (commit 1a2b3c4d5e6f)", or the version alone when the commit is unknown.
QString VersionText();

}  // namespace bedrivo
