#!/usr/bin/python3
"""Draws every picture again into a scratch folder and fails unless each file equals, byte for byte, the one in
ASSET_DIR: the generator must not depend on time, order of work or anything but its sources.
Usage: check_pictures.py ASSET_DIR SCRATCH_DIR."""
import filecmp
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main(argv):
    if len(argv) != 3:
        print("usage: check_pictures.py ASSET_DIR SCRATCH_DIR", file=sys.stderr)
        return 2
    assets, scratch = argv[1], argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    for generator, *density in (("build_pictures.py",), ("build_controls.py",), ("build_dense.py", "2"),
                                ("build_dense.py", "3")):
        subprocess.run([sys.executable, os.path.join(HERE, generator), scratch, *density], check=True)
    differ = []
    count = 0
    for folder, _, files in os.walk(scratch):
        for name in files:
            fresh = os.path.join(folder, name)
            built = os.path.join(assets, os.path.relpath(fresh, scratch))
            count += 1
            if not os.path.isfile(built) or not filecmp.cmp(fresh, built, shallow=False):
                differ.append(os.path.relpath(fresh, scratch))
    for rel in sorted(differ):
        print("pictures_reproducible: differs from the build: " + rel)
    print("pictures_reproducible: %d files compared, %d differ" % (count, len(differ)))
    shutil.rmtree(scratch, ignore_errors=True)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
