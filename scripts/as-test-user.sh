#!/bin/sh
# Runs the tests of a build tree as an unprivileged user when started as
# root, so that the tests of file permissions run too (the superuser passes
# every permission check, and those tests would skip).
#
#   scripts/as-test-user.sh BUILD_DIR COMMAND...
#
# As root: makes the system user kwirl-test if it is missing, hands it the
# build tree (where the tests keep their results and the npm packages they
# install) and a home folder inside it, and runs COMMAND as that user. As
# any other user: runs COMMAND as it is.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD_DIR COMMAND..." >&2
    exit 2
fi
build=$1
shift
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
user=kwirl-test
if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
if ! runuser -u "$user" -- test -r "$source_dir/CMakeLists.txt"; then
    echo "as-test-user: $user cannot read $source_dir; running the tests as root (the permission tests will skip)" >&2
    exec "$@"
fi
home="$build/.test-home"
mkdir -p "$home"
chown -R "$user:" "$build"
exec runuser -u "$user" -- env HOME="$(cd "$home" && pwd)" TMPDIR="${TMPDIR:-/tmp}" "$@"
