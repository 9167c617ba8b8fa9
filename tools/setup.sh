# Shared by play.sh, test.sh and the target scripts: the Debian packages
# each needs, and their installer.

# The game: ./play.sh installs these only.
WIREKEEP_PACKAGES="build-essential cmake pkg-config libsdl1.2-compat-dev libsdl1.2-compat-shim \
libsdl-mixer1.2-dev libmikmod-dev libvorbis-dev libpng-dev libx11-dev"
# ./test.sh's quick tier: GoogleTest, zlib (which checks the game's own deflater),
# the layer check, the format check, valgrind for the start-up check, ccache to
# share objects between builds.
WIREKEEP_TEST_PACKAGES="libgtest-dev zlib1g-dev python3 valgrind clang-format ccache"
# ./test.sh --all adds Google Benchmark, clang's libFuzzer, emscripten, node
# and Chromium for the browser's checks (the cross scripts install their own).
WIREKEEP_ALL_PACKAGES="libbenchmark-dev clang libclang-rt-dev emscripten nodejs chromium"
# The desktop checks under a virtual display (tests/check/desktopcheck.sh).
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
