# Sourced by the two README commands: installs the Debian packages the build needs.
# Only what is missing is installed, with apt-get (as root, or through sudo).

lanesmash_packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libinih-dev
  libsdl2-dev libepoxy-dev libgles-dev libstb-dev fonts-dejavu-core fonts-nanum xvfb xauth
  libxml2-utils desktop-file-utils appstream python3 python3-matplotlib xdotool openbox x11-utils)
# tools/mutate.py's tree relinks every test for each mutation: Ninja and lld make that quick.
lanesmash_packages+=(ninja-build lld)
# Only scripts/fuzz needs these: clang 14 and its libFuzzer runtime.
lanesmash_fuzz_packages=(clang-14 libclang-rt-14-dev)
# scripts/soak and scripts/kill-trials check the game's output in Python.
lanesmash_soak_packages=(python3)
# scripts/balance (tools/balance.py) draws its plots with Debian's matplotlib.
lanesmash_balance_packages=(python3 python3-matplotlib)
# The web build (scripts/web, and its tests in scripts/test): Debian's emscripten, which brings its
# Node.js; the browser tests add Debian's Chromium (driven by npm's playwright-core, tests/web/).
lanesmash_web_packages=(emscripten)
lanesmash_browser_packages=(chromium)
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

# The browser tests' driver (tests/web/package.json): npm's playwright-core, which downloads no browser;
# npm itself from Debian where the machine has none.
ensure_browser_test_driver() {
  ensure_packages "${lanesmash_browser_packages[@]}"
  command -v npm >/dev/null || ensure_packages npm
  if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.package-lock.json 2>/dev/null; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/web --no-audit --no-fund --loglevel=error >/dev/null
  fi
}

# build_web [DIR]: the web build (emscripten's CMake toolchain) in DIR (default build-web/): the page
# (lanesmash.html and its files) and, for Node, the command line lanesmash.js.
build_web() {
  local dir=${1:-build-web} modules
  # emcc runs its JavaScript tools on the node on PATH, which may not be Debian's: they need Debian's
  # node modules (acorn) on NODE_PATH.
  modules=$(dirname "$(dpkg -L node-acorn | grep -m1 '/acorn$')")
  export NODE_PATH=$modules${NODE_PATH:+:$NODE_PATH}
  emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DLANESMASH_PLATFORM=OFF -DLANESMASH_BENCH=OFF \
    -DLANESMASH_WERROR=ON >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
