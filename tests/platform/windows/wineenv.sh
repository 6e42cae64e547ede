# The environment of every wine run of the Windows tests, sourced by their
# scripts with the tests' wine folder (wineprefix.sh makes it): the private
# prefix, HOME inside that folder so that nothing wine writes lands in the
# real home, UTF-8 file names, no menu entries, no .NET or HTML engine to install, and the
# wine of winebin/, which hides the host's devices.
#   . wineenv.sh <wine dir>
qrn_winedir=$(realpath "$1")
export WINEPREFIX="$qrn_winedir/prefix" WINEDEBUG=-all HOME="$qrn_winedir/home"
# Wine names Unix files in the locale's character set: in the C locale of
# the tests a name outside ASCII cannot be stored at all.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
export PATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/winebin:$PATH"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR DISPLAY WAYLAND_DISPLAY
