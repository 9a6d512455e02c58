# Sourced by bash: the sanitizer settings of every sanitized test run, in one place, so the
# leak-check probe runs under exactly what the suite runs under. Usage: . env.sh BUILD_DIR
sanitizer_build_dir=$(cd "${1:?usage: . env.sh BUILD_DIR}" && pwd)
sanitizer_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Leaks inside the GL driver and the X libraries are not ours; the file says what each hides.
export LSAN_OPTIONS="suppressions=$sanitizer_root/tests/sanitizers/lsan.supp:print_suppressions=0"
# intercept_tls_get_addr=0: GCC 12's runtime misreads a dlopen'ed library's dynamic TLS block
# (llvmpipe's libLLVM keeps one on the main thread) as having a pre-2.25 glibc header, and when
# the block sits at 16 mod 4096 the leak check scans garbage and dies with signal 11
# (google/sanitizers#1322). Without the interceptor the leak check finds those blocks through
# glibc's own thread table instead, so nothing they point to is missed (tests/sanitizers/LeakProbe).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Keeps the GL driver mapped until the leak check (see KeepLoaded.c); the sanitizer runtime then
# no longer comes first in the library list, which is fine here.
export LD_PRELOAD="$sanitizer_build_dir/tests/sanitizers/libkeep_loaded.so"
export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
