#!/usr/bin/env python3
"""Removes game assets one at a time and plays the game without each: every run must end normally (no crash,
no sanitizer report), and an asset the game opened in a full run must be named in at least one log line of
the run without it.

usage: asset_sweep.py MIRTHVALE ASSET_DIR [--sample N] [--events N] [--jobs N]
--sample N removes N assets spread evenly over the sorted list of opened assets (0: every asset, opened or
not)."""
import argparse
import concurrent.futures
import ctypes
import os
import shutil
import struct
import subprocess
import sys
import tempfile

IN_OPEN = 0x20
SEED = "9"


def game_copy(binary, assets, folder):
    """The program and its assets side by side in `folder`, as hard links where possible (cheap, and
    removing a link leaves the build's file alone)."""
    os.makedirs(folder)
    try:
        os.link(binary, os.path.join(folder, "mirthvale"))
    except OSError:
        shutil.copy2(binary, os.path.join(folder, "mirthvale"))
    shutil.copytree(assets, os.path.join(folder, "assets"), copy_function=link_or_copy, symlinks=True)
    return folder


def link_or_copy(src, dst):
    try:
        os.link(src, dst)
    except OSError:
        shutil.copy2(src, dst)


def play(game, events, work):
    data, photos = os.path.join(work, "data"), os.path.join(work, "photos")
    shutil.rmtree(data, ignore_errors=True)
    shutil.rmtree(photos, ignore_errors=True)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    return subprocess.run([os.path.join(game, "mirthvale"), "--headless", "--monkey", str(events), "--seed",
                           SEED, "--data-dir", data, "--photos-dir", photos],
                          capture_output=True, text=True, errors="replace", env=env)


def opened_files(game, events, work):
    """Relative paths of the assets that one full run opens, watched with inotify."""
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init1(os.O_NONBLOCK)
    if fd < 0:
        sys.exit("asset_sweep: inotify is not available")
    root = os.path.join(game, "assets")
    folders = {}
    for folder, _, _ in os.walk(root):
        wd = libc.inotify_add_watch(fd, folder.encode(), IN_OPEN)
        folders[wd] = os.path.relpath(folder, root)
    result = play(game, events, work)
    if result.returncode != 0:
        sys.exit("asset_sweep: the full run failed (%d):\n%s" % (result.returncode, result.stderr[-3000:]))
    opened = set()
    while True:
        try:
            chunk = os.read(fd, 65536)
        except BlockingIOError:
            break
        offset = 0
        while offset < len(chunk):
            wd, _, _, length = struct.unpack_from("iIII", chunk, offset)
            name = chunk[offset + 16:offset + 16 + length].rstrip(b"\0").decode()
            offset += 16 + length
            if name:
                opened.add(os.path.normpath(os.path.join(folders[wd], name)))
    os.close(fd)
    return {path for path in opened if os.path.isfile(os.path.join(root, path))}


def without(asset, game, events, work, opened):
    """Plays once without `asset`; the problems found, empty when the run passed."""
    original = os.path.join(game, "assets", asset)
    parked = os.path.join(work, "parked")
    os.replace(original, parked)
    try:
        result = play(game, events, work)
    finally:
        os.replace(parked, original)
    problems = []
    if result.returncode != 0:
        problems.append("exit status %d: %s" % (result.returncode, result.stderr[-2000:]))
    naming = [line for line in (result.stdout + result.stderr).splitlines()
              if asset in line or os.path.basename(asset) in line]
    if asset in opened and not naming:
        problems.append("no log line names it")
    return asset, result.returncode == 0, len(naming), problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("assets")
    parser.add_argument("--sample", type=int, default=12)
    parser.add_argument("--events", type=int, default=150)
    parser.add_argument("--jobs", type=int, default=1)
    args = parser.parse_args()
    top = tempfile.mkdtemp(prefix="mv-asset-sweep-")
    try:
        games = [game_copy(args.binary, args.assets, os.path.join(top, "game%d" % i)) for i in range(args.jobs)]
        works = [os.path.join(top, "work%d" % i) for i in range(args.jobs)]
        for work in works:
            os.makedirs(work)
        opened = opened_files(games[0], args.events, works[0])
        everything = sorted(os.path.relpath(os.path.join(folder, name), os.path.join(games[0], "assets"))
                            for folder, _, names in os.walk(os.path.join(games[0], "assets")) for name in names)
        if args.sample > 0:
            ranked = sorted(opened)
            step = max(1, len(ranked) // args.sample)
            chosen = ranked[::step][:args.sample]
        else:
            chosen = everything
        print("asset_sweep: %d assets, %d opened in a run of %d events; removing %d in turn"
              % (len(everything), len(opened), args.events, len(chosen)), flush=True)
        failures = survived = logged = 0
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            # One asset per game copy at a time.
            for start in range(0, len(chosen), args.jobs):
                batch = chosen[start:start + args.jobs]
                for asset, ended_normally, lines, problems in pool.map(
                        without, batch, games, [args.events] * len(batch), works, [opened] * len(batch)):
                    survived += ended_normally
                    logged += lines > 0
                    for problem in problems:
                        failures += 1
                        print("FAIL: without %s: %s" % (asset, problem), flush=True)
        print("asset_sweep: %d removed, %d runs ended normally, %d named the missing asset in the log, "
              "%d problems" % (len(chosen), survived, logged, failures))
        return 1 if failures else 0
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
