#!/bin/sh
# Installs the game's Debian package on a clean Debian 12 made with
# debootstrap in a scratch folder, as a player's machine would get it:
# apt-get install ./kwirl_*.deb pulls in its dependencies, the installed game
# starts, plays headless for a new user and saves, finds its window module,
# and apt-get remove --purge leaves none of its files. Needs root, Debian's
# debootstrap and the Debian archive; not part of make test.
#
#   tests/program/deb_in_chroot.sh FILE.deb [CHROOT_FOLDER]
#
# CHROOT_FOLDER (made when missing, kept for the next run) defaults to
# /var/tmp/kwirl-bookworm.
set -eu
if [ $# -lt 1 ] || [ ! -f "$1" ]; then
    echo "usage: $0 FILE.deb [CHROOT_FOLDER]" >&2
    exit 2
fi
deb=$(realpath "$1")
root=${2:-/var/tmp/kwirl-bookworm}
if [ "$(id -u)" -ne 0 ] || ! command -v debootstrap >/dev/null 2>&1; then
    echo "$0 needs root and debootstrap (Debian's debootstrap package)" >&2
    exit 1
fi
if [ ! -x "$root/usr/bin/apt-get" ]; then
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
name=$(basename "$deb")
chroot "$root" /bin/sh -eu -c "
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q /tmp/$name
id player >/dev/null 2>&1 || useradd -m player
su - player -c 'kwirl --version'
su - player -c \"kwirl --user-game-dir --headless --keys ' w{Esc}y' && head -c 1 ~/.local/share/kwirl/kwirl6.sav | grep -qx W\"
status=0
su - player -c 'env -u DISPLAY kwirl' 2>/tmp/window.err || status=\$?
[ \$status -eq 1 ] && grep -q 'no display available' /tmp/window.err
files=\$(dpkg -L kwirl | while read -r f; do [ -f \"\$f\" ] && echo \"\$f\"; done)
apt-get remove --purge -y -q kwirl
for f in \$files; do [ ! -e \"\$f\" ] || { echo \"left behind: \$f\" >&2; exit 1; }; done
rm -f /tmp/$name
echo 'installed, played headless with a save, found its window module, removed without a trace'
"
