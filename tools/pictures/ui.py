"""Interface pictures (pixel space, y down): candy buttons with white pictograms, panels, the backdrops, pen
pictures, swatches, stamps and brushes. Every function returns a cairo surface."""
import math
import random

import cairo

import catalogue
from .paint import (OUTLINE, OW, circle, col, darken, ellipse, fill, flower_path, heart_path, lighten, pixel_canvas,
                    rounded_rect, star_path, stroke)

WHITE = (1.0, 1.0, 1.0)


# ---- buttons ---------------------------------------------------------------------------------------------------

def _disc(ctx, cx, cy, r, c):
    c = col(c)
    circle(ctx, cx, cy + 4, r)
    fill(ctx, darken(c, 0.3))
    circle(ctx, cx, cy, r)
    g = cairo.LinearGradient(0, cy - r, 0, cy + r)
    g.add_color_stop_rgb(0, *lighten(c, 0.35))
    g.add_color_stop_rgb(1, *c)
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx)
    ellipse(ctx, cx - r * 0.3, cy - r * 0.52, r * 0.42, r * 0.2, -0.4)
    fill(ctx, WHITE, 0.55)


def _pill(ctx, x, y, w, h, c):
    c = col(c)
    rounded_rect(ctx, x, y + 5, w, h, h / 2)
    fill(ctx, darken(c, 0.3))
    rounded_rect(ctx, x, y, w, h, h / 2)
    g = cairo.LinearGradient(0, y, 0, y + h)
    g.add_color_stop_rgb(0, *lighten(c, 0.35))
    g.add_color_stop_rgb(1, *c)
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx)
    rounded_rect(ctx, x + h * 0.3, y + h * 0.14, w - h * 0.6, h * 0.22, h * 0.11)
    fill(ctx, WHITE, 0.45)


def _glyph(ctx, build, width=OW):
    """A white pictogram with the outline around it."""
    ctx.new_path()
    build()
    stroke(ctx, OUTLINE, 2 * width + 6, preserve=True)
    fill(ctx, WHITE, preserve=True)
    stroke(ctx, WHITE, 6)
    ctx.new_path()


def _glyph_line(ctx, build, width=10):
    ctx.new_path()
    build()
    stroke(ctx, OUTLINE, width + 2 * OW, preserve=True)
    stroke(ctx, WHITE, width)
    ctx.new_path()


def round_button(size, colour, icon, margin=8):
    s, ctx = pixel_canvas(size, size + 6)
    r = size / 2 - margin / 2 - 2
    cx = cy = size / 2
    _disc(ctx, cx, cy, r, colour)
    icon(ctx, cx, cy, r)
    return s


def corner_button(size, r, colour, icon):
    """A smaller disc in the top-right corner of a full-size picture: the picture hangs from the screen's corner,
    so the disc keeps clear of the girl's hair while the whole picture stays the touch area."""
    s, ctx = pixel_canvas(size, size + 6)
    cx, cy = size - r - 5, r + 4
    _disc(ctx, cx, cy, r, colour)
    icon(ctx, cx, cy, r)
    return s


def icon_play(ctx, cx, cy, r):
    k = r * 0.5
    def b():
        ctx.move_to(cx - k * 0.7, cy - k)
        ctx.line_to(cx + k, cy)
        ctx.line_to(cx - k * 0.7, cy + k)
        ctx.close_path()
    _glyph(ctx, b)


def icon_sound(on):
    def draw(ctx, cx, cy, r):
        k = r * 0.42
        def b():
            ctx.move_to(cx - k * 1.1, cy - k * 0.45)
            ctx.line_to(cx - k * 0.45, cy - k * 0.45)
            ctx.line_to(cx + k * 0.25, cy - k * 1.05)
            ctx.line_to(cx + k * 0.25, cy + k * 1.05)
            ctx.line_to(cx - k * 0.45, cy + k * 0.45)
            ctx.line_to(cx - k * 1.1, cy + k * 0.45)
            ctx.close_path()
        _glyph(ctx, b)
        if on:
            for i, rr in enumerate((0.7, 1.15)):
                _glyph_line(ctx, lambda rr=rr: ctx.arc(cx + k * 0.3, cy, k * rr + k * 0.2, -0.8, 0.8), r * 0.09)
        else:
            _glyph_line(ctx, lambda: (ctx.move_to(cx + k * 0.6, cy - k * 0.5), ctx.line_to(cx + k * 1.4, cy + k * 0.5),
                                      ctx.move_to(cx + k * 1.4, cy - k * 0.5), ctx.line_to(cx + k * 0.6, cy + k * 0.5)),
                        r * 0.1)
    return draw


def icon_home(ctx, cx, cy, r):
    k = r * 0.5
    def b():
        ctx.move_to(cx, cy - k * 1.1)
        ctx.line_to(cx + k * 1.1, cy - k * 0.1)
        ctx.line_to(cx + k * 0.75, cy - k * 0.1)
        ctx.line_to(cx + k * 0.75, cy + k * 0.95)
        ctx.line_to(cx - k * 0.75, cy + k * 0.95)
        ctx.line_to(cx - k * 0.75, cy - k * 0.1)
        ctx.line_to(cx - k * 1.1, cy - k * 0.1)
        ctx.close_path()
    _glyph(ctx, b)
    rounded_rect(ctx, cx - k * 0.22, cy + k * 0.35, k * 0.44, k * 0.6, 4)
    fill(ctx, "pink", preserve=True)
    stroke(ctx, OUTLINE, 3)


