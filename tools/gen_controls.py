#!/usr/bin/python3
"""Draws the pictures of tools/art/controls.py under UI/. Usage: gen_controls.py OUTPUT_DIR [STAMP_FILE].
Same sources, same bytes."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(os.path.dirname(HERE), "assets")]

from art import controls  # noqa: E402
from art.paint import save_png  # noqa: E402


def main(argv):
    if len(argv) < 2:
        print("usage: gen_controls.py OUTPUT_DIR [STAMP_FILE]", file=sys.stderr)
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
