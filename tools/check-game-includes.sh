#!/usr/bin/env bash
# check-game-includes.sh <source tree>
#
# Fails if game code (src/<game folders>, content/) reaches a third-party library instead of the
# engine layer: an include of SDL, OpenGL/epoxy, Bullet, SQLite, curl, nlohmann-json, CLI11,
# ImGui, spdlog, glm or fmt, or a glm::/fmt::/nlohmann::/spdlog:: call; or if a public engine
# header (src/platform outside detail/ folders) includes a library the engine keeps private.
# The module include roots already make an undeclared game-to-game include fail to compile; a
# relative "../" include would slip past them, so it is refused here.
set -uo pipefail
root=${1:?usage: check-game-includes.sh <source tree>}
cd "$root" || exit 2

private='SDL|GL/|GLES|epoxy|bt[A-Z]|Bullet|LinearMath|sqlite|curl|nlohmann|CLI/|imgui|spdlog'
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'

game_dirs=()
for d in src/*/ content/; do
    [[ -d $d && $d != src/platform/ ]] && game_dirs+=("$d")
done

found=0
report() {
    local what=$1
    shift
    local hits
    hits=$("$@" 2>/dev/null)
    if [[ -n $hits ]]; then
        printf '%s\n' "$hits" | sed "s|\$|   <- $what|"
        found=1
    fi
}

files=(--include='*.h' --include='*.hpp' --include='*.cpp')
report "game code includes a library directly" \
    grep -rnE "${files[@]}" "$include($private|glm/|fmt/|\.\./)" "${game_dirs[@]}"
report "game code calls a library directly" \
    grep -rnE "${files[@]}" '^[^/]*([^A-Za-z0-9_:]|^)(glm|fmt|nlohmann|spdlog)::' "${game_dirs[@]}"
report "a public engine header exposes a private library" \
    grep -rnE --include='*.h' --exclude-dir=detail "$include($private)" src/platform

if ((found)); then
    echo "Use the engine layer instead (platform::Vec3 and platform::Math, platform::Log," \
         "platform::Json, ...); keep library includes in engine .cpp files or detail/ headers." >&2
    exit 1
fi
echo "game code reaches third-party libraries only through the engine layer"
