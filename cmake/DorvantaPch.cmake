# Precompiled headers, shared: the Qt, GoogleTest and standard headers that nearly every source
# parses are compiled once per build tree into four headers, and each test program and Qt-based
# library reuses one of them (REUSE_FROM) instead of compiling its own. Parsing these headers is
# most of the compile time of a unit; whether a precompiled header pays depends on the compiler:
#
# - clang (the sanitizer build of scripts/test.sh): ON by default. A header is about 30 MB and is
#   read lazily; a test unit of the sanitizer build takes about 2.7 CPU-seconds with it instead of 6.
# - GCC (the normal build): OFF by default. Each header is 130-230 MB and every unit that uses one
#   maps it and faults it in, 2-4 CPU-seconds of system time per unit, about what it saves in
#   parsing: on 24 sample units (-O2, no -g) 144 CPU-seconds without, 142 with (86 user + 56 sys),
#   plus about 50 for making the four headers, and an empty moc unit goes from 0.1 to 2-5.
# -DDORVANTA_PCH=ON / OFF overrides this, to measure again after the headers or a compiler change.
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

# dorvanta_use_pch(<core|gui> <targets...>): the libraries that reuse a shared header; targets
# that do not exist in this build are left out.
function(dorvanta_use_pch kind)
    foreach(target ${ARGN})
        if(DORVANTA_PCH AND TARGET ${target})
            target_precompile_headers(${target} REUSE_FROM dorvanta_pch_lib_${kind})
        endif()
    endforeach()
endfunction()
