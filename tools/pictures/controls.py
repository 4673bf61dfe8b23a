"""Pictures of the later controls, in the candy-button style of ui.py: undo and redo (with their switched-off
looks), the dress scene's surprise button, the grown-ups' gate (its keys and its lock picture) and the shelf of
kept looks (its two dress-scene buttons, cards, swap button and question)."""
import math

import cairo

from . import ui
from .paint import OUTLINE, circle, fill, heart_path, pixel_canvas, rounded_rect, star_path, stroke

# A switched-off button rests: as solid as the others (nothing of the backdrop shows through it), its colours
# drained to a light grey, with this much of its own colour kept so it is still the same button.
OFF_COLOUR_KEPT = 0.15
OFF_LIGHTEN = 0.35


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
    """The same button, opaque where it was, in light greys: for when it has nothing to do."""
    w, h = picture.get_width(), picture.get_height()
    picture.flush()
    stride = picture.get_stride()
    data = bytearray(bytes(picture.get_data()))
    for y in range(h):
        for x in range(w):
            i = y * stride + x * 4
            a = data[i + 3]
            if a == 0:
                continue
            # Premultiplied: the colour is taken back to straight values, drained, then multiplied again.
            b, g, r = (data[i + k] * 255 / a for k in range(3))
            grey = (r * 299 + g * 587 + b * 114) / 1000
            rest = grey + (255 - grey) * OFF_LIGHTEN
            for k, c in enumerate((b, g, r)):
                v = rest * (1 - OFF_COLOUR_KEPT) + c * OFF_COLOUR_KEPT
                data[i + k] = min(a, int(round(v * a / 255)))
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


def _hanger(ctx, cx, cy, k, width):
    """A coat hanger: hook on top, shoulders spread below."""
    def build():
        ctx.move_to(cx - k * 0.22, cy - k * 0.78)
        ctx.arc(cx, cy - k * 0.78, k * 0.22, math.pi, math.pi * 2.35)
        ctx.line_to(cx, cy - k * 0.3)
        ctx.line_to(cx + k * 1.0, cy + k * 0.3)
        ctx.line_to(cx - k * 1.0, cy + k * 0.3)
        ctx.line_to(cx, cy - k * 0.3)
    ui._glyph_line(ctx, build, width)


def icon_keep(ctx, cx, cy, r):
    """A hanger with a heart hanging from it: keep this look."""
    k = r * 0.55
    _hanger(ctx, cx, cy - k * 0.15, k, r * 0.13)
    heart_path(ctx, cx, cy + k * 0.62, k * 0.62)
    fill(ctx, "rose", preserve=True)
    stroke(ctx, OUTLINE, 3)


def icon_wardrobe(ctx, cx, cy, r):
    """A wardrobe with two doors and a heart on top: where the kept looks are."""
    k = r * 0.52
    ui._glyph(ctx, lambda: rounded_rect(ctx, cx - k * 0.85, cy - k * 0.75, k * 1.7, k * 1.75, k * 0.18))
    ctx.move_to(cx, cy - k * 0.62)
    ctx.line_to(cx, cy + k * 0.86)
    stroke(ctx, OUTLINE, 3.5)
    for d in (-1, 1):
        circle(ctx, cx + d * k * 0.16, cy + k * 0.1, k * 0.09)
        fill(ctx, OUTLINE)
    heart_path(ctx, cx, cy - k * 1.02, k * 0.42)
    fill(ctx, "rose", preserve=True)
    stroke(ctx, OUTLINE, 2.5)


def icon_swap(ctx, cx, cy, r):
    """Two arrows chasing each other round: one look goes, another comes."""
    k = r * 0.62
    ends = []
    for turn in (0, math.pi):
        a0, a1 = turn + 0.45, turn + math.pi - 0.2
        ui._glyph_line(ctx, lambda a0=a0, a1=a1: ctx.arc(cx, cy, k * 0.7, a0, a1), r * 0.14)
        ends.append(a1)
    for a in ends:
        ex, ey = cx + math.cos(a) * k * 0.7, cy + math.sin(a) * k * 0.7
        tx, ty = -math.sin(a), math.cos(a)
        nx, ny = math.cos(a), math.sin(a)
        def head(ex=ex, ey=ey, tx=tx, ty=ty, nx=nx, ny=ny):
            ctx.move_to(ex + tx * k * 0.42, ey + ty * k * 0.42)
            ctx.line_to(ex + nx * k * 0.3 - tx * k * 0.05, ey + ny * k * 0.3 - ty * k * 0.05)
            ctx.line_to(ex - nx * k * 0.3 - tx * k * 0.05, ey - ny * k * 0.3 - ty * k * 0.05)
            ctx.close_path()
        ui._glyph(ctx, head, 2.5)


def glowing(picture, colour="lemon"):
    """The button with a soft ring of light behind it: switched on."""
    w, h = picture.get_width(), picture.get_height()
    s, ctx = pixel_canvas(w + 24, h + 24)
    for i in range(6, 0, -1):
        circle(ctx, (w + 24) / 2, (h + 24) / 2 - 3, w / 2 + i * 2)
        fill(ctx, colour, 0.12)
    ctx.set_source_surface(picture, 12, 12)
    ctx.paint()
    return s


