# Unity build: the sources of a target are compiled as one unit that includes them one after the
# other, so the Qt, GoogleTest and standard headers are parsed once per target instead of once per
# source. Parsing those headers is most of the compile time of a unit. Every file is still
# compiled, with the same flags and warnings (warnings as errors included).
#
# ON by default, for CI, scripts/test.sh, scripts/fuzz.sh and everyday builds alike, so that a
# clash shows up in the build of whoever brings it. -DDORVANTA_UNITY=OFF compiles each source
# alone: handy while editing one file over and over (only that file is compiled again, and ccache
# can hit), or to check that a source includes what it uses.
#
# Batch size (CPU-seconds, user + sys, whole build on one machine, docs/build-cost.md):
#   GCC normal build, -O2:      each source alone 857, batches of 8 382, of 16 327, whole targets 306
#   clang sanitizer build:      each source alone 277, whole targets 144 (175 without the
#                               precompiled headers, which still pay: cmake/DorvantaPch.cmake)
#   clang fuzz build:           each source alone 180, whole targets 67
# Whole targets (0) is also the one size at which a clash always involves the code just written:
# with smaller batches, a new file moves others from one batch to the next, and two old files
# that never met before may meet.
#
# When a target does not compile as a batch but each file alone does, two of its sources clash:
# usually two helpers of the same name in anonymous namespaces or static functions, a `using` at
# file level in one that makes a name of another ambiguous, or a macro one leaves defined. Fix it,
# in this order of preference:
#   - a helper both files need: one copy in a header both include (inline);
#   - otherwise give the helper a name that says what it is in its own file;
#   - as a last resort, keep the file out of the batch (it is then compiled alone):
#         set_source_files_properties(File.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
#     with a comment why (app/data and app/reports have one each).
option(DORVANTA_UNITY "Compile the sources of each target as one unit (unity build)" ON)
set(DORVANTA_UNITY_BATCH 0 CACHE STRING "Sources per unity batch (0: the whole target in one)")

set(CMAKE_UNITY_BUILD ${DORVANTA_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${DORVANTA_UNITY_BATCH})

# GCC warns (-Wsubobject-linkage) when a class defined outside the main file of a unit derives from
# or holds a type of an anonymous namespace, meant for headers that would give each unit its own
# copy. In a batch every source is outside the main file, so each test fixture of an anonymous
# namespace would warn. scripts/test.sh checks the headers instead: none opens an anonymous
# namespace.
if(DORVANTA_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
endif()

# GCC lets a unit grow by inlining by at most 40 % (--param inline-unit-growth) of its size, or of
# 10,000 instructions when it is smaller (--param large-unit-insns). A source compiled alone is
# nearly always smaller than that and may grow to 14,000, several times its size; a whole target
# in one unit is larger, and a unit that reaches the limit leaves its remaining small functions as
# calls (-fopt-info-inline-missed: "--param inline-unit-growth limit reached"). With GCC's
# default, 11 of the 22 library units reached it (app_data, app_products, app_orders, app_shell,
# the drawing library, ...), and the product search ran QString's copy and destructor, a QHash
# lookup and basic::Variant's reset as calls: 501.8 million instructions a search against 491.0
# before the unity build (c4909b1), 483.7 with the setting below (docs/performance.md). Left
# free, the units grow by up to 306 % (the services' tests; libraries: app_services 190 %,
# app_data 117 %, app_products 77 %). At 400 % no unit reaches the limit, with room to grow, and
# inlining stops only where it would for each source alone (GCC's limits on single functions).
# A percentage keeps pace with a growing unit, where a raised large-unit-insns would be outgrown.
# The normal build costs about 5 % more CPU-seconds for it.
if(DORVANTA_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(--param=inline-unit-growth=400)
endif()
