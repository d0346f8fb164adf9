# Sourced by the run, screenshot and benchmark scripts: the one optimised
# build (CMake's Release: -O3, no sanitizers, no tests) in build/release that
# the program and the benchmarks share, so that every speed figure is taken
# on the code the program runs.
#   configure_release_build   configures build/release and sets $release_dir
release_dir=build/release
configure_release_build() {
  cmake -S . -B "$release_dir" -DCMAKE_BUILD_TYPE=Release -DQUINTEL_SANITIZE=none \
        -DQUINTEL_BUILD_TESTS=OFF -DQUINTEL_BUILD_BENCH=ON >/dev/null
}