def look_card(w=170, h=200, c="lavender"):
    """The frame of a kept look: a pastel card with a pale window for her picture."""
    s, ctx = pixel_canvas(w, h)
    rounded_rect(ctx, 5, 9, w - 10, h - 13, 26)
    fill(ctx, ui.darken(ui.col(c), 0.3))
    rounded_rect(ctx, 5, 4, w - 10, h - 13, 26)
    g = cairo.LinearGradient(0, 4, 0, h - 9)
    g.add_color_stop_rgb(0, *ui.lighten(ui.col(c), 0.5))
    g.add_color_stop_rgb(1, *ui.col(c))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx)
    rounded_rect(ctx, 16, 14, w - 32, h - 36, 18)
    fill(ctx, "white", 0.75)
    for x, y in ((20, h - 26), (w - 20, h - 26)):
        star_path(ctx, x, y, 8, 3.5)
        fill(ctx, "lemon", preserve=True)
        stroke(ctx, OUTLINE, 2)
    return s


def empty_card(w=170, h=200):
    """A free place: a faint dashed outline with an empty hanger and a plus, inviting a look in."""
    s, ctx = pixel_canvas(w, h)
    rounded_rect(ctx, 8, 6, w - 16, h - 14, 24)
    fill(ctx, "white", 0.35, preserve=True)
    ctx.set_dash([14, 10])
    stroke(ctx, "lilac", 5)
    ctx.set_dash([])
    _hanger(ctx, w / 2, h / 2 - 14, 40, 9)
    circle(ctx, w / 2, h / 2 + 44, 20)
    fill(ctx, "mint", preserve=True)
    stroke(ctx, OUTLINE, 3)
    ui._glyph_line(ctx, lambda: (ctx.move_to(w / 2 - 10, h / 2 + 44), ctx.line_to(w / 2 + 10, h / 2 + 44),
                                 ctx.move_to(w / 2, h / 2 + 34), ctx.line_to(w / 2, h / 2 + 54)), 5)
    return s


def arrow_picture(w=80, h=70):
    """The way from the old look to the new one in the question."""
    s, ctx = pixel_canvas(w, h)
    ui.icon_arrow(1)(ctx, w / 2, h / 2, w / 2 - 4)
    return s


# The dress scene's colour swatches: a white disc the game tints with the colour, the rim and gloss drawn over
# it untinted, and the ring round the colour she wears.
SWATCH = 64


def swatch_disc(size=SWATCH):
    """White at the top, a little darker below, so the tinted colour reads as a round drop of paint."""
    s, ctx = pixel_canvas(size, size)
    circle(ctx, size / 2, size / 2, size / 2 - 4)
    g = cairo.LinearGradient(0, 4, 0, size - 4)
    g.add_color_stop_rgb(0, 1, 1, 1)
    g.add_color_stop_rgb(1, 0.84, 0.84, 0.84)
    ctx.set_source(g)
    ctx.fill()
    return s


def swatch_rim(size=SWATCH):
    s, ctx = pixel_canvas(size, size)
    circle(ctx, size / 2, size / 2, size / 2 - 4)
    stroke(ctx)
    ctx.save()
    ctx.translate(size * 0.36, size * 0.32)
    ctx.rotate(-0.6)
    ctx.scale(size * 0.14, size * 0.08)
    circle(ctx, 0, 0, 1)
    ctx.restore()
    fill(ctx, "white", 0.7)
    return s


def swatch_ring(size=SWATCH + 18):
    """A white ring with a rose edge round the chosen swatch: bright on every colour."""
    s, ctx = pixel_canvas(size, size)
    circle(ctx, size / 2, size / 2, size / 2 - 6)
    stroke(ctx, OUTLINE, 10)
    circle(ctx, size / 2, size / 2, size / 2 - 6)
    stroke(ctx, "white", 6)
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        star_path(ctx, size / 2 + math.cos(a) * (size / 2 - 6), size / 2 + math.sin(a) * (size / 2 - 6), 6, 2.6)
        fill(ctx, "lemon", preserve=True)
        stroke(ctx, OUTLINE, 1.5)
    return s


rb = ui.round_button

PICTURES = {
    "share/undo.png": lambda: rb(100, "peach", icon_undo),
    "share/redo.png": lambda: rb(100, "peach", icon_redo),
    "share/undo_off.png": lambda: switched_off(rb(100, "peach", icon_undo)),
    "share/redo_off.png": lambda: switched_off(rb(100, "peach", icon_redo)),
    "dress/surprise.png": lambda: rb(110, "lemon", icon_gift),
    "gate/key.png": lambda: rb(100, "sky", blank),
    "gate/lock.png": lambda: rb(90, "lilac", icon_lock),
    "dress/keep_look.png": lambda: rb(110, "rose", icon_keep),
    "dress/looks.png": lambda: rb(110, "lilac", icon_wardrobe),
    "looks/card.png": look_card,
    "looks/empty.png": empty_card,
    "looks/swap.png": lambda: rb(96, "peach", icon_swap),
    "looks/swap_on.png": lambda: glowing(rb(96, "lemon", icon_swap)),
    "looks/badge.png": lambda: rb(52, "lemon", icon_swap, margin=4),
    "looks/yes.png": lambda: rb(110, "mint", ui.icon_check),
    "looks/no.png": lambda: rb(110, "coral", ui.icon_cross),
    "looks/arrow.png": arrow_picture,
    "dress/swatch.png": swatch_disc,
    "dress/swatch_rim.png": swatch_rim,
    "dress/swatch_on.png": swatch_ring,
}
