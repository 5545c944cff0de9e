#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks
# need (Qt for the desktop program, and a font for its offscreen rendering),
# and those of the fuzz targets (scripts/fuzz.sh: clang with its sanitizer
# and libFuzzer runtimes), on Debian 12. Packages already present are
# skipped; the package lists are refreshed once, and only when something is
# missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev libcli11-dev libinih-dev nlohmann-json3-dev
  liblapack-dev libblas-dev
  # The simulator's solver; its sparse direct solver needs KLU from SuiteSparse.
  libsundials-dev libsuitesparse-dev
  # The eigenvalues of the largest steady states.
  libarpack2-dev
  libcairo2-dev
  locales
  libsbml5-dev libsbml5-examples
  # The SBML Test Suite's conformance run (tests/sbml/sbml_suite_conformance.py).
  python3
  qt6-base-dev fonts-dejavu-core
  clang libclang-rt-dev
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests check that numbers ignore a comma-decimal locale; generate one.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale" >&2
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
