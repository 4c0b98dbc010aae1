#!/usr/bin/env bash
# Unpacks Debian packages into a folder of their own, without installing them: for programs the tests run
# but the machine should not get, such as a web server whose package would set up and start a service of
# its own.
#
#   scripts/unpack-packages.sh FOLDER PACKAGE...
#
# Each package is downloaded by apt-get (as it stands in the machine's package lists) and its files
# extracted under FOLDER, which then holds usr/sbin/..., usr/lib/... as the package lays them out. Their
# dependencies are not fetched: the caller checks that the programs run. Nothing is installed; dpkg's
# database and the system's folders are untouched. A package already unpacked in FOLDER at the version
# apt-get would fetch is left as it is. Exits non-zero, with a one-line reason, when a package cannot be had.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 FOLDER PACKAGE..." >&2; exit 2; }
folder="$1"
shift
mkdir -p "$folder/.debs"
folder="$(cd "$folder" && pwd)"

for package in "$@"; do
  version="$(apt-cache policy "$package" 2>/dev/null | sed -n 's/^ *Candidate: //p')"
  if [ -z "$version" ] || [ "$version" = "(none)" ]; then
    # The package lists may not be there yet on a fresh machine.
    if [ "$(id -u)" -eq 0 ]; then apt-get update -qq >/dev/null 2>&1 || true; else sudo apt-get update -qq >/dev/null 2>&1 || true; fi
    version="$(apt-cache policy "$package" 2>/dev/null | sed -n 's/^ *Candidate: //p')"
  fi
  if [ -z "$version" ] || [ "$version" = "(none)" ]; then
    echo "unpack-packages: no package $package in the machine's package lists" >&2
    exit 1
  fi
  stamp="$folder/.debs/$package.unpacked"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then continue; fi
  # apt-get download writes into the current folder; as root it warns that its sandbox user cannot read
  # the folder, which is harmless.
  rm -f "$folder/.debs/${package}_"*.deb
  if ! (cd "$folder/.debs" && apt-get download -qq "$package=$version" >/dev/null 2>&1); then
    echo "unpack-packages: apt-get could not download $package $version" >&2
    exit 1
  fi
  dpkg-deb -x "$folder/.debs/${package}_"*.deb "$folder"
  echo "$version" >"$stamp"
done