def icon_arrow(direction):
    def draw(ctx, cx, cy, r):
        k = r * 0.5 * direction
        def b():
            ctx.move_to(cx + k * 1.0, cy)
            ctx.line_to(cx + k * 0.05, cy - abs(k) * 0.85)
            ctx.line_to(cx + k * 0.05, cy - abs(k) * 0.38)
            ctx.line_to(cx - k * 0.95, cy - abs(k) * 0.38)
            ctx.line_to(cx - k * 0.95, cy + abs(k) * 0.38)
            ctx.line_to(cx + k * 0.05, cy + abs(k) * 0.38)
            ctx.line_to(cx + k * 0.05, cy + abs(k) * 0.85)
            ctx.close_path()
        _glyph(ctx, b)
    return draw


def icon_gear(ctx, cx, cy, r):
    k = r * 0.5
    def b():
        pts = []
        for i in range(32):
            a = i * math.pi / 16
            rr = k * (1.08 if (i // 2) % 2 == 0 else 0.8)
            pts.append((cx + rr * math.cos(a + math.pi / 32), cy + rr * math.sin(a + math.pi / 32)))
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
    _glyph(ctx, b)
    circle(ctx, cx, cy, k * 0.35)
    fill(ctx, "sky", preserve=True)
    stroke(ctx, OUTLINE, 3)


def icon_reset(ctx, cx, cy, r):
    k = r * 0.48
    _glyph_line(ctx, lambda: ctx.arc(cx, cy, k * 0.85, math.radians(-60), math.radians(220)), r * 0.18)
    a = math.radians(-60)
    x, y = cx + k * 0.85 * math.cos(a), cy + k * 0.85 * math.sin(a)
    def b():
        ctx.move_to(x + k * 0.5, y - k * 0.1)
        ctx.line_to(x - k * 0.2, y - k * 0.45)
        ctx.line_to(x - k * 0.05, y + k * 0.4)
        ctx.close_path()
    _glyph(ctx, b)


def icon_more(ctx, cx, cy, r):
    k = r * 0.26
    for dx in (-1, 1):
        for dy in (-1, 1):
            _glyph(ctx, lambda dx=dx, dy=dy: rounded_rect(ctx, cx + dx * k * 1.15 - k * 0.85, cy + dy * k * 1.15 - k * 0.85,
                                                           k * 1.7, k * 1.7, k * 0.5))
    star_path(ctx, cx + k * 1.15, cy - k * 1.15, k * 0.7, k * 0.3)
    fill(ctx, "lemon", preserve=True)
    stroke(ctx, OUTLINE, 2)


def icon_check(ctx, cx, cy, r):
    k = r * 0.5
    _glyph_line(ctx, lambda: (ctx.move_to(cx - k * 0.8, cy), ctx.line_to(cx - k * 0.2, cy + k * 0.6),
                              ctx.line_to(cx + k * 0.9, cy - k * 0.6)), r * 0.22)


def icon_cross(ctx, cx, cy, r):
    k = r * 0.45
    _glyph_line(ctx, lambda: (ctx.move_to(cx - k, cy - k), ctx.line_to(cx + k, cy + k), ctx.move_to(cx + k, cy - k),
                              ctx.line_to(cx - k, cy + k)), r * 0.22)


def icon_camera(ctx, cx, cy, r):
    k = r * 0.5
    _glyph(ctx, lambda: (rounded_rect(ctx, cx - k * 1.05, cy - k * 0.55, k * 2.1, k * 1.45, k * 0.3),
                         rounded_rect(ctx, cx - k * 0.4, cy - k * 0.85, k * 0.8, k * 0.5, k * 0.15)))
    circle(ctx, cx, cy + k * 0.15, k * 0.5)
    fill(ctx, "sky", preserve=True)
    stroke(ctx, OUTLINE, 3.5)
    circle(ctx, cx - k * 0.15, cy, k * 0.15)
    fill(ctx, WHITE)
    circle(ctx, cx + k * 0.72, cy - k * 0.3, k * 0.12)
    fill(ctx, "rose")


def icon_backdrop(ctx, cx, cy, r):
    k = r * 0.52
    _glyph(ctx, lambda: rounded_rect(ctx, cx - k, cy - k * 0.8, 2 * k, 1.6 * k, k * 0.2))
    ctx.save()
    rounded_rect(ctx, cx - k + 5, cy - k * 0.8 + 5, 2 * k - 10, 1.6 * k - 10, k * 0.15)
    ctx.clip()
    ctx.rectangle(cx - k, cy - k, 2 * k, 2 * k)
    fill(ctx, "aqua")
    ctx.move_to(cx - k, cy + k * 0.8)
    ctx.line_to(cx - k * 0.3, cy)
    ctx.line_to(cx + k * 0.2, cy + k * 0.5)
    ctx.line_to(cx + k * 0.55, cy + k * 0.2)
    ctx.line_to(cx + k, cy + k * 0.8)
    ctx.close_path()
    fill(ctx, "green", preserve=True)
    stroke(ctx, OUTLINE, 3)
    circle(ctx, cx + k * 0.45, cy - k * 0.35, k * 0.2)
    fill(ctx, "lemon")
    ctx.restore()


def icon_palette(ctx, cx, cy, r):
    k = r * 0.55
    def b():
        ctx.move_to(cx + k * 0.2, cy + k * 0.95)
        ctx.curve_to(cx - k * 1.2, cy + k * 1.0, cx - k * 1.2, cy - k * 1.0, cx + k * 0.1, cy - k * 0.95)
        ctx.curve_to(cx + k * 1.2, cy - k * 0.9, cx + k * 1.2, cy + k * 0.2, cx + k * 0.6, cy + k * 0.15)
        ctx.curve_to(cx + k * 0.1, cy + k * 0.1, cx + k * 0.6, cy + k * 0.9, cx + k * 0.2, cy + k * 0.95)
        ctx.close_path()
    _glyph(ctx, b)
    for (dx, dy), c in zip([(-0.55, -0.1), (-0.3, -0.55), (0.2, -0.6), (-0.35, 0.45)], ["red", "lemon", "sky", "green"]):
        circle(ctx, cx + dx * k, cy + dy * k, k * 0.17)
        fill(ctx, c, preserve=True)
        stroke(ctx, OUTLINE, 2.5)


def icon_eraser(ctx, cx, cy, r):
    k = r * 0.5
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-0.6)
    rounded_rect(ctx, -k * 1.0, -k * 0.5, k * 2.0, k * 1.0, k * 0.2)
    fill(ctx, WHITE, preserve=True)
    stroke(ctx, OUTLINE, OW)
    rounded_rect(ctx, -k * 1.0, -k * 0.5, k * 0.9, k * 1.0, k * 0.2)
    fill(ctx, "pink", preserve=True)
    stroke(ctx, OUTLINE, OW)
    ctx.restore()
    for i in range(3):
        circle(ctx, cx + k * (0.3 + 0.35 * i), cy + k * 0.95, k * 0.09)
        fill(ctx, WHITE)


# ---- panels ----------------------------------------------------------------------------------------------------

def panel(w, h, c="cream", border="pink", radius=40):
    s, ctx = pixel_canvas(w, h)
    rounded_rect(ctx, 4, 8, w - 8, h - 12, radius)
    fill(ctx, darken(col(border), 0.25))
    rounded_rect(ctx, 4, 4, w - 8, h - 12, radius)
    fill(ctx, border, preserve=True)
    stroke(ctx)
    rounded_rect(ctx, 16, 16, w - 32, h - 36, radius - 12)
    fill(ctx, c, preserve=True)
    stroke(ctx, OUTLINE, 3)
    return s


DIALOG_FACE = "#6a3d8f"  # deep violet: the dialog's pale words (255, 255, 218) read on it at 7.7 : 1
DIALOG_RIM = "#efcdf2"


def dialog_bg():
    """150 x 150 with 50-pixel caps: only flat colour and even rims cross the middle bands, so it stretches
    cleanly; the corner stars sit inside the caps."""
    s, ctx = pixel_canvas(150, 150)
    rounded_rect(ctx, 3, 3, 144, 144, 42)
    fill(ctx, DIALOG_RIM, preserve=True)
    stroke(ctx)
    rounded_rect(ctx, 16, 16, 118, 118, 29)
    fill(ctx, DIALOG_FACE, preserve=True)
    stroke(ctx, OUTLINE, 3)
    rounded_rect(ctx, 22, 22, 106, 106, 23)
    stroke(ctx, WHITE, 2, alpha=0.22)
    for x, y in ((20, 20), (130, 20), (20, 130), (130, 130)):
        star_path(ctx, x, y, 12, 5.5)
        fill(ctx, "lemon", preserve=True)
        stroke(ctx, OUTLINE, 3)
    return s


def pill_button(w, h, c, icon):
    s, ctx = pixel_canvas(w, h + 6)
    _pill(ctx, 3, 3, w - 6, h - 6, c)
    icon(ctx, w / 2, h / 2, h * 0.42)
    return s


def dot(size, c, ring=False):
    s, ctx = pixel_canvas(size, size)
    circle(ctx, size / 2, size / 2, size / 2 - 3)
    fill(ctx, c, preserve=True)
    stroke(ctx, OUTLINE, 3)
    if ring:
        circle(ctx, size / 2 - size * 0.12, size / 2 - size * 0.12, size * 0.12)
        fill(ctx, WHITE, 0.8)
    return s


def marker(size):
    """xuanzhong.png: a glowing ring with sparkles behind the chosen icon."""
    s, ctx = pixel_canvas(size, size)
    c = size / 2
    g = cairo.RadialGradient(c, c, size * 0.25, c, c, size * 0.5)
    g.add_color_stop_rgba(0, 1, 0.95, 0.6, 0.9)
    g.add_color_stop_rgba(0.75, 1, 0.8, 0.9, 0.7)
    g.add_color_stop_rgba(1, 1, 0.8, 0.9, 0.0)
    circle(ctx, c, c, size / 2)
    ctx.set_source(g)
    ctx.fill()
    circle(ctx, c, c, size * 0.44)
    stroke(ctx, "gold", 6)
    for i in range(4):
        a = math.pi / 4 + i * math.pi / 2
        star_path(ctx, c + size * 0.42 * math.cos(a), c + size * 0.42 * math.sin(a), 9, 3.5)
        fill(ctx, WHITE, preserve=True)
        stroke(ctx, OUTLINE, 2)
    return s


def shrink_bg(w, h):
    s, ctx = pixel_canvas(w, h)
    rounded_rect(ctx, 4, 4, w - 8, h - 8, (w - 8) / 2)
    ctx.set_source_rgba(1, 0.97, 0.93, 0.92)
    ctx.fill_preserve()
    stroke(ctx)
    return s


def tool_table(w, h):
    """The low counter along the bottom of the dress scene; the category cards stand on its top edge, which stays
    below the girl's shoes."""
    s, ctx = pixel_canvas(w, h)
    lip = 22

    def scallops(y0, depth):
        ctx.move_to(0, y0)
        n = 12
        for i in range(n):
            x0, x1 = w * i / n, w * (i + 1) / n
            ctx.curve_to(x0 + (x1 - x0) * 0.25, y0 - depth, x0 + (x1 - x0) * 0.75, y0 - depth, x1, y0)

    ctx.new_path()
    scallops(12, 10)
    ctx.line_to(w, h + 10)
    ctx.line_to(0, h + 10)
    ctx.close_path()
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *col("#f6c9df"))
    g.add_color_stop_rgb(1, *col("#dcbcef"))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx)
    ctx.new_path()
    scallops(12 + lip, 10)
    ctx.line_to(w, 12 + lip + 40)
    ctx.line_to(0, 12 + lip + 40)
    ctx.close_path()
    fill(ctx, "#e7a9cb", 0.55)
    ctx.new_path()
    scallops(12 + lip, 10)
    stroke(ctx, OUTLINE, 3)
    ctx.new_path()
    ctx.move_to(18, 10)
    ctx.line_to(w - 18, 10)
    stroke(ctx, WHITE, 4, alpha=0.6)
    _quilting(ctx, w, h, 12 + lip + 30)
    return s


