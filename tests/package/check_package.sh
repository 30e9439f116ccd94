#!/usr/bin/env bash
# check_package.sh BUILD ZIP WINE_RUN OBJDUMP: makes the package with cpack in
# BUILD, checks its members, unzips it into a fresh host folder (with a
# "Gear" folder of the host's own beside ours) and renders a short song with
# the unzipped host and machine. libsndfile must be the separate
# tools/libsndfile.dll that the unzipped corvane-host.exe loads (not linked
# into it), needing only system DLLs; its Debian source package, in
# source/libsndfile, must unpack (dpkg-source checks the tarballs against
# the .dsc) into the libsndfile version the DLL reports, and the licence
# text must name it.
set -euo pipefail
build=$1 zip=$2 wine_run=$3 objdump=$4
work=$build/package-test
rm -rf "$work" && mkdir -p "$work/Buzz/Gear/Generators"
(cd "$build" && cpack >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
package=$build/package/$zip
[ -f "$package" ] || { echo "no $package"; exit 1; }

expected="Gear/Effects/corvane.dll
Gear/Effects/corvane.gfx
corvane-INSTALL.txt
corvane-LICENSE.txt
source/libsndfile/build/cmake/mingw-i686.cmake
source/libsndfile/build/scripts/build-host-libs-mingw.sh
source/libsndfile/build/scripts/lib/deb-src.sh
tools/corvane-host.exe
tools/corvane-skin.exe
tools/libsndfile.dll"
# The Debian source package's files carry its version: checked below.
all_members=$(cd "$work" && cmake -E tar tf "$package" | grep -v '/$' | sort)
members=$(echo "$all_members" | grep -v '^source/libsndfile/libsndfile_' || true)
if [ "$members" != "$expected" ]; then
  echo "package members:"; echo "$members"; echo "expected:"; echo "$expected"
  exit 1
fi
(cd "$work/Buzz" && cmake -E tar xf "$package")
grep -q "TracksOnStart" "$work/Buzz/corvane-INSTALL.txt" || { echo "install text without the registry value"; exit 1; }

# imports FILE: the DLLs FILE imports, lower case, one a line.
imports() {
  "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u
}
system=" kernel32.dll user32.dll gdi32.dll comdlg32.dll comctl32.dll advapi32.dll ole32.dll shell32.dll msvcrt.dll "
host_imports=$(imports "$work/Buzz/tools/corvane-host.exe")
echo "corvane-host.exe imports:" $host_imports
echo "$host_imports" | grep -qx "libsndfile.dll" || { echo "corvane-host.exe does not import libsndfile.dll"; exit 1; }
for name in $host_imports $(imports "$work/Buzz/tools/libsndfile.dll"); do
  case "$system libsndfile.dll " in
  *" $name "*) ;;
  *) echo "a packaged program imports $name, which is neither a system DLL nor libsndfile.dll"; exit 1 ;;
  esac
done
# libsndfile's version string lives in the DLL, not in the program.
grep -aq 'libsndfile-1\.[0-9]' "$work/Buzz/tools/libsndfile.dll" || { echo "tools/libsndfile.dll is not libsndfile"; exit 1; }
if grep -aq 'libsndfile-1\.[0-9]' "$work/Buzz/tools/corvane-host.exe"; then
  echo "corvane-host.exe holds libsndfile's code itself"
  exit 1
fi
tr -d '\r' <"$work/Buzz/corvane-LICENSE.txt" >"$work/licence.txt"
grep -q '^libsndfile [0-9][^ ]*\. That source is in this package' "$work/licence.txt" ||
  { echo "the licence text does not name libsndfile's Debian source version"; exit 1; }
grep -q 'GNU Lesser General Public License' "$work/licence.txt" || { echo "the licence text lacks the LGPL"; exit 1; }

# The source beside the DLL: the .dsc of the version the licence names, and
# what it unpacks to is the libsndfile the DLL is.
debian_version=$(sed -n 's/^libsndfile \([0-9][^ ]*\)\. That source is in this package.*/\1/p' "$work/licence.txt")
dsc=$work/Buzz/source/libsndfile/libsndfile_$debian_version.dsc
[ -f "$dsc" ] || { echo "no libsndfile_$debian_version.dsc in source/libsndfile:"; echo "$all_members"; exit 1; }
(cd "$work" && dpkg-source -x "$dsc" "$work/libsndfile-tree" >"$work/dpkg-source.log" 2>&1) ||
  { cat "$work/dpkg-source.log"; echo "the packaged libsndfile source does not unpack"; exit 1; }
upstream=$(sed -nE 's/^project *\( *libsndfile +VERSION +([0-9.]+).*/\1/p' "$work/libsndfile-tree/CMakeLists.txt")
[ -n "$upstream" ] || { echo "the packaged libsndfile source has no project version"; exit 1; }
grep -aq "libsndfile-$upstream" "$work/Buzz/tools/libsndfile.dll" ||
  { echo "tools/libsndfile.dll is not libsndfile $upstream, the version of the packaged source"; exit 1; }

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
# Without the DLL beside it the program does not start: it is what is loaded.
mv tools/libsndfile.dll libsndfile.dll.away
if "$wine_run" tools/corvane-host.exe --version >"$work/no-dll.log" 2>&1; then
  echo "corvane-host.exe started without tools/libsndfile.dll"
  exit 1
fi
mv libsndfile.dll.away tools/libsndfile.dll
echo "package ok: $zip"
