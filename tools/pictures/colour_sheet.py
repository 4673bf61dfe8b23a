#!/usr/bin/python3
"""Contact sheets of every recolourable item in every colour, recoloured from the shipped pictures and fabric masks
with the game's arithmetic: one sheet per model and category, a row per item, its drawn colour first and then the
category's palette. Usage: colour_sheet.py ASSET_DIR OUT_DIR."""
import multiprocessing
import os
import sqlite3
import sys

import cairo

import catalogue
from pictures import fabric
from pictures.paint import col, pixel_canvas

CELL_W, CELL_H, LABEL_W = 120, 150, 70
BG = (0.97, 0.94, 0.98)


def rgb255(colour):
    return tuple(int(round(v * 255)) for v in col(colour))


def layers(db, root, comp):
    """(z, picture, weights, (x, y) centre in layout units) of each layer of the component."""
    rows = db.execute("SELECT t.ImageName, t.ZOrder, t.Position FROM ComponentTexture t WHERE t.ComponentID=? "
                      "ORDER BY t.ID", (comp["id"],)).fetchall()
    out = []
    folder = os.path.join(root, "Content", comp["category"], "0%d" % comp["model"])
    for name, z, position in rows:
        x, y = (float(v) for v in position.strip("{}").split(","))
        out.append((z, cairo.ImageSurface.create_from_png(os.path.join(folder, name + ".png")),
                    cairo.ImageSurface.create_from_png(os.path.join(folder, "fabric", name + ".png")), (x, y)))
    return sorted(out, key=lambda layer: layer[0])


def item_cell(ctx, x0, y0, parts, drawn, colour):
    """The item's layers recoloured and stacked, fitted into one cell."""
    left = min(p[3][0] - p[1].get_width() / 2 for p in parts)
    right = max(p[3][0] + p[1].get_width() / 2 for p in parts)
    bottom = min(p[3][1] - p[1].get_height() / 2 for p in parts)
    top = max(p[3][1] + p[1].get_height() / 2 for p in parts)
    k = min((CELL_W - 10) / (right - left), (CELL_H - 10) / (top - bottom))
    ctx.save()
    ctx.translate(x0 + (CELL_W - (right - left) * k) / 2, y0 + (CELL_H - (top - bottom) * k) / 2)
    ctx.scale(k, k)
    for _, picture, weights, (cx, cy) in parts:
        shown = fabric.recolour(picture, weights, drawn, colour)
        ctx.set_source_surface(shown, cx - picture.get_width() / 2 - left, top - (cy + picture.get_height() / 2))
        ctx.get_source().set_filter(cairo.FILTER_GOOD)
        ctx.paint()
    ctx.restore()


def sheet(db, root, m, category):
    comps = [c for c in catalogue.components(m) if c["category"] == category]
    palette = [rgb255(c) for _, c, _ in catalogue.colours_of(category)]
    surface, ctx = pixel_canvas(LABEL_W + CELL_W * (len(palette) + 1), CELL_H * len(comps))
    ctx.set_source_rgb(*BG)
    ctx.paint()
    for row, comp in enumerate(comps):
        parts = layers(db, root, comp)
        drawn = rgb255(comp["design"]["colour"])
        ctx.set_source_rgb(0.35, 0.23, 0.31)
        ctx.set_font_size(14)
        ctx.move_to(6, row * CELL_H + CELL_H / 2)
        ctx.show_text(comp["image"][-2:] + " " + comp["design"]["kind"][:7])
        for k, colour in enumerate([drawn] + palette):
            item_cell(ctx, LABEL_W + k * CELL_W, row * CELL_H, parts, drawn, colour)
    return surface


def write_sheet(job):
    root, out, m, category = job
    db = sqlite3.connect(os.path.join(root, "Database", "data.sqlite"))
    sheet(db, root, m, category).write_to_png(os.path.join(out, "colours_%d_%s.png" % (m, category)))


def main(argv):
    if len(argv) != 3:
        print("usage: colour_sheet.py ASSET_DIR OUT_DIR", file=sys.stderr)
        return 2
    os.makedirs(argv[2], exist_ok=True)
    todo = [(argv[1], argv[2], m, c) for m in sorted(catalogue.MODELS) for c in catalogue.RECOLOURABLE]
    with multiprocessing.Pool(max(1, min(6, os.cpu_count() or 1))) as pool:
        pool.map(write_sheet, todo)
    print("colour_sheet: %d sheets in %s" % (len(todo), argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