def _quilting(ctx, w, h, top, step=60):
    """Soft tufted padding on the counter's face: diamond seams with a button at each crossing."""
    ctx.save()
    ctx.rectangle(0, top, w, h - top)
    ctx.clip()
    ctx.new_path()
    for k in range(-int(h / step) - 1, int(w / step) + 2):
        x = k * step
        ctx.move_to(x, top)
        ctx.line_to(x + (h - top), h)
        ctx.move_to(x, top)
        ctx.line_to(x - (h - top), h)
    stroke(ctx, "#c99ad8", 2.5, alpha=0.7)
    for row in range(int((h - top) / (step / 2)) + 1):
        for k in range(int(w / step) + 2):
            x = k * step + (step / 2 if row % 2 else 0)
            y = top + row * step / 2
            circle(ctx, x, y, 4.5)
            fill(ctx, WHITE, 0.85, preserve=True)
            stroke(ctx, "#b784c9", 2)
    ctx.restore()


def tool_table_sub(w, h):
    """The shelf that pops up with the icons (and holds the pens): opaque, so the room does not muddy it."""
    s, ctx = pixel_canvas(w, h)
    rounded_rect(ctx, 40, 10, w - 80, h - 14, 34)
    ctx.set_source_rgba(OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.25)
    ctx.fill()
    rounded_rect(ctx, 40, 4, w - 80, h - 12, 34)
    g = cairo.LinearGradient(0, 4, 0, h - 8)
    g.add_color_stop_rgb(0, *WHITE)
    g.add_color_stop_rgb(1, *col("#fdeef4"))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx)
    rounded_rect(ctx, 52, 14, w - 104, h - 32, 26)
    stroke(ctx, "pink", 3)
    return s


