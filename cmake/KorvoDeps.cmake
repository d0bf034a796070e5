# Dependencies come from Debian packages; a missing one stops the configuration with the
# name of the package that provides it.
find_package(PkgConfig QUIET)

function(korvo_require found what package)
  if(NOT ${found})
    message(FATAL_ERROR "korvo needs ${what}: install the Debian package '${package}' "
                        "(or run scripts/setup.sh)")
  endif()
endfunction()

find_package(ZLIB QUIET)
korvo_require(ZLIB_FOUND "zlib" "zlib1g-dev")

find_package(BZip2 QUIET)
korvo_require(BZIP2_FOUND "bzip2" "libbz2-dev")

find_path(UTFCPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp)
korvo_require(UTFCPP_INCLUDE_DIR "utfcpp" "libutfcpp-dev")

find_path(LIBMD_INCLUDE_DIR md4.h)
find_library(LIBMD_LIBRARY md)
if(NOT LIBMD_INCLUDE_DIR OR NOT LIBMD_LIBRARY)
  set(LIBMD_FOUND FALSE)
else()
  set(LIBMD_FOUND TRUE)
endif()
korvo_require(LIBMD_FOUND "libmd (MD4)" "libmd-dev")

find_path(LIBZIP_INCLUDE_DIR zip.h)
find_library(LIBZIP_LIBRARY zip)
if(NOT LIBZIP_INCLUDE_DIR OR NOT LIBZIP_LIBRARY)
  set(LIBZIP_FOUND FALSE)
else()
  set(LIBZIP_FOUND TRUE)
endif()
korvo_require(LIBZIP_FOUND "libzip" "libzip-dev")

find_package(EXPAT QUIET)
korvo_require(EXPAT_FOUND "expat" "libexpat1-dev")

# Large parts are read on several threads.
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

add_library(korvo_deps INTERFACE)
target_include_directories(korvo_deps SYSTEM INTERFACE
  ${UTFCPP_INCLUDE_DIR} ${LIBMD_INCLUDE_DIR} ${LIBZIP_INCLUDE_DIR})
target_link_libraries(korvo_deps INTERFACE
  ZLIB::ZLIB BZip2::BZip2 ${LIBMD_LIBRARY} ${LIBZIP_LIBRARY} EXPAT::EXPAT Threads::Threads)
add_library(korvo::deps ALIAS korvo_deps)
