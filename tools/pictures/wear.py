"""Everything a girl can wear, drawn on the shared body measurements of figure.py (layout space, y up).
Each draw function paints one picture layer of one component: draw(ctx, model, design, part)."""
import math

import cairo

import catalogue

from . import figure as F
from .paint import (OUTLINE, OW, circle, clipped, col, darken, ellipse, fill, flower_path, gloss, heart_path, lighten,
                    mirror, pattern_fill, rounded_rect, smooth, soft_fill, star_path, stroke)

CX = F.CX


def _motif_colour(main, trim):
    return trim if trim != main else lighten(main, 0.6)


# ---- upper garments ----------------------------------------------------------------------------------------------

def _bodice(ctx, hem_y, flare=0.0, neck=12.0, inflate=4.0, strap=False):
    """Path of a garment body from the shoulders to hem_y."""
    if strap:
        right = [(CX + 40, 752), (CX + 54, 744), (CX + 56 + inflate * 0.5, 720), (CX + 48 + inflate, 690),
                 (CX + 43 + inflate, F.WAIST_Y), (CX + 44 + inflate + flare * 0.5, (F.WAIST_Y + hem_y) / 2),
                 (CX + 46 + inflate + flare, hem_y)]
    else:
        right = [(CX + 22, 795), (CX + 52 + inflate, 781), (CX + 63 + inflate, 764), (CX + 60 + inflate, 730),
                 (CX + 52 + inflate, 690), (CX + 44 + inflate, F.WAIST_Y)]
        if hem_y < F.WAIST_Y - 5:
            right.append((CX + 46 + inflate + flare * 0.5, (F.WAIST_Y + hem_y) / 2))
        right.append((CX + 48 + inflate + flare, hem_y))
    left = [(2 * CX - x, y) for x, y in reversed(right)]
    top_l, top_r = left[-1], right[0]
    ctx.move_to(*top_l)
    if strap:
        ctx.curve_to(CX - 20, 736, CX + 20, 736, *top_r)
    else:
        ctx.curve_to(CX - 14, 795 - neck * 1.4, CX + 14, 795 - neck * 1.4, *top_r)
    smooth_open_continue(ctx, right)
    ctx.line_to(*left[0])
    smooth_open_continue(ctx, left)
    ctx.close_path()


def smooth_open_continue(ctx, pts):
    """Continue the current path through pts with a Catmull-Rom curve (first point = current point)."""
    n = len(pts)
    for i in range(n - 1):
        p0 = pts[i - 1] if i > 0 else pts[0]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < n else pts[-1]
        ctx.curve_to(p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6,
                     p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6, p2[0], p2[1])


def _sleeve(ctx, side, t_end, c, width=F.ARM_W + 10, cuff=None):
    pts = [F.arm_at(side, 0.0)]
    steps = 6
    for i in range(1, steps + 1):
        pts.append(F.arm_at(side, t_end * i / steps))
    pts[0] = (pts[0][0] - side * 6, pts[0][1] + 8)
    ctx.new_path()
    smooth(ctx, pts, closed=False)
    stroke(ctx, OUTLINE, width + 2 * OW, preserve=True)
    stroke(ctx, c, width)
    if cuff is not None:
        x, y = pts[-1]
        ax, ay = pts[-2]
        d = math.hypot(x - ax, y - ay)
        nx, ny = -(y - ay) / d, (x - ax) / d
        ctx.new_path()
        ctx.move_to(x + nx * width / 2, y + ny * width / 2)
        ctx.line_to(x - nx * width / 2, y - ny * width / 2)
        stroke(ctx, cuff, 9, preserve=True)
        stroke(ctx, OUTLINE, 2)


def _puff(ctx, side, c, trim):
    x, y = F.arm_at(side, 0.14)
    ellipse(ctx, x + side * 2, y, 26, 24, side * 0.3)
    soft_fill(ctx, c, y + 24, y - 24, preserve=True)
    stroke(ctx)
    ctx.new_path()
    ctx.move_to(x - 18, y - 14 - side * 4)
    ctx.line_to(x + 18, y - 14 + side * 4)
    stroke(ctx, trim, 6)
    for k in (-1, 1):
        ctx.move_to(x + k * 8, y + 16)
        ctx.line_to(x + k * 5, y - 8)
        stroke(ctx, darken(col(c), 0.15), 2.5)


def _body_fill(ctx, builder, c, pattern, motif, top, bottom):
    ctx.new_path()
    builder()
    soft_fill(ctx, c, top, bottom, preserve=True)
    ctx.save()
    ctx.clip()
    pattern_fill(ctx, pattern, motif, (CX - 200, bottom - 20, CX + 200, top + 20), 0.9)
    _side_shade(ctx)
    ctx.restore()
    ctx.new_path()
    builder()
    stroke(ctx)


def _side_shade(ctx):
    """Light comes from the upper left: a soft shade over the right side of the clipped garment."""
    g = cairo.LinearGradient(CX + 10, 0, CX + 150, 0)
    g.add_color_stop_rgba(0, OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.0)
    g.add_color_stop_rgba(1, OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.22)
    ctx.rectangle(CX - 200, 0, 400, 1100)
    ctx.set_source(g)
    ctx.fill()


def _chest_motif(ctx, kind, c):
    ctx.new_path()
    if kind == "heart":
        heart_path(ctx, CX, 712, 17)
    elif kind == "star":
        star_path(ctx, CX, 712, 22, 10, rot=math.pi / 2)
    else:
        return
    fill(ctx, c, preserve=True)
    stroke(ctx, OUTLINE, 3)
    gloss(ctx, CX - 6, 718, 4, 3)


_TOP_HEM = {"tee": 626, "blouse": 630, "hoodie": 612, "sweater": 616, "tank": 628, "cardigan": 606}


def _outline(ctx, builder):
    """The outline of builder's path drawn again over what was painted inside it."""
    ctx.new_path()
    builder()
    stroke(ctx)


def _hood(ctx, c):
    ellipse(ctx, CX, 790, 62, 22)
    fill(ctx, darken(c, 0.12), preserve=True)
    stroke(ctx)


def _top_sleeves(ctx, kind, c, trim):
    """Short sleeves on the tee, long ones on the warm tops; the blouse's puffs and the tank have none here."""
    length, cuff = {"tee": (0.36, trim), "hoodie": (1.0, darken(c, 0.12)), "sweater": (1.0, darken(c, 0.12)),
                    "cardigan": (0.92, trim)}.get(kind, (None, None))
    if length is None:
        return
    for s in (-1, 1):
        _sleeve(ctx, s, length, c, cuff=cuff)


def _cardigan_edge(ctx, s, hem):
    ctx.move_to(CX + s * 20, 795)
    ctx.line_to(CX + s * 12, 720)
    ctx.line_to(CX + s * 10, hem)


