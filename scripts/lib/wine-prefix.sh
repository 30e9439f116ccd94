# The wine environment of the Windows test runs, shared by scripts/wine-run
# and scripts/wine-session (sourced; defines corvane_wine_environment).
#
# The prefix is WINEPREFIX when it is set, else CORVANE_WINEPREFIX (the test
# command sets it once per run), else one of this user's below the temporary
# folder. No debug chatter, and no .NET or Gecko installer offers: the
# prefix never needs them.

corvane_wine_environment() {
  export WINEDEBUG=-all
  if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="${CORVANE_WINEPREFIX:-${TMPDIR:-/tmp}/corvane-wineprefix-$(id -u)}"
  fi
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
}
