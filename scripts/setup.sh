#!/usr/bin/env bash
# Installs what the build, the tests and `make run` need on a Debian 12 machine (as root).
# Fast when everything is already there.
set -euo pipefail

pkgs=(cmake ninja-build g++ python3 g++-mingw-w64-x86-64-posix wine64 xvfb xauth locales
      fonts-wqy-microhei imagemagick opencc lua5.1 python3-aiosmtpd zip googletest dpkg-dev
      x11-utils python3-pil libjpeg-turbo-progs clang-14 libclang-rt-14-dev e2fsprogs zlib1g-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The tests and the program expect code page 936, which Wine takes from the locale;
# a second run of the settings and caption tests uses en_US (code page 1252).
regen=0
for loc in zh_CN en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf8$"; then
    grep -q "^${loc}.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null || echo "${loc}.UTF-8 UTF-8" >> /etc/locale.gen
    regen=1
  fi
done
[ "$regen" = 0 ] || locale-gen >/dev/null