def category_card(w, h, c, item, drop=0):
    """A category button: a pastel card with a picture of the kind of thing inside, drawn `drop` pixels below
    the middle of a taller picture where the bar places it higher than its neighbours."""
    s, ctx = pixel_canvas(w, h + 2 * drop)
    y0 = 2 * drop
    rounded_rect(ctx, 5, y0 + 9, w - 10, h - 13, 28)
    fill(ctx, darken(col(c), 0.3))
    rounded_rect(ctx, 5, y0 + 4, w - 10, h - 13, 28)
    g = cairo.LinearGradient(0, y0 + 4, 0, y0 + h - 9)
    g.add_color_stop_rgb(0, *lighten(col(c), 0.55))
    g.add_color_stop_rgb(1, *col(c))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx)
    ellipse(ctx, w / 2, y0 + h / 2 - 3, w * 0.3, h * 0.36)
    fill(ctx, WHITE, 0.7)
    rounded_rect(ctx, 22, y0 + 10, w - 44, 9, 4.5)
    fill(ctx, WHITE, 0.45)
    iw, ih = item.get_width(), item.get_height()
    k = min((w - 44) / iw, (h - 30) / ih)
    ctx.save()
    ctx.translate((w - iw * k) / 2, y0 + (h - 6 - ih * k) / 2)
    ctx.scale(k, k)
    ctx.set_source_surface(item, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint()
    ctx.restore()
    return s


def icon_tile(item, size=110, c="lavender"):
    """A component icon: the item on a soft round tile."""
    s, ctx = pixel_canvas(size, size)
    rounded_rect(ctx, 5, 5, size - 10, size - 10, 28)
    g = cairo.LinearGradient(0, 0, 0, size)
    g.add_color_stop_rgb(0, *WHITE)
    g.add_color_stop_rgb(1, *lighten(col(c), 0.2))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, OUTLINE, 3)
    iw, ih = item.get_width(), item.get_height()
    k = min((size - 26) / iw, (size - 26) / ih)
    ctx.save()
    ctx.translate((size - iw * k) / 2, (size - ih * k) / 2)
    ctx.scale(k, k)
    ctx.set_source_surface(item, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint()
    ctx.restore()
    return s


# ---- pens ------------------------------------------------------------------------------------------------------

def _brush_handle(ctx, cx):
    rounded_rect(ctx, cx - 7, 14, 14, 62, 7)
    fill(ctx, "brown", preserve=True)
    stroke(ctx)


def _brush_ferrule(ctx, cx):
    rounded_rect(ctx, cx - 10, 70, 20, 14, 4)
    fill(ctx, "silver", preserve=True)
    stroke(ctx)


def _brush_tip(ctx, cx):
    ctx.move_to(cx - 10, 84)
    ctx.curve_to(cx - 14, 96, cx - 2, 104, cx, 106)
    ctx.curve_to(cx + 2, 104, cx + 14, 96, cx + 10, 84)
    ctx.close_path()
    fill(ctx, "violet", preserve=True)
    stroke(ctx)


def _draw_brush(ctx, cx, h, name):
    _brush_handle(ctx, cx)
    _brush_ferrule(ctx, cx)
    _brush_tip(ctx, cx)


def _wand_stick(ctx, cx):
    rounded_rect(ctx, cx - 7, 40, 14, 64, 7)
    fill(ctx, "pink", preserve=True)
    stroke(ctx)


def _wand_star(ctx, cx):
    star_path(ctx, cx, 30, 26, 11)
    fill(ctx, "lemon", preserve=True)
    stroke(ctx)


def _wand_sparkles(ctx, cx):
    for dx, dy in [(-24, 12), (26, 50), (-22, 60)]:
        star_path(ctx, cx + dx, dy, 6, 2.5)
        fill(ctx, "gold")


def _draw_wand(ctx, cx, h, name):
    _wand_stick(ctx, cx)
    _wand_star(ctx, cx)
    _wand_sparkles(ctx, cx)


# The stick pens: a shaft from _PEN_TOP down to h - _PEN_TIP_UP, then their point.
_PEN_TOP, _PEN_TIP_UP = 8, 30
_PEN_BODY = {"pencil": "lemon", "highlighters": "mint", "bicolor": "sky", "chalk": "white"}


def _pen_shaft(ctx, cx, bw, tip, colour, radius):
    rounded_rect(ctx, cx - bw / 2, _PEN_TOP, bw, tip - _PEN_TOP, radius)
    fill(ctx, colour, preserve=True)
    stroke(ctx)


def _chalk_end(ctx, cx, bw, tip):
    ctx.move_to(cx - bw / 2 + 2, tip - 2)
    ctx.line_to(cx + bw / 2 - 2, tip - 2)
    ctx.line_to(cx + bw / 2 - 4, tip + 10)
    ctx.line_to(cx - bw / 2 + 4, tip + 12)
    ctx.close_path()
    fill(ctx, "pink", preserve=True)
    stroke(ctx)


def _draw_chalk(ctx, cx, h, name):
    bw, tip = 26, h - _PEN_TIP_UP
    _pen_shaft(ctx, cx, bw, tip, _PEN_BODY[name], 8)
    _chalk_end(ctx, cx, bw, tip)


def _pen_cone(ctx, cx, bw, tip, colour):
    ctx.move_to(cx - bw / 2, tip)
    ctx.line_to(cx + bw / 2, tip)
    ctx.line_to(cx + 4, tip + 22)
    ctx.line_to(cx - 4, tip + 22)
    ctx.close_path()
    fill(ctx, colour, preserve=True)
    stroke(ctx)


def _pen_lead(ctx, cx, tip, colour):
    ctx.move_to(cx - 4, tip + 22)
    ctx.line_to(cx + 4, tip + 22)
    ctx.line_to(cx, tip + 28)
    ctx.close_path()
    fill(ctx, colour, preserve=True)
    stroke(ctx, OUTLINE, 2)


def _pencil_end(ctx, cx, bw, tip):
    """The eraser and the grooves of the wooden shaft."""
    rounded_rect(ctx, cx - bw / 2, _PEN_TOP, bw, 16, 8)
    fill(ctx, "pink", preserve=True)
    stroke(ctx)
    for dx in (-5, 5):
        ctx.move_to(cx + dx, _PEN_TOP + 20)
        ctx.line_to(cx + dx, tip - 4)
    stroke(ctx, darken(col("lemon"), 0.2), 3)


def _pen_cap(ctx, cx, bw, colour):
    rounded_rect(ctx, cx - bw / 2 - 2, _PEN_TOP, bw + 4, 26, 10)
    fill(ctx, colour, preserve=True)
    stroke(ctx)


def _pen_gloss(ctx, cx):
    ellipse(ctx, cx - 6, _PEN_TOP + 40, 3, 12)
    fill(ctx, WHITE, 0.6)


def _draw_stick_pen(ctx, cx, h, name):
    bw, tip = 30, h - _PEN_TIP_UP
    _pen_shaft(ctx, cx, bw, tip, _PEN_BODY[name], 10)
    _pen_cone(ctx, cx, bw, tip, {"pencil": "#f3d3a8", "highlighters": "mint", "bicolor": "sky"}[name])
    _pen_lead(ctx, cx, tip, {"pencil": OUTLINE, "highlighters": col("rose"), "bicolor": col("blue")}[name])
    if name == "pencil":
        _pencil_end(ctx, cx, bw, tip)
    else:
        _pen_cap(ctx, cx, bw, "rose" if name == "highlighters" else "lemon")
    _pen_gloss(ctx, cx)


_PEN_DRAWERS = {"pencil": _draw_stick_pen, "highlighters": _draw_stick_pen, "bicolor": _draw_stick_pen,
                "chalk": _draw_chalk, "watercolour": _draw_brush, "magic_pen": _draw_wand}


def pen_picture(name, w=90, h=110):
    """An upright pen of the kind the button chooses."""
    s, ctx = pixel_canvas(w, h)
    cx = w / 2
    ctx.save()
    ctx.translate(cx, h / 2)
    ctx.rotate(0.35)
    ctx.translate(-cx, -h / 2)
    _PEN_DRAWERS[name](ctx, cx, h, name)
    ctx.restore()
    return s


def stroke_colour(pen, rgb):
    """The second (halo or outline) colour and alpha of a pen for a swatch colour."""
    r, g, b = rgb
    if pen == "highlighters":
        return (r, g, b, 60)
    if pen == "bicolor":
        dark = tuple(int(v * 0.55) for v in rgb) if sum(rgb) > 300 else tuple(min(255, int(v + (255 - v) * 0.6))
                                                                            for v in rgb)
        return dark + (255,)
    return (r, g, b, 255)


def pen_colour(pen, rgb):
    if pen == "highlighters":
        return (255, 255, 255, 255)
    if pen == "watercolour":
        return tuple(rgb) + (24,)  # stamps pile up along a stroke into a soft wash
    if pen == "chalk":
        return tuple(rgb) + (220,)
    return tuple(rgb) + (255,)


def _swatch_wave(ctx, w, h):
    ctx.new_path()
    ctx.move_to(16, h * 0.62)
    ctx.curve_to(w * 0.35, h * 0.1, w * 0.6, h * 0.95, w - 16, h * 0.38)


def _swatch_stamp(ctx, k, rgb, c, w, h):
    st = stamp(k, 56)
    ctx.set_source_surface(st, (w - 56) / 2, (h - 56) / 2)
    ctx.paint()


def _swatch_highlighter(ctx, k, rgb, c, w, h):
    """A glowing line: a wide faint halo, a brighter band, a white core."""
    for colour, width, alpha in ((c, 24, 0.55), (c, 16, 0.8), (WHITE, 8, 1.0)):
        _swatch_wave(ctx, w, h)
        stroke(ctx, colour, width, alpha=alpha)


def _swatch_bicolor(ctx, k, rgb, c, w, h):
    sr, sg, sb, _ = stroke_colour("bicolor", rgb)
    _swatch_wave(ctx, w, h)
    stroke(ctx, (sr / 255, sg / 255, sb / 255), 20)
    _swatch_wave(ctx, w, h)
    stroke(ctx, c, 10)


def _swatch_chalk(ctx, k, rgb, c, w, h):
    rnd = random.Random(1000 + k)
    for i in range(90):
        t = i / 89
        x = 16 + (w - 32) * t
        y = h * 0.5 + math.sin(t * 6.0) * h * 0.18
        circle(ctx, x + rnd.uniform(-4, 4), y + rnd.uniform(-5, 5), rnd.uniform(1.5, 3.5))
        fill(ctx, c, rnd.uniform(0.5, 0.95))


def _swatch_blot(ctx, k, rgb, c, w, h):
    ellipse(ctx, w / 2, h / 2, w / 2 - 10, h / 2 - 10)
    fill(ctx, c, 0.45)
    ellipse(ctx, w / 2 - 4, h / 2 + 2, w / 2 - 20, h / 2 - 18)
    fill(ctx, c, 0.45)


_SWATCHES = {"magic_pen": _swatch_stamp, "highlighters": _swatch_highlighter, "bicolor": _swatch_bicolor,
             "chalk": _swatch_chalk}


def swatch(pen, k, w=100, h=62):
    """What a stroke of swatch k of the pen looks like; the other pens lay a blot of colour."""
    s, ctx = pixel_canvas(w, h)
    rgb = catalogue.PEN_COLOURS[k - 1]
    c = tuple(v / 255.0 for v in rgb)
    _SWATCHES.get(pen, _swatch_blot)(ctx, k, rgb, c, w, h)
    return s


# The stamps are drawn on a 72-point square around its middle.
_MID = 36


def _stamp_fill(ctx, c):
    """The stamps' common fill of the current path: lighter at the top, in the common outline."""
    g = cairo.LinearGradient(0, 6, 0, 66)
    g.add_color_stop_rgb(0, *lighten(c, 0.4))
    g.add_color_stop_rgb(1, *c)
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, OUTLINE, 3)


