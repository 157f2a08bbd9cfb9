# The one clang build with AddressSanitizer and UndefinedBehaviorSanitizer in build-san/: the engine,
# the simulator, their tests and the fuzzers (no window, no benchmarks). Sourced by tools/sanitize
# and tools/fuzz, so both configure it alike and share its objects.
sanitized_dir=build-san

# Configures build-san/ and builds the given cmake --build arguments (all targets when none).
sanitized_build() {
  cmake -S . -B "$sanitized_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
    -DMARROWGATE_FUZZ=ON -DMARROWGATE_WINDOW=OFF -DMARROWGATE_BENCH=OFF -DMARROWGATE_WERROR=OFF >/dev/null
  cmake --build "$sanitized_dir" -j"$(nproc)" "$@"
}
