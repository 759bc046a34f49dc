# Links with LLVM's lld (Debian package lld) where the compiler accepts it: it links the test
# programs and libraries in a fraction of the time of the default linker, which matters most for
# the sanitizer build's large debug binaries. DORVANTA_LINKER=default keeps the system linker.
set(DORVANTA_LINKER "lld" CACHE STRING "Linker to use: lld, or default for the compiler's own")
if(DORVANTA_LINKER STREQUAL "lld")
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" DORVANTA_HAS_LLD)
    if(DORVANTA_HAS_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
