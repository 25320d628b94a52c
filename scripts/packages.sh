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

  echo "Installing the Debian packages ${missing[*]}" >&2
  if ((EUID != 0)); then
    as_root=(sudo)
    # Asks for the password, if sudo wants one, before apt's output is put aside.
    sudo -v
  fi

  # apt's output goes to a log of its own, which is shown only when the installation fails.
  local log status=0
  log=$(mktemp "${TMPDIR:-/tmp}/zq-packages.XXXXXX")
  {
    "${as_root[@]}" apt-get update -qq &&
      "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
  } >"$log" 2>&1 </dev/null || status=$?
  if ((status != 0)); then
    cat "$log" >&2
    echo "The packages could not be installed (apt-get's output is above)." >&2
  fi
  rm -f "$log"
  return "$status"
}
