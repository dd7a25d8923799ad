#!/usr/bin/env bash
# Cross-builds the static Windows libraries Larderkeep links against: zlib (+ minizip from its
# contrib/), libpng, libjpeg-turbo, libcurl (SMTP only, Schannel TLS) and libarchive (read side,
# for RAR4 and RAR5 mods), from Debian 12's source packages, with MinGW-w64.
#
#   scripts/deps.sh <prefix-dir>      e.g. scripts/deps.sh build/deps
#
# Result: <prefix-dir>/include, <prefix-dir>/lib (libz.a libminizip.a libpng16.a libjpeg.a libcurl.a
# libarchive.a), and <prefix-dir>/test-data (RAR archives of libarchive's own test suite).
# Runs as root (it may add a deb-src entry and install build tools). Does nothing when
# <prefix-dir>/.stamp matches DEPS_VERSION; change DEPS_VERSION to force a rebuild.
set -euo pipefail
shopt -s inherit_errexit

DEPS_VERSION="larderkeep-deps 3: bookworm zlib+minizip libpng1.6 libjpeg-turbo curl(smtp,schannel) libarchive(rar), static x86_64-w64-mingw32"

if [[ $# -ne 1 ]]; then
    echo "usage: $0 <prefix-dir>" >&2
    exit 2
fi

prefix_arg=$1
if [[ -f "$prefix_arg/.stamp" && "$(<"$prefix_arg/.stamp")" == "$DEPS_VERSION" ]]; then
    exit 0
fi

script_dir=$(cd "$(dirname "$0")" && pwd)
toolchain="$script_dir/../cmake/mingw-w64.cmake"
[[ -f "$toolchain" ]] || { echo "deps: toolchain file not found: $toolchain" >&2; exit 1; }
toolchain=$(cd "$(dirname "$toolchain")" && pwd)/$(basename "$toolchain")

mkdir -p "$prefix_arg"
prefix=$(cd "$prefix_arg" && pwd)
log="$prefix/build.log"
src="$prefix/src"
bld="$prefix/build"

# Start from scratch: a stale stamp means the recipe changed. Only our own subdirectories go.
rm -rf "$prefix/include" "$prefix/lib" "$prefix/test-data" "$src" "$bld" "$prefix/.stamp"
mkdir -p "$prefix/include/minizip" "$prefix/lib" "$src" "$bld"
: >"$log"

on_exit() {
    local rc=$?
    if ((rc != 0)); then
        echo "deps: FAILED (exit $rc), last lines of $log:" >&2
        tail -n 40 "$log" >&2 || true
    fi
}
trap on_exit EXIT

run() { # run a command with its output going to the log
    echo "+ $*" >>"$log"
    "$@" >>"$log" 2>&1
}

export DEBIAN_FRONTEND=noninteractive
apt_opts=(-y -q -o DPkg::Lock::Timeout=600)
cross_cc=x86_64-w64-mingw32-gcc-posix
cross_ar=x86_64-w64-mingw32-ar
jobs=$(nproc 2>/dev/null || echo 2)

# --- build tools -------------------------------------------------------------------------------
need_pkgs=()
for pair in dpkg-source:dpkg-dev cmake:cmake ninja:ninja-build nasm:nasm \
            $cross_cc:gcc-mingw-w64-x86-64-posix $cross_ar:binutils-mingw-w64-x86-64; do
    command -v "${pair%%:*}" >/dev/null 2>&1 || need_pkgs+=("${pair#*:}")
done
if ((${#need_pkgs[@]})); then
    if ! run apt-get install "${apt_opts[@]}" --no-install-recommends "${need_pkgs[@]}"; then
        run apt-get update "${apt_opts[@]}"
        run apt-get install "${apt_opts[@]}" --no-install-recommends "${need_pkgs[@]}"
    fi
fi

# --- deb-src for bookworm ----------------------------------------------------------------------
# Mirror the enabled bookworm "deb" entries as "deb-src" in a file of our own.
have_bookworm_src() {
    apt-get indextargets --no-release-info --format '$(IDENTIFIER) $(RELEASE)' 2>/dev/null |
        grep -q '^Sources bookworm$'
}

add_deb_src() {
    local f tmp
    shopt -s nullglob
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ $(basename "$f") == larderkeep-src.sources ]] && continue
        awk '
            BEGIN { RS = ""; FS = "\n" }
            {
                types = ""; suites = ""; enabled = "yes"; rest = ""
                for (i = 1; i <= NF; i++) {
                    line = $i
                    if (line ~ /^#/) continue
                    key = tolower(line)
                    if (key ~ /^types:/)  { types = line;  sub(/^[^:]*:[ \t]*/, "", types);  continue }
                    if (key ~ /^suites:/) { suites = line; sub(/^[^:]*:[ \t]*/, "", suites); continue }
                    if (key ~ /^enabled:/) { enabled = key; sub(/^[^:]*:[ \t]*/, "", enabled) }
                    rest = rest line "\n"
                }
                if (enabled == "no" || (" " types " ") !~ /[ \t]deb[ \t]/) next
                n = split(suites, s, /[ \t]+/); keep = ""
                for (j = 1; j <= n; j++)
                    if (s[j] ~ /^bookworm(-[a-z]+)?$/) keep = keep (keep == "" ? "" : " ") s[j]
                if (keep == "") next
                print "Types: deb-src\nSuites: " keep "\n" rest
            }' "$f" >>"$tmp"
    done
    if [[ -s "$tmp" ]]; then
        install -m 644 "$tmp" /etc/apt/sources.list.d/larderkeep-src.sources
    fi
    : >"$tmp"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $f && $(basename "$f") != larderkeep-src.list ]] || continue
        # deb [options] uri suite components...
        awk '
            $1 != "deb" { next }
            {
                i = 2
                if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
                if ($(i + 1) !~ /^bookworm(-[a-z]+)?$/) next
                line = $0; sub(/^[ \t]*deb/, "deb-src", line); print line
            }' "$f" >>"$tmp"
    done
    if [[ -s "$tmp" ]]; then
        sort -u "$tmp" | install -m 644 /dev/stdin /etc/apt/sources.list.d/larderkeep-src.list
    fi
    rm -f "$tmp"
    shopt -u nullglob
}

src_pkgs=(zlib libpng1.6 libjpeg-turbo curl libarchive)
if ! have_bookworm_src; then
    echo "+ adding deb-src entries for bookworm" >>"$log"
    add_deb_src
    have_bookworm_src || { echo "deps: no bookworm 'deb' entries to mirror as deb-src" >>"$log"; false; }
    run apt-get update "${apt_opts[@]}"
elif ! apt-cache showsrc "${src_pkgs[@]}" >/dev/null 2>&1; then
    # Configured, but the Sources index was never fetched.
    run apt-get update "${apt_opts[@]}"
fi

# --- sources -----------------------------------------------------------------------------------
cd "$src"
# The newest version first (usually bookworm-security); when the mirror lacks its files, take the
# one from the bookworm release itself.
declare -A fallback=()
for p in "${src_pkgs[@]}"; do
    if ! run apt-get source --download-only "$p"; then
        rm -f "$src/$p"_*
        run apt-get source --download-only "$p/bookworm"
        fallback[$p]=1
    fi
done

unpack() { # <source package> <dir name>; sets $ver to the Debian version
    local dsc
    dsc=$(ls -1 "$src/$1"_*.dsc | sort -V | tail -n 1)
    run dpkg-source -x "$dsc" "$src/$2"
    ver=$(basename "$dsc" .dsc)
    ver=${ver#"$1"_}
}

report() { # <name> <source package> <lib>...
    local name=$1 pkg=$2 sizes="" l note=""
    shift 2
    for l in "$@"; do sizes+=" $l $(du -k "$prefix/lib/$l" | cut -f1)K"; done
    [[ -n ${fallback[$pkg]:-} ]] && note=" (newer version not downloadable, used bookworm's)"
    printf 'deps: %-14s %-22s ->%s%s\n' "$name" "$ver" "$sizes" "$note"
}

cflags=(-O2 -DNDEBUG)

# --- zlib + minizip ----------------------------------------------------------------------------
# Compiled directly: zlib's own CMake build always adds the DLL and example programs.
unpack zlib zlib
zsrc="$src/zlib"
mkdir -p "$bld/zlib" "$bld/minizip"
zobjs=()
for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
         inftrees trees uncompr zutil; do
    run "$cross_cc" "${cflags[@]}" -I"$zsrc" -c "$zsrc/$c.c" -o "$bld/zlib/$c.o"
    zobjs+=("$bld/zlib/$c.o")
done
run "$cross_ar" rcs "$prefix/lib/libz.a" "${zobjs[@]}"
install -m 644 "$zsrc/zlib.h" "$zsrc/zconf.h" "$prefix/include/"

msrc="$zsrc/contrib/minizip"
mobjs=()
for c in ioapi iowin32 unzip zip; do
    run "$cross_cc" "${cflags[@]}" -I"$zsrc" -I"$msrc" -c "$msrc/$c.c" -o "$bld/minizip/$c.o"
    mobjs+=("$bld/minizip/$c.o")
done
run "$cross_ar" rcs "$prefix/lib/libminizip.a" "${mobjs[@]}"
install -m 644 "$msrc/unzip.h" "$msrc/zip.h" "$msrc/ioapi.h" "$msrc/iowin32.h" \
    "$prefix/include/minizip/"
report zlib zlib libz.a
report minizip zlib libminizip.a

cmake_common=(
    -G Ninja
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_INSTALL_INCLUDEDIR=include
)

# --- libpng ------------------------------------------------------------------------------------
unpack libpng1.6 libpng
run cmake -S "$src/libpng" -B "$bld/libpng" "${cmake_common[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
run cmake --build "$bld/libpng" --target png_static -j "$jobs"
# Copy by hand: "install" would also want the tools and man pages.
png_lib=$(find "$bld/libpng" -maxdepth 1 -name 'libpng16*.a' | head -n 1)
install -m 644 "$png_lib" "$prefix/lib/libpng16.a"
install -m 644 "$src/libpng/png.h" "$src/libpng/pngconf.h" "$bld/libpng/pnglibconf.h" \
    "$prefix/include/"
report libpng libpng1.6 libpng16.a

# --- libjpeg-turbo -----------------------------------------------------------------------------
unpack libjpeg-turbo libjpeg-turbo
run cmake -S "$src/libjpeg-turbo" -B "$bld/libjpeg-turbo" "${cmake_common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON \
    -DWITH_JPEG8=OFF -DREQUIRE_SIMD=ON
run cmake --build "$bld/libjpeg-turbo" --target jpeg-static -j "$jobs"
install -m 644 "$bld/libjpeg-turbo/libjpeg.a" "$prefix/lib/libjpeg.a"
install -m 644 "$src/libjpeg-turbo/jpeglib.h" "$src/libjpeg-turbo/jmorecfg.h" \
    "$src/libjpeg-turbo/jerror.h" "$bld/libjpeg-turbo/jconfig.h" "$prefix/include/"
report libjpeg-turbo libjpeg-turbo libjpeg.a

# --- libcurl -----------------------------------------------------------------------------------
# Only what the feedback mail needs: SMTP with login authentication and STARTTLS over the
# system's own TLS (Schannel). Every other protocol and every optional library is off. HTTP
# stays compiled (the program fetches with WinINet): this version's SMTP reply reader calls
# into its header-size check.
unpack curl curl
curl_off=()
for proto in DICT FILE FTP GOPHER IMAP LDAP LDAPS MQTT POP3 RTSP SMB TELNET TFTP ALTSVC HSTS; do
    curl_off+=(-DCURL_DISABLE_$proto=ON)
done
run cmake -S "$src/curl" -B "$bld/curl" "${cmake_common[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
    -DUSE_WIN32_IDN=OFF -DCURL_USE_GSSAPI=OFF -DENABLE_UNIX_SOCKETS=OFF \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none "${curl_off[@]}"
run cmake --build "$bld/curl" --target libcurl -j "$jobs"
curl_lib=$(find "$bld/curl/lib" -maxdepth 1 -name 'libcurl*.a' | head -n 1)
install -m 644 "$curl_lib" "$prefix/lib/libcurl.a"
mkdir -p "$prefix/include/curl"
install -m 644 "$src/curl/include/curl/"*.h "$prefix/include/curl/"
report libcurl curl libcurl.a

# --- libarchive -------------------------------------------------------------------------------
# Unpacks rar mods when WinRAR is not installed. Its RAR readers need no other library, so every
# optional one (compression, crypto, XML, regex, iconv) and the command-line tools stay off.
unpack libarchive libarchive
la_off=()
for opt in OPENSSL MBEDTLS NETTLE LIBB2 LZ4 LZO LZMA ZSTD ZLIB BZip2 LIBXML2 EXPAT PCREPOSIX LIBGCC \
           CNG TAR CPIO CAT XATTR ACL ICONV TEST INSTALL WERROR; do
    la_off+=(-DENABLE_$opt=OFF)
done
run cmake -S "$src/libarchive" -B "$bld/libarchive" "${cmake_common[@]}" -DPOSIX_REGEX_LIB=NONE "${la_off[@]}"
run cmake --build "$bld/libarchive" --target archive_static -j "$jobs"
install -m 644 "$bld/libarchive/libarchive/libarchive_static.a" "$prefix/lib/libarchive.a"
install -m 644 "$src/libarchive/libarchive/archive.h" "$src/libarchive/libarchive/archive_entry.h" \
    "$prefix/include/"
report libarchive libarchive libarchive.a
# Real RAR4 and RAR5 archives for the tests (Debian has no program that writes RAR).
mkdir -p "$prefix/test-data"
for pair in rar4:test_read_format_rar rar5:test_read_format_rar5_extra_field_version; do
    run python3 -c 'import binascii, sys
out = bytearray()
for line in open(sys.argv[1], "rb").read().splitlines()[1:]:
    if line.strip() == b"end":
        break
    if line:
        out += binascii.a2b_uu(line)
open(sys.argv[2], "wb").write(out)' "$src/libarchive/libarchive/test/${pair#*:}.rar.uu" "$prefix/test-data/${pair%%:*}.rar"
done

# Object files and unpacked trees are not needed any more; keep the downloaded packages.
rm -rf "$bld" "$src"/*/
printf '%s\n' "$DEPS_VERSION" >"$prefix/.stamp"
