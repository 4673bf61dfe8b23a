#!/usr/bin/env python3
"""Builds every sound and font of the game into the asset root: synthesised music loops and effects,
spoken words of praise, and the fonts with their licences. Same inputs, byte-identical outputs.

    build_sounds.py --synth mv_synth --assets DIR --work DIR --stamp FILE [--jobs N]
    build_sounds.py ... --expect STAMP   (also fails unless every file equals the earlier build's)
    build_sounds.py --list               (the output paths, separated by ";", for CMake)
"""

import argparse
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

import effects
import music
import sounds
from measure import decode, measure
from sequencer import effect_score

LAME = ["lame", "--quiet", "--noreplaygain", "-q", "2"]
LAME_MUSIC = LAME + ["-b", "160", "-m", "j"]
LAME_MONO = LAME + ["-b", "96", "-m", "m"]
VOICE = "cmu_us_slt_arctic_hts"
VOICE_DIR = Path("/usr/share/festival/voices/us") / VOICE


class Job:
    """One output file: steps run one after another, each an argument list or a function returning an error."""

    def __init__(self, output, steps, fallback=None):
        self.output = output
        self.steps = steps
        self.fallback = fallback  # another Job tried when a step fails

    def run(self):
        for step in self.steps:
            error = step() if callable(step) else run(step)
            if error:
                if self.fallback:
                    print(f"build_sounds: {error}; {self.output} uses the fallback")
                    return self.fallback.run()
                return error
        return None


