# Shared by the scripts: the project root, build folders, the configure step,
# and the builds and test runs that scripts/test and scripts/stress share.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

# Warnings are errors in CI (CI=true) or when VXGBX_WERROR=ON is set.
werror="${VXGBX_WERROR:-OFF}"
[ "${CI:-}" = "true" ] && werror=ON

debug_dir="$root/build/debug"
release_dir="$root/build/release"
asan_dir="$root/build/asan"
tsan_dir="$root/build/tsan"

# configure <build dir> <cmake args...>: (re)configures; quick when nothing changed.
configure() {
  local dir="$1"
  shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
}

# The debug build: every target, the GUI tests among them; no benchmarks.
build_debug() {
  configure "$debug_dir" -DCMAKE_BUILD_TYPE=Debug -DVXGBX_WERROR="$werror"
  cmake --build "$debug_dir" -j "$jobs"
}

# configure_release [cmake args...]: the optimised build of scripts/run and
# scripts/bench, without the tests.
configure_release() {
  configure "$release_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF "$@"
}

# The release build: the editor and the benchmarks, for the warnings that
# only the optimiser finds.
build_release() {
  configure_release -DVXGBX_WERROR="$werror"
  cmake --build "$release_dir" -j "$jobs"
}

# AddressSanitizer and UndefinedBehaviorSanitizer: everything but the GUI
# tests; the benchmarks too, whose quick runs (label bench) it runs.
build_asan() {
  configure "$asan_dir" -DCMAKE_BUILD_TYPE=Debug -DVXGBX_SANITIZE=ON -DVXGBX_GUI_TESTS=OFF \
    -DVXGBX_BENCH=ON -DVXGBX_WERROR="$werror"
  cmake --build "$asan_dir" -j "$jobs"
}

# ThreadSanitizer: only the threaded tests are built and run. This list is the
# one place that names them: device communication, also over libusb against
# the emulated instrument (label usb), the file manager with the worker-thread
# actions, the support library's threads, the sample import and conversion
# cancels, the audio engine against its device thread and the browser's
# folder listing (label threads).
build_tsan() {
  local targets=(test_usbsession test_usbemulated test_filemanager test_tbx_threads
    test_audioengine_threads test_samplecancel test_main_threads)
  configure "$tsan_dir" -DCMAKE_BUILD_TYPE=Debug -DVXGBX_WERROR="$werror" \
    -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
  cmake --build "$tsan_dir" -j "$jobs" --target "${targets[@]}"
}

# The include order of the folders (scripts/check-layers).
check_layers() {
  echo "== layers"
  python3 "$root/scripts/check-layers"
}

test_format() {
  echo "== format"
  (cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)
}

# test_headless [build dir]: every test that needs no display, but the kill test.
test_headless() {
  local dir="${1:-$debug_dir}"
  echo "== headless tests ($(basename "$dir"))"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" -LE "gui|kill")
}

test_gui() {
  echo "== GUI tests (Xvfb)"
  (cd "$debug_dir" && ctest --output-on-failure -j "$jobs" -L gui)
}

test_asan() {
  echo "== headless tests, sanitizers"
  (cd "$asan_dir" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs" -LE "gui|kill")
}

test_tsan() {
  echo "== threaded tests, ThreadSanitizer"
  (cd "$tsan_dir" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/support/tsan.supp" \
    ctest --output-on-failure -j "$jobs" -L "usb|threads")
}

test_kill() {
  echo "== saves under SIGKILL"
  (cd "$debug_dir" && ctest --output-on-failure -V -L kill)
}

# test_fuzz [seconds]: every fuzz target over its corpus, then for the given time.
test_fuzz() {
  local seconds="${1:-20}"
  echo "== fuzz targets: corpus regression and $seconds s each"
  VXGBX_FUZZ_PARALLEL="$jobs" bash "$root/scripts/fuzz" all "$seconds"
}