def _stamp_star(ctx, c):
    star_path(ctx, _MID, _MID + 2, 32, 14)
    _stamp_fill(ctx, c)


def _stamp_heart(ctx, c):
    heart_path(ctx, _MID, _MID + 4, 26, up=-1)
    _stamp_fill(ctx, c)


def _stamp_flower(ctx, c):
    flower_path(ctx, _MID, _MID, 30)
    _stamp_fill(ctx, c)
    circle(ctx, _MID, _MID, 9)
    fill(ctx, "lemon", preserve=True)
    stroke(ctx, OUTLINE, 3)


def _stamp_butterfly(ctx, c):
    for sx in (-1, 1):
        ellipse(ctx, _MID + sx * 15, _MID - 8, 15, 14, sx * 0.4)
        _stamp_fill(ctx, c)
        ellipse(ctx, _MID + sx * 12, _MID + 14, 10, 10)
        _stamp_fill(ctx, lighten(c, 0.3))
    ellipse(ctx, _MID, _MID + 2, 4, 20)
    fill(ctx, OUTLINE)


def _stamp_rainbow(ctx, c):
    for i, rc in enumerate(["red", "orange", "lemon", "green", "sky"]):
        ctx.new_path()
        ctx.arc(_MID, _MID + 14, 30 - i * 5, math.pi, 2 * math.pi)
        stroke(ctx, OUTLINE, 7)
        ctx.arc(_MID, _MID + 14, 30 - i * 5, math.pi, 2 * math.pi)
        stroke(ctx, rc, 4.5)


