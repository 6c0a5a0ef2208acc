#!/usr/bin/env bash
# scripts/install-addon: where it installs, what it refuses, what it never touches.
#   install_test.sh REPOSITORY WORK_DIR
set -u
repo=$1 work=$2
install="$repo/scripts/install-addon"
fails=0
check() {  # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fails=$((fails + 1)); fi
}
same_tree() { diff -r "$repo/addon/$1" "$2" >/dev/null; }

rm -rf "$work" && mkdir -p "$work"

# A game folder (WoW.exe, no add-on folder yet): Interface/AddOns is created.
g="$work/game" && mkdir -p "$g" && touch "$g/WoW.exe"
"$install" "$g" >/dev/null
check "installed into a game folder" same_tree orvane "$g/Interface/AddOns/orvane"
check "both add-ons" same_tree orvaneutils "$g/Interface/AddOns/orvaneutils"

# The AddOns folder itself, with other add-ons and a file of the player's in our folder.
a="$work/game2/Interface/AddOns" && mkdir -p "$a/Autre" "$a/orvane" && echo "x" > "$a/Autre/Autre.toc"
echo "old" > "$a/orvane/orvane.toc" && echo "mine" > "$a/orvane/notes.txt"
"$install" "$a" >/dev/null
check "our own older copy is updated" cmp -s "$repo/addon/orvane/orvane.toc" "$a/orvane/orvane.toc"
check "another add-on is left alone" grep -qx x "$a/Autre/Autre.toc"
check "a player's file in our folder is kept" grep -qx mine "$a/orvane/notes.txt"

# A folder of the same name that is not ours: refused, nothing written.
b="$work/game3/Interface/AddOns" && mkdir -p "$b/Orvane" && echo "theirs" > "$b/Orvane/other.lua"
"$install" "$work/game3" >/dev/null 2>&1; rc=$?
check "a foreign folder named like ours is refused (exit 2)" test "$rc" -eq 2
check "and left as it was" test "$(ls "$b/Orvane")" = other.lua
check "and nothing else installed" test ! -e "$b/orvaneutils"

# Not a game folder at all.
mkdir -p "$work/documents"
"$install" "$work/documents" >/dev/null 2>&1; rc=$?
check "a folder that is not a game's is refused (exit 2)" test "$rc" -eq 2
check "and nothing created in it" test -z "$(ls -A "$work/documents")"
"$install" "$work/missing" >/dev/null 2>&1; rc=$?
check "a folder that does not exist is refused (exit 2)" test "$rc" -eq 2

[ $fails -eq 0 ] && echo "install-addon: all passed" || echo "install-addon: $fails failure(s)"
exit $((fails > 0))
