#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages it is given that are not installed yet, and nothing else:
#
#   scripts/install-packages.sh [--architecture ARCH] PACKAGE...
#
# Every script that needs packages installs them through this one. Packages already installed are left
# alone; when all are there it changes nothing and runs nothing as root. Otherwise it runs one
# `apt-get update` and one `apt-get install --no-install-recommends`, through sudo when not root. sudo's
# env_reset drops DEBIAN_FRONTEND, so it is passed inside the command (`sudo env DEBIAN_FRONTEND=...`):
# a debconf question can never wait for an answer nobody sees.
#
# --architecture ARCH adds a foreign architecture to dpkg (for packages named PACKAGE:ARCH), a lasting
# change to the package system: it is done only when one of those packages is missing and the
# architecture is not there yet. Exits non-zero, showing apt-get's output, when the install fails.
set -euo pipefail

architecture=""
if [ "${1:-}" = --architecture ]; then
  architecture="${2:?usage: $0 [--architecture ARCH] PACKAGE...}"
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--architecture ARCH] PACKAGE..." >&2; exit 2; }

missing=()
foreign=()  # the missing packages of the foreign architecture
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && continue
  missing+=("$p")
  if [ -n "$architecture" ] && [ "${p%:"$architecture"}" != "$p" ]; then foreign+=("$p"); fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
as_root+=(env DEBIAN_FRONTEND=noninteractive)

echo "Installing: ${missing[*]}"
log="$(mktemp "${TMPDIR:-/tmp}/duel-apt.XXXXXX")"
trap 'rm -f "$log"' EXIT
run() {  # runs a command as root, its output in the log; shows the log when it fails
  if ! "${as_root[@]}" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "install-packages: failed: $*" >&2
    exit 1
  fi
}
if [ ${#foreign[@]} -gt 0 ] && ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
  echo "Adding the $architecture architecture to dpkg (for ${foreign[*]})"
  run dpkg --add-architecture "$architecture"
fi
run apt-get update -qq
run apt-get install -y -qq --no-install-recommends "${missing[@]}"
