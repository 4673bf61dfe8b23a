"""Pictures of the later controls, in the candy-button style of ui.py: undo and redo (with their switched-off
looks), the dress scene's surprise button and the grown-ups' gate (its keys and its lock picture)."""
import math

import cairo

from . import ui
from .paint import OUTLINE, circle, fill, pixel_canvas, rounded_rect, star_path, stroke

# How much of a switched-off button still shows: enough to see it is there, faint enough to read as asleep.
OFF_ALPHA = 0.45


def icon_undo(ctx, cx, cy, r):
    """An arrow turning back: its head points left at the top, its tail curls round to the bottom."""
    k = r * 0.5
    oy, rad = cy + k * 0.12, k * 0.5
    ox = cx + k * 0.22
    def tail():
        ctx.move_to(cx - k * 0.45, oy - rad)
        ctx.line_to(ox, oy - rad)
        ctx.arc(ox, oy, rad, -math.pi / 2, math.pi / 2)
        ctx.line_to(cx - k * 0.55, oy + rad)
    ui._glyph_line(ctx, tail, r * 0.2)
    def head():
        ctx.move_to(cx - k * 1.0, oy - rad)
        ctx.line_to(cx - k * 0.3, oy - rad - k * 0.55)
        ctx.line_to(cx - k * 0.3, oy - rad + k * 0.55)
        ctx.close_path()
    ui._glyph(ctx, head)


def icon_redo(ctx, cx, cy, r):
    ctx.save()
    ctx.translate(2 * cx, 0)
    ctx.scale(-1, 1)
    icon_undo(ctx, cx, cy, r)
    ctx.restore()


def switched_off(picture):
    """The same button in greys and faded, for when it has nothing to do."""
    w, h = picture.get_width(), picture.get_height()
    picture.flush()
    stride = picture.get_stride()
    data = bytearray(bytes(picture.get_data()))
    for y in range(h):
        for x in range(w):
            i = y * stride + x * 4
            b, g, r, a = data[i], data[i + 1], data[i + 2], data[i + 3]
            grey = (r * 299 + g * 587 + b * 114) // 1000
            # Premultiplied: the grey and the alpha fade together.
            v = grey * 0.85 + a * 0.15 * 0.9
            data[i] = data[i + 1] = data[i + 2] = int(min(v, a) * OFF_ALPHA)
            data[i + 3] = int(a * OFF_ALPHA)
    out = cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, w, h, stride)
    copy, ctx = pixel_canvas(w, h)
    ctx.set_source_surface(out, 0, 0)
    ctx.paint()
    return copy


def icon_gift(ctx, cx, cy, r):
    """A present with a bow and a sparkle: something new inside."""
    k = r * 0.5
    bw, bh, top = k * 1.7, k * 1.15, cy - k * 0.2
    ui._glyph(ctx, lambda: (rounded_rect(ctx, cx - bw / 2, top, bw, bh, k * 0.12),
                            rounded_rect(ctx, cx - bw / 2 - k * 0.12, top - k * 0.38, bw + k * 0.24, k * 0.42, k * 0.1)))
    for x, y, w, h in ((cx - k * 0.16, top - k * 0.38, k * 0.32, bh + k * 0.38),):
        ctx.rectangle(x, y, w, h)
        fill(ctx, "rose", preserve=True)
        stroke(ctx, OUTLINE, 3)
    for d in (-1, 1):
        ctx.new_path()
        ctx.move_to(cx, top - k * 0.4)
        ctx.curve_to(cx + d * k * 0.2, top - k * 1.05, cx + d * k * 0.85, top - k * 0.95, cx + d * k * 0.5, top - k * 0.42)
        ctx.close_path()
        fill(ctx, "rose", preserve=True)
        stroke(ctx, OUTLINE, 3)
    star_path(ctx, cx + k * 0.95, cy - k * 0.95, k * 0.36, k * 0.15)
    fill(ctx, "lemon", preserve=True)
    stroke(ctx, OUTLINE, 2.5)


def icon_lock(ctx, cx, cy, r):
    """A padlock: this page is for grown-ups."""
    k = r * 0.55
    ui._glyph_line(ctx, lambda: (ctx.move_to(cx - k * 0.5, cy), ctx.arc(cx, cy - k * 0.35, k * 0.5, math.pi, 2 * math.pi),
                                 ctx.line_to(cx + k * 0.5, cy)), r * 0.16)
    ui._glyph(ctx, lambda: rounded_rect(ctx, cx - k * 0.85, cy - k * 0.15, k * 1.7, k * 1.15, k * 0.22))
    circle(ctx, cx, cy + k * 0.3, k * 0.17)
    fill(ctx, OUTLINE)
    ctx.rectangle(cx - k * 0.07, cy + k * 0.35, k * 0.14, k * 0.35)
    fill(ctx, OUTLINE)


def blank(ctx, cx, cy, r):
    """No pictogram: the game writes a digit on the key."""


rb = ui.round_button

PICTURES = {
    "share/undo.png": lambda: rb(100, "peach", icon_undo),
    "share/redo.png": lambda: rb(100, "peach", icon_redo),
    "share/undo_off.png": lambda: switched_off(rb(100, "peach", icon_undo)),
    "share/redo_off.png": lambda: switched_off(rb(100, "peach", icon_redo)),
    "dress/surprise.png": lambda: rb(110, "lemon", icon_gift),
    "gate/key.png": lambda: rb(100, "sky", blank),
    "gate/lock.png": lambda: rb(90, "lilac", icon_lock),
}
