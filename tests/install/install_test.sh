#!/usr/bin/env bash
# korvo as its users get it:
#   install_test.sh install WORK_DIR BUILD_DIR LIBDIR
#     installs the build into WORK_DIR/stage, then moves the whole prefix to WORK_DIR/prefix, so
#     that what follows only works if the installed files find their prefix themselves;
#   install_test.sh pkg-config WORK_DIR LIBDIR C_COMPILER SOURCE_DIR
#   install_test.sh find-package WORK_DIR GENERATOR C_COMPILER SOURCE_DIR
#     build the consumer program against WORK_DIR/prefix and run it;
#   install_test.sh add-subdirectory WORK_DIR GENERATOR C_COMPILER CXX_COMPILER SOURCE_DIR
#     configures a parent project that includes korvo's source folder.
set -euo pipefail
step=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
prefix="$work/prefix"
fail() { echo "FAILED: $*" >&2; exit 1; }

case "$step" in
  install)
    build=$3 libdir=$4
    rm -rf "$work/stage" "$prefix" && mkdir -p "$work"
    cmake --install "$build" --prefix "$work/stage" >/dev/null
    mv "$work/stage" "$prefix"
    # The shared library with its SONAME chain, the headers, and both package descriptions.
    for file in "$libdir/libkorvo.so" "include/korvo.h" "include/korvo/IBookT.h" \
                "$libdir/pkgconfig/korvo.pc" "$libdir/cmake/korvo/korvoConfig.cmake" \
                "$libdir/cmake/korvo/korvoConfigVersion.cmake" "$libdir/cmake/korvo/korvoTargets.cmake"; do
      [ -e "$prefix/$file" ] || fail "$file is not installed"
    done
    soname=$(readelf -d "$prefix/$libdir/libkorvo.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ -n "$soname" ] && [ -L "$prefix/$libdir/$soname" ] && [ -L "$prefix/$libdir/libkorvo.so" ] ||
      fail "libkorvo.so and its SONAME '$soname' are not links to the versioned library"
    echo "installed into $prefix"
    ;;
  pkg-config)
    libdir=$3 cc=$4 src=$5
    out="$work/pkg-config" && rm -rf "$out" && mkdir -p "$out"
    export PKG_CONFIG_LIBDIR="$prefix/$libdir/pkgconfig" PKG_CONFIG_PATH=
    flags=$(pkg-config --cflags --libs korvo)
    echo "pkg-config --cflags --libs korvo: $flags"
    # shellcheck disable=SC2086
    "$cc" -std=c99 -Wall -Wextra -pedantic -Werror "$src/tests/install/consumer/consumer.c" $flags \
      -o "$out/consumer"
    LD_LIBRARY_PATH="$prefix/$libdir" "$out/consumer" "$out"
    ;;
  find-package)
    generator=$3 cc=$4 src=$5
    out="$work/find-package" && rm -rf "$out"
    cmake -S "$src/tests/install/consumer" -B "$out" -G "$generator" -DCMAKE_C_COMPILER="$cc" \
      -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
    found=$(sed -n 's/^korvo_DIR:PATH=//p' "$out/CMakeCache.txt")
    case "$found" in "$prefix"/*) ;; *) fail "find_package(korvo) found '$found', not the install" ;; esac
    cmake --build "$out" >/dev/null
    "$out/consumer" "$out"
    ;;
  add-subdirectory)
    generator=$3 cc=$4 cxx=$5 src=$6
    out="$work/add-subdirectory" && rm -rf "$out"
    cmake -S "$here/parent" -B "$out" -G "$generator" -DCMAKE_C_COMPILER="$cc" \
      -DCMAKE_CXX_COMPILER="$cxx" -DKORVO_SOURCE_DIR="$src" | grep 'korvo inside'
    ;;
  *)
    fail "unknown step $step"
    ;;
esac
