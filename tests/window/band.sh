#!/bin/sh
# The window shows, after every key, what the headless runner shows for the
# keys so far: a key draws only the window rows of the screen rows it
# changed, and this catches a row left out. Runs kwirl under a private Xvfb
# display (its framebuffer kept in a file with -fbdir), types each script of
# a table key by key with xdotool and compares the window's picture with
# the headless PNG of the same keys after each (tests/window/picture_check).
#
#   tests/window/band.sh path/to/kwirl path/to/picture_check
#
# Needs Xvfb and xdotool.
set -u
if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
    echo "usage: $0 path/to/kwirl path/to/picture_check" >&2
    exit 2
fi
kwirl=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
check=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-band.XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
fail() {
    echo "band: FAIL: $*" >&2
    [ -s "$scratch/window/stderr.txt" ] && cat "$scratch/window/stderr.txt" >&2
    exit 1
}

# The first free display counting down from 139. It is ours once our
# server's framebuffer file stands: a run beside this one may have taken the
# same number a moment before, and its server then answers on it while ours
# gives up.
n=139
tries=0
while :; do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n - 1)); done
    Xvfb ":$n" -screen 0 1920x1200x24 -fbdir "$scratch" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    until [ -e "$scratch/Xvfb_screen0" ] && DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; do
        kill -0 "$xvfb_pid" 2>/dev/null || break
        tries=$((tries + 1))
        [ $tries -lt 100 ] || fail "Xvfb did not start"
        sleep 0.1
    done
    kill -0 "$xvfb_pid" 2>/dev/null && [ -e "$scratch/Xvfb_screen0" ] && break
    n=$((n - 1))
    [ $n -gt 0 ] || fail "Xvfb did not start on any display"
done
DISPLAY=":$n"
export DISPLAY

# The headless runner's name of an xdotool key.
headless_key() {
    case $1 in
    space) printf ' ' ;;
    Escape) printf '{Esc}' ;;
    Right | Left | Up | Down) printf '{%s}' "$1" ;;
    plus) printf '+' ;;
    minus) printf '%s' '-' ;;
    bracketleft) printf '[' ;;
    bracketright) printf ']' ;;
    backslash) printf '\\' ;;
    slash) printf '/' ;;
    *) printf '%s' "$1" ;;
    esac
}

# play SIZE MODE KEYS...: a fresh game in a SIZE window, the keys one by one.
play() {
    size=$1 mode=$2
    shift 2
    width=${size%x*} height=${size#*x}
    rm -rf "$scratch/window" "$scratch/headless"
    mkdir -p "$scratch/window/state" "$scratch/headless"
    flag=""
    [ "$mode" = whole ] && flag=--pixel-perfect
    (cd "$scratch/window" && XDG_STATE_HOME="$scratch/window/state" exec "$kwirl" $flag 2>stderr.txt) &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^kwirl - The' | head -n 1)
    [ -n "$window" ] || fail "no window"
    xdotool windowmove --sync "$window" 0 0 && xdotool windowsize --sync "$window" "$width" "$height" ||
        fail "cannot place the window"
    until xdotool windowfocus --sync "$window" 2>/dev/null; do sleep 0.1; done
    script=""
    expect "$size $mode: the title"
    for key in "$@"; do
        xdotool key "$key"
        script="$script$(headless_key "$key")"
        expect "$size $mode: after \"$script\""
    done
    kill -9 "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=""
}

# expect WHAT: the window shows what the headless runner shows for $script
# (within 10 s, the time the window may take to draw under load).
expect() {
    shot="$scratch/headless/shot.png"
    (cd "$scratch/headless" && rm -f kwirl*.sav && "$kwirl" --headless --keys "$script" --shot "$shot") >/dev/null 2>&1 ||
        fail "$1: the headless run failed"
    tries=0
    until result=$("$check" "$scratch/Xvfb_screen0" "$shot" 0 0 "$width" "$height" "$mode"); do
        tries=$((tries + 1))
        [ $tries -lt 100 ] || fail "$1: $result"
        sleep 0.1
    done
    checks=$((checks + 1))
}

checks=0
# Letters, moves, clue keys, the solution view, the save question, at a
# fraction over a factor of 2, the desktop's own size and a whole factor.
play 1500x1100 sharp space c Right a Right t Down Down o x Left Up Up
play 1500x1100 sharp space plus plus plus minus bracketright plus plus bracketleft minus bracketright minus
play 1920x1080 sharp space c a t Down backslash x Right slash a Escape
play 1280x960 whole space w Right o r d Down Down Left z plus minus
echo "band: ok: $checks pictures after single keys the same as the headless runner's"
