# Precompiled headers, shared: the Qt, GoogleTest and standard headers that nearly every source
# parses are compiled once per build tree into four headers, and each test program and Qt-based
# library reuses one of them (REUSE_FROM) instead of compiling its own. Parsing these headers is
# most of the compile time of a unit. Whether they pay depends on the compiler (CPU-seconds,
# user + sys, measured on this project):
#
# - clang 14 (the sanitizer build of scripts/test.sh): ON by default. A header is about 30 MB and
#   read lazily; a test unit takes about 2.7 CPU-seconds with it instead of 6.
# - GCC 12 (the normal build): OFF by default. A unit compiled alone takes 25-45 % less with them,
#   but each header is 130-170 MB (160-230 MB with -g), which every unit maps and faults in, and
#   with several compilers at once that system time eats the gain: the whole normal build (-O2,
#   no -g) took 1,749 CPU-seconds with them (644 of them sys) and 1,723 without.
#
# Since every target is compiled as one unit (cmake/DorvantaUnity.cmake) a header is parsed once
# per target anyway; clang's shared headers still pay: the sanitizer build took 144 CPU-seconds
# with them and 175 without.
#
# The units that AUTOMOC generates (mocs_compilation.cpp, empty in most targets) always do without
# them: reading the header is all they would do. -DDORVANTA_PCH=ON / OFF overrides the default, to
# measure again after the headers or a compiler change.
#
#   dorvanta_pch_test_core / dorvanta_pch_test_gui   test programs without / with widgets
#   dorvanta_pch_lib_core  / dorvanta_pch_lib_gui    libraries without / with widgets
#
# A precompiled header is only used with the flags it was made with: programs are position
# independent executables (-fPIE) and libraries position independent code (-fPIC), hence two of
# each. The providers carry QtCore's and GoogleTest's definitions only: a user may add its own
# (QT_WIDGETS_LIB, ...), never lack one. Headers of other Qt modules are found through their
# include folders, without their definitions, for the same reason.
#
# New code needs nothing: add_unit_tests() programs get theirs, and a new Qt-based library is
# added to the list at the end of the top CMakeLists.txt (dorvanta_use_pch).
#
# The fuzz build (its targets are compiled with other sanitizer flags than the libraries) and a
# build through ccache (which cannot reuse results of compiles that read a precompiled header)
# always do without them.
if(DORVANTA_FUZZ OR CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(DORVANTA_PCH OFF)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    option(DORVANTA_PCH "Share precompiled headers between test programs and libraries" ON)
else()
    option(DORVANTA_PCH "Share precompiled headers between test programs and libraries" OFF)
endif()

set(DORVANTA_PCH_CORE_HEADERS
    <QByteArray> <QDir> <QFile> <QFileInfo> <QObject> <QString> <QStringList> <QStringView> <QVariant>
    <algorithm> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional> <string> <vector>)
set(DORVANTA_PCH_GUI_HEADERS
    ${DORVANTA_PCH_CORE_HEADERS}
    <QComboBox> <QDialog> <QGuiApplication> <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QPainter>
    <QPushButton> <QVBoxLayout> <QWidget>)

function(_dorvanta_pch_provider name kind)
    set(source ${PROJECT_BINARY_DIR}/pch/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header of ${name}.\n")
    add_library(${name} OBJECT ${source})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    if(kind STREQUAL "PIE")
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${name} PRIVATE -fPIE)
    endif()
    target_link_libraries(${name} PRIVATE Qt6::Core)
    target_include_directories(${name} PRIVATE
        $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

if(DORVANTA_PCH)
    _dorvanta_pch_provider(dorvanta_pch_lib_core PIC ${DORVANTA_PCH_CORE_HEADERS})
    _dorvanta_pch_provider(dorvanta_pch_lib_gui PIC ${DORVANTA_PCH_GUI_HEADERS})
endif()
if(DORVANTA_PCH AND DORVANTA_TESTS)
    _dorvanta_pch_provider(dorvanta_pch_test_core PIE ${DORVANTA_PCH_CORE_HEADERS} <QTemporaryDir> <gtest/gtest.h>)
    _dorvanta_pch_provider(dorvanta_pch_test_gui PIE ${DORVANTA_PCH_GUI_HEADERS} <QTemporaryDir> <gtest/gtest.h>)
    target_link_libraries(dorvanta_pch_test_core PRIVATE GTest::gtest)
    target_link_libraries(dorvanta_pch_test_gui PRIVATE GTest::gtest)
endif()

# dorvanta_reuse_pch(<target> <provider>): <target> reuses the header of <provider>, except in the
# unit AUTOMOC generates for it.
function(dorvanta_reuse_pch target provider)
    target_precompile_headers(${target} REUSE_FROM ${provider})
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# dorvanta_use_pch(<core|gui> <targets...>): the libraries that reuse a shared header; targets
# that do not exist in this build are left out.
function(dorvanta_use_pch kind)
    foreach(target ${ARGN})
        if(DORVANTA_PCH AND TARGET ${target})
            dorvanta_reuse_pch(${target} dorvanta_pch_lib_${kind})
        endif()
    endforeach()
endfunction()
