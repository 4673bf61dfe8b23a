#!/usr/bin/env bash
# Configures and builds the tree (the whole of it, or one target) in one more configuration with warnings as
# errors, so that a plain build or another compiler stops here instead of on a newcomer's machine.
# Usage: configuration_test.sh SOURCE_DIR BUILD_DIR [--target TARGET] [CMAKE_ARGUMENT...]; MV_BUILD_JOBS jobs
# (default 2).
set -euo pipefail
source=$1 build=$2
shift 2
target=()
if [[ ${1:-} == --target ]]; then
  target=(--target "$2")
  shift 2
fi
log=$build.log
mkdir -p "$(dirname "$build")"
if ! { cmake -S "$source" -B "$build" -DMV_WERROR=ON "$@" &&
  cmake --build "$build" -j "${MV_BUILD_JOBS:-2}" "${target[@]}"; } >"$log" 2>&1; then
  grep -E -B2 -A8 "error|Error" "$log" | head -80 >&2
  echo "FAIL: the build in $build stopped (whole log: $log)" >&2
  exit 1
fi
echo "built $build"
