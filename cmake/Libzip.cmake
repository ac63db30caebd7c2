# libzip, built from Debian's source package with our patches (third_party/libzip/) and linked
# statically into the unzip module. The source (fetched as cmake/Codecs.cmake fetches the others)
# and the build live in this build folder and are made once: a rebuild reuses them unless a patch
# changes.
#
# Gives the imported target tessel::libzip.
include(ExternalProject)

set(libzip_root "${CMAKE_BINARY_DIR}/libzip")
set(libzip_source "${libzip_root}/source")
set(libzip_prefix "${libzip_root}/install")
set(libzip_library "${libzip_prefix}/lib/${CMAKE_STATIC_LIBRARY_PREFIX}zip${CMAKE_STATIC_LIBRARY_SUFFIX}")
file(GLOB libzip_patches CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/third_party/libzip/*.patch")

# The module decodes every method itself (cmake/Codecs.cmake); libzip reads the archive and
# decrypts: WinZip AES through OpenSSL, or through the Windows cryptography API (CNG) on MinGW.
# On Linux it has bzip2 and liblzma as well, for the tests that write archives with it.
if(WIN32)
    set(libzip_methods -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_OPENSSL=OFF)
    set(libzip_links ZLIB::ZLIB bcrypt advapi32)
else()
    find_package(OpenSSL REQUIRED COMPONENTS Crypto)
    set(libzip_methods -DENABLE_BZIP2=ON -DENABLE_LZMA=ON -DENABLE_OPENSSL=ON)
    set(libzip_links ZLIB::ZLIB BZip2::BZip2 LibLZMA::LibLZMA OpenSSL::Crypto)
endif()

tessel_debian_source_command(libzip_fetch libzip 1.7.3-1 "${libzip_source}" ${libzip_patches})

set(libzip_toolchain)
if(CMAKE_TOOLCHAIN_FILE)
    get_filename_component(libzip_toolchain_file "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
    set(libzip_toolchain "-DCMAKE_TOOLCHAIN_FILE=${libzip_toolchain_file}")
endif()

ExternalProject_Add(tessel_libzip_build
    PREFIX "${libzip_root}"
    SOURCE_DIR "${libzip_source}"
    INSTALL_DIR "${libzip_prefix}"
    DOWNLOAD_COMMAND ${libzip_fetch}
    UPDATE_COMMAND ""
    CMAKE_ARGS
        ${libzip_toolchain}
        -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
        -DCMAKE_INSTALL_LIBDIR=lib
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON
        -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
        -DBUILD_SHARED_LIBS=OFF
        -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF
        ${libzip_methods}
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
    BUILD_BYPRODUCTS "${libzip_library}"
    LOG_DOWNLOAD ON LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
# A changed patch means a fresh source and build.
ExternalProject_Add_StepDependencies(tessel_libzip_build download
    ${libzip_patches} "${CMAKE_SOURCE_DIR}/scripts/debian-source.sh")

file(MAKE_DIRECTORY "${libzip_prefix}/include")
add_library(tessel::libzip STATIC IMPORTED GLOBAL)
set_target_properties(tessel::libzip PROPERTIES
    IMPORTED_LOCATION "${libzip_library}"
    INTERFACE_INCLUDE_DIRECTORIES "${libzip_prefix}/include"
    INTERFACE_COMPILE_DEFINITIONS ZIP_STATIC
    INTERFACE_LINK_LIBRARIES "${libzip_links}")
add_dependencies(tessel::libzip tessel_libzip_build)