def _cardigan_half(ctx, builder, s, hem, c):
    """One front panel: the body clipped to the outside of the opening, and the opening's edge."""
    def half():
        _cardigan_edge(ctx, s, hem)
        ctx.line_to(CX + s * 200, hem)
        ctx.line_to(CX + s * 200, 800)
        ctx.close_path()
    clipped(ctx, builder, lambda: (half(), soft_fill(ctx, c, 795, hem)))
    ctx.new_path()
    _cardigan_edge(ctx, s, hem)
    stroke(ctx)


def _cardigan_buttons(ctx, s, trim):
    for k in range(3):
        circle(ctx, CX + s * 18, 705 - k * 28, 4.5)
        fill(ctx, trim, preserve=True)
        stroke(ctx, OUTLINE, 2)


def _cardigan(ctx, builder, hem, c, trim, motif):
    """An open cardigan over a cream shirt."""
    _body_fill(ctx, builder, trim, "plain", motif, 795, hem)
    for s in (-1, 1):
        _cardigan_half(ctx, builder, s, hem, c)
        _cardigan_buttons(ctx, s, trim)
    _outline(ctx, builder)


def _puffs(ctx, c, trim):
    for s in (-1, 1):
        _puff(ctx, s, c, trim)


def _blouse_collar(ctx, trim):
    for s in (-1, 1):
        ctx.new_path()
        ctx.move_to(CX, 772)
        ctx.curve_to(CX + s * 10, 790, CX + s * 30, 796, CX + s * 24, 778)
        ctx.curve_to(CX + s * 22, 768, CX + s * 8, 764, CX, 772)
        fill(ctx, trim, preserve=True)
        stroke(ctx, OUTLINE, 3)


def _straps(ctx, c):
    for s in (-1, 1):
        ctx.new_path()
        ctx.move_to(CX + s * 40, 750)
        ctx.line_to(CX + s * 45, 782)
        stroke(ctx, OUTLINE, 10, preserve=True)
        stroke(ctx, c, 6)


def _hoodie_pocket(ctx, c, hem):
    ctx.new_path()
    rounded_rect(ctx, CX - 34, hem + 8, 68, 34, 10)
    fill(ctx, darken(c, 0.08), preserve=True)
    stroke(ctx, OUTLINE, 3)


def _hoodie_strings(ctx, trim):
    for s in (-1, 1):
        ctx.move_to(CX + s * 9, 778)
        ctx.line_to(CX + s * 11, 748)
        stroke(ctx, trim, 3)
        circle(ctx, CX + s * 11, 746, 3.5)
        fill(ctx, trim)


def _ribbed_hem(ctx, builder, c, hem):
    ctx.new_path()
    ctx.move_to(CX - 51, hem + 6)
    ctx.line_to(CX + 51, hem + 6)
    stroke(ctx, darken(c, 0.15), 8)
    _outline(ctx, builder)


def _tee_neckband(ctx, builder, trim):
    ctx.new_path()
    ctx.move_to(CX - 22, 795)
    ctx.curve_to(CX - 14, 778, CX + 14, 778, CX + 22, 795)
    stroke(ctx, trim, 5)
    _outline(ctx, builder)


def draw_top(ctx, m, d, part):
    kind, c, trim = d["kind"], col(d["colour"]), col(d["trim"])
    pattern = d["pattern"] if d["pattern"] in ("dots", "stripes", "flowers", "stars", "hearts") else "plain"
    motif = _motif_colour(c, trim)
    hem = _TOP_HEM[kind]
    flare = {"blouse": 10, "tank": 4}.get(kind, 3)
    builder = lambda: _bodice(ctx, hem, flare, neck=(6 if kind == "hoodie" else 12), strap=(kind == "tank"))
    if kind == "hoodie":
        _hood(ctx, c)
    _top_sleeves(ctx, kind, c, trim)
    if kind == "cardigan":
        _cardigan(ctx, builder, hem, c, trim, motif)
    else:
        _body_fill(ctx, builder, c, pattern, motif, 795, hem)
    if kind == "blouse":
        _puffs(ctx, c, trim)
        _blouse_collar(ctx, trim)
    if kind == "tank":
        _straps(ctx, c)
    if kind == "hoodie":
        _hoodie_pocket(ctx, c, hem)
        _hoodie_strings(ctx, trim)
    if kind in ("sweater", "hoodie"):
        _ribbed_hem(ctx, builder, c, hem)
    if d["pattern"] in ("heart", "star"):
        _chest_motif(ctx, d["pattern"], trim)
    if kind == "tee":
        _tee_neckband(ctx, builder, trim)


# ---- skirts and dresses ------------------------------------------------------------------------------------------

def _skirt_path(ctx, top_y, hem_y, top_w, hem_w, wave=0):
    ctx.move_to(CX - top_w, top_y)
    ctx.line_to(CX + top_w, top_y)
    ctx.curve_to(CX + top_w + (hem_w - top_w) * 0.3, top_y - (top_y - hem_y) * 0.4,
                 CX + hem_w, hem_y + (top_y - hem_y) * 0.25, CX + hem_w, hem_y)
    if wave:
        n = wave
        for i in range(n):
            x0 = CX + hem_w - 2 * hem_w * i / n
            x1 = CX + hem_w - 2 * hem_w * (i + 1) / n
            ctx.curve_to(x0 - (x0 - x1) * 0.2, hem_y - 12, x1 + (x0 - x1) * 0.2, hem_y - 12, x1, hem_y)
    else:
        ctx.curve_to(CX + hem_w * 0.5, hem_y - 8, CX - hem_w * 0.5, hem_y - 8, CX - hem_w, hem_y)
    ctx.curve_to(CX - hem_w, hem_y + (top_y - hem_y) * 0.25, CX - top_w - (hem_w - top_w) * 0.3,
                 top_y - (top_y - hem_y) * 0.4, CX - top_w, top_y)
    ctx.close_path()


def _hem_trim(ctx, hem, w, colour, width, inset=4, lift=10, sag=8, spread=0.5):
    """A band of trim along a hem of half width w, curving up towards the middle."""
    ctx.new_path()
    ctx.move_to(CX - w + inset, hem + lift)
    ctx.curve_to(CX - w * spread, hem + lift - sag, CX + w * spread, hem + lift - sag, CX + w - inset, hem + lift)
    stroke(ctx, colour, width)


def _shorts_leg(ctx, s, top_y):
    y = 536
    w = F.leg_half_width(y) + 6
    ctx.move_to(CX, top_y)
    ctx.line_to(CX + s * 54, top_y)
    ctx.curve_to(CX + s * 58, 600, CX + s * (w + 2), 560, CX + s * w, y)
    ctx.line_to(CX + s * 1, y - 4)
    ctx.line_to(CX + s * 1, 590)
    ctx.close_path()