def _stamp_moon(ctx, c):
    ctx.arc(_MID, _MID, 28, 0.6, 2 * math.pi - 0.6)
    ctx.arc_negative(_MID + 14, _MID - 6, 20, 2 * math.pi - 1.2, 1.4)
    ctx.close_path()
    _stamp_fill(ctx, c)


def _sun_rays(ctx, colour, width):
    for i in range(10):
        a = i * math.pi / 5
        ctx.move_to(_MID + 22 * math.cos(a), _MID + 22 * math.sin(a))
        ctx.line_to(_MID + 32 * math.cos(a), _MID + 32 * math.sin(a))
    stroke(ctx, colour, width)


def _stamp_sun(ctx, c):
    _sun_rays(ctx, OUTLINE, 8)
    _sun_rays(ctx, c, 4)
    circle(ctx, _MID, _MID, 19)
    _stamp_fill(ctx, c)


def _stamp_cloud(ctx, c):
    for x, y, r in [(22, 42, 13), (36, 34, 17), (52, 42, 13)]:
        circle(ctx, x, y, r)
    _stamp_fill(ctx, lighten(c, 0.3))
    # The puffs filled again inside their outlines hide where the circles overlap.
    for x, y, r in [(22, 42, 11.5), (36, 34, 15.5), (52, 42, 11.5)]:
        circle(ctx, x, y, r)
    fill(ctx, lighten(c, 0.3))


