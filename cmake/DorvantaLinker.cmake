# The linker. By default the compiler's own (GNU ld on Debian), which every optimized build uses:
# GCC at -O2 splits functions into hot and cold parts and describes an empty cold part with a
# frame description that covers no code. GNU ld leaves such descriptions out of the unwind search
# table; the lld of Debian 12 keeps them, and an exception thrown through the function part they
# shadow then ends the program, whatever `catch` waits for it (scripts/check-unwind-tables.py
# finds them). DORVANTA_LINKER=lld links with LLVM's lld (Debian package lld), several times
# faster: the test command uses it for the unoptimized sanitizer build, whose large debug binaries
# it links in a fraction of the time, and checks that build's tables too.
set(DORVANTA_LINKER "default" CACHE STRING "Linker to use: default for the compiler's own, or lld")
set_property(CACHE DORVANTA_LINKER PROPERTY STRINGS default lld)
if(DORVANTA_LINKER STREQUAL "lld")
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" DORVANTA_HAS_LLD)
    if(NOT DORVANTA_HAS_LLD)
        message(FATAL_ERROR "DORVANTA_LINKER=lld, but the compiler cannot link with lld (Debian package lld)")
    endif()
    add_link_options(-fuse-ld=lld)
elseif(NOT DORVANTA_LINKER STREQUAL "default")
    message(FATAL_ERROR "DORVANTA_LINKER must be default or lld, not ${DORVANTA_LINKER}")
endif()
