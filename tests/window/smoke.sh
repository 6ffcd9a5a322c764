#!/bin/sh
# Smoke test of the game window: runs kwirl under a private Xvfb display and
# plays it with xdotool (keys and clicks), then checks exit status, progress
# file, the window's size hints and the picture itself, read from the
# display's framebuffer (Xvfb keeps it in a file with -fbdir). Then, under a
# window manager (openbox) on laptop-sized displays, the window's size and
# place: the default, and as the player left it.
#
#   tests/window/smoke.sh path/to/kwirl
#
# Needs Xvfb, openbox, xdotool, xprop, xwininfo and strace. Works as root and as a normal user; leaves
# nothing behind (the display, its window manager and every kwirl it started are stopped on exit).
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 path/to/kwirl" >&2
    exit 2
fi
kwirl="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
for tool in Xvfb openbox xdotool xprop xwininfo od timeout strace; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "smoke: FAIL: $tool is not installed (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-smoke.XXXXXX")
xvfb_pid=""
wm_pid=""
game_pid=""
stop_display() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    wm_pid=""
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
}
cleanup() {
    [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
    stop_display
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

checks=0
title='^kwirl - The VELTROSIA Crossword$'
fail() {
    echo "smoke: FAIL: $*" >&2
    for log in "$scratch"/*/stderr.txt; do
        [ -s "$log" ] && { echo "--- $log:" >&2; cat "$log" >&2; }
    done
    exit 1
}
pass() {
    checks=$((checks + 1))
    echo "smoke: ok: $*"
}

# --- A private display: the first free number from 99 on. ---------------
# start_display [WIDTHxHEIGHT]: 1600x1200 unless given.
start_display() {
    n=99
    while [ $n -lt 140 ]; do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            # The display is ours once our server's framebuffer file stands: a
            # run beside this one may have taken the same number a moment
            # before, and its server then answers on it while ours gives up.
            rm -f "$scratch/Xvfb_screen0"
            Xvfb ":$n" -screen 0 "${1:-1600x1200}x24" -fbdir "$scratch" -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
            xvfb_pid=$!
            tries=0
            while [ $tries -lt 50 ]; do
                kill -0 "$xvfb_pid" 2>/dev/null || break
                if [ -e "$scratch/Xvfb_screen0" ] && DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
                    DISPLAY=":$n"
                    export DISPLAY
                    return 0
                fi
                sleep 0.1
                tries=$((tries + 1))
            done
            kill "$xvfb_pid" 2>/dev/null
            wait "$xvfb_pid" 2>/dev/null
            xvfb_pid=""
        fi
        n=$((n + 1))
    done
    cat "$scratch/xvfb.log" >&2 2>/dev/null
    return 1
}

# --- One game in its own directory. --------------------------------------
# start_game NAME [kwirl options...]: starts kwirl in $scratch/NAME (with the
# environment variables of $game_env), waits for its window and gives it the
# keyboard focus (where there is no window manager to give it). The window's
# state is kept in $state_home, by default a folder of the game's own.
game_env=""
state_home=""
config_home=""
start_game() {
    dir="$scratch/$1"
    shift
    mkdir -p "$dir"
    (cd "$dir" && exec env KWIRL_TRACE_FIRST_FRAME=1 XDG_STATE_HOME="${state_home:-$dir/state}" \
        XDG_CONFIG_HOME="${config_home:-$dir/config}" $game_env "$kwirl" "$@" \
        </dev/null >"$dir/stdout.txt" 2>"$dir/stderr.txt") &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "$title" 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "$dir: no kwirl window appeared within 20 s"
    focus "$window" "the kwirl window"
}

# focus WINDOW WHAT: gives WINDOW the keyboard focus, trying for 2 s.
focus() {
    tries=0
    until xdotool windowfocus --sync "$1" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 20 ] || fail "$dir: cannot give $2 the keyboard focus"
        sleep 0.1
    done
}

keys() {
    xdotool key --delay 80 "$@" || fail "xdotool could not send keys $*"
}

# running: the game has not ended yet.
running() { kill -0 "$game_pid" 2>/dev/null; }

# wait_end PID SECONDS WHY: waits up to SECONDS for the process PID to end
# (else kills it and fails with WHY), then sets ended_status to its status.
wait_end() {
    tries=0
    while kill -0 "$1" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt $(($2 * 10)) ] || { kill -9 "$1" 2>/dev/null; fail "$dir: $3"; }
        sleep 0.1
    done
    wait "$1"
    ended_status=$?
}

# --- Message boxes, found by their title: SDL names a box in UTF-8 only,
# which xdotool's search does not read, so xwininfo finds it. -------------
# box_named TITLE: the window of the message box TITLE, nothing while none is up.
box_named() {
    xwininfo -root -tree | awk -v title="$1" '$0 ~ "^ *0x[0-9a-f]+ \"" title "\":" { print $1; exit }'
}

# await_box TITLE [PID]: waits up to 20 s for the message box TITLE and sets
# box to its window; with PID, stops waiting (box empty) once PID has ended.
await_box() {
    tries=0
    until box=$(box_named "$1") && [ -n "$box" ]; do
        tries=$((tries + 1))
        [ -z "${2:-}" ] || kill -0 "$2" 2>/dev/null || break
        [ $tries -lt 200 ] || fail "$dir: no message box \"$1\" within 20 s"
        sleep 0.1
    done
}

# close_box TITLE: Return on the message box $box, then waits up to 10 s
# until no box TITLE is up.
close_box() {
    focus "$box" "the message box \"$1\""
    xdotool key Return
    tries=0
    while [ -n "$(box_named "$1")" ]; do
        tries=$((tries + 1))
        [ $tries -lt 100 ] || fail "$dir: Return did not close the message box \"$1\""
        sleep 0.1
    done
}

# end_game SECONDS KEY [STATUS]: the exit screen waits for a key; sends KEY
# every half second (keys typed before the exit screen came up do not count)
# until the game ends, then checks that it ended with STATUS (default 0).
end_game() {
    expected=${3:-0}
    limit=$(($1 * 2))
    tries=0
    while running; do
        [ $tries -lt "$limit" ] || fail "$dir: kwirl did not end within $1 s"
        [ -n "$2" ] && xdotool key "$2" 2>/dev/null
        sleep 0.5
        tries=$((tries + 1))
    done
    wait "$game_pid"
    status=$?
    game_pid=""
    [ "$status" -eq "$expected" ] || fail "$dir: kwirl ended with status $status, not $expected"
}

# --- The picture, read from the display's framebuffer. --------------------
# Xvfb writes its screen as an XWD file: a header of big-endian 32-bit
# fields, a colour table of 12-byte entries, then rows of 32-bit pixels in
# the server's byte order (blue, green, red, pad on this little-endian X).
framebuffer="$scratch/Xvfb_screen0"
field() { od -An -tu1 -j "$1" -N 4 "$framebuffer" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
read_framebuffer_layout() {
    pixels_at=$(($(field 0) + $(field 76) * 12)) # header size + colours * 12
    row_bytes=$(field 48)
}
# pixel X Y: the colour at display point (X, Y) as RRGGBB.
pixel() {
    od -An -tx1 -j $((pixels_at + $2 * row_bytes + $1 * 4)) -N 3 "$framebuffer" |
        awk '{ print toupper($3 $2 $1) }'
}

# place_window W H: the window at the display's top left corner, W x H, so that
# window points are display points.
place_window() {
    xdotool windowmove --sync "$window" 0 0 && xdotool windowsize --sync "$window" "$1" "$2" ||
        fail "$dir: cannot move and resize the window"
}

# fit W H PW PH MODE: where a PW x PH picture goes in a W x H window (sharp: as
# large as fits with its shape kept, the height or width rounded to the
# nearest pixel; whole: whole factors only, at least 1), centred; sets
# fit_x fit_y fit_w fit_h.
fit() {
    if [ "$5" = whole ]; then
        k=$(($1 / $3))
        [ $(($2 / $4)) -lt $k ] && k=$(($2 / $4))
        [ $k -lt 1 ] && k=1
        fit_w=$(($3 * k))
        fit_h=$(($4 * k))
    elif [ $(($1 * $4)) -le $(($2 * $3)) ]; then
        fit_w=$1
        fit_h=$(((2 * $1 * $4 + $3) / (2 * $3)))
    else
        fit_h=$2
        fit_w=$(((2 * $2 * $3 + $4) / (2 * $4)))
    fi
    fit_x=$((($1 - fit_w) / 2))
    fit_y=$((($2 - fit_h) / 2))
}

# at SX SY PW PH: the window point in the middle of the window pixels that
# show screen pixel (SX, SY) of a PW x PH picture placed by fit; sets at_x at_y.
at() {
    lo=$((($1 * fit_w + $3 - 1) / $3))
    hi=$(((($1 + 1) * fit_w + $3 - 1) / $3 - 1))
    at_x=$((fit_x + (lo + hi) / 2))
    lo=$((($2 * fit_h + $4 - 1) / $4))
    hi=$(((($2 + 1) * fit_h + $4 - 1) / $4 - 1))
    at_y=$((fit_y + (lo + hi) / 2))
}

# expect_picture WHAT POINT...: waits up to 10 s until every POINT holds its
# colour; a POINT is s:SX,SY=RRGGBB (screen pixel of the graphics screen
# through the current fit), t:SX,SY=RRGGBB (of the text screen) or
# w:WX,WY=RRGGBB (window point), with != in place of = for "any colour but".
expect_picture() {
    what=$1
    shift
    tries=0
    while :; do
        wrong=""
        for point in "$@"; do
            kind=${point%%:*}
            rest=${point#*:}
            case $rest in
            *!=*) where=${rest%%!=*} colour=${rest#*!=} negate=1 ;;
            *) where=${rest%%=*} colour=${rest#*=} negate=0 ;;
            esac
            x=${where%,*}
            y=${where#*,}
            case $kind in
            s) at "$x" "$y" 640 480 && x=$at_x y=$at_y ;;
            t) at "$x" "$y" 640 400 && x=$at_x y=$at_y ;;
            esac
            got=$(pixel "$x" "$y")
            if { [ $negate -eq 0 ] && [ "$got" != "$colour" ]; } || { [ $negate -eq 1 ] && [ "$got" = "$colour" ]; }; then
                wrong="$wrong $point (window $x,$y: $got)"
            fi
        done
        [ -z "$wrong" ] && return 0
        tries=$((tries + 1))
        [ $tries -lt 100 ] || fail "$dir: $what: wrong colours at$wrong"
        sleep 0.1
    done
}

# click SX SY: a left click on screen pixel (SX, SY) of the play screen, at
# the window point the current fit shows it.
click() {
    at "$1" "$2" 640 480
    xdotool mousemove --window "$window" --sync "$at_x" "$at_y" click 1 || fail "xdotool could not click at $at_x,$at_y"
}

# The window's size hints hold the minimum size: SDL forgets one set before
# a renderer that makes the window anew (OpenGL on X does).
expect_minimum_size() {
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    echo "$hints" | grep -q 'program specified minimum size: 640 by 480' ||
        fail "$dir: the window does not ask for a minimum size of 640 by 480: $hints"
}

save_size() { wc -c <"$dir/kwirl6.sav" | tr -d ' '; }

# The play screen's fixed colours near its corners: the white top band, the
# black rows under it, the light grey play area down to the bottom row.
play_screen="s:5,0=FFFFFF s:639,0=FFFFFF s:5,57=000000 s:5,300=AAAAAA s:5,479=AAAAAA s:639,479=AAAAAA"

# --- Without a display kwirl says so in one line. ------------------------
dir="$scratch/nodisplay"
mkdir -p "$dir"
(cd "$dir" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY= timeout 20 "$kwirl" \
    </dev/null >"$dir/stdout.txt" 2>"$dir/stderr.txt")
status=$?
[ "$status" -eq 1 ] || fail "without a display kwirl ended with status $status, not 1"
lines=$(wc -l <"$dir/stderr.txt" | tr -d ' ')
[ "$lines" -eq 1 ] || fail "without a display kwirl wrote $lines lines on stderr, not 1"
grep -q '^kwirl: no display available' "$dir/stderr.txt" ||
    fail "without a display: unexpected message: $(cat "$dir/stderr.txt")"
pass "without a display: status 1 and one line: $(cat "$dir/stderr.txt")"

start_display || fail "could not start Xvfb on any display from :99 to :139"
read_framebuffer_layout
echo "smoke: Xvfb on $DISPLAY"

# --- Play, quit, answer N: nothing saved. --------------------------------
start_game no
expect_minimum_size
pass "the window asks the window manager for a minimum size of 640 by 480"
# The game's icon: 64 by 64 pixels (ARGB words after the size), not a blank square.
icon=$(xprop -id "$window" -len 16392 -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON)
echo "$icon" | grep -q '^_NET_WM_ICON(CARDINAL) = 64, 64, ' || fail "$dir: the window has no 64x64 icon: $(echo "$icon" | cut -c1-80)"
colours=$(echo "$icon" | sed 's/^[^=]*= 64, 64, //' | tr ',' '\n' | sort -u | wc -l)
[ "$colours" -gt 2 ] || fail "$dir: the window's icon has $colours colours"
pass "the window carries the game's icon, 64 by 64 pixels of $colours colours"
keys Return a Right Escape n
end_game 20 space
[ ! -e "$dir/kwirl6.sav" ] || fail "$dir: the answer N wrote kwirl6.sav"
grep -q '^kwirl: first frame presented' "$dir/stderr.txt" || fail "$dir: the window never presented a frame"
pass "title, letter, arrow, Esc, N: status 0, no kwirl6.sav"

# --- Play, quit, answer Y: the progress file. ----------------------------
start_game yes --scale 1
keys Return a Right Escape y
end_game 20 space
[ -f "$dir/kwirl6.sav" ] || fail "$dir: the answer Y wrote no kwirl6.sav"
size=$(save_size)
if [ "$size" -lt 132 ] || [ "$size" -gt 134 ]; then fail "$dir: kwirl6.sav has $size bytes, not 132 to 134"; fi
first=$(head -c 1 "$dir/kwirl6.sav")
cell=$(tail -n 1 "$dir/kwirl6.sav" | tr -d '\r ')
if [ "$first" != A ] || [ "$cell" != 2 ]; then
    fail "$dir: kwirl6.sav holds \"$first\" in cell 1 and cursor cell \"$cell\", not A and 2"
fi
pass "title, letter, arrow, Esc, Y: status 0, kwirl6.sav of $size bytes with A in cell 1, cursor on cell 2"

# --- A crossword file, played in the window and saved under its own name. ---
# Board square (6, 5) is white in the 5x5 (black in issue 6), (5, 5) its black corner.
crossword="$(cd "$(dirname "$0")/../formats/fixtures" && pwd)/mini5.puz"
start_game opened --scale 1 "$crossword"
place_window 640 480
keys Return
fit 640 480 640 480 sharp
expect_picture "the 5x5 crossword's board" $play_screen "s:130,188=AAAAAA" "s:130,167=000000"
keys a Escape y
end_game 20 space
[ -f "$dir/kwirl6.sav" ] && fail "$dir: the crossword was saved as issue 6"
saved=$(ls "$dir"/kwirl-*.sav 2>/dev/null | head -n 1)
[ -n "$saved" ] || fail "$dir: the answer Y wrote no progress file of the crossword"
[ "$(head -c 1 "$saved")" = A ] || fail "$dir: $(basename "$saved") does not hold A in cell 1"
pass "a crossword file: its board in the window, saved as $(basename "$saved")"

# --- Larger crosswords: a 15x15 and a 21x21 file, their squares 20 and 14
# units; a click on board row 2, column 3 (white in both) moves the cursor
# there, a letter goes in, and the save holds it in that cell (16 and 22).
for grid in "15 67 104 16" "21 55 98 22"; do
    set -- $grid
    crossword="$(cd "$(dirname "$0")/../formats/fixtures" && pwd)/grid${1}x${1}.ipuz"
    start_game "grid$1" --scale 1 "$crossword"
    place_window 640 480
    keys Return
    fit 640 480 640 480 sharp
    click "$2" "$3"
    keys a Escape y
    end_game 20 space
    saved=$(ls "$dir"/kwirl-*.sav 2>/dev/null | head -n 1)
    [ -n "$saved" ] || fail "$dir: the ${1}x$1 crossword wrote no progress file"
    [ "$(head -c "$4" "$saved" | tail -c 1)" = A ] || fail "$dir: $(basename "$saved") does not hold A in cell $4"
    cell=$(tail -n 1 "$saved" | tr -d '\r ')
    [ "$cell" = "$4" ] || fail "$dir: the cursor was saved on cell $cell, not $4 (the clicked square)"
    pass "a ${1}x$1 crossword: a click on its square moved the cursor to cell $4, the letter saved there"
done

# --- The solver's aids: F3, letters that move the cursor on, Tab, Backspace;
# the choice kept for the next start. Cell 2 (screen x 105) is in 1 Across,
# cell 5 (x 201) in 5 Across; the active word's squares are yellow.
config_home="$scratch/aids-config"
start_game aids --scale 1
place_window 640 480
fit 640 480 640 480 sharp
keys Return F3 c r
expect_picture "the aids on, 1 Across the active word" $play_screen "s:105,75=FFFF55" "s:201,75=AAAAAA"
keys Tab
expect_picture "Tab: 5 Across the active word" "s:105,75=AAAAAA" "s:201,75=FFFF55"
keys BackSpace Escape y
end_game 20 space
[ "$(head -c 2 "$dir/kwirl6.sav")" = CR ] || fail "$dir: kwirl6.sav does not begin with the letters CR"
cell=$(tail -n 1 "$dir/kwirl6.sav" | tr -d '\r ')
[ "$cell" = 4 ] || fail "$dir: the cursor was saved on cell $cell, not 4 (Backspace from 5 Across back to 1 Across)"
[ -f "$dir/kwirl6.aids" ] || fail "$dir: no kwirl6.aids beside kwirl6.sav"
[ "$(cat "$config_home/kwirl/aids")" = on ] || fail "the switch of the aids was not kept in $config_home/kwirl/aids"
start_game aids-again --scale 1
place_window 640 480
keys Return
expect_picture "the aids on again at the next start" $play_screen "s:105,75=FFFF55"
keys Escape n
end_game 20 space
config_home=""
pass "the aids: F3, letters moving on, Tab, Backspace, saved beside kwirl6.sav, the choice kept for the next start"

# --- The end of a session from outside: a terminal closed (SIGHUP), a ----
# shutdown (SIGTERM). The game ends at once, asking nothing; the letters and
# the cursor cell of the last key are kept beside the progress file
# (kwirl6.session) and no lock file is left; the next start offers them
# ("Continue OR Renew"), and C then Esc and Y saves them.
# offered NAME: the game of $scratch/NAME started again offers A and B in
# cells 1 and 2 with the cursor on cell 2; C, then Esc and Y saves them.
offered() {
    start_game "$1" --scale 1
    keys Return c Escape y
    end_game 20 space
    [ "$(head -c 2 "$dir/kwirl6.sav")" = AB ] || fail "$dir: the next start did not offer the kept letters"
    [ "$(tail -c 5 "$dir/kwirl6.sav" | od -An -c | tr -d ' ')" = '2\r\n' ] ||
        fail "$dir: the next start did not offer the kept cursor cell: $(tail -c 5 "$dir/kwirl6.sav" | od -An -c)"
    [ ! -e "$dir/kwirl6.session" ] || fail "$dir: the quit left the session file"
}
for signal in TERM HUP; do
    start_game "signal-$signal" --scale 1
    keys Return a Right b
    sleep 0.5
    kill -"$signal" "$game_pid"
    wait_end "$game_pid" 5 "SIG$signal did not end kwirl within 5 s"
    game_pid=""
    [ ! -e "$dir/kwirl6.sav" ] || fail "$dir: SIG$signal wrote kwirl6.sav"
    [ ! -e "$dir/kwirl6.sav.lock" ] || fail "$dir: SIG$signal left the lock file"
    [ "$(head -c 2 "$dir/kwirl6.session" 2>/dev/null)" = AB ] || fail "$dir: SIG$signal kept no session"
    offered "signal-$signal"
    pass "SIG$signal during play: kwirl ended at once, the lock file gone, the next start offered the letters and the cursor cell"
done

# A signal in the middle of a key's session write: the session of "b" is
# written after its frame, and strace refuses that write's rename (the
# fourth: play's beginning, "a", Right, "b") and sends SIGINT then. The
# handler writes the session of "b" itself before the game ends; without it
# the file would hold the session of Right.
game_env="strace -o /dev/null -e trace=rename -e inject=rename:error=EINTR:signal=SIGINT:when=4"
start_game signal-mid-write --scale 1
game_env=""
keys Return a Right b
wait_end "$game_pid" 5 "SIGINT during a session write did not end kwirl within 5 s"
game_pid=""
[ ! -e "$dir/kwirl6.sav.lock" ] || fail "$dir: SIGINT left the lock file"
[ "$(head -c 2 "$dir/kwirl6.session" 2>/dev/null)" = AB ] ||
    fail "$dir: SIGINT during the session's write kept $(head -c 2 "$dir/kwirl6.session" | od -An -c), not AB"
offered signal-mid-write
pass "SIGINT in the middle of a key's session write: the handler wrote that key's session whole, the lock file gone, the next start offered it"

# Esc then N keeps nothing of the game: no session is offered next time.
start_game esc-n --scale 1
keys Return a Right b Escape n
end_game 20 space
[ ! -e "$dir/kwirl6.sav" ] && [ ! -e "$dir/kwirl6.session" ] || fail "$dir: Esc then N kept something: $(ls "$dir")"
pass "Esc then N: no kwirl6.sav, no session"

# --- The picture fills the window with its shape kept. ---------------------
# In a 1500x1100 window the 640x480 screen is 1467x1100 (a whole factor of 2,
# then 1.15 filtered), the rest black; the 640x400 exit screen is 1500x938.
# Clicks go through the same
# fit: a click on a white square moves the cursor there, one on a grid line,
# a black square or the border does nothing. Screen pixel 204 is the first of
# column 9, 203 the grid line left of it; row 3 is at pixel 125.
start_game fit
place_window 1500 1100
keys Return
fit 1500 1100 640 480 sharp
expect_picture "the play screen fitted to 1500x1100" $play_screen "w:8,550=000000" "w:1491,550=000000"
click 320 125 # row 3, column 13: cell 30
click 204 125 # row 3, column 9: cell 26
click 203 125 # the grid line left of it
click 36 36   # row 1, column 2: a black square
xdotool mousemove --window "$window" --sync 10 350 click 1 # the black border
keys b Escape y
fit 1500 1100 640 400 sharp
expect_picture "the exit screen fitted to 1500x1100" "w:750,40=000000" "t:320,8!=000000" "w:750,1060=000000"
end_game 20 space
[ -f "$dir/kwirl6.sav" ] || fail "$dir: the answer Y wrote no kwirl6.sav"
letter=$(head -c 26 "$dir/kwirl6.sav" | tail -c 1)
cell=$(tail -n 1 "$dir/kwirl6.sav" | tr -d '\r ')
if [ "$letter" != B ] || [ "$cell" != 26 ]; then
    fail "$dir: kwirl6.sav holds \"$letter\" in cell 26 and cursor cell \"$cell\", not B and 26"
fi
pass "a 1500x1100 window: the picture 1467x1100 and the exit screen 1500x938; clicks moved the cursor to cell 26"

# With --pixel-perfect the picture keeps whole factors: 1280x960 in 1500x1100.
start_game pixel-perfect --pixel-perfect
place_window 1500 1100
keys Return
fit 1500 1100 640 480 whole
expect_picture "the play screen at factor 2 in 1500x1100" $play_screen "w:750,60=000000" "w:100,550=000000"
keys Escape n
end_game 20 space
pass "--pixel-perfect: the picture 1280x960 in the middle of a 1500x1100 window"

# The fit with SDL's OpenGL renderer, which larger desktops get (SDL falls
# back to another renderer where OpenGL cannot draw): in a 1000x700 window
# the picture is 933x700, a factor of 1.46 all filtered.
game_env="SDL_RENDER_DRIVER=opengl KWIRL_TRACE_FRAMES=1"
start_game opengl-fit
game_env=""
expect_minimum_size
place_window 1000 700
keys Return
fit 1000 700 640 480 sharp
expect_picture "the play screen fitted to 1000x700" $play_screen "w:16,350=000000" "w:990,350=000000"
keys Escape n
end_game 20 space
if grep -q 'opengl renderer' "$dir/stderr.txt"; then
    pass "the OpenGL renderer: the minimum size kept and the picture 933x700 in a 1000x700 window"
else
    echo "smoke: skip: no OpenGL renderer on this display; $(grep -m 1 'renderer' "$dir/stderr.txt")"
fi

# --- A failed save is told in a message box over the exit screen. ---------
# kwirl6.sav is a directory here, which no one can replace by a file, root
# included (root may write into a read-only folder).
mkdir -p "$scratch/save-fails/kwirl6.sav"
start_game save-fails
place_window 1280 960
keys Return a Escape y
await_box "kwirl - progress not saved"
running || fail "$dir: kwirl ended before its message box was closed"
fit 1280 960 640 400 sharp
expect_picture "the exit screen under the message box" "w:640,40=000000" "t:320,8!=000000"
close_box "kwirl - progress not saved"
running || fail "$dir: kwirl ended with the message box instead of showing the exit screen"
# A window manager gives the focus back to the game's window; here the test does.
xdotool windowfocus --sync "$window" 2>/dev/null || fail "$dir: cannot give the kwirl window the focus again"
end_game 20 space 1
# The message names the file by its whole path (the folder as the game found it, symbolic links resolved).
grep -qF "kwirl: the progress could not be saved: \"$(cd "$dir" && pwd -P)/kwirl6.sav\": Is a directory" "$dir/stderr.txt" ||
    fail "$dir: no message about the failed save on stderr: $(cat "$dir/stderr.txt")"
pass "a save that fails: a message box, closed with Return, then the exit screen, stderr and status 1"

# --- One game per folder: a second window there says so and ends. ---------
start_game one-folder
printf 'kept' >"$dir/kwirl6.sav"
(cd "$dir" && exec "$kwirl" </dev/null >"$dir/second.out" 2>"$dir/second.err") &
second_pid=$!
await_box "kwirl - the game is already open" "$second_pid"
[ -n "$box" ] || fail "$dir: the second kwirl ended without its message box: $(cat "$dir/second.err")"
close_box "kwirl - the game is already open"
wait_end "$second_pid" 10 "the second kwirl did not end after its message box"
[ "$ended_status" -eq 1 ] || fail "$dir: the second kwirl ended with status $ended_status, not 1"
grep -qF "kwirl: another kwirl is already running in \"$(cd "$dir" && pwd -P)\"" "$dir/second.err" ||
    fail "$dir: the second kwirl did not say why: $(cat "$dir/second.err")"
[ "$(cat "$dir/kwirl6.sav")" = kept ] || fail "$dir: the second kwirl changed the progress file"
running || fail "$dir: the first kwirl ended"
xdotool windowfocus --sync "$window" 2>/dev/null || fail "$dir: cannot give the first window the focus again"
keys Return Escape n
end_game 20 space
pass "one game per folder: a second window says so in a message box and on stderr, ends with status 1"

# --- A crossword file that cannot be played, given where a window opens (a --
# file manager's double-click): a message box says why, then status 2.
dir="$scratch/refused"
mkdir -p "$dir"
printf 'no crossword here\n' >"$dir/bad.puz"
(cd "$dir" && exec "$kwirl" bad.puz </dev/null >"$dir/refused.out" 2>"$dir/refused.err") &
refused_pid=$!
await_box "kwirl - cannot open the crossword" "$refused_pid"
[ -n "$box" ] || fail "$dir: kwirl ended without its message box: $(cat "$dir/refused.err")"
kill -0 "$refused_pid" 2>/dev/null || fail "$dir: kwirl ended before its message box was closed"
refusal='kwirl: "bad.puz": it is not an Across Lite .puz file (it has no ACROSS&DOWN header)'
[ "$(cat "$dir/refused.err")" = "$refusal" ] || fail "$dir: the line on stderr is not the refusal: $(cat "$dir/refused.err")"
close_box "kwirl - cannot open the crossword"
wait_end "$refused_pid" 10 "kwirl did not end after its message box"
[ "$ended_status" -eq 2 ] || fail "$dir: kwirl ended with status $ended_status after the refusal, not 2"
[ -z "$(ls "$dir" | grep -v -e '^bad.puz$' -e '^refused')" ] || fail "$dir: the refusal left files: $(ls "$dir")"
pass "a crossword file refused with a display: a message box, the same line on stderr, status 2"

# --- A game folder that cannot take the save is said at the start, in a ---
# message box over the title before its key, and on stderr; the game plays.
# (The superuser writes into any folder.)
if [ "$(id -u)" -ne 0 ]; then
    mkdir -p "$scratch/read-only/game"
    chmod 555 "$scratch/read-only/game"
    start_game read-only --game-dir "$scratch/read-only/game"
    await_box kwirl
    grep -qxF "kwirl: your letters cannot be saved here: \"$scratch/read-only/game/kwirl6.sav\": Permission denied (the game plays; --user-game-dir saves in your own folder)" "$dir/stderr.txt" ||
        fail "$dir: no line about the folder on stderr: $(cat "$dir/stderr.txt")"
    close_box kwirl
    xdotool windowfocus --sync "$window" 2>/dev/null || fail "$dir: cannot give the kwirl window the focus again"
    keys Return a Escape n
    end_game 20 space 0
    [ -z "$(ls "$scratch/read-only/game")" ] || fail "$dir: files in the read-only folder: $(ls "$scratch/read-only/game")"
    # SIGTERM while that message box is up ends the game at once too.
    start_game read-only-term --game-dir "$scratch/read-only/game"
    await_box kwirl
    kill -TERM "$game_pid"
    wait_end "$game_pid" 5 "SIGTERM did not end kwirl under its message box within 5 s"
    game_pid=""
    chmod 755 "$scratch/read-only/game"
    pass "a folder that cannot take the save: said on stderr and in a message box before the title's key, then plays; SIGTERM under the box ends at once"
fi

# --- Under a window manager: the window's size and place. ----------------
# start_desktop WIDTHxHEIGHT [PANEL]: a display of that size with openbox
# running on it, keeping PANEL pixels at the bottom free (as a panel would).
start_desktop() {
    start_display "$1" || fail "could not start a $1 Xvfb on any display from :99 to :139"
    cat >"$scratch/openbox.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>${2:-0}</bottom><left>0</left><right>0</right></margins>
</openbox_config>
EOF
    openbox --sm-disable --config-file "$scratch/openbox.xml" >"$scratch/openbox.log" 2>&1 &
    wm_pid=$!
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        tries=$((tries + 1))
        kill -0 "$wm_pid" 2>/dev/null && [ $tries -lt 100 ] || fail "openbox did not start: $(cat "$scratch/openbox.log")"
        sleep 0.1
    done
    # The part of the display that windows may use, once openbox has set it
    # with its margin (it comes a little after openbox says it runs).
    want_h=$(( ${1#*x} - ${2:-0} ))
    tries=0
    while :; do
        area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^[^=]*= //p' | tr -d ',')
        set -- $area
        [ $# -ge 4 ] && [ "$4" -eq "$want_h" ] && break
        tries=$((tries + 1))
        [ $tries -lt 100 ] || fail "openbox set no work area of height $want_h (got: ${area:-none})"
        sleep 0.1
    done
    usable_x=$1 usable_y=$2 usable_w=$3 usable_h=$4
}

# geometry: the window's inside on the display (win_x win_y win_w win_h), its
# frame (frame_left frame_right frame_top frame_bottom, none until the window
# manager has framed it) and whether it is full screen (full: 1 or 0).
geometry() {
    info=$(xwininfo -id "$window" 2>/dev/null)
    win_x=$(echo "$info" | awk '/Absolute upper-left X:/ { print $4 }')
    win_y=$(echo "$info" | awk '/Absolute upper-left Y:/ { print $4 }')
    win_w=$(echo "$info" | awk '/Width:/ { print $2 }')
    win_h=$(echo "$info" | awk '/Height:/ { print $2 }')
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^[^=]*= //p' | tr -d ',')
    [ -n "$extents" ] || extents="none none none none"
    set -- $extents
    frame_left=$1 frame_right=$2 frame_top=$3 frame_bottom=$4
    full=0
    xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN && full=1
}
describe() { echo "${win_w}x${win_h} at $win_x,$win_y, frame $frame_left $frame_right $frame_top $frame_bottom, full screen $full"; }

# expect_window WHAT CONDITION: waits up to 10 s until the shell CONDITION on
# the window's geometry holds (the window manager and kwirl place it in turns).
expect_window() {
    tries=0
    while :; do
        geometry
        [ -n "$win_w" ] && eval "$2" && return 0
        tries=$((tries + 1))
        [ $tries -lt 100 ] || fail "$dir: $1: the window is $(describe)"
        sleep 0.1
    done
}

# The default window: 4:3 inside its frame, the frame inside the usable area
# and at least 90 % of its height.
default_window='[ "$frame_top" != none ] && [ $full -eq 0 ] && [ $((win_w * 3)) -eq $((win_h * 4)) ] &&
    [ $((win_x - frame_left)) -ge $usable_x ] && [ $((win_y - frame_top)) -ge $usable_y ] &&
    [ $((win_x + win_w + frame_right)) -le $((usable_x + usable_w)) ] &&
    [ $((win_y + win_h + frame_bottom)) -le $((usable_y + usable_h)) ] &&
    [ $(((win_h + frame_top + frame_bottom) * 10)) -ge $((usable_h * 9)) ]'

# quit: leaves the title screen, Esc, N, then a key for the exit screen.
quit() {
    keys Return Escape n
    end_game 20 space
}

# The 1600x900 desktop has a panel of 40 pixels at the bottom.
for desktop in 1366x768 1600x900; do
    stop_display
    panel=0
    [ "$desktop" = 1600x900 ] && panel=40
    start_desktop "$desktop" $panel
    echo "smoke: Xvfb $desktop with openbox on $DISPLAY, usable ${usable_w}x${usable_h} at $usable_x,$usable_y"
    state_home="$scratch/state-$desktop"

    start_game "wm-$desktop-first"
    expect_window "the default window on $desktop" "$default_window"
    first="$win_x $win_y $win_w $win_h"
    pass "$desktop: the first window is $(describe)"
    xdotool windowsize --sync "$window" 1000 700 || fail "$dir: cannot resize the window"
    expect_window "resized to 1000x700" '[ $win_w -eq 1000 ] && [ $win_h -eq 700 ]'
    left_at="$win_x $win_y"
    quit

    start_game "wm-$desktop-resized"
    expect_window "as it was left" '[ "$win_x $win_y $win_w $win_h" = "$left_at 1000 700" ] && [ $full -eq 0 ]'
    keys F11
    expect_window "full screen" '[ $full -eq 1 ] && [ "${win_w}x$win_h" = "$desktop" ]'
    quit
    pass "$desktop: resized to 1000x700 and closed, the next start opens at 1000x700 in the same place"

    start_game "wm-$desktop-full"
    expect_window "full screen as it was left" '[ $full -eq 1 ] && [ "${win_w}x$win_h" = "$desktop" ]'
    # Leaving full screen gives back the window it was before.
    keys F11
    expect_window "full screen left" '[ $full -eq 0 ] && [ $win_w -eq 1000 ] && [ $win_h -eq 700 ]'
    keys F11
    expect_window "full screen again" '[ $full -eq 1 ]'
    quit
    pass "$desktop: closed full screen, the next start is full screen, and F11 gives back the 1000x700 window"

    start_game "wm-$desktop-reset" --reset-window
    expect_window "the default window again" "$default_window"' && [ "$win_x $win_y $win_w $win_h" = "$first" ]'
    quit
    pass "$desktop: --reset-window opens the default window again"
done

# A window left larger than this desktop (on a larger screen) is fitted again.
printf 'kwirl window 1\ndisplay 0 0 2560 1600\nwindow 100 80 1900 1400\nframe 20 1 5 1\nfullscreen 0\n' \
    >"$state_home/kwirl/window"
stop_display
start_desktop 1366x768
start_game wm-too-large
expect_window "a remembered 1900x1400 on 1366x768" "$default_window"
quit
pass "a remembered 1900x1400 window on a 1366x768 display opens fitted: $(describe)"

# --- Closing the window (Alt+F4 of the window manager): a close on the
# title screen leads to the save question; a second close ends at once.
start_game close-then-yes
xdotool key alt+F4
tries=0
until [ -f "$dir/kwirl6.sav" ]; do
    running || fail "$dir: a close on the title screen ended kwirl before the save question"
    [ $tries -lt 40 ] || fail "$dir: no save question after a close on the title screen"
    xdotool key y 2>/dev/null
    sleep 0.5
    tries=$((tries + 1))
done
end_game 20 space
pass "close on the title screen, then Y: the save question came, kwirl6.sav written"

start_game close-twice
keys Return a
xdotool key alt+F4
sleep 1
running || fail "$dir: a single close ended kwirl instead of asking to save"
xdotool key alt+F4
end_game 5 ""
[ ! -e "$dir/kwirl6.sav" ] || fail "$dir: closing twice wrote kwirl6.sav"
pass "close twice during play: status 0, no kwirl6.sav"

# A state folder that cannot be written: the game plays and ends as ever, with nothing said.
state_home="$scratch/not-a-folder"
printf 'a file' >"$state_home"
start_game wm-unwritable
expect_window "the default window" "$default_window"
keys Return a Escape y
end_game 20 space
[ "$(head -c 1 "$dir/kwirl6.sav")" = A ] || fail "$dir: the game did not save its letter"
[ "$(grep -cv '^kwirl: first frame presented' "$dir/stderr.txt")" -eq 0 ] ||
    fail "$dir: kwirl said something: $(cat "$dir/stderr.txt")"
[ "$(cat "$state_home")" = 'a file' ] || fail "$dir: the file in the state folder's place was changed"
pass "a state folder that cannot be written: the game saved and ended with status 0, nothing said"

# A pipe where the window's state is kept is never waited on: the window
# opens as with no state. The temporary files that killed writes of the
# state left are gone once the window is up.
state_home="$scratch/state-pipe"
mkdir -p "$state_home/kwirl"
mkfifo "$state_home/kwirl/window"
: >"$state_home/kwirl/window.Ab12Cd"
: >"$state_home/kwirl/window.zzzzzz"
start_game wm-state-pipe
expect_window "the default window, a pipe as its state" "$default_window"
left=$(cd "$state_home/kwirl" && ls -d window.* 2>/dev/null)
[ -z "$left" ] || fail "$dir: temporary files of killed writes are left: $left"
quit
pass "a pipe as the window's state: the default window opened at once; the temporaries of killed writes are gone"

# --- The X server going away (a logout): one line in the program's words, --
# status 1, the game in play kept for the next start, no lock file.
state_home=""
stop_display
start_display || fail "could not start Xvfb again"
start_game lost-display --scale 1
keys Return a Right b
sleep 0.5
kill -9 "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
# A server killed outright leaves its lock and socket; the next display search would skip that number for good.
rm -f "/tmp/.X${DISPLAY#:}-lock" "/tmp/.X11-unix/X${DISPLAY#:}"
wait_end "$game_pid" 5 "kwirl did not end within 5 s of its display"
game_pid=""
[ "$ended_status" -eq 1 ] || fail "$dir: kwirl ended with status $ended_status when its display went, not 1"
[ "$(grep -v '^kwirl: first frame presented' "$dir/stderr.txt")" = \
    "kwirl: the display went away; the game in play is kept and offered at the next start" ] ||
    fail "$dir: not the one line about the display: $(cat "$dir/stderr.txt")"
[ ! -e "$dir/kwirl6.sav.lock" ] || fail "$dir: the lost display left the lock file"
start_display || fail "could not start Xvfb again"
offered lost-display
pass "the X server killed during play: one line, status 1, no lock file, the next start offered the letters and the cursor cell"

echo "smoke: all $checks checks passed"
