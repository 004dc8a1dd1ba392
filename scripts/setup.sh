# Sourced by the two README commands: installs the Debian packages the build needs.
# Only what is missing is installed, with apt-get (as root, or through sudo).

lanesmash_packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libinih-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core fonts-nanum xvfb xauth
  python3 xdotool)

ensure_packages() {
  local missing=()
  for p in "${lanesmash_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root or sudo to install ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
