#!/usr/bin/python3
"""Draws the pictures of tools/pictures/controls.py and album.py under UI/. Usage: build_controls.py OUTPUT_DIR [STAMP_FILE].
Same sources, same bytes."""
import os
import sys


from pictures import album, controls
from pictures.paint import save_jpg, save_png


def main(argv):
    if len(argv) < 2:
        print("usage: build_controls.py OUTPUT_DIR [STAMP_FILE]", file=sys.stderr)
        return 2
    out = os.path.abspath(argv[1])
    for name, draw in sorted({**controls.PICTURES, **album.PICTURES}.items()):
        save = save_jpg if name.endswith(".jpg") else save_png
        save(draw(), os.path.join(out, "UI", name))
    if len(argv) > 2:
        with open(argv[2], "w") as f:
            f.write("controls\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
