# libarchive for MinGW: cross-built from Debian's source package with its own CMake build, over the
# compression libraries cmake/Codecs.cmake builds (zlib, libbz2, liblzma, libzstd), and linked
# statically. Only the reading side matters to Tessel; what needs a library Debian has no MinGW
# build of is left out: no crypto library (encrypted archives are refused anyway), no libxml2 or
# expat (xar), no lz4, lzo or libb2 (RAR 5 uses libarchive's own BLAKE2), no regex library, no
# iconv (names convert through the Windows API), no ACLs or extended attributes, and not bsdtar,
# bsdcpio, bsdcat or the tests. The source lives in BUILD/debian-sources/libarchive, the build in
# BUILD/libarchive/.
#
# Gives the interface target tessel_libarchive.

# Run as a script (cmake -DNM= -DOBJCOPY= -DINPUT= -DOUTPUT= -P this file): copies libarchive's static
# library INPUT to OUTPUT with its global names outside libarchive's own (its PPMd variant I code,
# BLAKE2) renamed to tessel_libarchive_NAME. Linked statically beside the unzip module's decoders,
# whose LZMA SDK code defines the same Ppmd8_ functions, each program keeps both apart.
if(CMAKE_SCRIPT_MODE_FILE)
    execute_process(COMMAND "${NM}" -g --defined-only "${INPUT}"
        OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${NM} could not list ${INPUT}")
    endif()
    string(REGEX MATCHALL "[^\n]+" lines "${listed}")
    set(renames "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[0-9a-fA-F]+ [A-Z] ([A-Za-z_][A-Za-z0-9_]*)$")
            set(name "${CMAKE_MATCH_1}")
            if(NOT name MATCHES "^(_*archive_|__la_|__libarchive_)")
                string(APPEND renames "${name} tessel_libarchive_${name}\n")
            endif()
        endif()
    endforeach()
    file(WRITE "${OUTPUT}.renames" "${renames}")
    execute_process(COMMAND "${OBJCOPY}" "--redefine-syms=${OUTPUT}.renames" "${INPUT}" "${OUTPUT}"
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${OBJCOPY} could not rename the names of ${INPUT}")
    endif()
    return()
endif()

include(ExternalProject)

set(libarchive_source "${CMAKE_BINARY_DIR}/debian-sources/libarchive")
set(libarchive_build "${CMAKE_BINARY_DIR}/libarchive")
set(libarchive_include "${libarchive_build}/include")
set(libarchive_built "${libarchive_build}/libarchive/libarchive_static.a")
set(libarchive_library "${libarchive_build}/lib/libarchive.a")
# TESSEL_LIBARCHIVE_SOURCE (cmake/Libarchive.cmake): bookworm's version, not the security suite's,
# which Debian's source mirror does not serve.
tessel_debian_source_command(libarchive_fetch libarchive ${TESSEL_LIBARCHIVE_SOURCE}
    "${libarchive_source}")

# The codecs as cmake/Codecs.cmake made them: their headers and static libraries.
get_target_property(libarchive_zlib_include ZLIB::ZLIB INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(libarchive_bz2_include tessel_bz2 INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(libarchive_zstd_include tessel_zstd INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(libarchive_lzma_include tessel_lzma INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(libarchive_lzma tessel_lzma IMPORTED_LOCATION)

# libarchive's configure runs one test program (whether zlib wants ZLIB_WINAPI, which only
# 32-bit Windows would): its toolchain has no emulator, so that it gives the answer below
# instead of starting Wine in the build.
get_filename_component(libarchive_toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
file(CONFIGURE OUTPUT "${libarchive_build}-toolchain.cmake" @ONLY
    CONTENT "include(\"@libarchive_toolchain@\")\nunset(CMAKE_CROSSCOMPILING_EMULATOR)\n")

# The library alone. Under make, through $(MAKE), which shares the build's jobs (a make started by
# cmake --build would compile one file at a time).
if(CMAKE_GENERATOR MATCHES "Make")
    set(libarchive_build_command $(MAKE) archive_static)
else()
    set(libarchive_build_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target archive_static)
endif()

ExternalProject_Add(tessel_libarchive_build
    PREFIX "${libarchive_build}"
    SOURCE_DIR "${libarchive_source}"
    BINARY_DIR "${libarchive_build}"
    DOWNLOAD_COMMAND ${libarchive_fetch}
    UPDATE_COMMAND ""
    DEPENDS tessel_bz2 tessel_zstd tessel_xz_build
    CMAKE_ARGS
        "-DCMAKE_TOOLCHAIN_FILE=${libarchive_build}-toolchain.cmake"
        -DCMAKE_BUILD_TYPE=Release
        # liblzma's functions declared as a static library's, not a DLL's.
        -DCMAKE_C_FLAGS=-DLZMA_API_STATIC
        -DWINDOWS_VERSION=WIN7
        -DENABLE_ZLIB=ON "-DZLIB_INCLUDE_DIR=${libarchive_zlib_include}"
        "-DZLIB_LIBRARY=$<TARGET_FILE:ZLIB::ZLIB>"
        -DZLIB_WINAPI_EXITCODE=1 -DZLIB_WINAPI_EXITCODE__TRYRUN_OUTPUT=
        -DENABLE_BZip2=ON "-DBZIP2_INCLUDE_DIR=${libarchive_bz2_include}"
        "-DBZIP2_LIBRARY_RELEASE=$<TARGET_FILE:tessel_bz2>"
        -DENABLE_LZMA=ON "-DLIBLZMA_INCLUDE_DIR=${libarchive_lzma_include}"
        "-DLIBLZMA_LIBRARY=${libarchive_lzma}"
        -DENABLE_ZSTD=ON "-DZSTD_INCLUDE_DIR=${libarchive_zstd_include}"
        "-DZSTD_LIBRARY=$<TARGET_FILE:tessel_zstd>"
        -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF
        -DENABLE_LIBB2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF
        -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DPOSIX_REGEX_LIB=NONE
        -DENABLE_ICONV=OFF -DENABLE_ACL=OFF -DENABLE_XATTR=OFF
        -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF
        -DENABLE_WERROR=OFF -DENABLE_INSTALL=OFF
    BUILD_COMMAND ${libarchive_build_command}
    # The two public headers, apart from libarchive's private ones beside them, and the library with
    # its names apart from the module's.
    INSTALL_COMMAND ${CMAKE_COMMAND} -E copy_if_different
        "${libarchive_source}/libarchive/archive.h" "${libarchive_source}/libarchive/archive_entry.h"
        "${libarchive_include}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${libarchive_build}/lib"
    COMMAND ${CMAKE_COMMAND} "-DNM=${CMAKE_NM}" "-DOBJCOPY=${CMAKE_OBJCOPY}" "-DINPUT=${libarchive_built}"
        "-DOUTPUT=${libarchive_library}" -P "${CMAKE_CURRENT_LIST_FILE}"
    BUILD_BYPRODUCTS "${libarchive_library}"
    LOG_DOWNLOAD ON LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
ExternalProject_Add_StepDependencies(tessel_libarchive_build download
    "${CMAKE_SOURCE_DIR}/scripts/debian-source.sh")
ExternalProject_Add_StepDependencies(tessel_libarchive_build install "${CMAKE_CURRENT_LIST_FILE}")

file(MAKE_DIRECTORY "${libarchive_include}")
add_library(tessel_libarchive_static STATIC IMPORTED GLOBAL)
set_target_properties(tessel_libarchive_static PROPERTIES
    IMPORTED_LOCATION "${libarchive_library}"
    INTERFACE_LINK_LIBRARIES "ZLIB::ZLIB;tessel_bz2;tessel_lzma;tessel_zstd;advapi32")
add_dependencies(tessel_libarchive_static tessel_libarchive_build)

add_library(tessel_libarchive INTERFACE)
target_include_directories(tessel_libarchive SYSTEM INTERFACE "${libarchive_include}")
target_compile_definitions(tessel_libarchive INTERFACE LIBARCHIVE_STATIC)
target_link_libraries(tessel_libarchive INTERFACE tessel_libarchive_static)
