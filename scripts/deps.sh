# Installs the Debian packages the project needs; quiet and quick when they are there.
# Sourced by run.sh and test.sh.
DIARIO_PACKAGES=(cmake g++ ninja-build qt6-base-dev qt6-translations-l10n libgl-dev
  firebird3.0-server-core firebird3.0-server libfbclient2 firebird-dev firebird3.0-utils
  libxlsxwriter-dev fonts-dejavu-core fonts-liberation poppler-utils unzip xvfb xauth
  python3-openpyxl)
diario_missing=()
for p in "${DIARIO_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || diario_missing+=("$p")
done
if [ ${#diario_missing[@]} -gt 0 ]; then
  echo "Instalando: ${diario_missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${diario_missing[@]}" >/dev/null
fi
