# Shared by play.sh and test.sh: install the Debian packages the build needs,
# then configure and build one build folder.

# The game: ./play.sh installs these only.
WIREKEEP_PACKAGES="build-essential cmake pkg-config libsdl1.2-compat-dev libsdl1.2-compat-shim \
libsdl-mixer1.2-dev libmikmod-dev libvorbis-dev libpng-dev libinih-dev"
# The tests and the benchmark (./test.sh); the desktop checks under a virtual
# display (tools/desktopcheck.sh) also want xvfb, xdotool, openbox and imagemagick.
# emscripten, node and Chromium for the browser build's checks.
# clang's libFuzzer and valgrind for the script fuzzer and the start-up check.
WIREKEEP_TEST_PACKAGES="libgtest-dev libbenchmark-dev python3 clang libclang-rt-dev valgrind \
emscripten nodejs chromium"
WIREKEEP_CHECK_PACKAGES="xvfb xdotool openbox imagemagick x11-utils"

# Installs the Debian packages named that are not installed yet (apt-get
# update first, as on a fresh machine).
wirekeep_apt_install()
{
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    SUDO=""
    [ "$(id -u)" = 0 ] || SUDO=sudo
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -o DPkg::Lock::Timeout=600 $missing
}

# wirekeep_setup [EXTRA PACKAGES...]: the game's packages and these.
wirekeep_setup()
{
    wirekeep_apt_install $WIREKEEP_PACKAGES "$@"
}

wirekeep_build()
{
    dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}
