#!/usr/bin/env bash
# Installs what the program needs to build, run and be tested (Debian 12, as root),
# then the help screen's Flash player (Ruffle, from the npm registry, at the
# version and checksum of third_party/ruffle/package-lock.json).
# Idempotent: installs only the packages that are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-ibase libqt6sql6-sqlite qt6-image-formats-plugins qt6-qpa-plugins
  firebird3.0-server firebird3.0-utils firebird-dev libicu-dev
  libshp-dev libzip-dev mdbtools-dev unzip
  libgtest-dev libgmock-dev strace
  fonts-liberation2 fonts-dejavu-core poppler-utils
  qt6-translations-l10n tango-icon-theme
  qt6-webengine-dev libqt6webenginewidgets6 ca-certificates
  # Tests of the program on an X display: the server, a window manager, typed keys.
  xvfb openbox xdotool
)
# npm installs Ruffle; a machine with Node.js from elsewhere already has its own.
if ! command -v npm >/dev/null 2>&1; then PACKAGES+=(npm); fi

# A site whose connections out pass through a proxy of its own hands its
# certificate authorities (public certificates, PEM) in UXA_SITE_CA; they go
# where Debian keeps a site's own, and the certificate package below adds
# them to the machine's store, which npm trusts.
if [ -n "${UXA_SITE_CA:-}" ]; then
  site_ca=/usr/local/share/ca-certificates/uxa-site.crt
  if [ "$(cat "$site_ca" 2>/dev/null)" != "$UXA_SITE_CA" ]; then
    SUDO_CA=""; [ "$(id -u)" -ne 0 ] && SUDO_CA="sudo"
    $SUDO_CA mkdir -p /usr/local/share/ca-certificates
    printf '%s' "$UXA_SITE_CA" | $SUDO_CA tee "$site_ca" >/dev/null
    if command -v update-ca-certificates >/dev/null 2>&1; then $SUDO_CA update-ca-certificates >/dev/null; fi
  fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

# Asks sudo for the packages when not root.
install_packages() {
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      SUDO="sudo"
    else
      echo "setup: these packages are missing and installing them needs root. Run as root:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
  fi

  # The Firebird server package would start a system service; the program uses the
  # embedded engine and the tests start their own server, so keep services down
  # during the install.
  policy=/usr/sbin/policy-rc.d
  made_policy=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod +x "$policy"
    made_policy=1
  fi
  cleanup() { if [ "$made_policy" = 1 ]; then $SUDO rm -f "$policy"; fi; }
  trap cleanup EXIT

  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
}
if [ ${#missing[@]} -gt 0 ]; then
  install_packages
fi

# Ruffle's files are never kept in the project: npm ci fetches the locked
# version and refuses it when its checksum differs.
RUFFLE=third_party/ruffle
if [ ! -f "$RUFFLE/node_modules/@ruffle-rs/ruffle/ruffle.js" ]; then
  echo "setup: installing the help movies' player (Ruffle) in $RUFFLE"
  # Node.js trusts its own list of authorities; the machine's store is
  # trusted too, so a site whose proxy's authority is installed there
  # (/usr/local/share/ca-certificates) reaches the registry.
  if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f /etc/ssl/certs/ca-certificates.crt ]; then
    export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
  fi
  (cd "$RUFFLE" && npm ci --ignore-scripts --no-audit --no-fund)
fi
