# Script mode (cmake -P), run at every build: writes OUT, the version and the commit the
# build was made from. The file is rewritten only when they change, so a build without a
# new commit recompiles nothing.
#   -DSOURCE_DIR=<checkout> -DVERSION=<x.y.z> -DOUT=<file.cpp>
set(commit "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(commit "")
  endif()
endif()
if(commit)
  # Changes not committed yet: the commit alone would not say what was built.
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE changes ERROR_QUIET)
  if(changes)
    string(APPEND commit "+")
  endif()
endif()
set(text "// Written by cmake/BuildInfo.cmake at build time.
#include \"foundation/build_info.h\"

namespace bedrivo {
QString ProgramVersion() { return QStringLiteral(\"${VERSION}\"); }
QString BuildCommit() { return QStringLiteral(\"${commit}\"); }
}  // namespace bedrivo
")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