def run(command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        return f"{' '.join(command)} failed ({done.returncode}): {done.stderr.strip()}"
    for line in done.stderr.splitlines():
        if "WARN" in line or "warning" in line:
            print(f"build_sounds: {' '.join(command[:4])}: {line.strip()}")
    return None


def calibrated(synth, wav, mp3, encoder, key, target, tolerance=0.15, rounds=4):
    """Steps that encode, then correct the level by what the decoded MP3 measures (lossy coding moves peak
    and loudness by up to a dB) and encode again, until the decoded level is within tolerance."""
    decoded, scaled = wav + ".decoded.wav", wav + ".calibrated.wav"

    def correct():
        gain = 0.0
        for _ in range(rounds):
            error = decode(mp3, decoded)
            if error:
                return error
            miss = target - measure(synth, decoded)[key]
            if abs(miss) <= tolerance:
                return None
            gain += miss
            error = run([synth, "gain", wav, scaled, f"{gain:.3f}"]) or run(encoder + [scaled, mp3])
            if error:
                return error
        return None

    return [encoder + [wav, mp3], correct]


def music_jobs(synth, assets, work):
    jobs = []
    for path, compose in music.SONGS.items():
        stem = work / Path(path).stem
        stem.with_suffix(".score").write_text(compose().score(reverb=0.22, room=0.78, lowpass=9000,
                                                              lufs=music.LUFS))
        wav = str(stem.with_suffix(".wav"))
        jobs.append(Job(path, [[synth, "render", str(stem.with_suffix(".score")), wav]] +
                        calibrated(synth, wav, str(assets / path), LAME_MUSIC, "lufs", music.LUFS)))
    return jobs


def effect_jobs(synth, assets, work):
    jobs = []
    for path, (length, notes, reverb) in effects.EFFECTS.items():
        stem = work / Path(path).stem
        stem.with_suffix(".score").write_text(effect_score(length, notes, reverb=reverb, peak=effects.PEAK_DBFS))
        wav = str(stem.with_suffix(".wav"))
        jobs.append(Job(path, [[synth, "render", str(stem.with_suffix(".score")), wav]] +
                        calibrated(synth, wav, str(assets / path), LAME_MONO, "peak_dbfs", effects.PEAK_DBFS)))
    return jobs


def lexicon_scheme(word):
    entries = []
    for name, syllables in word.lexicon:
        sylls = " ".join(f"(({' '.join(phones)}) {stress})" for phones, stress in syllables)
        entries.append(f"(lex.add.entry '(\"{name}\" n ({sylls})))")
    return "\n".join(entries)


# Brightens the voice in three passes (fading needs a known length, which trimming silence hides): cut the
# silences; soften the cut edges, leave headroom, stretch and bend the pitch where the word asks, lift pitch and
# presence and add a small room; then fade the edges and set the peak. -R keeps sox's dither repeatable.
def brighten(word, raw, work, out):
    cut, trimmed = f"{work}.cut.wav", f"{work}.trimmed.wav"
    bend = ["bend"] + word.bend.split() if word.bend else []
    return [["sox", "-R", raw, "-b", "16", cut, "silence", "1", "0.01", "-55d", "reverse", "silence", "1", "0.01",
             "-55d", "reverse"],
            ["sox", "-R", cut, "-b", "16", trimmed, "fade", "q", "0.004", "-0", "0.04", "gain", "-n", "-8",
             "tempo", "-s", str(word.tempo)] + bend +
            ["highpass", "100", "pitch", str(word.pitch), "equalizer", "3200", "1.0q", "3", "treble", "2",
             "pad", "0", "0.3", "reverb", "15", "60", "35", "100", "0", "-4",
             "reverse", "silence", "1", "0.005", "-60d", "reverse", "rate", "-v", "44100"],
            ["sox", "-R", trimmed, "-b", "16", out, "fade", "q", "0.008", "-0", "0.06",
             "gain", "-n", str(effects.PEAK_DBFS)]]


def word_jobs(synth, assets, work):
    jobs = []
    for word in sounds.WORDS:
        stem = work / word.stem
        text = stem.with_suffix(".txt")
        text.write_text(word.text + "\n")
        setup = stem.with_suffix(".scm")
        setup.write_text(f"(voice_{VOICE})\n{lexicon_scheme(word)}\n"
                         f"(set! hts_engine_params (append hts_engine_params (list '(\"-r\" {word.speed}))))\n")
        raw, bright = f"{stem}.raw.wav", f"{stem}.wav"
        finish = brighten(word, raw, str(stem), bright) + calibrated(synth, bright, str(assets / word.path), LAME_MONO,
                                                                   "peak_dbfs", effects.PEAK_DBFS)
        spoken = [["text2wave", "-eval", str(setup), str(text), "-o", raw]] + finish
        fallback = Job(word.path, [["espeak-ng", "-v", "en-us+f3", "-s", str(int(150 * word.speed)), "-p", "70",
                                    "-w", raw, word.text]] + finish)
        if not VOICE_DIR.is_dir():
            print(f"build_sounds: festival voice {VOICE} missing, words use espeak-ng")
            jobs.append(fallback)
        else:
            jobs.append(Job(word.path, spoken, fallback))
    return jobs


def copy_fonts(assets):
    for font in sounds.FONTS:
        for source, target in ((font.source, font.path), (font.licence_source, font.licence_path)):
            shutil.copyfile(source, assets / target)


def write_stamp(assets, stamp):
    lines = []
    for path in sorted(sounds.sound_paths() + sounds.font_paths()):
        digest = hashlib.sha256((assets / path).read_bytes()).hexdigest()
        lines.append(f"{digest}  {path}")
    stamp.write_text("\n".join(lines) + "\n")


def main():
    if sys.argv[1:] == ["--list"]:
        print(";".join(sounds.sound_paths() + sounds.font_paths()), end="")
        return 0
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--synth", required=True)
    parser.add_argument("--assets", required=True, type=Path)
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("--stamp", required=True, type=Path)
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--expect", type=Path, help="a stamp from an earlier build that this one must equal")
    args = parser.parse_args()

    for folder in {(args.assets / p).parent for p in sounds.sound_paths() + sounds.font_paths()}:
        folder.mkdir(parents=True, exist_ok=True)
    for sub in ("music", "effects", "words"):
        (args.work / sub).mkdir(parents=True, exist_ok=True)

    jobs = (music_jobs(args.synth, args.assets, args.work / "music") +
            effect_jobs(args.synth, args.assets, args.work / "effects") +
            word_jobs(args.synth, args.assets, args.work / "words"))
    # Music first: the longest jobs start while the short ones fill the other workers.
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        failures = [(job.output, error) for job, error in zip(jobs, pool.map(Job.run, jobs)) if error]
    for output, error in failures:
        print(f"build_sounds: {output}: {error}", file=sys.stderr)
    if failures:
        return 1
    copy_fonts(args.assets)
    write_stamp(args.assets, args.stamp)
    return compare_stamps(args.expect, args.stamp) if args.expect else 0


def compare_stamps(expected, actual):
    before = dict(reversed(line.split("  ", 1)) for line in expected.read_text().splitlines())
    after = dict(reversed(line.split("  ", 1)) for line in actual.read_text().splitlines())
    differing = sorted(path for path in before.keys() | after.keys() if before.get(path) != after.get(path))
    for path in differing:
        print(f"FAIL  {path} differs between two builds from the same inputs")
    print(f"{len(after) - len(differing)} passed, {len(differing)} failed")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
