#!/bin/sh
# Builds Wirekeep and runs the whole test suite, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -e
cd "$(dirname "$0")"
. ./tools/setup.sh
wirekeep_setup
wirekeep_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest --output-on-failure -j"$(nproc)")
# The browser build, where its tools are installed (tools/web/build.sh installs them).
if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then
    tools/web/test.sh
fi
if [ "${WIREKEEP_SKIP_SANITIZERS:-0}" != 1 ]; then
    wirekeep_build build-asan -DCMAKE_BUILD_TYPE=Debug -DWIREKEEP_SANITIZE=ON
    (cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j"$(nproc)")
fi
echo "All tests passed."
