# Sourced by the window's benchmarks.
#
#   need_tools NAME PROGRAM...
#
# exits with status 2, NAME beginning the message, unless each PROGRAM (a
# path of the build) is there and Xvfb and xdotool are installed.
need_tools() {
    name=$1
    shift
    for tool in "$@"; do
        [ -x "$tool" ] || { echo "$name: $tool is missing (build with KWIRL_BENCHMARKS on)" >&2; exit 2; }
    done
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$name: $tool is not installed" >&2; exit 2; }
    done
}
#
#   start_display NAME WIDTHxHEIGHT FIRST
#
# starts Xvfb at that size on the first free display counting down from
# FIRST, exports DISPLAY, leaves the server's pid in xvfb and returns once
# the display answers (NAME begins the message when it never does).
start_display() {
    n=$3
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n - 1)); done
    Xvfb ":$n" -screen 0 "${2}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    tries=0
    until xdotool getdisplaygeometry >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -lt 50 ] || { echo "$1: Xvfb did not start" >&2; exit 1; }
        sleep 0.1
    done
}
