# add_unit_tests(<name> SOURCES <files...> LIBS <targets...> [GUI])
#
# One GoogleTest executable registered with CTest test by test. GUI tests get a
# main that creates a QApplication; all tests run on the offscreen platform in
# a fresh temporary data folder (DORVANTA_HOME) so no test touches real data.
function(add_unit_tests name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE dorvanta_gui_test_main Qt6::Widgets)
    else()
        target_link_libraries(${name} PRIVATE dorvanta_test_main)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE
        DORVANTA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        DORVANTA_PROGRAM_DIR="${DORVANTA_PROGRAM_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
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