def _stamp_sparkle(ctx, c):
    star_path(ctx, _MID, _MID, 33, 8, points=4, rot=0)
    _stamp_fill(ctx, c)
    star_path(ctx, _MID + 20, _MID - 20, 9, 3, points=4, rot=0)
    _stamp_fill(ctx, WHITE)


def _stamp_bow(ctx, c):
    for sx in (-1, 1):
        ctx.move_to(_MID, _MID)
        ctx.curve_to(_MID + sx * 14, _MID - 18, _MID + sx * 32, _MID - 14, _MID + sx * 30, _MID)
        ctx.curve_to(_MID + sx * 32, _MID + 14, _MID + sx * 14, _MID + 18, _MID, _MID)
        _stamp_fill(ctx, c)
    circle(ctx, _MID, _MID, 7)
    _stamp_fill(ctx, darken(c, 0.1))


def _stamp_cherry(ctx, c):
    ctx.move_to(24, 46)
    ctx.curve_to(28, 26, 36, 16, 46, 10)
    ctx.move_to(48, 48)
    ctx.curve_to(46, 30, 46, 20, 46, 10)
    stroke(ctx, "green", 4)
    for x, y in [(24, 50), (48, 52)]:
        circle(ctx, x, y, 12)
        _stamp_fill(ctx, c)


def _stamp_music(ctx, c):
    ctx.move_to(26, 54)
    ctx.line_to(26, 16)
    ctx.line_to(54, 10)
    ctx.line_to(54, 46)
    stroke(ctx, OUTLINE, 8)
    for x, y in [(19, 54), (47, 48)]:
        ellipse(ctx, x, y, 10, 8, -0.3)
        _stamp_fill(ctx, c)


def _stamp_crown(ctx, c):
    ctx.move_to(10, 56)
    for x, y in [(8, 20), (24, 38), (36, 14), (48, 38), (64, 20), (62, 56)]:
        ctx.line_to(x, y)
    ctx.close_path()
    _stamp_fill(ctx, c)


def _stamp_balloon(ctx, c):
    ctx.move_to(36, 52)
    ctx.curve_to(30, 60, 42, 64, 36, 70)
    stroke(ctx, OUTLINE, 2)
    ellipse(ctx, 36, 30, 22, 26)
    _stamp_fill(ctx, c)


