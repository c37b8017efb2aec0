# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)

# uxa_library(NAME SOURCES ... LIBS ...): a static library of one layout folder.
function(uxa_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# uxa_test(NAME SOURCES ... LIBS ... [LABELS ...]): a GoogleTest executable.
# Tests labelled "server" run a second time against a Firebird server.
# A parameterised suite names its cases itself (a name generator): ctest
# takes those names as they are, without the printed parameter.
function(uxa_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} uxa_testsupport uxa_testmain uxa_test_clientcalls GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${A_LABELS}")
endfunction()
