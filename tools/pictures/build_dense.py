#!/usr/bin/python3
"""Draws the denser picture sets: the backdrops and the interface buttons at DENSITY (2 or 3) texels per design
unit into OUTPUT_DIR/x<DENSITY>/, under the same names as the 1x pictures. The pens' brushes and stamps stay
1x only: they are drawn into canvases of one pixel per unit. Usage: build_dense.py OUTPUT_DIR DENSITY [STAMP]."""
import multiprocessing
import os
import sys

from pictures import build_pictures
from pictures.paint import set_density

# Names of the 1x tree that the denser sets leave out.
ONE_TO_ONE_ONLY = ("pen/",)


def dense_jobs():
    jobs = [("backdrop", (n,)) for n in build_pictures.BACKDROPS]
    jobs += [("ui", (n,)) for n in sorted(build_pictures._buttons()) if not n.startswith(ONE_TO_ONE_ONLY)]
    return jobs


def _init(out, density):
    build_pictures._init(out)
    set_density(density)


def main(argv):
    if len(argv) < 3 or argv[2] not in ("2", "3"):
        print("usage: build_dense.py OUTPUT_DIR DENSITY [STAMP_FILE], DENSITY 2 or 3", file=sys.stderr)
        return 2
    density = int(argv[2])
    out = os.path.join(os.path.abspath(argv[1]), "x%d" % density)
    workers = max(1, min(8, os.cpu_count() or 1))
    with multiprocessing.Pool(workers, initializer=_init, initargs=(out, density)) as pool:
        pool.map(build_pictures.run_job, dense_jobs(), chunksize=2)
    if len(argv) > 3:
        with open(argv[3], "w") as f:
            f.write("x%d\n" % density)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
