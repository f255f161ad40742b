#!/usr/bin/env python3
"""Reads the benchmark outputs of scripts/bench.sh and writes docs/performance.md and the plots.

Each benchmark process prints "@figure <key> <value>" lines; a figure is the median over the
processes, and a ratio is the median of the ratios each process measured against its own baseline.
Usage: report.py RESULTS_DIR DOCS_DIR
"""
import glob
import json
import os
import platform
import re
import statistics
import subprocess
import sys
from collections import defaultdict


def read_figures(results):
    figures = defaultdict(list)
    for path in sorted(glob.glob(os.path.join(results, "*.txt"))):
        name = os.path.basename(path)
        if name.startswith("core."):
            figures.update(core_figures(path, figures))
            continue
        prefix = "lp2." if name.startswith("render-lp2.") else ""
        with open(path) as f:
            for line in f:
                m = re.match(r"@figure (\S+) (\S+)", line)
                if m:
                    figures[prefix + m.group(1)].append(float(m.group(2)))
    return figures


def core_figures(path, figures):
    try:
        with open(path) as f:
            runs = {b["name"]: b for b in json.load(f)["benchmarks"]}
    except (ValueError, KeyError, OSError):
        return figures
    def seconds(name):
        b = runs.get(name)
        if not b:
            return None
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        return b["real_time"] * scale
    dispatch, plain = seconds("BM_FrameDispatch10k"), seconds("BM_PlainVirtualLoopOverEngineComponents")
    if dispatch and plain:
        figures["core.dispatch.ratio"].append(dispatch / plain)
        figures["core.dispatch.ns_per_component"].append(dispatch / 1e4 * 1e9)
    store = seconds("BM_Store1000WritesAndFlush")
    if store:
        figures["core.store_ms"].append(store * 1e3)
    copy = seconds("BM_CopyTemplate100Objects300Components")
    if copy:
        figures["core.copy_template_us"].append(copy * 1e6)
    return figures


def median(figures, key):
    values = figures.get(key)
    return statistics.median(values) if values else None


def ratio_of(figures, numerator, denominator):
    n, d = figures.get(numerator), figures.get(denominator)
    if not n or not d:
        return []
    return [a / b for a, b in zip(n, d) if b > 0]


def fmt(value, digits=2, unit=""):
    if value is None:
        return "—"
    return f"{value:.{digits}f}{unit}"


def verdict(value, limit, at_most=True):
    if value is None or limit is None:
        return ""
    return "met" if (value <= limit if at_most else value >= limit) else "**missed**"


def write_plot_data(results, figures):
    sizes = [1, 10, 50, 100, 200, 500]
    ragdolls = os.path.join(results, "ragdolls.dat")
    with open(ragdolls, "w") as f:
        f.write("# ragdolls engine_us bullet_us own_ns\n")
        for n in sizes:
            e, b, own = (median(figures, f"physics.awake.{n}.engine_us"), median(figures, f"physics.awake.{n}.bullet_us"),
                         median(figures, f"physics.own_ns.{n}"))
            if own is not None or (e is not None and b is not None):
                f.write(f"{n} {e if e is not None else 'NaN'} {b if b is not None else 'NaN'} "
                        f"{own if own is not None else 'NaN'}\n")
    return ragdolls


def plot(results, images):
    frames = os.path.join(results, "frames.txt")
    ragdolls = os.path.join(results, "ragdolls.dat")
    script = f"""
set terminal pngcairo size 1100,480 font "DejaVu Sans,10"
set output "{images}/performance-frames.png"
set title "Frame times of a headless bot run through the catalogue (60 frames/s, physics at 50 Hz)"
set xlabel "frame"
set ylabel "ms"
set logscale y
set grid
set key top left
plot "{frames}" using 1:3 with dots lc rgb "#3070c0" title "frame", \\
     "{frames}" using 1:3 smooth bezier lw 2 lc rgb "#c04030" title "trend"
unset logscale y
set output "{images}/performance-ragdolls.png"
set title "Physics cost against awake ragdolls (11 capsules each)"
set xlabel "ragdolls"
set ylabel "microseconds per step"
set y2label "engine's own ns per body per step"
set logscale x
set logscale y
set y2tics
set ytics nomirror
set key top left
plot "{ragdolls}" using 1:2 with linespoints lw 2 title "engine", \\
     "{ragdolls}" using 1:3 with linespoints lw 2 title "plain Bullet", \\
     "{ragdolls}" using 1:4 axes x1y2 with linespoints dt 2 title "engine's own work (right axis)"
"""
    if not os.path.exists(frames):
        script = script.split("unset logscale y", 1)[1]
    subprocess.run(["gnuplot"], input=script, text=True, check=True)


