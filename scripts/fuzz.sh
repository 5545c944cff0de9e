#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs each for the given
# number of seconds (default 60), one after the other, starting from seeds
# made of the example files:
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# TARGET is model_section_fuzzer (the model section alone),
# model_document_fuzzer (whole files, written and read back until the text
# settles), extension_fuzzer (whole files, built into a small extension) or
# sbml_import_fuzzer (SBML files, imported and their model file read back;
# seeds are the examples exported to SBML and libSBML's sample models, with
# the tokens of tests/fuzz/sbml_import_fuzzer.dict); all four by default.
# Each target keeps its corpus in
# build-fuzz/corpus/TARGET and leaves its findings in build-fuzz/findings.
# The timeout of one input (30 s) counts wall time, so it leaves room for a
# busy machine; a real hang still ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(model_section_fuzzer model_document_fuzzer extension_fuzzer sbml_import_fuzzer)
fi

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -G Ninja "${launcher[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLEXA_BUILD_FUZZ=ON -DPLEXA_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$sanitizers -fsanitize=fuzzer-no-link" "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers" >/dev/null
cmake --build build-fuzz --target "${targets[@]}" -j2
if [[ " ${targets[*]} " == *" sbml_import_fuzzer "* ]]; then
  cmake --build build-fuzz --target plexa -j2
fi

# The seeds of a target: the example models in the form it reads.
seed() {
  local target=$1 corpus=$2 example
  if [[ $target == sbml_import_fuzzer ]]; then
    for example in examples/*.zym; do
      # The program keeps its document until it exits, on purpose.
      ASAN_OPTIONS=detect_leaks=0 build-fuzz/bin/plexa convert "$example" "$corpus/$(basename "$example" .zym).xml" --to sbml
    done
    local samples=/usr/share/doc/libsbml5-examples/examples/sample-models sample
    # Samples of several levels share file names: the path names each.
    while IFS= read -r -d '' sample; do
      cp "$sample" "$corpus/$(tr / _ <<<"${sample#"$samples"/}")"
    done < <(find "$samples" -name '*.xml' -size -64k -print0)
    return
  fi
  for example in examples/*.zym; do
    if [[ $target == model_section_fuzzer ]]; then
      sed -n '/^Title=/,/^EndComments/p' "$example" >"$corpus/$(basename "$example" .zym)"
    else
      cp "$example" "$corpus/$(basename "$example" .zym)"
    fi
  done
}

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  seed "$target" "$corpus"
  options=()
  if [[ $target == sbml_import_fuzzer ]]; then
    options=(-dict=tests/fuzz/sbml_import_fuzzer.dict)
  fi
  echo "fuzzing $target for $seconds s" >&2
  "build-fuzz/fuzz/$target" "${options[@]}" -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=4096 \
    -artifact_prefix=build-fuzz/findings/"$target"- -print_final_stats=1 "$corpus"
done