def _shorts_cuff(ctx, s, trim):
    ctx.new_path()
    ctx.move_to(CX + s * 4, 542)
    ctx.line_to(CX + s * (F.leg_half_width(540) + 4), 542)
    stroke(ctx, trim, 5)


def _shorts(ctx, c, trim, pattern, motif, top_y):
    for s in (-1, 1):
        _body_fill(ctx, lambda s=s: _shorts_leg(ctx, s, top_y), c, pattern, motif, top_y, 536)
        _shorts_cuff(ctx, s, trim)
    _waistband(ctx, top_y, 56, trim)


def _tutu_layers(ctx, c, top_y):
    for layer, (hem, w, a) in enumerate([(528, 120, 0.75), (540, 108, 0.9), (554, 94, 1.0)]):
        ctx.new_path()
        _skirt_path(ctx, top_y, hem, 50, w, wave=7)
        cc = lighten(c, 0.25 * (2 - layer))
        ctx.set_source_rgba(cc[0], cc[1], cc[2], a)
        ctx.fill_preserve()
        stroke(ctx)


def _tutu_sparkles(ctx):
    for k in range(14):
        x = CX - 80 + k * 12.3
        circle(ctx, x, 572 - (k % 3) * 12, 2.4)
        fill(ctx, (1, 1, 1), 0.9)


def _tutu(ctx, c, trim, pattern, motif, top_y):
    _tutu_layers(ctx, c, top_y)
    _tutu_sparkles(ctx)
    _waistband(ctx, top_y, 50, trim)


def _tiers(top_y):
    """(top y, hem y, top half width, hem half width) of each tier from the waist down."""
    ends = [(600, 72), (550, 90), (505, 106)] if top_y > 640 else [(600, 82), (540, 100), (470, 118)]
    tiers = []
    prev_y, prev_w = top_y, 50
    for y, w in ends:
        tiers.append((prev_y, y, prev_w, w))
        prev_y, prev_w = y + 12, w - 8
    return tiers


def _tiered(ctx, c, trim, pattern, motif, top_y):
    # The lowest tier first, so each one above overlaps the one below.
    tiers = _tiers(top_y)
    for idx in reversed(range(len(tiers))):
        ty, hy, tw, hw = tiers[idx]
        b = lambda ty=ty, hy=hy, tw=tw, hw=hw: _skirt_path(ctx, ty, hy, tw, hw, wave=6)
        _body_fill(ctx, b, c if idx % 2 == 0 else lighten(c, 0.3), pattern, motif, ty, hy)
    _waistband(ctx, top_y, 50, trim)


def _pleats(ctx, c, top_y, hem, w):
    for k in range(-3, 4):
        ctx.move_to(CX + k * 12, top_y - 10)
        ctx.line_to(CX + k * w / 3.6, hem + 4)
        stroke(ctx, darken(c, 0.22), 3)


def _plain_skirt(ctx, kind, c, trim, pattern, motif, top_y):
    """The A-line, pleated and maxi skirts: one panel, then pleats or a trimmed hem."""
    hem, w = {"aline": (520, 92), "pleated": (516, 86), "maxi": (322, 112)}[kind]
    b = lambda: _skirt_path(ctx, top_y, hem, 50, w)
    _body_fill(ctx, b, c, pattern if kind != "pleated" else "plain", motif, top_y, hem)
    if kind == "pleated":
        _pleats(ctx, c, top_y, hem, w)
        if pattern == "stripes":
            _hem_trim(ctx, hem, w, trim, 7, inset=6, lift=14, spread=0.4)
    else:
        _hem_trim(ctx, hem, w, trim, 6)
    _waistband(ctx, top_y, 50, trim)


_SKIRTS = {"shorts": _shorts, "tutu": _tutu, "tiered": _tiered}


def _skirt(ctx, kind, c, trim, pattern, top_y):
    motif = _motif_colour(c, trim)
    if kind in _SKIRTS:
        _SKIRTS[kind](ctx, c, trim, pattern, motif, top_y)
    else:
        _plain_skirt(ctx, kind, c, trim, pattern, motif, top_y)


def _waistband(ctx, y, w, c):
    ctx.new_path()
    rounded_rect(ctx, CX - w - 2, y - 12, 2 * w + 4, 14, 6)
    fill(ctx, c, preserve=True)
    stroke(ctx, OUTLINE, 3)


def draw_skirt(ctx, m, d, part):
    _skirt(ctx, d["kind"], col(d["colour"]), col(d["trim"]), d["pattern"], 664)


def _bow(ctx, x, y, s, c):
    for k in (-1, 1):
        ctx.new_path()
        ctx.move_to(x, y)
        ctx.curve_to(x + k * 14 * s, y + 16 * s, x + k * 30 * s, y + 12 * s, x + k * 28 * s, y)
        ctx.curve_to(x + k * 30 * s, y - 12 * s, x + k * 14 * s, y - 16 * s, x, y)
        fill(ctx, c, preserve=True)
        stroke(ctx, OUTLINE, 3)
    for k in (-1, 1):
        ctx.new_path()
        ctx.move_to(x, y)
        ctx.line_to(x + k * 12 * s, y - 24 * s)
        ctx.line_to(x + k * 4 * s, y - 22 * s)
        ctx.close_path()
        fill(ctx, c, preserve=True)
        stroke(ctx, OUTLINE, 3)
    circle(ctx, x, y, 6 * s)
    fill(ctx, darken(col(c), 0.12), preserve=True)
    stroke(ctx, OUTLINE, 3)


def _ballgown_skirt(ctx, c, trim, pattern, motif):
    b = lambda: _skirt_path(ctx, F.WAIST_Y + 6, 300, 46, 150, wave=8)
    _body_fill(ctx, b, c, pattern, motif, F.WAIST_Y, 300)
    _hem_trim(ctx, 300, 150, trim, 8, lift=18, sag=18, spread=0.4)


def _ballgown_stars(ctx):
    for k in range(10):
        star_path(ctx, CX - 110 + k * 24, 400 + (k % 3) * 60, 6, 2.6, rot=math.pi / 2)
        fill(ctx, (1, 1, 1), 0.9)


def _dress_skirt(ctx, kind, c, trim, pattern, motif):
    """The puff, sun and princess dresses' skirt, trimmed at the hem (the princess's band is wider)."""
    hem, w = {"puff": (478, 102), "sundress": (482, 98), "princess": (446, 124)}[kind]
    b = lambda: _skirt_path(ctx, F.WAIST_Y + 6, hem, 46, w, wave=(6 if kind == "princess" else 0))
    _body_fill(ctx, b, c, pattern, motif, F.WAIST_Y, hem)
    if kind == "princess":
        _hem_trim(ctx, hem, w, trim, 9, inset=8, lift=14, sag=10)
    else:
        _hem_trim(ctx, hem, w, trim, 6)


