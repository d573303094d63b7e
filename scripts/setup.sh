#!/usr/bin/env bash
# Installs what the build, the programs and the tests need, only when something is missing.
set -euo pipefail
pkgs=(cmake g++ make ninja-build ccache pkg-config
      qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-serialport-dev qt6-svg-dev
      libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
      libxlsxwriter-dev libzip-dev libfreexl-dev libzint-dev libcurl4-openssl-dev libicu-dev libsodium-dev libsqlite3-dev
      libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev
      fonts-wqy-zenhei postgresql xvfb xauth poppler-utils socat python3-pyftpdlib)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
