# Shared by the scripts: the project root, build folders and the configure step.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

# configure <build dir> <cmake args...>: (re)configures; quick when nothing changed.
configure() {
  local dir="$1"
  shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
}
