# The Debian packages that the scripts need. Sourced by them, not run.

build_packages=(g++ cmake ninja-build unixodbc-dev)
test_packages=(clang-format libgtest-dev libgmock-dev libsqliteodbc libsqlite3-dev odbc-mdbtools
  pspp libxml2-utils python3)

# Installs those of the named packages that are missing. On a system without dpkg, having their
# equivalents is up to the user.
need_packages() {
  command -v dpkg-query >/dev/null || return 0

  local states package missing=() as_root=()
  states=$(dpkg-query -W -f '${Package} ${db:Status-Status}\n' "$@" 2>/dev/null || true)
  for package in "$@"; do
    grep -qxF "$package installed" <<<"$states" || missing+=("$package")
  done
  ((${#missing[@]} > 0)) || return 0

  echo "Installing ${missing[*]}" >&2
  ((EUID == 0)) || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
