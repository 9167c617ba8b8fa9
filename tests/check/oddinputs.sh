#!/bin/sh
# The replay tool's answers to odd inputs: one table, played on every build
# of the tool, so that the native tool and the node one refuse the same
# things the same way, and write the same pipes. Every case must end at once (a case still running
# after 20 s is a hang) with status 2 and the first line of its standard
# error holding the case's words, and leave nothing behind in the folder.
#
#   tests/check/oddinputs.sh TOOL [ARG...]
#     e.g. tests/check/oddinputs.sh build/wirekeep-replay
#          tests/check/oddinputs.sh node build-web-replay/wirekeep-replay.js
#
# The tool's words may hold no spaces. Pipes are made with mkfifo; nobody
# opens their other end but in the two cases of a pipe somebody reads, which
# both tools write (python3 holds the reader's end). Exits 1 when a case
# fails, naming it.
set -u
[ $# -ge 1 ] || { echo "usage: $0 TOOL [ARG...]" >&2; exit 2; }
tool=$*
d=$(mktemp -d "${TMPDIR:-/tmp}/wirekeep-oddinputs-XXXXXX")
trap 'rm -rf "$d"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

mkfifo "$d/fifo"
mkdir "$d/folder"
: >"$d/empty.wks"
printf '# Recorded by wirekeep\n5 A\n' >"$d/plain.txt"
printf '#! snapshot 0123abcd\n5 A\n' >"$d/demo.txt"
printf '#! snapshot 0123abcd\n#! snapshot 0123ABCD\n5 A\n' >"$d/twice.txt"
# shellcheck disable=SC2086
if ! $tool --frames 3 --script "$d/plain.txt" --keep "3:$d/good.wks" >/dev/null 2>&1; then
    echo "oddinputs: the tool cannot write a keptgame: $tool" >&2
    exit 1
fi
head -c 1000 "$d/good.wks" >"$d/cut.wks"
made=$(ls -A "$d")
failed=0

# refused NAME WORDS ARG...: the tool with these arguments ends with status
# 2, WORDS in the first line of its standard error.
refused() {
    name=$1 words=$2
    shift 2
    # shellcheck disable=SC2086
    timeout 20 $tool "$@" >"$d/.out" 2>"$d/.err" </dev/null
    status=$?
    first=$(head -n 1 "$d/.err")
    rm -f "$d/.out" "$d/.err"
    if [ $status = 124 ]; then
        echo "FAIL $name: still running after 20 s"
        failed=1
    elif [ $status != 2 ]; then
        echo "FAIL $name: status $status, not 2 ($first)"
        failed=1
    else
        case "$first" in
        *"$words"*) echo "ok   $name" ;;
        *)
            echo "FAIL $name: said '$first', not '$words'"
            failed=1
            ;;
        esac
    fi
    if [ "$(ls -A "$d")" != "$made" ]; then
        echo "FAIL $name: left $(ls -A "$d" | tr '\n' ' ')"
        failed=1
    fi
}

# written NAME WORDS ARG...: with a reader on the pipe (one that holds it
# open, so that it reads every writer in turn), the tool with these
# arguments ends with status 0 and the reader got WORDS.
written() {
    name=$1 words=$2
    shift 2
    rm -f "$d/.got" "$d/.ready" "$d/.done"
    python3 -c '
import os, select, sys, time
d = sys.argv[1]
fd = os.open(d + "/fifo", os.O_RDWR)
open(d + "/.ready", "w").close()
got = b""
end = time.time() + 60
while time.time() < end:
    r, _, _ = select.select([fd], [], [], 0.1)
    if r:
        got += os.read(fd, 65536)
    elif os.path.exists(d + "/.done"):
        break
open(d + "/.got", "wb").write(got)
' "$d" &
    reader=$!
    while [ ! -f "$d/.ready" ]; do sleep 0.1; done
    # shellcheck disable=SC2086
    timeout 20 $tool "$@" >"$d/.out" 2>"$d/.err" </dev/null
    status=$?
    : >"$d/.done"
    wait $reader
    if [ $status != 0 ]; then
        echo "FAIL $name: status $status, not 0 ($(head -n 1 "$d/.err"))"
        failed=1
    elif ! grep -q "$words" "$d/.got"; then
        echo "FAIL $name: the reader got no '$words'"
        failed=1
    else
        echo "ok   $name"
    fi
    rm -f "$d/.got" "$d/.ready" "$d/.done" "$d/.out" "$d/.err"
}

written "state into a pipe somebody reads" '"count": 5' --frames 5 --state "5:$d/fifo"
written "events into a pipe somebody reads" "0 music 0" --frames 5 --events "$d/fifo"
refused "script a pipe" "script $d/fifo is not a regular file (a pipe)" \
    --frames 5 --script "$d/fifo"
refused "resume a pipe" "$d/fifo is not a regular file (a pipe)" \
    --frames 5 --continue "$d/fifo"
refused "state into a pipe nobody reads" "$d/fifo is a pipe that nobody reads" \
    --frames 5 --state "5:$d/fifo"
refused "events into a pipe nobody reads" "$d/fifo is a pipe that nobody reads" \
    --frames 5 --events "$d/fifo"
refused "png into a pipe nobody reads" "$d/fifo is a pipe that nobody reads" \
    --frames 5 --png "5:$d/fifo"
refused "keptgame into a pipe nobody reads" "$d/fifo is a pipe that nobody reads" \
    --frames 5 --keep "5:$d/fifo"
refused "script a folder" "script $d/folder is not a regular file (a folder)" \
    --frames 5 --script "$d/folder"
refused "resume a folder" "$d/folder is not a regular file (a folder)" \
    --frames 5 --continue "$d/folder"
refused "script a device" "script /dev/zero is not a regular file" \
    --frames 5 --script /dev/zero
refused "resume a device" "/dev/zero is not a regular file" \
    --frames 5 --continue /dev/zero
refused "resume nothing" "$d/none.wks: No such file or directory" \
    --frames 5 --continue "$d/none.wks"
refused "resume an empty file" "$d/empty.wks: empty" \
    --frames 5 --continue "$d/empty.wks"
refused "resume a script" "$d/plain.txt: not a Wirekeep kept game" \
    --frames 5 --continue "$d/plain.txt"
refused "resume a cut keptgame" "$d/cut.wks: cut short: 1000 bytes of" \
    --frames 5 --continue "$d/cut.wks"
refused "resume before the keptgame" "--frames 2 comes before the kept game's frame 3" \
    --frames 2 --continue "$d/good.wks"
refused "a demo without its keptgame" "give the kept game with --continue" \
    --frames 5 --script "$d/demo.txt"
refused "a demo with another keptgame" "is not the kept game the script goes on from" \
    --frames 5 --script "$d/demo.txt" --continue "$d/good.wks"
refused "a directive twice" "line 2: snapshot is given twice" \
    --frames 5 --script "$d/twice.txt"
refused "events into a folder" "$d/folder is a folder" \
    --frames 5 --events "$d/folder"
refused "state into no folder" "can't write in the folder $d/no/such" \
    --frames 5 --state "5:$d/no/such/x.json"
refused "frames not a number" "--frames wants a number of digits" \
    --frames ten
exit $failed
