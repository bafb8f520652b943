#!/usr/bin/env bash
# Fuzzes the QA script reader, the input definition reader, the font loader, the balance sheet reader,
# the readers of the stored pet and skin records, the settings loader and the WAV reader with libFuzzer (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer).
#   tools/fuzz.sh [SECONDS_EACH] [script|input|font|sheet|pet_record|skins_record|settings|wav ...]
# Starts from the committed corpus in fuzz/corpus/<name>; new inputs collect in
# build/fuzz/corpus/<name>, and a crashing input is saved as build/fuzz/findings/<name>-crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
shift || true
names=("$@")
[ ${#names[@]} -eq 0 ] && names=(script input font sheet pet_record skins_record settings wav)

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang is needed; installing Debian's clang" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get install -y --no-install-recommends clang
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j6 --target $(printf 'fuzz_%s ' "${names[@]}")
mkdir -p build/fuzz/findings
status=0
for name in "${names[@]}"; do
  mkdir -p "build/fuzz/corpus/$name"
  echo "== fuzz_$name for ${seconds}s"
  build/fuzz/fuzz/fuzz_$name -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="build/fuzz/findings/$name-" -print_final_stats=1 \
    "build/fuzz/corpus/$name" "fuzz/corpus/$name" || status=1
done
exit $status