def _stamp_candy(ctx, c):
    for sx in (-1, 1):
        ctx.move_to(_MID + sx * 16, _MID)
        ctx.line_to(_MID + sx * 32, _MID - 12)
        ctx.line_to(_MID + sx * 32, _MID + 12)
        ctx.close_path()
        _stamp_fill(ctx, lighten(c, 0.3))
    circle(ctx, _MID, _MID, 18)
    _stamp_fill(ctx, c)


def _stamp_paw(ctx, c):
    ellipse(ctx, _MID, _MID + 10, 16, 14)
    _stamp_fill(ctx, c)
    for x, y in [(16, 28), (28, 16), (44, 16), (56, 28)]:
        circle(ctx, x, y, 7.5)
        _stamp_fill(ctx, c)


def _stamp_leaf(ctx, c):
    ctx.move_to(12, 60)
    ctx.curve_to(10, 20, 40, 8, 62, 10)
    ctx.curve_to(64, 40, 40, 64, 12, 60)
    _stamp_fill(ctx, c)
    ctx.move_to(14, 58)
    ctx.line_to(48, 24)
    stroke(ctx, darken(c, 0.3), 3)


def _stamp_drop(ctx, c):
    ctx.move_to(_MID, 6)
    ctx.curve_to(_MID + 10, 24, _MID + 26, 36, _MID + 24, 48)
    ctx.curve_to(_MID + 22, 68, _MID - 22, 68, _MID - 24, 48)
    ctx.curve_to(_MID - 26, 36, _MID - 10, 24, _MID, 6)
    _stamp_fill(ctx, c)


def _stamp_gem(ctx, c):
    ctx.move_to(16, 26)
    for x, y in [(28, 12), (44, 12), (56, 26), (36, 62)]:
        ctx.line_to(x, y)
    ctx.close_path()
    _stamp_fill(ctx, c)
    ctx.move_to(16, 26)
    ctx.line_to(56, 26)
    stroke(ctx, OUTLINE, 2)


_STAMP_SHAPES = {"star": _stamp_star, "heart": _stamp_heart, "flower": _stamp_flower, "butterfly": _stamp_butterfly,
                 "rainbow": _stamp_rainbow, "moon": _stamp_moon, "sun": _stamp_sun, "cloud": _stamp_cloud,
                 "sparkle": _stamp_sparkle, "bow": _stamp_bow, "cherry": _stamp_cherry, "music": _stamp_music,
                 "crown": _stamp_crown, "balloon": _stamp_balloon, "candy": _stamp_candy, "paw": _stamp_paw,
                 "leaf": _stamp_leaf, "drop": _stamp_drop, "gem": _stamp_gem}


def stamp(k, size=72):
    """Magic pen stamp k: a little sticker in one colour with the common outline."""
    s, ctx = pixel_canvas(size, size)
    u = size / 72.0
    ctx.scale(u, u)
    ctx.set_line_width(3)
    _STAMP_SHAPES[catalogue.STAMP_SHAPES[k - 1]](ctx, col(catalogue.STAMP_COLOURS[k - 1]))
    ellipse(ctx, 26, 24, 6, 3.5, -0.5)
    fill(ctx, WHITE, 0.6)
    return s


def brush(size, hardness, grain=None):
    """A white round brush; the pens tint it. hardness 1 = crisp edge, 0 = soft all the way."""
    s, ctx = pixel_canvas(size, size)
    c = size / 2
    if grain is not None:
        rnd = random.Random(grain)
        for _ in range(int(size * size * 0.35)):
            a = rnd.uniform(0, 2 * math.pi)
            r = c * math.sqrt(rnd.uniform(0, 1)) * 0.92
            circle(ctx, c + r * math.cos(a), c + r * math.sin(a), rnd.uniform(0.6, 1.4))
            ctx.set_source_rgba(1, 1, 1, rnd.uniform(0.4, 1.0))
            ctx.fill()
        return s
    g = cairo.RadialGradient(c, c, 0, c, c, c)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(hardness * 0.95, 1, 1, 1, 1)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    circle(ctx, c, c, c)
    ctx.set_source(g)
    ctx.fill()
    return s


def slider_track(w=360, h=30):
    s, ctx = pixel_canvas(w, h)
    rounded_rect(ctx, 3, 3, w - 6, h - 6, (h - 6) / 2)
    g = cairo.LinearGradient(0, 0, w, 0)
    g.add_color_stop_rgb(0, *col("mint"))
    g.add_color_stop_rgb(0.5, *col("sky"))
    g.add_color_stop_rgb(1, *col("pink"))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx)
    return s


def slider_thumb(size=52):
    s, ctx = pixel_canvas(size, size)
    circle(ctx, size / 2, size / 2, size / 2 - 4)
    fill(ctx, WHITE, preserve=True)
    stroke(ctx)
    heart_path(ctx, size / 2, size / 2 + 1, size * 0.2, up=-1)
    fill(ctx, "rose")
    return s


def star_texture(size=48):
    """A white star in the game's outline; the burst tints it, so one picture gives stars of every colour."""
    s, ctx = pixel_canvas(size, size)
    c = size / 2
    star_path(ctx, c, c + 1, c * 0.88, c * 0.42)
    fill(ctx, WHITE, preserve=True)
    stroke(ctx, OUTLINE, 3)
    return s