def _skirt_of_dress(ctx, kind, c, trim, pattern, motif):
    if kind == "ballgown":
        _ballgown_skirt(ctx, c, trim, pattern, motif)
        _ballgown_stars(ctx)
    elif kind in ("tutu", "tiered"):
        _skirt(ctx, kind, c, trim, pattern, F.WAIST_Y + 6)
    else:
        _dress_skirt(ctx, kind, c, trim, pattern, motif)


def _dress_bodice(ctx, kind, c, pattern, motif, strap):
    if kind == "ballgown":
        bod = lambda: _bodice(ctx, F.WAIST_Y - 2, 0, strap=True)
    else:
        bod = lambda: _bodice(ctx, F.WAIST_Y - 2, 0, neck=12, strap=strap)
    _body_fill(ctx, bod, c, pattern if kind != "tutu" else "plain", motif, 795, F.WAIST_Y)


def _off_shoulder_ruffle(ctx, c):
    ctx.new_path()
    ctx.move_to(CX - 62, 748)
    for k in range(9):
        x = CX - 62 + (k + 1) * 124 / 9
        ctx.curve_to(x - 10, 762, x - 4, 762, x, 748)
    stroke(ctx, OUTLINE, 14, preserve=True)
    stroke(ctx, lighten(c, 0.4), 8)


def _sash(ctx, kind, trim):
    ctx.new_path()
    ctx.move_to(CX - 46, F.WAIST_Y + 2)
    ctx.line_to(CX + 46, F.WAIST_Y + 2)
    stroke(ctx, OUTLINE, 14, preserve=True)
    stroke(ctx, trim, 9)
    _bow(ctx, CX + (26 if kind != "princess" else 0), F.WAIST_Y + 2, 0.8, trim)


def _princess_neckline(ctx, trim):
    ctx.new_path()
    ctx.move_to(CX - 20, 795)
    ctx.curve_to(CX - 14, 778, CX + 14, 778, CX + 20, 795)
    stroke(ctx, trim, 6)


def draw_dress(ctx, m, d, part):
    kind, c, trim, pattern = d["kind"], col(d["colour"]), col(d["trim"]), d["pattern"]
    motif = _motif_colour(c, trim)
    strap = kind in ("sundress", "tiered", "tutu")
    # Skirt first, then the bodice over its waist.
    _skirt_of_dress(ctx, kind, c, trim, pattern, motif)
    _dress_bodice(ctx, kind, c, pattern, motif, strap)
    if kind in ("puff", "princess"):
        _puffs(ctx, c, trim)
    if kind == "ballgown":
        _off_shoulder_ruffle(ctx, c)
    if strap:
        _straps(ctx, c)
    if kind in ("puff", "princess", "sundress"):
        _sash(ctx, kind, trim)
    if kind == "princess":
        _princess_neckline(ctx, trim)


# ---- shoes ---------------------------------------------------------------------------------------------------------

def _boot_shape(ctx, s, c, kind, rx):
    top = 392 if kind == "boots" else 362
    def boot():
        w_top = F.leg_half_width(top) + 5
        w_ank = F.leg_half_width(F.ANKLE_Y) + 4
        pts = [(CX + s * 4, top), (CX + s * w_top, top), (CX + s * (w_ank + 2), 300),
               (CX + s * (rx + 30), 268), (CX + s * (rx + 26), 260), (CX + s * 8, 259), (CX + s * 5, 290)]
        smooth(ctx, pts, True, 0.5)
    _body_fill(ctx, boot, c, "plain", c, top, 260)


def _boot_sole(ctx, s, c, rx):
    ctx.new_path()
    ctx.move_to(CX + s * 3, 262)
    ctx.line_to(CX + s * (rx + 32), 262)
    stroke(ctx, darken(c, 0.3), 6)


def _boot_cuff(ctx, s, c):
    ctx.new_path()
    ctx.move_to(CX + s * 4, 384)
    ctx.line_to(CX + s * (F.leg_half_width(392) + 5), 384)
    stroke(ctx, lighten(c, 0.5), 10)


def _boot(ctx, s, c, kind, foot):
    rx = foot[2]
    _boot_shape(ctx, s, c, kind, rx)
    _boot_sole(ctx, s, c, rx)
    if kind == "boots":
        _boot_cuff(ctx, s, c)
    else:
        gloss(ctx, CX + s * 28, 330, 5, 16)


def _sandal_sole(ctx, s, c, foot):
    x, y, rx, ry, a = foot
    ellipse(ctx, x + s * 2, y - 9, rx + 4, 7, a)
    fill(ctx, darken(c, 0.1), preserve=True)
    stroke(ctx)


def _sandal_straps(ctx, c, foot):
    x, y = foot[0], foot[1]
    for k in range(2):
        ctx.new_path()
        ctx.move_to(x - 18, y + 2 - k * 10 + 12)
        ctx.curve_to(x - 8, y + 10 - k * 10, x + 8, y + 10 - k * 10, x + 18, y + 2 - k * 10 + 8)
        stroke(ctx, OUTLINE, 10, preserve=True)
        stroke(ctx, c, 6)


def _sandal_flower(ctx, s, foot):
    x, y = foot[0], foot[1]
    flower_path(ctx, x + s * 6, y + 10, 12)
    fill(ctx, "white", preserve=True)
    stroke(ctx, OUTLINE, 2)
    circle(ctx, x + s * 6, y + 10, 3)
    fill(ctx, "lemon")


def _sandal(ctx, s, c, kind, foot):
    _sandal_sole(ctx, s, c, foot)
    _sandal_straps(ctx, c, foot)
    _sandal_flower(ctx, s, foot)


def _shoe_path(ctx, s, foot):
    x, y, rx, ry, a = foot
    ellipse(ctx, x + s * 2, y - 1, rx + 4, ry + 5, a)


def _shoe(ctx, s, c, foot):
    """The closed shoe every low kind but the sandal starts from."""
    ctx.new_path()
    _shoe_path(ctx, s, foot)
    soft_fill(ctx, c, foot[1] + foot[3], foot[1] - foot[3], preserve=True)
    stroke(ctx)


def _sneaker_stripe(ctx, s, foot):
    x, y, rx = foot[0], foot[1], foot[2]
    ctx.new_path()
    ctx.move_to(x - rx - 2 + s * 2, y - 8)
    ctx.curve_to(x - 10, y - 14, x + 10, y - 14, x + rx + 6 + s * 2, y - 6)
    stroke(ctx, (1, 1, 1), 7)


