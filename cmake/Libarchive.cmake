# libarchive, which reads the 7z, RAR and tar updates, as the interface target tessel_libarchive:
# Debian's libarchive-dev on Linux; for MinGW cross-built from Debian's source package over the
# compression libraries of cmake/Codecs.cmake and linked statically (cmake/LibarchiveWindows.cmake).
if(TARGET tessel_libarchive)
    return()
endif()
# Debian's source package: built for MinGW, and its test suite's RAR archives used by our tests.
set(TESSEL_LIBARCHIVE_SOURCE 3.6.2-1+deb12u4 CACHE INTERNAL "Debian source package version of libarchive")
if(MINGW)
    include(${CMAKE_CURRENT_LIST_DIR}/LibarchiveWindows.cmake)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET GLOBAL libarchive)
    add_library(tessel_libarchive INTERFACE)
    target_link_libraries(tessel_libarchive INTERFACE PkgConfig::LIBARCHIVE)
endif()
