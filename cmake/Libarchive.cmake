# libarchive, the reader of update archives other than ZIP (7z, RAR, tar and its compressions), as the
# interface target tessel_libarchive: cross-built from Debian's source package for MinGW, Debian's
# libarchive-dev elsewhere.
if(MINGW)
    include(${CMAKE_CURRENT_LIST_DIR}/LibarchiveWindows.cmake)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
    add_library(tessel_libarchive INTERFACE)
    target_link_libraries(tessel_libarchive INTERFACE PkgConfig::LIBARCHIVE)
endif()
