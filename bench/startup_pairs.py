#!/usr/bin/env python3
"""Window cold start to the first present, in interleaved rounds: each round runs every program once, the
order turning round by round (and running backwards every other turn, so that no program always follows the
same one), so that a change in the machine's load falls on all of them alike. Two
figures per run: from the spawn (the dynamic loader included) to the moment the "first frame presented"
line arrives, and the program's own figure (from main). Ratios to the first program are taken per round.
Usage (under an X server): startup_pairs.py ROUNDS NAME=COMMAND...; a COMMAND naming mirthvale gets
--frames 1 and fresh folders."""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run(command):
    work = tempfile.mkdtemp()
    args = command.split()
    if "mirthvale" in os.path.basename(args[0]):
        args += ["--frames", "1", "--data-dir", work + "/data", "--photos-dir", work + "/photos"]
    start = time.monotonic()
    process = subprocess.Popen(args, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    spawn = own = None
    for line in process.stderr:
        match = re.search(r"first frame presented (\d+) ms", line)
        if match and spawn is None:
            spawn, own = (time.monotonic() - start) * 1000, float(match.group(1))
    process.wait()
    shutil.rmtree(work)
    if spawn is None:
        sys.exit(f"startup_pairs: {command} presented no frame")
    return spawn, own


def spread(values, digits):
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return f"{median:.{digits}f} ({q1:.{digits}f}-{q3:.{digits}f})"


def main():
    rounds = int(sys.argv[1])
    programs = [argument.split("=", 1) for argument in sys.argv[2:]]
    print(f"load average before: {' '.join(open('/proc/loadavg').read().split()[:3])}")
    runs = {name: [] for name, _ in programs}
    for r in range(rounds):
        turn = r % len(programs)
        order = programs[turn:] + programs[:turn]
        if (r // len(programs)) % 2:
            order.reverse()
        for name, command in order:
            runs[name].append(run(command))
    print(f"load average after: {' '.join(open('/proc/loadavg').read().split()[:3])}")
    peer = programs[0][0]
    print(f"first present over {rounds} rounds, median (quartiles), ms:")
    for name, _ in programs:
        line = f"  {name:10s} from spawn {spread([s for s, _ in runs[name]], 0)}, own {spread([o for _, o in runs[name]], 0)}"
        if name != peer:
            spawn = [a[0] / b[0] for a, b in zip(runs[name], runs[peer])]
            own = [a[1] / b[1] for a, b in zip(runs[name], runs[peer])]
            line += f"; ratio to {peer} per round: from spawn {spread(spawn, 2)}, own {spread(own, 2)}"
        print(line)


if __name__ == "__main__":
    main()
