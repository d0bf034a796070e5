#!/usr/bin/env bash
# Installs every Debian package that building korvo and running its tests need.
# Idempotent: quiet when everything is present, one `apt-get update` when something is missing.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libbz2-dev libutfcpp-dev libmd-dev
  libzip-dev libexpat1-dev
  # fuzzing (optional at build time, used when present)
  clang libclang-rt-14-dev
  # independent readers and writers used by the tests
  python3 python3-openpyxl python3-xlrd python3-olefile python3-xlwt python3-xlsxwriter
  libxlsxwriter-dev libxml2-utils
  libreoffice-calc-nogui gnumeric
  libapache-poi-java default-jre-headless default-jdk-headless
  # character width tables of the auto-fit
  python3-fonttools fonts-crosextra-carlito fonts-liberation
  # locale tests
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A locale whose decimal mark is ',' lets the tests prove that number text ignores the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  if [ -f /etc/locale.gen ]; then
    SUDO=""; if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
    $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null 2>&1 || true
  fi
fi
