# Sourced by the other scripts: installs the Debian packages they need when any is missing.
# need_packages PACKAGE...
need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Installs and generates the locale $1 (such as de_DE.UTF-8) when the system lacks it.
# need_locale NAME
need_locale() {
  local name=$1 charset=${1#*.}
  # locale -a spells the charset its own way ("de_DE.utf8"): compare without case and dashes.
  local want
  want=$(printf '%s' "$name" | tr -d '-' | tr '[:upper:]' '[:lower:]')
  have_locale() { locale -a 2>/dev/null | tr -d '-' | tr '[:upper:]' '[:lower:]' | grep -qFx "$want"; }
  have_locale && return 0
  need_packages locales
  echo "generating the locale $name"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  grep -qx "$name $charset" /etc/locale.gen 2>/dev/null ||
    echo "$name $charset" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
  have_locale || { echo "the locale $name could not be installed"; return 1; }
}
