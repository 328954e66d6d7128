#!/usr/bin/env bash
# Installs, with apt-get, the Debian 12 packages the build needs that are not installed yet.
# With the argument "fuzz", also what scripts/fuzz.sh needs to fuzz (clang and libFuzzer).
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  lld  # links the test programs (tests/CMakeLists.txt)
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev qt6-svg-dev qt6-translations-l10n
  libfontconfig-dev  # the font configuration read ahead at start-up
  sqlite3 fonts-dejavu-core xvfb xauth locales
  openbox  # the window manager of the tests that run on a desktop (Xvfb)
  libxcb1-dev  # those tests ask the window manager to close a window
  poppler-utils  # pdftotext, pdfimages, pdfinfo, pdftoppm: the report tests read the PDFs
)
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installation de : ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests also run under a French locale (decimal comma), which must exist.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
  $sudo localedef -i fr_FR -f UTF-8 fr_FR.UTF-8
fi
