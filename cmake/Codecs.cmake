# The decompression libraries behind the unzip module's decoders (unzdll/decoders/), as the
# interface target tessel::codecs:
#   zlib (Deflate), libbz2 (bzip2), liblzma (LZMA, XZ), libzstd (Zstandard): Debian's -dev packages
#   on Linux; for MinGW, zlib from libz-mingw-w64-dev and the others cross-built from Debian's source
#   packages bzip2, xz-utils and libzstd;
#   the LZMA SDK's PPMd variant I decoder (C/Ppmd8.c, C/Ppmd8Dec.c) from Debian's source package
#   7zip, or from an unpacked LZMA SDK named by TESSEL_LZMA_SDK_DIR where Debian's cannot be had.
# Sources are fetched once (scripts/debian-source.sh) into BUILD/debian-sources/, sharing one
# private apt state, and the libraries built from them stay in the build folder.
include(ExternalProject)

# A cache entry, so that every directory of the build sees it (the tests fetch sources too).
set(TESSEL_DEBIAN_SOURCES "${CMAKE_BINARY_DIR}/debian-sources" CACHE INTERNAL "Debian source packages of this build")
# The versions of bookworm, the suite the binary packages come from.
set(TESSEL_7ZIP_SOURCE 22.01+really26.01+dfsg-0+deb12u1)
set(TESSEL_BZIP2_SOURCE 1.0.8-5)
set(TESSEL_XZ_SOURCE 5.4.1-1+deb12u1)
set(TESSEL_ZSTD_SOURCE 1.5.4+dfsg2-5)
set(TESSEL_LZMA_SDK_DIR "" CACHE PATH "An unpacked LZMA SDK (the folder holding C/) to use instead of Debian's 7zip source")

# The command that unpacks Debian's source package PACKAGE at VERSION into DEST.
function(tessel_debian_source_command out package version dest)
    set(${out} ${CMAKE_COMMAND} -E env "APT_STATE=${TESSEL_DEBIAN_SOURCES}/apt"
        bash "${PROJECT_SOURCE_DIR}/scripts/debian-source.sh" ${package} ${version} "${dest}" ${ARGN} PARENT_SCOPE)
endfunction()

# Unpacks it now, while configuring: its files are compiled by this build.
function(tessel_debian_source out package version)
    set(dest "${TESSEL_DEBIAN_SOURCES}/${package}")
    tessel_debian_source_command(command ${package} ${version} "${dest}")
    message(STATUS "Debian source package ${package} ${version}")
    execute_process(COMMAND ${command} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Could not fetch Debian's source package ${package} ${version} (scripts/debian-source.sh)")
    endif()
    set(${out} "${dest}" PARENT_SCOPE)
endfunction()

# A library of third-party C files, compiled as their authors' makefiles do, without our warnings.
function(tessel_vendor_library name)
    add_library(${name} STATIC ${ARGN})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON C_VISIBILITY_PRESET hidden)
    target_compile_options(${name} PRIVATE -w)
endfunction()

add_library(tessel_codecs INTERFACE)
add_library(tessel::codecs ALIAS tessel_codecs)

# PPMd variant I.
if(TESSEL_LZMA_SDK_DIR)
    set(lzma_sdk "${TESSEL_LZMA_SDK_DIR}")
else()
    tessel_debian_source(lzma_sdk 7zip ${TESSEL_7ZIP_SOURCE})
endif()
tessel_vendor_library(tessel_ppmd8 "${lzma_sdk}/C/Ppmd8.c" "${lzma_sdk}/C/Ppmd8Dec.c")
target_include_directories(tessel_ppmd8 SYSTEM PUBLIC "${lzma_sdk}/C")
target_link_libraries(tessel_codecs INTERFACE tessel_ppmd8)

find_package(ZLIB REQUIRED)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_GLOBAL TRUE)
target_link_libraries(tessel_codecs INTERFACE ZLIB::ZLIB)

