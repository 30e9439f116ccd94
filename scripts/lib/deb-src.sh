# Fetching one of Debian's own source packages with apt-get source, for the
# cross builds of the win32 dependencies (sourced by the
# scripts/build-*-mingw.sh scripts, which run under set -euo pipefail).
#
#   deb_src_fetch TAG PACKAGE DIR
#
# unpacks the newest fetchable version of PACKAGE into DIR and sets
# deb_src_tree to its tree (DIR/PACKAGE-VERSION) and deb_src_version to the
# Debian version it is; messages start with TAG.
# When apt knows no source for PACKAGE it adds a deb-src entry for the
# configured Debian archives (root only) and refreshes the package lists.
# When a version's Debian packaging cannot be fetched but its original
# source tarball came, that tarball is unpacked instead (the packaging holds
# no code these builds use, only patches when there are any).
#
#   deb_src_require_tools TAG PACKAGES TOOL...
#
# stops the script, naming PACKAGES, when one of the tools is missing.
# deb_src_number_flags are the compiler flags of the DLL's arithmetic,
# for the libraries it links.

deb_src_number_flags="-msse2 -mfpmath=sse -mstackrealign -ffp-contract=off"

deb_src_require_tools() {
  local tag=$1 packages=$2 tool
  shift 2
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tag: $tool is missing (packages $packages)" >&2
      exit 1
    fi
  done
}

# A deb-src entry for every Debian archive that has a deb entry. deb822
# sources (debian.sources) get a twin file with Types: deb-src; a classic
# sources.list gets its deb lines repeated as deb-src lines.
deb_src_add_entries() {
  local src_file=/etc/apt/sources.list.d/corvane-deb-src
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >$src_file.sources
  elif [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
    sed -nE 's/^deb (.*)/deb-src \1/p' /etc/apt/sources.list >$src_file.list
  else
    echo "$1: no Debian archive configured in /etc/apt" >&2
    return 1
  fi
}

deb_src_has_entries() {
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/
}

deb_src_fetch() {
  local tag=$1 package=$2 dir=$3 versions version
  if ! apt-get source --print-uris "$package" >/dev/null 2>&1; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "$tag: the $package source package is not known to apt and adding a deb-src entry needs root" >&2
      return 1
    fi
    deb_src_has_entries || deb_src_add_entries "$tag" || return 1
    apt-get update -qq || return 1
  fi
  # Run as root, apt drops to the _apt user for downloads and warns when that
  # user cannot write here; the download itself works either way.
  chmod 0777 "$dir"
  # Newest version first; an archive may list a version whose files its
  # mirror no longer serves, so older ones are tried in turn.
  versions=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV | uniq)
  for version in $versions; do
    if (cd "$dir" && apt-get source -qq "$package=$version") >>"$dir/source.log" 2>&1; then
      deb_src_tree=$(find "$dir" -maxdepth 1 -type d -name "$package-*" | head -n 1)
      if [ -z "$deb_src_tree" ]; then
        echo "$tag: apt-get source gave no $package tree" >&2
        return 1
      fi
      deb_src_version=$version
      return 0
    fi
    local orig
    orig=$(find "$dir" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -n 1)
    if [ -n "$orig" ] && tar -xf "$orig" -C "$dir" 2>>"$dir/source.log"; then
      deb_src_tree=$(find "$dir" -maxdepth 1 -type d -name "$package-*" | head -n 1)
      if [ -n "$deb_src_tree" ]; then
        echo "$tag: the Debian packaging of $package $version could not be fetched; building its original source" >&2
        deb_src_version=$version
        return 0
      fi
    fi
    rm -rf "$dir/$package"[-_]*
  done
  cat "$dir/source.log" >&2
  echo "$tag: no version of the $package source package could be fetched" >&2
  return 1
}
