# Shared by play.sh and test.sh: install the Debian packages the build needs,
# then configure and build one build folder.

WIREKEEP_PACKAGES="build-essential cmake pkg-config libsdl1.2-compat-dev libsdl1.2-compat-shim \
libsdl-mixer1.2-dev libmikmod-dev libvorbis-dev libgtest-dev libbenchmark-dev \
clang libclang-rt-dev valgrind python3"

wirekeep_setup()
{
    missing=""
    for p in $WIREKEEP_PACKAGES; do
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
