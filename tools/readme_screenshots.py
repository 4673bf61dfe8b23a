#!/usr/bin/env python3
"""Plays tools/readme_shots.txt headless and writes the README's screenshots, downscaled, into docs/.

Usage: /usr/bin/python3 tools/readme_screenshots.py BUILD_DIR
"""
import os
import subprocess
import sys
import tempfile

import cairo

WIDTH = 360
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def downscale(source, target):
    image = cairo.ImageSurface.create_from_png(source)
    scale = WIDTH / image.get_width()
    out = cairo.ImageSurface(cairo.FORMAT_RGB24, WIDTH, round(image.get_height() * scale))
    ctx = cairo.Context(out)
    ctx.scale(scale, scale)
    ctx.set_source_surface(image, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint()
    out.write_to_png(target)


def main():
    binary = os.path.join(sys.argv[1], "mirthvale")
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([binary, "--headless", "--seed", "4", "--script", os.path.join(ROOT, "tools", "readme_shots.txt"),
                        "--out", work, "--data-dir", os.path.join(work, "data"),
                        "--photos-dir", os.path.join(work, "photos")],
                       check=True, stderr=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        for name in ("title", "select", "dress", "share"):
            downscale(os.path.join(work, name + ".png"), os.path.join(ROOT, "docs", "screenshot-%s.png" % name))


if __name__ == "__main__":
    main()
