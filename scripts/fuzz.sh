#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs the model-section
# fuzzer for the given number of seconds (default 60), starting from the
# model sections of the example files.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLEXA_BUILD_FUZZ=ON -DPLEXA_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$sanitizers -fsanitize=fuzzer-no-link" "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers" >/dev/null
cmake --build build-fuzz --target model_section_fuzzer -j2

corpus=build-fuzz/model_section_corpus
mkdir -p "$corpus"
for example in examples/*.zym; do
  sed -n '/^Title=/,/^EndComments/p' "$example" >"$corpus/$(basename "$example" .zym)"
done
build-fuzz/fuzz/model_section_fuzzer -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=4096 "$corpus"