WHY_HEAVIEST = (
    "The heaviest level against the library's own step: with no take-in and no write-back at all the frame "
    "would still be about 1.17× the step (callgrind over one play: frames 608 M instructions, the library's "
    "step 473 M, the game's scripts 43 M, the library's work around its step 11 M, taking in the standing "
    "enemies' moving bodies 43 M); reaching 1.15× needs a standing enemy to be one body until it is struck, "
    "which changes what the library simulates and every result after the first hit; `docs/physics.md` "
    "(\"The heaviest level against the library's own step\", \"Taking in less, and a layout for crowds\").")
WHY_OWN = (
    "The engine's own work per body at the largest crowds: the passes walk contiguous per-body state and skip "
    "the take-in when only the step moved anything; what is left is reading the poses out of the library "
    "after its step (scattered, parents first) and the caches the write-back takes from the next step, so "
    "the figure swings around the target from run to run on a shared machine; `docs/physics.md` (\"Taking "
    "in less, and a layout for crowds\").")
WHY_AGAINST_BULLET = (
    "Physics against plain Bullet with many awake ragdolls: the engine's own work per body above, on top of the "
    "same library step, a few per cent that the run-to-run spread of a shared machine is as large as; "
    "`docs/physics.md` (\"Where the time goes\").")
WHY_RENDER = (
    "Render: on the software rasteriser the frame is the rasteriser's shading threads (the engine's own code is "
    "well under 1 %); the shadow map is drawn only when a caster or the light changed and the ground reads it "
    "only under the casters' own shadows, and what the shadows still cost is the four filtered lookups on every "
    "lit pixel of the casters (one lookup gives stepped edges, a change of look); the lit pixel does more than "
    "the minimal program's; `docs/rendering.md` (\"The frame: where the time goes\", \"Shadows that cost less\").")
WHY_STARTUP = (
    "Start-up, cold: the software rasteriser compiles each program for each state at its first draw; the game's "
    "first screen (the consent form) compiles only the interface's (about 29 ms of its first frame), and the rest "
    "are built behind the form, one a frame, so the first frame of play compiles nothing (the same 12.7 ms cold "
    "and warm); what that frame spends over a later one is the new scene's first drawing: its labels' text "
    "drawn and its meshes and pictures sent (the render system's own 9 ms against the GL passes' 4 ms), and a "
    "shadow map drawn, which a later frame of a still scene skips; `docs/rendering.md` (\"Start-up\", "
    "\"Programs built while the consent form shows\").")
WHY_WEB_FIRST = (
    "Web page, first frame: fetching and compiling the code and starting the runtime alone is 140-240 ms, "
    "about the native game's whole first frame; the templates are built after the first frame and the saved "
    "game is read during the download; `docs/web.md` (\"Where the first frame's time goes\").")
WHY_WEB_FRAME = (
    "Web page, a frame: the browser's software WebGL (SwiftShader) spends four to five times the CPU time "
    "of Mesa's llvmpipe on the same draws; the page's own main thread is about 1 ms; `docs/web.md` "
    "(\"Where a frame's time goes\").")


def load_of(results):
    said = []
    for moment in ("before", "after"):
        try:
            with open(os.path.join(results, f"load.{moment}")) as f:
                said.append(f"{moment} {f.read().strip()}")
        except OSError:
            pass
    return ("; load average (1, 5, 15 minutes) " + ", ".join(said)) if said else ""


