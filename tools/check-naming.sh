#!/usr/bin/env bash
# Public data members are PascalCase in the engine layer as in the game. This lists the engine
# declarations that are not; with --fix it renames them and every use across the tree, through
# clang-tidy over a clang compile database of its own (build/naming).
#
#   tools/check-naming.sh          list offenders, exit 1 if there are any
#   tools/check-naming.sh --fix    rename them
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/naming"
fix=0
[[ "${1:-}" == "--fix" ]] && fix=1

for tool in clang++ clang-tidy run-clang-tidy clang-apply-replacements; do
    command -v "$tool" >/dev/null || { echo "check-naming: $tool is not installed" >&2; exit 2; }
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run-clang-tidy -quiet -p "$build" -j "${JOBS:-6}" -extra-arg=-Wno-error \
    -header-filter="^($root/src|$build/include/tk_platform_[a-z]+)/platform/" -export-fixes "$work/all.yaml" \
    "^$root/(src|tests|bench|content|tools|fuzz)/" >"$work/log" 2>&1 || true
[[ -f "$work/all.yaml" ]] || { echo "check-naming: nothing to report"; exit 0; }

mkdir -p "$work/fixes"
status=0
python3 - "$root" "$build" "$work/all.yaml" "$work/fixes/engine.yaml" <<'PY' || status=$?
import re, sys, yaml
root, build, source, target = sys.argv[1:]
# Headers are reached through per-module include roots that link back to src/.
engine = re.compile(rf"^(?:{re.escape(root)}/src|{re.escape(build)}/include/tk_platform_[a-z]+)/platform/(.*)$")
doc = yaml.safe_load(open(source)) or {}
kept, names = [], set()
for d in doc.get("Diagnostics", []):
    msg = d.get("DiagnosticMessage", {})
    if d.get("DiagnosticName") != "readability-identifier-naming":
        continue
    where = engine.match(msg.get("FilePath", ""))
    if not where:
        continue
    kept.append(d)
    names.add(f'{where.group(1)}: {msg["Message"]}')
for n in sorted(names):
    print(n)
doc["Diagnostics"] = kept
yaml.safe_dump(doc, open(target, "w"))
print(f"{len(names)} engine declarations to rename", file=sys.stderr)
sys.exit(1 if names else 0)
PY
if [[ $fix == 1 && $status != 0 ]]; then
    clang-apply-replacements "$work/fixes"
    echo "check-naming: renamed; rebuild and run the tests"
    exit 0
fi
exit $status