def _sneaker_laces(ctx, foot):
    x, y = foot[0], foot[1]
    for k in range(3):
        ctx.move_to(x - 8, y + 8 - k * 6 + 4)
        ctx.line_to(x + 8, y + 8 - k * 6 + 4)
        stroke(ctx, (1, 1, 1), 3)


def _sneaker(ctx, s, c, kind, foot):
    _shoe(ctx, s, c, foot)
    _sneaker_stripe(ctx, s, foot)
    _sneaker_laces(ctx, foot)
    ctx.new_path()
    _shoe_path(ctx, s, foot)
    stroke(ctx)


def _sock(ctx, s):
    ctx.new_path()
    w = F.leg_half_width(300) + 3
    rounded_rect(ctx, CX + (s * 6 if s > 0 else -w), 280, w - 6 + 2, 34, 8)
    fill(ctx, (1, 1, 1), preserve=True)
    stroke(ctx, OUTLINE, 3)


def _maryjane_strap(ctx, s, c, foot):
    x, y, rx = foot[0], foot[1], foot[2]
    ctx.new_path()
    ctx.move_to(x - rx + 2, y + 8)
    ctx.line_to(x + rx - 2, y + 8)
    stroke(ctx, OUTLINE, 9, preserve=True)
    stroke(ctx, darken(c, 0.15), 5)
    circle(ctx, x + s * 12, y + 8, 4)
    fill(ctx, "gold", preserve=True)
    stroke(ctx, OUTLINE, 2)


def _maryjane(ctx, s, c, kind, foot):
    # Little socks first.
    _sock(ctx, s)
    _shoe(ctx, s, c, foot)
    _maryjane_strap(ctx, s, c, foot)
    gloss(ctx, foot[0] - s * 8, foot[1] + 2, 7, 3)


def _ballet_ribbons(ctx, s, c):
    for k in range(3):
        yy = 296 + k * 14
        ctx.move_to(CX + s * 8, yy)
        ctx.line_to(CX + s * (F.leg_half_width(yy) + 2), yy + 8)
        stroke(ctx, OUTLINE, 7, preserve=True)
        stroke(ctx, c, 4)


def _ballet(ctx, s, c, kind, foot):
    _shoe(ctx, s, c, foot)
    _ballet_ribbons(ctx, s, c)
    _bow(ctx, foot[0] - s * 4, foot[1] + 8, 0.35, lighten(c, 0.3))


_SHOES = {"boots": _boot, "rainboot": _boot, "sandal": _sandal, "sneaker": _sneaker, "maryjane": _maryjane,
          "ballet": _ballet}


def draw_shoes(ctx, m, d, part):
    kind, c = d["kind"], col(d["colour"])
    for s in (-1, 1):
        _SHOES[kind](ctx, s, c, kind, F.foot(s))


# ---- necklaces ---------------------------------------------------------------------------------------------------

def _chain_points(n, depth=46.0, span=1.2):
    pts = []
    for i in range(n):
        t = -span + 2 * span * i / (n - 1)
        pts.append((CX + 30 * math.sin(t), 752 + depth * (1 - math.cos(t))))
    return pts


def draw_necklace(ctx, m, d, part):
    kind, c = d["kind"], col(d["colour"])
    if kind in ("pearls", "beads"):
        n, r = (15, 5.5) if kind == "pearls" else (11, 7.5)
        for i, (x, y) in enumerate(_chain_points(n)):
            circle(ctx, x, y, r)
            cc = c if kind == "pearls" or i % 2 == 0 else lighten(col("rose"), 0.2)
            fill(ctx, cc, preserve=True)
            stroke(ctx, OUTLINE, 2.5)
            circle(ctx, x - r * 0.35, y + r * 0.35, r * 0.3)
            fill(ctx, (1, 1, 1), 0.8)
        return
    if kind == "flowers":
        for i, (x, y) in enumerate(_chain_points(9)):
            ctx.new_path()
            flower_path(ctx, x, y, 15, rot=i * 0.4)
            fill(ctx, c if i % 2 == 0 else lighten(c, 0.5), preserve=True)
            stroke(ctx, OUTLINE, 2.5)
            circle(ctx, x, y, 3.5)
            fill(ctx, "lemon")
        return
    ctx.new_path()
    smooth(ctx, _chain_points(9, 40), closed=False)
    stroke(ctx, OUTLINE, 6, preserve=True)
    stroke(ctx, "gold", 3)
    ctx.new_path()
    if kind == "heart":
        heart_path(ctx, CX, 738, 14)
    else:
        star_path(ctx, CX, 738, 17, 7.5, rot=math.pi / 2)
    soft_fill(ctx, c, 752, 722, preserve=True)
    stroke(ctx, OUTLINE, 3)
    gloss(ctx, CX - 5, 744, 4, 3)


# ---- hair ------------------------------------------------------------------------------------------------------

HX, HY = CX, 888.0  # hair cap centre
HRX, HRY = 109.0, 104.0


def _cap(ctx, fringe):
    """Top of the head: around the crown from the left side to the right side, then back along the fringe."""
    pts_top = []
    for i in range(15):
        a = math.pi * (1.08 - 1.16 * i / 14)
        pts_top.append((HX + HRX * math.cos(a), HY + HRY * math.sin(a)))
    ctx.move_to(*pts_top[0])
    smooth_open_continue(ctx, pts_top)
    smooth_open_continue(ctx, [pts_top[-1]] + fringe + [pts_top[0]])
    ctx.close_path()


def _fringe(style):
    if style in ("long", "bob", "pigtails"):
        ys = [934, 944, 933, 946, 934, 945, 933]
    elif style in ("puffs", "curly"):
        xs = [CX + 78 - 156 * i / 12 for i in range(13)]
        ys = [932 if i % 2 else 948 for i in range(13)]
        return [(CX + 106, 850), (CX + 96, 900)] + list(zip(xs, ys)) + [(CX - 96, 900), (CX - 106, 850)]
    else:
        ys = [928, 946, 954, 950, 944, 934, 926]  # swept to one side
    xs = [CX + 68, CX + 45, CX + 22, CX, CX - 22, CX - 45, CX - 68]
    side_r = [(CX + 106, 850), (CX + 94, 900)]
    side_l = [(CX - 94, 900), (CX - 106, 850)]
    return side_r + list(zip(xs, ys)) + side_l


def _hair_shape(ctx, build, c, top=1000, bottom=700):
    ctx.new_path()
    build()
    soft_fill(ctx, c, top, bottom, preserve=True, light=0.18)
    ctx.save()
    ctx.clip()
    _side_shade(ctx)
    ctx.restore()
    ctx.new_path()
    build()
    stroke(ctx)


