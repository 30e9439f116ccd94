#!/usr/bin/env bash
# check_package.sh BUILD ZIP WINE_RUN: makes the package with cpack in BUILD,
# checks its members, unzips it into a fresh host folder (with a "Gear"
# folder of the host's own beside ours) and renders a short song with the
# unzipped host and machine.
set -euo pipefail
build=$1 zip=$2 wine_run=$3
work=$build/package-test
rm -rf "$work" && mkdir -p "$work/Buzz/Gear/Generators"
(cd "$build" && cpack >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
package=$build/package/$zip
[ -f "$package" ] || { echo "no $package"; exit 1; }

expected="Gear/Effects/corvane.dll
Gear/Effects/corvane.gfx
corvane-INSTALL.txt
corvane-LICENSE.txt
tools/corvane-host.exe
tools/corvane-skin.exe"
members=$(cd "$work" && cmake -E tar tf "$package" | grep -v '/$' | sort)
if [ "$members" != "$expected" ]; then
  echo "package members:"; echo "$members"; echo "expected:"; echo "$expected"
  exit 1
fi
(cd "$work/Buzz" && cmake -E tar xf "$package")
grep -q "TracksOnStart" "$work/Buzz/corvane-INSTALL.txt" || { echo "install text without the registry value"; exit 1; }

cd "$work/Buzz"
out=$("$wine_run" tools/corvane-host.exe render 'Gear\Effects\corvane.dll' --tracks 2 --ticks 8 \
  --input 'a:gen:sine:440:-12:track=1' --out mix.wav 2>&1) || { echo "$out"; exit 1; }
echo "$out"
echo "$out" | grep -q "machine corvane from Gear.Effects.corvane.dll: 2 tracks" || { echo "not the unzipped machine"; exit 1; }
echo "$out" | grep -qE "^  master +peak +-12\.0" || { echo "the mix is not the sine"; exit 1; }
[ -s mix.wav ] || { echo "no mix.wav"; exit 1; }
version=$(echo "$zip" | sed -E 's/^corvane-(.*)-win32\.zip$/\1/')
"$wine_run" tools/corvane-host.exe --version | grep -q "^corvane-host $version " ||
  { echo "--version does not carry the package's version $version"; exit 1; }
echo "package ok: $zip"
