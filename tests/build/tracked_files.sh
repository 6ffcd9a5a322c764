#!/bin/sh
# The checkout tracks no file that a run of the game leaves behind (a lock
# or progress file, a temporary of a save) and ignores them where a run in
# the tree makes them.  SOURCE_DIR: the tree.
set -u
tree=$1
git_in_tree() { git -c safe.directory='*' -C "$tree" "$@"; }
if ! command -v git >/dev/null 2>&1 || ! git_in_tree rev-parse --git-dir >/dev/null 2>&1; then
    echo "SKIPPED: $tree is not a git checkout"
    exit 0
fi
tracked=$(git_in_tree ls-files -- '*.lock' '*.sav' '**/.*.sav.??????' | grep -v '^tests/')
if [ -n "$tracked" ]; then
    echo "the checkout tracks files a run leaves behind: $tracked"
    exit 1
fi
for left in kwirl6.sav.lock kwirl6.sav kwirl-0123456789abcdef0123456789abcdef.sav.lock; do
    if ! git_in_tree check-ignore -q --no-index -- "$left"; then
        echo "$left, left by a run in the tree, is not ignored"
        exit 1
    fi
done
echo "no lock or progress file is tracked, and they are ignored"
