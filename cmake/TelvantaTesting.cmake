# telvanta_add_test(NAME SOURCES a.cpp b.cpp LIBRARIES lib1 lib2)
# Builds one GoogleTest program and registers each of its tests with CTest, labelled with the
# program's name so that `ctest -L` can pick the tests of some programs (the sanitizer run).
# No test restarts the computer, reaches a watchdog daemon or reads the driver settings of the
# machine it runs on.
find_package(GTest REQUIRED)
include(GoogleTest)

set(TELVANTA_NO_WATCHDOG
    "TELVANTA_KORVEX_SOCKET=${CMAKE_BINARY_DIR}/no-korvex/korvex.sock;TELVANTA_SYSTEMINI=${CMAKE_BINARY_DIR}/no-korvex/system.ini")

function(telvanta_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main
                                          GTest::gmock)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
        PROPERTIES LABELS ${name} ENVIRONMENT
            "TELVANTA_HEADLESS=1;TELVANTA_AUDIO_DEVICE=null;TELVANTA_RESTART_COMMAND=true;${TELVANTA_NO_WATCHDOG}")
endfunction()
