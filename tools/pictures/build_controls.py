#!/usr/bin/python3
"""Draws the pictures of tools/pictures/controls.py under UI/. Usage: build_controls.py OUTPUT_DIR [STAMP_FILE].
Same sources, same bytes."""
import os
import sys


from pictures import controls
from pictures.paint import save_png


def main(argv):
    if len(argv) < 2:
        print("usage: build_controls.py OUTPUT_DIR [STAMP_FILE]", file=sys.stderr)
        return 2
    out = os.path.abspath(argv[1])
    for name, draw in sorted(controls.PICTURES.items()):
        save_png(draw(), os.path.join(out, "UI", name))
    if len(argv) > 2:
        with open(argv[2], "w") as f:
            f.write("controls\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