def main():
    results, docs = sys.argv[1], sys.argv[2]
    images = os.path.join(docs, "images")
    os.makedirs(images, exist_ok=True)
    figures = read_figures(results)
    rounds = max((len(v) for v in figures.values()), default=0)
    write_plot_data(results, figures)
    plot(results, images)

    rows = []
    missed = []

    # `why` names, for a figure that misses its target, what it spends its time on and where the
    # profile behind it is written up.
    def row(what, value, target, baseline, limit=None, at_most=True, why=None):
        said = verdict(limit_value(value), limit, at_most)
        rows.append(f"| {what} | {value} | {target} | {baseline} | {said} |")
        if said == "**missed**" and why and why not in missed:
            missed.append(why)

    def limit_value(text):
        try:
            return float(re.match(r"[-0-9.]+", text).group(0))
        except (AttributeError, ValueError):
            return None

    m = lambda key: median(figures, key)
    row("Heaviest level, game frame against the time Bullet itself spends in the same frames (timed around its step)",
        fmt(m("game.heaviest.inside_ratio"), 2, "×"), "≤ 1.15×",
        f"Bullet's step {fmt(m('game.heaviest.inside_bullet_ms'), 3)} ms, game {fmt(m('game.heaviest.mean_ms'), 3)} ms "
        f"per frame, {fmt(m('game.heaviest.enemies'), 0)} enemies", 1.15, why=WHY_HEAVIEST)
    row("Heaviest level, p99 frame against Bullet's own p99 in the same frames", fmt(m("game.heaviest.inside_p99_ratio"), 2, "×"),
        "≤ 1.15×", f"Bullet's step p99 {fmt(m('game.heaviest.inside_bullet_p99_ms'), 3)} ms, frame p99 "
        f"{fmt(m('game.heaviest.p99_ms'), 3)} ms (p99 over mean {fmt(m('game.heaviest.p99_over_mean'), 2)})", 1.15, why=WHY_HEAVIEST)
    row("Heaviest level, game frame against plain Bullet replaying the same ragdolls for the same time",
        fmt(m("game.heaviest.ratio"), 2, "×"), "—", f"Bullet {fmt(m('game.heaviest.bullet_ms'), 3)} ms per frame")
    for n in (1, 10, 50, 100, 200, 500):
        row(f"Engine's own physics work, {n} awake ragdoll{'s' if n > 1 else ''}", fmt(m(f"physics.own_ns.{n}"), 1, " ns"),
            "≤ 60 ns per body per step", "frames minus bare world steps, same scene", 60, why=WHY_OWN)
    for n in (1, 10, 50, 100):
        row(f"Physics of {n} awake ragdoll{'s' if n > 1 else ''} against plain Bullet", fmt(m(f"physics.awake.{n}.ratio"), 3, "×"),
            "≤ 1.05×", f"Bullet {fmt(m(f'physics.awake.{n}.bullet_us'), 1)} µs per step", 1.05, why=WHY_AGAINST_BULLET)
    for n in (1, 10, 50, 100):
        row(f"Physics of {n} ragdoll{'s' if n > 1 else ''}, sleeping as shipped, against plain Bullet",
            fmt(m(f"physics.shipped.{n}.ratio"), 3, "×"), "—", f"Bullet {fmt(m(f'physics.shipped.{n}.bullet_us'), 1)} µs per step")
    for prefix, where in (("", "llvmpipe, all threads"), ("lp2.", "llvmpipe on 2 threads (LP_NUM_THREADS=2)")):
        row(f"Render: 15-stickman frame at 1280×720, shadows on, GPU waited for, against a minimal GL program without "
            f"shadows ({where})", fmt(m(prefix + "render.frame15.ratio"), 2, "×"), "≤ 1.0×",
            f"minimal program {fmt(m(prefix + 'render.frame15.minimal_ms'), 2)} ms", 1.0, why=WHY_RENDER)
        row(f"Render: 15-stickman frame time, shadows on ({where})", fmt(m(prefix + "render.frame15.engine_ms"), 2, " ms"),
            "≤ 8 ms" if prefix else "— (reported)", "", 8.0 if prefix else None, why=WHY_RENDER)
        row(f"Render: heaviest level at 1280×720, shadows on, GPU waited for ({where})",
            fmt(m(prefix + "render.level.shadows_on_ms"), 2, " ms"), "≤ 8 ms" if prefix else "— (reported)",
            f"shadows off {fmt(m(prefix + 'render.level.shadows_off_ms'), 2)} ms; minimal GL frame "
            f"{fmt(m(prefix + 'render.level.minimal_ms'), 2)} ms (ratio {fmt(m(prefix + 'render.level.ratio'), 1)})",
            8.0 if prefix else None, why=WHY_RENDER)
        row(f"Render: one-stickman frame against a minimal GL program ({where})", fmt(m(prefix + "render.frame1.ratio"), 2, "×"),
            "—", f"minimal program {fmt(m(prefix + 'render.frame1.minimal_ms'), 2)} ms, engine "
            f"{fmt(m(prefix + 'render.frame1.engine_ms'), 2)} ms")
    for which, what in (("game", "the game (its splash screen, a fresh store)"),
                        ("showcase", "the render showcase (every shader the game has in one frame)")):
        for cache, target in (("cold", 2.0 if which == "game" else None), ("warm", None)):
            ratios = ratio_of(figures, f"startup_{cache}.{which}_ms", f"startup_{cache}.bare_ms")
            phases = ", ".join(f"{phase} {fmt(m(f'startup_{cache}.{which}.{phase}_ms'), 0)}"
                               for phase in ("app", "scene", "frame"))
            row(f"Start-up to the first finished frame, {what}, {cache} shader cache",
                fmt(statistics.median(ratios) if ratios else None, 2, "×"), "≤ 2×" if target else "—",
                f"minimal SDL+GL program {fmt(m(f'startup_{cache}.bare_ms'), 1)} ms (window and GL context "
                f"{fmt(m(f'startup_{cache}.bare.platform_ms'), 0)}), this "
                f"{fmt(m(f'startup_{cache}.{which}_ms'), 1)} ms ({phases})", target, why=WHY_STARTUP)
    # The showcase's first frame is no screen of the game's: the game's first frame is its consent form
    # (above), and its first frame of play comes after it, its programs built while the form shows.
    for cache in ("cold", "warm"):
        ratios = ratio_of(figures, f"startup_{cache}.play.first_ms", f"startup_{cache}.play.later_ms")
        row(f"First frame of play (after the consent form, a fresh store) against a later frame of play, {cache} shader cache",
            fmt(statistics.median(ratios) if ratios else None, 2, "×"), "≤ 2×" if cache == "cold" else "—",
            f"first {fmt(m(f'startup_{cache}.play.first_ms'), 1)} ms, later {fmt(m(f'startup_{cache}.play.later_ms'), 1)} ms; "
            f"dearest frame while the form shows {fmt(m(f'startup_{cache}.play.dearest_before_ms'), 1)} ms",
            2.0 if cache == "cold" else None, why=WHY_STARTUP)
    row("Headless frame with renderer components against the same objects without", fmt(m("render.headless.ratio"), 3, "×"),
        "≤ 1.05×", "the same scene without renderers", 1.05)
    row("Level rebuild (destroy the level, copy the next template)", fmt(m("game.rebuild_ms"), 3, " ms"), "≤ 2 ms",
        f"a plain frame {fmt(m('game.rebuild.plain_frame_ms'), 3)} ms", 2.0)
    first, last = m("game.run.memory_first_mib"), m("game.run.memory_last_mib")
    row(f"Resident memory over a {fmt(m('game.run.levels'), 0)}-level bot run, last level", fmt(last, 1, " MiB"),
        "flat, ≤ 64 MiB", f"after level 1: {fmt(first, 1)} MiB, peak {fmt(m('game.run.memory_peak_mib'), 1)} MiB", 64)
    row("Frame dispatch to 10,000 components against a plain loop of virtual calls over them", fmt(m("core.dispatch.ratio"), 2, "×"),
        "—", f"{fmt(m('core.dispatch.ns_per_component'), 1)} ns per component")
    row("Store: 1,000 writes and a flush", fmt(m("core.store_ms"), 2, " ms"), "—", "")
    web_skipped = ""
    if os.path.exists(os.path.join(results, "web.skipped")):
        with open(os.path.join(results, "web.skipped")) as f:
            web_skipped = "not measured: " + f.read().strip()
    row("Web page: download size (wasm and data, gzip)", fmt(m("web.download_mib"), 2, " MiB"), "≤ 8 MiB",
        web_skipped, 8.0)
    row("Web page: first frame in headless Chromium against the native offscreen start-up", fmt(m("web.first_frame.ratio"), 2, "×"),
        "≤ 2×", web_skipped or f"native one-frame run {fmt(m('web.first_frame.native_ms'), 0)} ms, browser "
        f"{fmt(m('web.first_frame.browser_ms'), 0)} ms from navigation", 2.0, why=WHY_WEB_FIRST)
    row("Web page: frame of the heaviest level against native (software WebGL, GPU waited for)", fmt(m("web.frame.ratio"), 2, "×"),
        "≤ 2×", web_skipped or f"native {fmt(m('web.frame.native_ms'), 2)} ms, browser {fmt(m('web.frame.browser_ms'), 2)} ms "
        f"(main thread {fmt(m('web.frame.main_thread_ms'), 2)} ms)", 2.0, why=WHY_WEB_FRAME)

    cpu = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next((l.split(":", 1)[1].strip() for l in f if l.startswith("model name")), cpu)
    except OSError:
        pass
    text = f"""# Performance

Written by `./scripts/bench.sh` (see the README): every benchmark in `bench/` run in {rounds} processes
on {os.cpu_count()} cores ({cpu}, {platform.system()} {platform.release()}{load_of(results)}). A figure is the median over the processes;
a ratio is the median of the ratios each process measured against its own baseline in the same run,
so a busy moment on a shared machine weighs on both sides. Render figures wait for the GPU
(`glFinish` after every frame) on Mesa's software rasteriser; the look of the scene (lighting,
shadows) changes them.

| figure | measured | target | baseline in the same run | |
| --- | --- | --- | --- | --- |
""" + "\n".join(rows) + ("\n\nWhy the missed figures miss:\n\n" + "\n".join(f"- {w}" for w in missed) if missed else "") + """

![Frame times of a headless bot run through the catalogue](images/performance-frames.png)

![Physics cost against the number of awake ragdolls](images/performance-ragdolls.png)

See `docs/physics.md` ("Where the time goes") for the profile behind the physics figures,
`docs/rendering.md` ("The frame: where the time goes") for the render figures', `docs/rendering.md`
("Start-up") for the start-up figures' and `docs/web.md` ("Speed") for the web page's.
"""
    with open(os.path.join(docs, "performance.md"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
