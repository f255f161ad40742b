#!/usr/bin/env bash
# Regenerates every picture in docs/images/ from the current game, offscreen (no display needed):
# the scenarios of scripts/pictures/ take the screenshots, the arm picture test and the render
# benchmark add theirs, and longarm-pictures lays out the strips and the close-up.
# docs/images/before/ holds the look before the lighting and themes work, kept for comparison; it is
# the one folder this script reads and never writes.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LONGARM_BUILD_DIR:-$here/build}"
images="$here/docs/images"
"$here/scripts/setup.sh" gnuplot-nox
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="${LONGARM_BUILD_TYPE:-RelWithDebInfo}" \
  -DLONGARM_BUILD_TESTS=ON -DLONGARM_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "${LONGARM_JOBS:-$(nproc)}" --target longarm-scenario longarm-pictures longarm-sim test_arm bench_render

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy EGL_PLATFORM=surfaceless
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT

"$build/app/scenario/longarm-scenario" "$here/scripts/pictures" --output "$shots"
# Every screen upright, on its side and on a notched phone: the layout scenarios take the shots.
for layout in portrait landscape notch; do
  "$build/app/scenario/longarm-scenario" "$here/scenarios/ui-screens-$layout.scenario" --output "$shots" >/dev/null
done
"$build/app/scenario/longarm-scenario" "$here/scenarios/admob-consent-dialog.scenario" --output "$shots" >/dev/null
LONGARM_ARM_SHOTS="$shots" "$build/tests/test_arm" --gtest_filter='ArmPicture.*' >/dev/null
"$build/bench/render/bench_render" --screenshot "$shots/rendering-showcase.png" >/dev/null

# Pictures the documents show as they are.
for name in consent-dialog flow-level flow-level-4 flow-weapon-menu flow-weapon-offer flow-debug-menu flow-alert game-window \
  arm-aiming arm-extended arm-retracting arm-in-game arm-beam-extended arm-tentacle-extended \
  opponents-punched-ragdoll opponents-exploding-bomb opponents-grab-dissolve rendering-showcase \
  look-landscape look-hit ad-inspector ad-test-scene; do
  cp "$shots/$name.png" "$images/$name.png"
done

# Four levels before and after, and a punched ragdoll up close before and after.
pictures="$build/app/pictures/longarm-pictures"
after=() before=()
for level in 2 4 9 13; do
  after+=("$shots/look-level-$level.png")
  before+=("$images/before/look-level-$level.png")
done
"$pictures" strip "$images/look-levels-after.png" 480 "${after[@]}"
"$pictures" strip "$images/look-levels-before.png" 480 "${before[@]}"
# The punch knocks the body back and to the left now: the close-up of it looks further left.
"$pictures" crop "$shots/ragdoll-after.png" "$shots/look-punched-ragdoll.png" 60 900 560 320
"$pictures" crop "$shots/ragdoll-before.png" "$images/before/look-punched-ragdoll.png" 300 900 560 320
"$pictures" strip "$images/look-ragdoll.png" 320 "$shots/ragdoll-before.png" "$shots/ragdoll-after.png"
# Standing enemies as drawn: a crowd in its stances, then a brace, a flinch and a stagger.
"$pictures" crop "$shots/poses-crowd-crop.png" "$shots/poses-crowd.png" 40 700 1000 560
for pose in brace flinch stagger; do
  "$pictures" crop "$shots/poses-$pose-crop.png" "$shots/poses-$pose.png" 200 700 700 560
done
"$pictures" strip "$images/opponents-poses.png" 360 "$shots/poses-crowd-crop.png" "$shots/poses-brace-crop.png" \
  "$shots/poses-flinch-crop.png" "$shots/poses-stagger-crop.png"
# The pacing simulator's worked example (docs/liveops.md): the plots of its cooldown sweep.
"$build/app/sim/longarm-sim" "$here/sweeps/interstitial-cooldown.json" --out "$shots/sim" \
  --workers "${LONGARM_JOBS:-$(nproc)}" --no-progress >/dev/null
for plot in impressions gaps revenue; do
  cp "$shots/sim/plots/$plot.png" "$images/liveops-$plot.png"
done
# The web app's icons: the fist flying at a stickman, square, at the sizes browsers ask for.
"$pictures" crop "$shots/app-icon-square.png" "$shots/app-icon.png" 250 760 580 580
for size in 192 512; do
  "$pictures" strip "$here/app/web/icons/icon-$size.png" "$size" "$shots/app-icon-square.png"
done
# Levels framed for both orientations, a hit in eight frames, the pause menu and settings.
for orientation in portrait landscape; do
  framed=()
  for level in 2 5 11 12 14 23; do framed+=("$shots/framing-$orientation-$level.png"); done
  height=480
  [ "$orientation" = landscape ] && height=270
  "$pictures" strip "$images/framing-$orientation.png" "$height" "${framed[@]}"
  "$pictures" strip "$images/pause-$orientation.png" "$height" "$shots/pause-$orientation-menu.png" \
    "$shots/pause-$orientation-settings.png"
done
burst=()
for frame in 1 2 3 4 5 6 7 8; do burst+=("$shots/hit-burst-$frame.png"); done
"$pictures" strip "$images/hit-burst.png" 360 "${burst[@]}"
# The screens: the level, an alert, the rating, the weapons, the result card and the consent form.
screens=(level alert rating weapons result consent)
for layout in portrait notch; do
  files=()
  for screen in "${screens[@]}"; do files+=("$shots/ui-$layout-$screen.png"); done
  "$pictures" strip "$images/ui-$layout.png" 640 "${files[@]}"
done
# On its side in two rows of three, so each stays readable.
"$pictures" strip "$images/ui-landscape.png" 360 "$shots"/ui-landscape-{level,alert,rating}.png
"$pictures" strip "$images/ui-landscape-2.png" 360 "$shots"/ui-landscape-{weapons,result,consent}.png
cp "$shots/ui-portrait-result.png" "$images/ui-result-card.png"
# The weapon tiles, some unlocked and some on their way, upright and on its side.
"$pictures" strip "$images/ui-weapons.png" 640 "$shots/weapons-portrait.png" "$shots/weapons-landscape.png"
echo "pictures written to $images and app/web/icons"