def _strands(ctx, c, lines):
    for pts in lines:
        ctx.new_path()
        smooth(ctx, pts, closed=False)
        stroke(ctx, darken(c, 0.22), 3)


def _shine(ctx):
    ctx.new_path()
    ctx.arc(HX, HY - 10, 92, math.radians(48), math.radians(78))
    stroke(ctx, (1, 1, 1), 7, alpha=0.55)
    ctx.new_path()
    ctx.arc(HX, HY - 10, 92, math.radians(98), math.radians(116))
    stroke(ctx, (1, 1, 1), 7, alpha=0.55)


def _tie(ctx, x, y, c):
    ellipse(ctx, x, y, 12, 9)
    fill(ctx, c, preserve=True)
    stroke(ctx, OUTLINE, 3)


def _curly_blob(ctx, cx, cy, rx, ry, bumps=14):
    pts = []
    for i in range(bumps * 2):
        a = 2 * math.pi * i / (bumps * 2)
        k = 1.0 if i % 2 == 0 else 0.9
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    smooth(ctx, pts)


def draw_hair(ctx, m, d, part):
    style, c = d["kind"], col(d["colour"])
    tie = col(["rose", "sky", "lemon", "mint"][m - 1])
    if part == "back":
        _hair_back(ctx, style, c, tie)
    else:
        _hair_front(ctx, style, c, tie)


def _hair_back(ctx, style, c, tie):
    if style == "long":
        right = [(CX, 996), (CX + 92, 960), (CX + 118, 860), (CX + 124, 740), (CX + 116, 650), (CX + 90, 630),
                 (CX + 60, 640)]
        _hair_shape(ctx, lambda: smooth(ctx, mirror(right, CX)), c, 990, 640)
    elif style in ("bob", "pixie"):
        bottom = 806 if style == "bob" else 846
        right = [(CX, 998), (CX + 96, 962), (CX + 118, 880), (CX + 116, bottom + 10), (CX + 96, bottom)]
        _hair_shape(ctx, lambda: smooth(ctx, mirror(right, CX)), c, 990, bottom)
    elif style == "wavy":
        right = [(CX, 996), (CX + 96, 962), (CX + 120, 880), (CX + 112, 820), (CX + 128, 770), (CX + 108, 730),
                 (CX + 70, 742)]
        _hair_shape(ctx, lambda: smooth(ctx, mirror(right, CX)), c, 990, 730)
    elif style == "curly":
        _hair_shape(ctx, lambda: _curly_blob(ctx, CX, 830, 140, 170, 16), c, 1000, 660)
    else:
        right = [(CX, 996), (CX + 96, 962), (CX + 114, 880), (CX + 108, 840), (CX + 90, 830)]
        _hair_shape(ctx, lambda: smooth(ctx, mirror(right, CX)), c, 990, 830)
    if style == "ponytail":
        tail = [(CX + 70, 960), (CX + 120, 970), (CX + 158, 920), (CX + 160, 840), (CX + 140, 760),
                (CX + 150, 700), (CX + 120, 730), (CX + 112, 820), (CX + 100, 900)]
        _hair_shape(ctx, lambda: smooth(ctx, tail), c, 970, 700)
        _strands(ctx, c, [[(CX + 128, 940), (CX + 146, 860), (CX + 132, 770)]])
    if style == "pigtails":
        for s in (-1, 1):
            tail = [(CX + s * 98, 912), (CX + s * 132, 900), (CX + s * 150, 840), (CX + s * 148, 760),
                    (CX + s * 160, 690), (CX + s * 132, 710), (CX + s * 116, 790), (CX + s * 100, 860)]
            _hair_shape(ctx, lambda tail=tail: smooth(ctx, tail), c, 910, 690)
            _strands(ctx, c, [[(CX + s * 130, 880), (CX + s * 138, 800), (CX + s * 146, 720)]])
    if style == "puffs":
        for s in (-1, 1):
            _hair_shape(ctx, lambda s=s: _curly_blob(ctx, CX + s * 100, 956, 54, 50, 9), c, 1006, 906)
    if style == "buns":
        for s in (-1, 1):
            _hair_shape(ctx, lambda s=s: circle(ctx, CX + s * 72, 980, 34), c, 1014, 946)
            _strands(ctx, c, [[(CX + s * 56, 990), (CX + s * 72, 999), (CX + s * 88, 985)]])


def _fringe_shadow(ctx, fringe):
    """A soft shade that the fringe casts on the forehead (kept inside the face)."""
    ctx.save()
    ctx.new_path()
    F._head(ctx)
    ctx.clip()
    ctx.translate(0, -7)
    ctx.new_path()
    _cap(ctx, fringe)
    ctx.set_source_rgba(OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.16)
    ctx.fill()
    ctx.restore()


def _hair_front(ctx, style, c, tie):
    fringe = _fringe(style)
    _fringe_shadow(ctx, fringe)
    _hair_shape(ctx, lambda: _cap(ctx, fringe), c, 1000, 860)
    _shine(ctx)
    if style in ("long", "wavy"):
        for s in (-1, 1):
            lock = [(CX + s * 92, 900), (CX + s * 108, 860), (CX + s * 112, 780), (CX + s * 104, 700),
                    (CX + s * 82, 680), (CX + s * 86, 760), (CX + s * 88, 840)]
            if style == "wavy":
                lock = [(CX + s * 92, 900), (CX + s * 110, 850), (CX + s * 100, 800), (CX + s * 112, 760),
                        (CX + s * 92, 738), (CX + s * 86, 790), (CX + s * 88, 850)]
            _hair_shape(ctx, lambda lock=lock: smooth(ctx, lock), c, 900, 680)
    if style == "bob":
        for s in (-1, 1):
            lock = [(CX + s * 92, 900), (CX + s * 110, 860), (CX + s * 112, 812), (CX + s * 90, 804),
                    (CX + s * 88, 850)]
            _hair_shape(ctx, lambda lock=lock: smooth(ctx, lock), c, 900, 800)
    if style == "braid":
        for k in range(7):
            y = 860 - k * 34
            x = CX + 98 + math.sin(k * 0.9) * 4 - k * 2
            ellipse(ctx, x, y, 22 - k * 1.2, 20, 0.25)
            fill(ctx, c, preserve=True)
            stroke(ctx)
        _tie(ctx, CX + 86, 632, tie)
        ctx.new_path()
        smooth(ctx, [(CX + 80, 626), (CX + 90, 596), (CX + 84, 580)], closed=False)
        stroke(ctx, OUTLINE, 14, preserve=True)
        stroke(ctx, c, 8)
    if style == "ponytail":
        _tie(ctx, CX + 112, 960, tie)
    if style == "pigtails":
        for s in (-1, 1):
            _tie(ctx, CX + s * 116, 900, tie)
    if style == "puffs":
        for s in (-1, 1):
            ctx.new_path()
            ctx.arc(CX + s * 82, 934, 14, 0, 2 * math.pi)
            stroke(ctx, OUTLINE, 10, preserve=True)
            stroke(ctx, tie, 6)
    if style == "buns":
        for s in (-1, 1):
            _tie(ctx, CX + s * 68, 950, tie)
    _strands(ctx, c, [[(CX - 30, 985), (CX - 48, 960), (CX - 52, 940)], [(CX + 20, 988), (CX + 30, 962)]])


