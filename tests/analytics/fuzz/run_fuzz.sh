#!/usr/bin/env bash
# Builds the two fuzz targets with clang's libFuzzer (address and undefined-behaviour sanitizers)
# and runs each for the given number of seconds (default 60), in parallel, with the seed corpus here.
#   tests/analytics/fuzz/run_fuzz.sh 600
# Needs the engine and services libraries of a build (BUILD, default build-analytics) and clang++.
set -euo pipefail
seconds="${1:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="${BUILD:-$root/build-analytics}"
out="$build/fuzz"
mkdir -p "$out/corpus-device" "$out/corpus-remote"
cmake --build "$build" -j4 --target engine services >/dev/null

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")
common=("$root"/plugin/analytics/{DeviceSettings,DeviceSettingsDocument,RemoteValues,RemoteDataList,FirebaseRemoteData,BoundCall}.cpp)
libs=(-L"$build/engine" -L"$build/services" -Wl,-rpath,"$build/engine:$build/services" -lengine -lservices)

clang++ "${flags[@]}" "$here/DeviceSettingsFuzz.cpp" "${common[@]}" "${libs[@]}" -o "$out/device_settings_fuzz"
clang++ "${flags[@]}" "$here/RemoteValuesFuzz.cpp" "${common[@]}" "${libs[@]}" -o "$out/remote_values_fuzz"

cp -n "$here"/corpus/device/* "$out/corpus-device/" 2>/dev/null || true
cp -n "$here"/corpus/remote/* "$out/corpus-remote/" 2>/dev/null || true
"$out/device_settings_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$out/device-" "$out/corpus-device" >"$out/device.log" 2>&1 &
"$out/remote_values_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$out/remote-" "$out/corpus-remote" >"$out/remote.log" 2>&1 &
status=0
wait %1 || status=1
wait %2 || status=1
for name in device remote; do
  echo "== $name: $(grep -E '^stat::number_of_executed_units' "$out/$name.log" || true), corpus $(ls "$out/corpus-$name" | wc -l) files"
done
[ "$status" -eq 0 ] || { echo "a fuzz target failed; see $out/*.log and the artifacts beside them"; exit 1; }
