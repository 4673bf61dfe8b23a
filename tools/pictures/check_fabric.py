#!/usr/bin/python3
"""Recoloured garments are what the generator would have drawn: every recolourable layer of every model, each in
one colour of its palette (turn by turn, so every colour is used), is recoloured from its shipped picture and
fabric mask with the game's arithmetic and compared with the layer drawn again in that colour. Cairo rounds every
drawing step to 8 bits, so the two may differ by a few levels; a mask that misses a part drawn from the colour, or
takes in one that is not, differs by far more. Usage: check_fabric.py ASSET_DIR."""
import multiprocessing
import os
import sys

import cairo

import catalogue
from pictures import fabric
from pictures.paint import col, crop_box, sub_surface

TOLERANCE = 4
ROOT = ""


def rgb255(colour):
    return tuple(int(round(v * 255)) for v in col(colour))


def jobs():
    out = []
    for m in sorted(catalogue.MODELS):
        for comp in catalogue.components(m):
            palette = catalogue.colours_of(comp["category"])
            for k, (name, z) in enumerate(comp["layers"]):
                if palette:
                    out.append((m, comp["id"], name, z, palette[(comp["idx"] + k) % len(palette)][1]))
    return out


def check(job):
    m, cid, name, z, colour = job
    comp = next(c for c in catalogue.components(m) if c["id"] == cid)
    folder = os.path.join(ROOT, "Content", comp["category"], "0%d" % m)
    picture = cairo.ImageSurface.create_from_png(os.path.join(folder, name + ".png"))
    weights = cairo.ImageSurface.create_from_png(os.path.join(folder, "fabric", name + ".png"))
    if (weights.get_width(), weights.get_height()) != (picture.get_width(), picture.get_height()):
        return "%s: the mask is not the picture's size" % name
    got = fabric.recolour(picture, weights, rgb255(comp["design"]["colour"]), rgb255(colour))
    canvas = fabric.layer_canvas(comp, name, z, colour)
    box, _ = crop_box(canvas)
    want = sub_surface(canvas.surface, *box)
    want.flush()
    worst = max((abs(a - b) for a, b in zip(bytes(got.get_data()), bytes(want.get_data()))), default=0)
    if worst > TOLERANCE:
        return "model %d %s in %s: %d levels from the drawing" % (m, name, colour, worst)
    return None


def _init(root):
    global ROOT
    ROOT = root


def main(argv):
    if len(argv) != 2:
        print("usage: check_fabric.py ASSET_DIR", file=sys.stderr)
        return 2
    todo = jobs()
    with multiprocessing.Pool(max(1, min(6, os.cpu_count() or 1)), initializer=_init, initargs=(argv[1],)) as pool:
        faults = [f for f in pool.map(check, todo, chunksize=8) if f]
    for fault in faults:
        print("fabric_faithful: " + fault)
    print("fabric_faithful: %d layers recoloured, %d differ from the drawing" % (len(todo), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