# ---- accessories ---------------------------------------------------------------------------------------------------

# Things held in a hand, and which hand (+1 her left on screen's right, -1 the other).
HELD_HAND = {"bag": 1, "wand": 1, "balloon": -1}


def draw_accessory(ctx, m, d, part):
    kind, c = d["kind"], col(d["colour"])
    fn = ACCESSORY_DRAW[kind]
    fn(ctx, c, part)
    if kind in HELD_HAND:
        _fist(ctx, HELD_HAND[kind], col(catalogue.MODELS[m]["skin"]))


def _fist(ctx, side, skin):
    """Curled fingers drawn over the handle, so the hand below seems to grip it."""
    x, y = F.hand(side)
    ctx.new_path()
    rounded_rect(ctx, x - 13, y - 12, 26, 21, 9)
    fill(ctx, skin, preserve=True)
    stroke(ctx, OUTLINE, 3.5)
    for k in (-1, 0, 1):
        ctx.new_path()
        ctx.move_to(x + k * 6.5 - side * 1.5, y - 11)
        ctx.line_to(x + k * 6.5 - side * 1.5, y - 4)
        stroke(ctx, darken(skin, 0.35), 2.2)


def _acc_bow(ctx, c, part):
    _bow(ctx, CX - 62, 976, 1.3, c)


def _acc_crown(ctx, c, part):
    pts = [(CX - 44, 958), (CX - 50, 1002), (CX - 24, 986), (CX, 1012), (CX + 24, 986), (CX + 50, 1002),
           (CX + 44, 958)]
    ctx.new_path()
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    soft_fill(ctx, c, 1012, 958, preserve=True, light=0.45)
    stroke(ctx)
    for x, y in [(CX - 50, 1002), (CX, 1012), (CX + 50, 1002)]:
        circle(ctx, x, y, 6)
        fill(ctx, "white", preserve=True)
        stroke(ctx, OUTLINE, 2.5)
    for k, gem in enumerate(["rose", "sky", "mint"]):
        ctx.new_path()
        heart_path(ctx, CX - 24 + k * 24, 970, 6.5) if k == 1 else circle(ctx, CX - 24 + k * 24, 970, 6)
        fill(ctx, gem, preserve=True)
        stroke(ctx, OUTLINE, 2.5)


def _acc_tiara(ctx, c, part):
    ctx.new_path()
    ctx.move_to(CX - 70, 946)
    ctx.curve_to(CX - 40, 971, CX + 40, 971, CX + 70, 946)
    stroke(ctx, OUTLINE, 12, preserve=True)
    stroke(ctx, c, 7)
    for k, (dx, h) in enumerate([(-40, 16), (-20, 24), (0, 34), (20, 24), (40, 16)]):
        y0 = 963 - abs(dx) * 0.25
        star_path(ctx, CX + dx, y0 + h * 0.5, h * 0.55, h * 0.25, rot=math.pi / 2)
        fill(ctx, c if k != 2 else lighten(col("aqua"), 0.2), preserve=True)
        stroke(ctx, OUTLINE, 2.5)


def _acc_flowercrown(ctx, c, part):
    ctx.new_path()
    ctx.arc(CX, 860, 112, math.radians(38), math.radians(142))
    stroke(ctx, OUTLINE, 10, preserve=True)
    stroke(ctx, "green", 6)
    for k in range(7):
        a = math.radians(40 + k * 100 / 6)
        x, y = CX + 112 * math.cos(a), 860 + 112 * math.sin(a)
        ctx.new_path()
        flower_path(ctx, x, y, 20, rot=k * 0.5)
        fill(ctx, c if k % 2 == 0 else "white", preserve=True)
        stroke(ctx, OUTLINE, 2.5)
        circle(ctx, x, y, 5)
        fill(ctx, "lemon")


def _acc_hat(ctx, c, part):
    if part == "back":
        ellipse(ctx, CX, 956, 170, 36)
        fill(ctx, darken(c, 0.12), preserve=True)
        stroke(ctx)
        return
    ctx.new_path()
    ctx.move_to(CX - 170, 954)
    ctx.curve_to(CX - 150, 918, CX + 150, 918, CX + 170, 954)
    ctx.curve_to(CX + 120, 940, CX - 120, 940, CX - 170, 954)
    fill(ctx, c, preserve=True)
    stroke(ctx)
    ctx.new_path()
    ctx.move_to(CX - 92, 948)
    ctx.curve_to(CX - 92, 1038, CX + 92, 1038, CX + 92, 948)
    ctx.curve_to(CX + 40, 938, CX - 40, 938, CX - 92, 948)
    soft_fill(ctx, c, 1016, 938, preserve=True)
    stroke(ctx)
    ctx.new_path()
    ctx.move_to(CX - 90, 960)
    ctx.curve_to(CX - 40, 950, CX + 40, 950, CX + 90, 960)
    stroke(ctx, OUTLINE, 18, preserve=True)
    stroke(ctx, "rose" if c != col("rose") else "white", 12)
    flower_path(ctx, CX - 62, 962, 24)
    fill(ctx, "white", preserve=True)
    stroke(ctx, OUTLINE, 2.5)
    circle(ctx, CX - 62, 962, 6)
    fill(ctx, "lemon")


def _acc_beret(ctx, c, part):
    ctx.new_path()
    ellipse(ctx, CX - 20, 974, 102, 34, 0.12)
    soft_fill(ctx, c, 1006, 940, preserve=True)
    stroke(ctx)
    ctx.new_path()
    ctx.move_to(CX - 18, 1006)
    ctx.line_to(CX - 14, 1018)
    stroke(ctx, OUTLINE, 10, preserve=True)
    stroke(ctx, c, 6)


