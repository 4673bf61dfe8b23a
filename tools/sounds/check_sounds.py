#!/usr/bin/env python3
"""Decodes every sound of the game as the game's decoder does and checks length, level and edges:
loops 30-60 s near the target loudness and seamless, effects short and words brief, both peaking near
-1 dBFS and starting and ending at rest.

    check_sounds.py --synth mv_synth --assets DIR --work DIR
"""

import argparse
import concurrent.futures
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

import effects
import music
import sounds
from measure import decode, measure

LOUDNESS_TOLERANCE_LU = 1.0
PEAK_TOLERANCE_DB = 0.5
AT_REST = 0.02  # largest first or last sample of a one-shot sound (-34 dBFS): no click
SEAM_STEPS = 4.0  # a seam may jump by at most this many typical neighbouring-sample steps


def loop_problems(m):
    problems = []
    if not 30.0 <= m["duration"] <= 60.0:
        problems.append(f"lasts {m['duration']:.2f} s, not 30-60 s")
    if abs(m["lufs"] - music.LUFS) > LOUDNESS_TOLERANCE_LU:
        problems.append(f"loudness {m['lufs']:.2f} LUFS, not {music.LUFS} +- {LOUDNESS_TOLERANCE_LU}")
    if m["peak_dbfs"] > effects.PEAK_DBFS:
        problems.append(f"peaks at {m['peak_dbfs']:.2f} dBFS, above {effects.PEAK_DBFS}")
    at_rest = max(m["start_level"], m["end_level"]) < AT_REST
    if not at_rest and m["seam_jump"] > SEAM_STEPS * m["edge_step"]:
        problems.append(f"clicks at the loop point: jumps {m['seam_jump']:.4f} where neighbouring samples "
                        f"step {m['edge_step']:.4f}")
    return problems


def one_shot_problems(m, longest):
    problems = []
    if not 0.05 <= m["duration"] <= longest:
        problems.append(f"lasts {m['duration']:.3f} s, not 0.05-{longest} s")
    if abs(m["peak_dbfs"] - effects.PEAK_DBFS) > PEAK_TOLERANCE_DB:
        problems.append(f"peaks at {m['peak_dbfs']:.2f} dBFS, not {effects.PEAK_DBFS} +- {PEAK_TOLERANCE_DB}")
    for edge in ("start_level", "end_level"):
        if m[edge] >= AT_REST:
            problems.append(f"{edge.replace('_', ' ')} {m[edge]:.4f}, not at rest (< {AT_REST})")
    return problems


def kinds():
    yield from ((p, loop_problems) for p in sounds.MUSIC)
    yield from ((p, lambda m: one_shot_problems(m, 0.5)) for p in sounds.EFFECTS)
    yield from ((w.path, lambda m: one_shot_problems(m, 1.5)) for w in sounds.WORDS)


def check(synth, assets, work, path, rules):
    mp3 = assets / path
    if not mp3.is_file():
        return path, None, ["missing"]
    wav = work / (path.replace("/", "_") + ".wav")
    error = decode(mp3, wav)
    if error:
        return path, None, [error]
    m = measure(synth, wav)
    return path, m, rules(m)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--synth", required=True)
    parser.add_argument("--assets", required=True, type=Path)
    parser.add_argument("--work", required=True, type=Path)
    args = parser.parse_args()
    args.work.mkdir(parents=True, exist_ok=True)

    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        results = list(pool.map(lambda item: check(args.synth, args.assets, args.work, *item), kinds()))
    failed = 0
    for path, m, problems in results:
        summary = "" if m is None else (f"{m['duration']:7.3f} s  peak {m['peak_dbfs']:6.2f} dBFS  "
                                        f"{m['lufs']:7.2f} LUFS")
        print(f"{'FAIL' if problems else 'ok  '}  {path:45s} {summary}")
        for problem in problems:
            print(f"        {problem}")
        failed += bool(problems)
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
