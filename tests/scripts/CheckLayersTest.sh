#!/usr/bin/env bash
# scripts/check-layers on copies of the tree: it passes on the tree as it is,
# fails on an added upward include, on two folders that include each other and
# on a layer that names two folders, and names the folders each time.
#
#   CheckLayersTest.sh <project root>
set -uo pipefail
source_root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# copy <name>: a copy of the sources, the layer list and the script.
copy() {
  local to="$work/$1"
  mkdir -p "$to/docs" "$to/scripts"
  cp -r "$source_root/library" "$source_root/common" "$source_root/platform" "$source_root/app" "$to/"
  cp "$source_root/docs/architecture.md" "$to/docs/"
  cp "$source_root/scripts/check-layers" "$to/scripts/"
  echo "$to"
}

# expect <pass|fail> <root> <text the output must hold> <what>
expect() {
  local output rc=0
  output="$(python3 "$2/scripts/check-layers" --root "$2" 2>&1)" || rc=$?
  if { [ "$1" = pass ] && [ $rc -ne 0 ]; } || { [ "$1" = fail ] && [ $rc -eq 0 ]; }; then
    echo "FAILED: $4: expected to $1, exit status $rc"
    echo "$output"
    failures=$((failures + 1))
  elif ! grep -qF -- "$3" <<<"$output"; then
    echo "FAILED: $4: the output does not name '$3'"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "ok: $4"
  fi
}

tree="$(copy tree)"
expect pass "$tree" "every include downwards" "the tree as it is"
expect pass "$tree" "common/Core -> common/DataCenter" "the folder pairs seen are listed"

upward="$(copy upward)"
echo '#include "common/GUI/Main/MainWindow.h"' >>"$upward/common/DataCenter/SampleOperator.cpp"
expect fail "$upward" "common/DataCenter includes common/GUI windows" "a data model source includes a window"

window_free="$(copy window_free)"
echo '#include "common/Core/Host.h"' >>"$window_free/common/GUI/Model/WriteBankSelectionState.cpp"
expect fail "$window_free" "common/GUI/Model includes common/Core" "the headless interface state includes the Host"

two_way="$(copy two_way)"
echo '#include "common/Core/Utilities.h"' >>"$two_way/common/DataCenter/SampleOperator.cpp"
expect fail "$two_way" "common/DataCenter and common/Core include each other" "a model source reaches the application's getters"

shared_layer="$(copy shared_layer)"
sed -i 's/^\([0-9]*\)\. `common\/DataCenter`$/\1. `common\/DataCenter` `common\/AudioEngine`/' "$shared_layer/docs/architecture.md"
expect fail "$shared_layer" "each folder has a layer of its own" "two folders on one layer"

exit $((failures > 0))
