# add_unit_tests(<name> SOURCES <files...> LIBS <targets...> [GUI] [X_SERVER])
#
# One GoogleTest program, registered with CTest as ONE test that runs the whole program in one
# process: a test that only passes when run alone (it depends on what an earlier test left behind)
# fails here, as it would for a user. scripts/test.sh shuffles the tests of every program through
# GoogleTest's environment (GTEST_SHUFFLE, GTEST_RANDOM_SEED from the commit), so a test must pass
# in any order. GUI tests get a main that creates a QApplication; all tests
# run on the offscreen platform in a fresh temporary data folder (DORVANTA_HOME) so no test touches
# real data. Each run writes the program's results test by test to
# <build>/test-results/<name>.xml, from which scripts/test.sh counts passed, failed and skipped tests.
#
# A new test program: add one add_unit_tests() call to the CMakeLists.txt of the matching folder
# under tests/ (a new folder also gets an add_subdirectory() line in tests/CMakeLists.txt). Put the
# new test files into an existing program of that folder when they link the same libraries: every
# program costs a link and a start of its own. Run it alone with
#     ctest --test-dir build -R <name> --output-on-failure
# or run the program itself (build/bin/<name> --gtest_filter=...). Every program is part of the
# target dorvanta_tests, which the sanitizer build of scripts/test.sh builds instead of everything.
#
# X_SERVER (with GUI): the few screen tests that need a real window system (real modal dialogs,
# clicks and key presses through the X server) run on the xcb platform inside a private X session
# with a window manager, which scripts/x-session.sh starts for the program and stops after it. The
# program fails when no session can be started. Keep such programs small: everything else runs
# offscreen.
function(add_unit_tests name)
    cmake_parse_arguments(ARG "GUI;X_SERVER" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE dorvanta_gui_test_main Qt6::Widgets)
    else()
        target_link_libraries(${name} PRIVATE dorvanta_test_main)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    if(DORVANTA_PCH AND ARG_GUI)
        dorvanta_reuse_pch(${name} dorvanta_pch_test_gui)
    elseif(DORVANTA_PCH)
        dorvanta_reuse_pch(${name} dorvanta_pch_test_core)
    endif()
    target_compile_definitions(${name} PRIVATE
        DORVANTA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        DORVANTA_PROGRAM_DIR="${DORVANTA_PROGRAM_DIR}")
    set(platform offscreen)
    if(ARG_X_SERVER)
        set(platform xcb)
        add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/x-session.sh $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};GTEST_OUTPUT=xml:${PROJECT_BINARY_DIR}/test-results/${name}.xml")
    add_dependencies(dorvanta_tests ${name})
endfunction()

# add_benchmark(<name> [QT] SOURCES <files...> LIBS <targets...>): QT for a benchmark that needs a
# Qt application, which its main (bench/QtBenchMain.cpp) makes and ends before static teardown.
function(add_benchmark name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_QT)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} dorvanta_qt_bench_main benchmark::benchmark)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# add_fuzzer(<name> SOURCES <files...> LIBS <targets...>): a libFuzzer target
# named fuzz_<name>, built only with DORVANTA_FUZZ and clang.
function(add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(target fuzz_${name})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    add_dependencies(fuzzers ${target})
endfunction()
