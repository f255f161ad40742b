#!/usr/bin/env python3
"""Checks the include graph of the project's modules and prints or writes its drawing.

A module is a folder below a layer (engine/physics, plugin/ads, game/flow, ...). The rules:
  - layers point down only: engine <- services <- plugin <- game <- app;
  - no cycle between the modules of one layer;
  - third-party platform headers (SDL, GL, Bullet, SQLite, stb) only inside engine/.
Tests and benchmarks sit above everything and are not checked.

  check-layers.py            check; exit 1 with one line per offending include
  check-layers.py --mermaid  print the module graph as a Mermaid drawing
  check-layers.py --doc FILE check that FILE holds the current drawing (between the markers)
  check-layers.py --write-doc FILE   write the current drawing into FILE
"""
import os
import re
import sys
from collections import defaultdict

LAYERS = ["engine", "services", "plugin", "game", "app"]
PLATFORM_HEADERS = re.compile(r"^(SDL2?/|SDL[_.]|GL/|GLES|EGL/|epoxy/|btBullet|Bullet|LinearMath/|BulletCollision/|BulletDynamics/|sqlite3|stb_)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
BEGIN, END = "<!-- module graph: begin -->", "<!-- module graph: end -->"


def module_of(path):
    parts = path.split("/")
    if parts[0] not in LAYERS:
        return None
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def scan(root):
    edges = defaultdict(set)
    problems = []
    for layer in LAYERS:
        for d, _, files in os.walk(os.path.join(root, layer)):
            for f in sorted(files):
                if not f.endswith((".h", ".hpp", ".cpp", ".inl")):
                    continue
                rel = os.path.relpath(os.path.join(d, f), root)
                mod = module_of(rel)
                edges.setdefault(mod, set())
                with open(os.path.join(root, rel), errors="ignore") as src:
                    for n, line in enumerate(src, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, inc = m.groups()
                        if PLATFORM_HEADERS.match(inc) and layer != "engine":
                            problems.append(f"{rel}:{n}: {inc} is a platform header: only engine/ may include it")
                        if kind != '"':
                            continue
                        target = module_of(inc)
                        if target is None or target == mod:
                            continue
                        if LAYERS.index(target.split("/")[0]) > LAYERS.index(layer):
                            problems.append(f"{rel}:{n}: {inc} points up, from {layer} into {target.split('/')[0]}")
                        edges[mod].add(target)
    return edges, problems


def cycles(edges):
    """Strongly connected components with more than one module (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def mermaid(edges):
    lines = ["```mermaid", "flowchart BT"]
    for layer in LAYERS:
        mods = sorted(m for m in edges if m.split("/")[0] == layer)
        if not mods:
            continue
        lines.append(f"  subgraph {layer}")
        for m in mods:
            lines.append(f"    {m.replace('/', '_')}[{m}]")
        lines.append("  end")
    for src in sorted(edges):
        for dst in sorted(edges[src]):
            lines.append(f"  {src.replace('/', '_')} --> {dst.replace('/', '_')}")
    lines.append("```")
    return "\n".join(lines) + "\n"


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    edges, problems = scan(root)
    drawing = mermaid(edges)
    if len(argv) > 1 and argv[1] == "--mermaid":
        sys.stdout.write(drawing)
        return 0
    if len(argv) > 2 and argv[1] in ("--doc", "--write-doc"):
        path = argv[2]
        text = open(path).read()
        start, end = text.find(BEGIN), text.find(END)
        if start < 0 or end < start:
            print(f"{path}: no module graph markers ({BEGIN} ... {END})")
            return 1
        current = text[start + len(BEGIN):end].strip("\n") + "\n"
        if argv[1] == "--write-doc":
            with open(path, "w") as f:
                f.write(text[:start + len(BEGIN)] + "\n" + drawing + text[end:])
            return 0
        if current != drawing:
            print(f"{path}: the module graph is out of date; run scripts/check-layers.py --write-doc {path}")
            return 1
        return 0
    for comp in cycles(edges):
        problems.append("cycle between modules: " + " <-> ".join(comp))
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"layers: {sum(len(v) for v in edges.values())} module edges, no upward include, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
