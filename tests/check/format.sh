#!/bin/sh
# Every C++ file of the tree as the project's .clang-format writes it.
# Prints each file that differs with clang-format's own report and exits 1.
#
#   tests/check/format.sh          every tracked .cpp and .h file
#   tests/check/format.sh FILE...  these files
#
# Fix a file with `clang-format -i FILE`; hand-laid tables sit between
# `// clang-format off` and `// clang-format on`.
cd "$(dirname "$0")/../.."
command -v clang-format >/dev/null 2>&1 || { echo "format: clang-format is not installed" >&2; exit 2; }
if [ $# -eq 0 ]; then
    if git rev-parse --git-dir >/dev/null 2>&1; then
        set -- $(git ls-files '*.cpp' '*.h')
    else
        set -- $(find src tests tools -name '*.cpp' -o -name '*.h')
    fi
fi
if clang-format --dry-run --Werror "$@" 2>/tmp/wirekeep-format.$$; then
    rm -f /tmp/wirekeep-format.$$
    echo "format: $# files as .clang-format writes them"
    exit 0
fi
head -20 /tmp/wirekeep-format.$$
for f in $(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*clang-format-violations.*/\1/p' /tmp/wirekeep-format.$$ | sort -u); do
    echo "format: $f differs from .clang-format (clang-format -i $f)"
done
rm -f /tmp/wirekeep-format.$$
exit 1
