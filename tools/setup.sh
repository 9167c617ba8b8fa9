# Shared by play.sh and test.sh: install the Debian packages the build needs,
# then configure and build one build folder.

# What the game needs to build and play.
WIREKEEP_PACKAGES="build-essential cmake pkg-config libsdl1.2-compat-dev libsdl1.2-compat-shim \
libsdl-mixer1.2-dev libmikmod-dev libvorbis-dev"

# What the tests need besides: GoogleTest and Google Benchmark; emscripten, node
# and Chromium for the browser build's checks.
WIREKEEP_TEST_PACKAGES="libgtest-dev libbenchmark-dev python3 emscripten nodejs chromium"

# wirekeep_setup [test]: installs whatever of the game's packages (and with
# "test", the tests' packages) is missing.
wirekeep_setup()
{
    wanted="$WIREKEEP_PACKAGES"
    [ "$1" = test ] && wanted="$wanted $WIREKEEP_TEST_PACKAGES"
    missing=""
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    SUDO=""
    [ "$(id -u)" = 0 ] || SUDO=sudo
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $missing
}

wirekeep_build()
{
    dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}