if(NOT MINGW)
    find_package(BZip2 REQUIRED)
    find_package(LibLZMA REQUIRED)
    find_path(TESSEL_ZSTD_INCLUDE_DIR zstd.h)
    find_library(TESSEL_ZSTD_LIBRARY NAMES zstd zstd_static)
    if(NOT TESSEL_ZSTD_INCLUDE_DIR OR NOT TESSEL_ZSTD_LIBRARY)
        message(FATAL_ERROR "libzstd not found (Debian: libzstd-dev)")
    endif()
    add_library(tessel_zstd UNKNOWN IMPORTED)
    set_target_properties(tessel_zstd PROPERTIES
        IMPORTED_LOCATION "${TESSEL_ZSTD_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${TESSEL_ZSTD_INCLUDE_DIR}")
    target_link_libraries(tessel_codecs INTERFACE BZip2::BZip2 LibLZMA::LibLZMA tessel_zstd)
    # Linked from other directories too (libzip, the tests, the fuzzers).
    set_target_properties(BZip2::BZip2 LibLZMA::LibLZMA tessel_zstd PROPERTIES IMPORTED_GLOBAL TRUE)
    return()
endif()

# MinGW: the libraries Debian has no cross-built packages of, linked statically into the module.
tessel_debian_source(bzip2_source bzip2 ${TESSEL_BZIP2_SOURCE})
tessel_vendor_library(tessel_bz2
    "${bzip2_source}/blocksort.c" "${bzip2_source}/huffman.c" "${bzip2_source}/crctable.c"
    "${bzip2_source}/randtable.c" "${bzip2_source}/compress.c" "${bzip2_source}/decompress.c"
    "${bzip2_source}/bzlib.c")
# BZ_EXPORT: declared as plain functions, not as pointers into a DLL.
target_compile_definitions(tessel_bz2 PUBLIC BZ_EXPORT)
target_include_directories(tessel_bz2 SYSTEM PUBLIC "${bzip2_source}")

# Zstandard: the decoder's part of libzstd only.
tessel_debian_source(zstd_source libzstd ${TESSEL_ZSTD_SOURCE})
file(GLOB zstd_files CONFIGURE_DEPENDS "${zstd_source}/lib/common/*.c" "${zstd_source}/lib/decompress/*.c")
tessel_vendor_library(tessel_zstd ${zstd_files})
target_compile_definitions(tessel_zstd PRIVATE ZSTD_DISABLE_ASM ZSTD_LEGACY_SUPPORT=0)
target_include_directories(tessel_zstd SYSTEM PUBLIC "${zstd_source}/lib")

# liblzma, with xz-utils' own CMake build.
tessel_debian_source(xz_source xz-utils ${TESSEL_XZ_SOURCE})
set(xz_build "${CMAKE_BINARY_DIR}/xz-utils")
set(xz_library "${xz_build}/${CMAKE_STATIC_LIBRARY_PREFIX}lzma${CMAKE_STATIC_LIBRARY_SUFFIX}")
get_filename_component(xz_toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
ExternalProject_Add(tessel_xz_build
    PREFIX "${xz_build}"
    SOURCE_DIR "${xz_source}"
    BINARY_DIR "${xz_build}"
    DOWNLOAD_COMMAND ""
    UPDATE_COMMAND ""
    CMAKE_ARGS
        "-DCMAKE_TOOLCHAIN_FILE=${xz_toolchain}"
        -DCMAKE_BUILD_TYPE=Release
        -DBUILD_SHARED_LIBS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target liblzma
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS "${xz_library}"
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)
add_library(tessel_lzma STATIC IMPORTED GLOBAL)
set_target_properties(tessel_lzma PROPERTIES
    IMPORTED_LOCATION "${xz_library}"
    INTERFACE_INCLUDE_DIRECTORIES "${xz_source}/src/liblzma/api"
    INTERFACE_COMPILE_DEFINITIONS LZMA_API_STATIC)
add_dependencies(tessel_lzma tessel_xz_build)

target_link_libraries(tessel_codecs INTERFACE tessel_bz2 tessel_zstd tessel_lzma)
