#!/usr/bin/env python3
"""Runs the commands the README shows, as a new user would type them, against a build.

Every line of the README's `sh` blocks is a command. Those that need no window run as they stand;
those that open one run under xvfb-run with a frame limit added (they would run until closed).
`./build/` is the build given with --build, and `./scripts/play.sh ARGS` is the game that play.sh
starts once it has set up and built (`build/app/longarm ARGS`): setting up and building again here
would reconfigure the build under test. Commands that are whole suites or servers of their own
(test.sh, web.sh, pictures.sh, bench.sh) are named and left out.

Each command runs in a fresh folder with a fresh store, one after the other in README order (the
replay reads what the recording wrote), and passes when it exits with 0 and did what the README
says it does: a screenshot of level 1, a help text, a recording that replays with the same trace.

  scripts/check-readme-commands.py --build build-tests [--readme README.md]
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

NOT_RUN = {
    "./scripts/test.sh": "every test and scenario (this check is one of them)",
    "./scripts/web.sh": "a web server that runs until stopped",
    "./scripts/pictures.sh": "rebuilds every picture of docs/images",
    "./scripts/bench.sh": "an optimised build and the benchmark report",
}
WINDOW_FRAMES = "120"


def readme_commands(readme):
    """The command lines of the README's sh blocks, comments removed, in order."""
    commands, in_sh = [], False
    for line in open(readme, encoding="utf-8"):
        stripped = line.strip()
        if stripped.startswith("```"):
            in_sh = not in_sh and stripped == "```sh"
            continue
        if in_sh and stripped and not stripped.startswith("#"):
            commands.append(re.sub(r"\s+#.*$", "", stripped))
    return commands


def needs_window(args):
    """A game run without --headless or --offscreen opens a window; so does --help never."""
    return not ({"--headless", "--offscreen", "--help", "--version"} & set(args))


def expectations(args, folder):
    """What the README says the command leaves behind or prints, beyond exiting with 0."""
    checks = []
    if "--screenshot" in args:
        picture = os.path.join(folder, args[args.index("--screenshot") + 1])
        checks.append((lambda out, p=picture: os.path.getsize(p) > 0 if os.path.exists(p) else False,
                       f"the picture {os.path.basename(picture)} is written"))
        # The picture is of the game, not of the splash: the first level was built before it.
        checks.append((lambda out: 'Level 1: "Level 01"' in out, "level 1 is on screen when it is taken"))
    if "--help" in args:
        checks.append((lambda out: "usage:" in out and "--verbose" in out, "the options are listed"))
    if "--record" in args:
        scenario = os.path.join(folder, args[args.index("--record") + 1])
        checks.append((lambda out, s=scenario: os.path.exists(s), f"{os.path.basename(scenario)} is written"))
    if "--same-trace" in args:
        checks.append((lambda out: "PASS" in out, "the replay has the recorded trace"))
    # The console shows what a player needs, not the ad layer's markup.
    checks.append((lambda out: "<color=" not in out, "no raw colour markup on the console"))
    return checks


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--readme", default=os.path.join(os.path.dirname(__file__), "..", "README.md"))
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    folder = tempfile.mkdtemp(prefix="longarm-readme-")
    failures, ran = [], 0
    for command in readme_commands(options.readme):
        words = shlex.split(command)
        if words[0] in NOT_RUN:
            print(f"not run: {command}  ({NOT_RUN[words[0]]})")
            continue
        if words[0] == "./scripts/play.sh":
            words = [os.path.join(build, "app", "longarm")] + words[1:]
        elif words[0].startswith("./build/"):
            words = [os.path.join(build, words[0][len("./build/"):])] + words[1:]
        else:
            print(f"not run: {command}  (not a command of this project)")
            continue
        if not os.path.exists(words[0]):
            ran += 1
            failures.append(command)
            print(f"FAILED: {command}\n  expected: {words[0]} to exist (no such program in the build)")
            continue
        env = dict(os.environ, LONGARM_STORE_DIR=os.path.join(folder, f"store-{ran}"), SDL_AUDIODRIVER="dummy")
        game = os.path.basename(words[0]) == "longarm"
        if game and needs_window(words[1:]):
            if not shutil.which("xvfb-run"):
                print(f"not run: {command}  (needs a window and xvfb-run is missing)")
                continue
            env.pop("SDL_VIDEODRIVER", None)
            words = ["xvfb-run", "-a"] + words + ["--frames", WINDOW_FRAMES]
        else:
            env.update(SDL_VIDEODRIVER="offscreen", EGL_PLATFORM="surfaceless")
        ran += 1
        result = subprocess.run(words, cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True, timeout=600)
        problems = [] if result.returncode == 0 else [f"exit status {result.returncode}"]
        problems += [what for check, what in expectations(words, folder) if not check(result.stdout)]
        print(f"{'ok' if not problems else 'FAILED'}: {command}")
        if problems:
            failures.append(command)
            print("  expected: " + "; ".join(problems))
            print("  output:\n    " + "\n    ".join(result.stdout.splitlines()[-20:]))
    shutil.rmtree(folder, ignore_errors=True)
    print(f"readme: {ran - len(failures)} of {ran} commands as the README says")
    return 1 if failures or ran == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
