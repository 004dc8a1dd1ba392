# Sourced by the two README commands: installs the Debian packages the build needs.
# Only what is missing is installed, with apt-get (as root, or through sudo).

lanesmash_packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libinih-dev
  libsdl2-dev libepoxy-dev libgles-dev libstb-dev fonts-dejavu-core fonts-nanum xvfb xauth
  libxml2-utils desktop-file-utils appstream python3 python3-matplotlib xdotool)
# tools/mutate.py's tree relinks every test for each mutation: Ninja and lld make that quick.
lanesmash_packages+=(ninja-build lld)
# Only scripts/fuzz needs these: clang 14 and its libFuzzer runtime.
lanesmash_fuzz_packages=(clang-14 libclang-rt-14-dev)
# scripts/soak and scripts/kill-trials check the game's output in Python.
lanesmash_soak_packages=(python3)
# scripts/balance (tools/balance.py) draws its plots with Debian's matplotlib.
lanesmash_balance_packages=(python3 python3-matplotlib)
# tools/battery.py measures the game's CPU against glmark2's ideas scene on its own Xvfb.
lanesmash_battery_packages=(xvfb xdotool glmark2-x11)
# scripts/lint (and so CI) adds the formatter and the linter.
lanesmash_lint_packages=(clang-format clang-tidy)

# ensure_packages [PACKAGE...]   (default: the build's list above)
ensure_packages() {
  local wanted=("$@") missing=()
  [ $# -gt 0 ] || wanted=("${lanesmash_packages[@]}")
  for p in "${wanted[@]}"; do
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

# build_lanesmash: the game's executable in build/, the tree ./scripts/test uses.
build_lanesmash() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target lanesmash >/dev/null
}
