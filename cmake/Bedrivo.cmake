# Build conventions: one static library per source folder, ui/ folders as their own
# libraries, core libraries never linking QtWidgets. Sources are globbed per folder so
# a new file needs no CMake edit.

# Two shared precompiled headers: one for core code, one for widget code.
add_library(bedrivo_pch_core OBJECT ${BEDRIVO_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(bedrivo_pch_core PUBLIC Qt6::Core Qt6::Gui)
target_precompile_headers(bedrivo_pch_core PUBLIC ${BEDRIVO_SOURCE_DIR}/cmake/pch_core.h)

add_library(bedrivo_pch_ui OBJECT ${BEDRIVO_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(bedrivo_pch_ui PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
target_precompile_headers(bedrivo_pch_ui PUBLIC ${BEDRIVO_SOURCE_DIR}/cmake/pch_ui.h)

# bedrivo_library(<name> [UI] LINKS <targets...>)
function(bedrivo_library name)
  cmake_parse_arguments(A "UI" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${BEDRIVO_SOURCE_DIR}/src)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(A_UI)
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets ${A_LINKS})
    target_precompile_headers(${name} REUSE_FROM bedrivo_pch_ui)
  else()
    foreach(l IN LISTS A_LINKS)
      if(l MATCHES "Widgets|_ui$")
        message(FATAL_ERROR "core library ${name} must not link ${l}")
      endif()
    endforeach()
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui ${A_LINKS})
    target_precompile_headers(${name} REUSE_FROM bedrivo_pch_core)
  endif()
endfunction()

# bedrivo_test(<name> [WIDGETS] SOURCES <files...> LINKS <targets...>)
# One executable, one ctest entry. Tests get the database fixture and a main()
# that creates the right application object (offscreen for widgets).
function(bedrivo_test name)
  cmake_parse_arguments(A "WIDGETS" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(A_WIDGETS)
    target_link_libraries(${name} PRIVATE bedrivo_test_main_widgets)
    target_precompile_headers(${name} REUSE_FROM bedrivo_pch_ui)
  else()
    target_link_libraries(${name} PRIVATE bedrivo_test_main_core)
    target_precompile_headers(${name} REUSE_FROM bedrivo_pch_core)
  endif()
  target_link_libraries(${name} PRIVATE bedrivo_test_support ${A_LINKS} GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BEDRIVO_SOURCE_DIR=${BEDRIVO_SOURCE_DIR}"
    TIMEOUT 900)
endfunction()