def _acc_ears(ctx, c, part, bunny):
    ctx.new_path()
    ctx.arc(CX, 880, 108, math.radians(30), math.radians(150))
    stroke(ctx, OUTLINE, 14, preserve=True)
    stroke(ctx, c, 9)
    for s in (-1, 1):
        ctx.new_path()
        if bunny:
            ellipse(ctx, CX + s * 38, 986, 18, 36, -s * 0.4)
        else:
            ctx.move_to(CX + s * 38, 974)
            ctx.line_to(CX + s * 70, 1016)
            ctx.line_to(CX + s * 88, 950)
            ctx.close_path()
        fill(ctx, c, preserve=True)
        stroke(ctx)
        ctx.new_path()
        if bunny:
            ellipse(ctx, CX + s * 38, 986, 8, 25, -s * 0.4)
        else:
            ctx.move_to(CX + s * 50, 974)
            ctx.line_to(CX + s * 68, 1004)
            ctx.line_to(CX + s * 79, 962)
            ctx.close_path()
        fill(ctx, "pink")


def _acc_glasses(ctx, c, part, hearts=False):
    for x, y in F.eye_centres():
        ctx.new_path()
        if hearts:
            heart_path(ctx, x, y + 2, 26)
        else:
            circle(ctx, x, y, 28)
        ctx.set_source_rgba(1, 1, 1, 0.18)
        ctx.fill_preserve()
        stroke(ctx, OUTLINE, 10, preserve=True)
        stroke(ctx, c, 6)
        gloss(ctx, x - 12, y + 12, 5, 3)
    ctx.new_path()
    ctx.move_to(CX - 10, F.EYE_Y + 6)
    ctx.curve_to(CX - 4, F.EYE_Y + 12, CX + 4, F.EYE_Y + 12, CX + 10, F.EYE_Y + 6)
    stroke(ctx, OUTLINE, 8, preserve=True)
    stroke(ctx, c, 4)


def _acc_wings(ctx, c, part):
    for s in (-1, 1):
        upper = [(CX + s * 20, 740), (CX + s * 90, 840), (CX + s * 170, 860), (CX + s * 176, 790),
                 (CX + s * 120, 720), (CX + s * 30, 720)]
        lower = [(CX + s * 20, 710), (CX + s * 130, 690), (CX + s * 150, 620), (CX + s * 100, 600),
                 (CX + s * 30, 690)]
        for pts in (lower, upper):
            ctx.new_path()
            smooth(ctx, pts)
            cc = lighten(c, 0.25)
            ctx.set_source_rgba(cc[0], cc[1], cc[2], 0.85)
            ctx.fill_preserve()
            stroke(ctx)
        for x, y, r in [(CX + s * 120, 800, 12), (CX + s * 96, 650, 9)]:
            circle(ctx, x, y, r)
            fill(ctx, (1, 1, 1), 0.7)


def _acc_bag(ctx, c, part):
    """A little handbag hanging from the fist by its handle."""
    x, y = F.hand(HELD_HAND["bag"])
    bx, top = x + 6, y - 40
    ctx.new_path()
    ctx.move_to(bx - 18, top)
    ctx.curve_to(bx - 20, y + 14, bx + 20, y + 14, bx + 18, top)
    stroke(ctx, OUTLINE, 10, preserve=True)
    stroke(ctx, darken(c, 0.15), 5)
    ctx.new_path()
    rounded_rect(ctx, bx - 32, y - 92, 64, 54, 14)
    soft_fill(ctx, c, top, y - 92, preserve=True)
    stroke(ctx)
    ctx.new_path()
    ctx.move_to(bx - 30, y - 56)
    ctx.curve_to(bx - 12, y - 66, bx + 12, y - 66, bx + 30, y - 56)
    stroke(ctx, darken(c, 0.2), 3)
    ctx.new_path()
    heart_path(ctx, bx, y - 62, 8)
    fill(ctx, "white", preserve=True)
    stroke(ctx, OUTLINE, 2.5)


def _acc_wand(ctx, c, part):
    """A star wand held up and out, clear of the hair, its stick through the fist."""
    x, y = F.hand(HELD_HAND["wand"])
    tip = (x + 58, y + 98)
    ctx.new_path()
    ctx.move_to(x - 8, y - 22)
    ctx.line_to(*tip)
    stroke(ctx, OUTLINE, 11, preserve=True)
    stroke(ctx, "white", 6)
    circle(ctx, x - 8, y - 22, 6)
    fill(ctx, c, preserve=True)
    stroke(ctx, OUTLINE, 3)
    ctx.new_path()
    star_path(ctx, tip[0] + 6, tip[1] + 16, 30, 13, rot=math.pi / 2)
    soft_fill(ctx, c, tip[1] + 46, tip[1] - 14, preserve=True, light=0.45)
    stroke(ctx)
    for dx, dy, r in [(-26, 30, 5), (34, 52, 4), (44, 6, 5)]:
        star_path(ctx, tip[0] + dx, tip[1] + dy, r * 1.6, r * 0.6, rot=math.pi / 2)
        fill(ctx, "lemon")


def _acc_balloon(ctx, c, part):
    x, y = F.hand(HELD_HAND["balloon"])
    bx, by = CX - 168, 880
    ctx.new_path()
    smooth(ctx, [(x, y - 8), (x - 34, 650), (bx + 8, 760), (bx, by - 64)], closed=False)
    stroke(ctx, OUTLINE, 2.5)
    ctx.new_path()
    ellipse(ctx, bx, by, 48, 58)
    soft_fill(ctx, c, by + 58, by - 58, preserve=True, light=0.35)
    stroke(ctx)
    ctx.new_path()
    ctx.move_to(bx - 6, by - 58)
    ctx.line_to(bx + 6, by - 58)
    ctx.line_to(bx, by - 66)
    ctx.close_path()
    fill(ctx, c, preserve=True)
    stroke(ctx, OUTLINE, 2.5)
    ellipse(ctx, bx - 18, by + 24, 9, 15, 0.4)
    fill(ctx, (1, 1, 1), 0.6)


ACCESSORY_DRAW = {
    "bow": _acc_bow, "crown": _acc_crown, "tiara": _acc_tiara, "flowercrown": _acc_flowercrown,
    "sunhat": _acc_hat, "beret": _acc_beret,
    "catears": lambda ctx, c, p: _acc_ears(ctx, c, p, False),
    "bunnyears": lambda ctx, c, p: _acc_ears(ctx, c, p, True),
    "glasses": lambda ctx, c, p: _acc_glasses(ctx, c, p, False),
    "heartglasses": lambda ctx, c, p: _acc_glasses(ctx, c, p, True),
    "wings": _acc_wings, "bag": _acc_bag, "wand": _acc_wand, "balloon": _acc_balloon,
}

DRAW = {"hair": draw_hair, "dress": draw_dress, "top": draw_top, "skirt": draw_skirt, "shoes": draw_shoes,
        "necklace": draw_necklace, "accessory": draw_accessory}


def layer_part(category, layer_name):
    if layer_name.endswith("_back"):
        return "back"
    if layer_name.endswith("_front"):
        return "front"
    return "main"
