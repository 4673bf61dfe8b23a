"""Cairo drawing helpers shared by every picture: colours, smooth shapes, the one outline style, canvases in
layout space (y up) or pixel space (y down), cropping and PNG/JPEG output."""
import math
import os
import subprocess

import cairo

OW = 4.0  # the one outline weight of the whole game, in pixels
OUTLINE_HEX = "#5b3a4f"


def rgb(hexstr):
    h = hexstr.lstrip("#")
    if len(h) == 3:
        h = "".join(ch * 2 for ch in h)
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


OUTLINE = rgb(OUTLINE_HEX)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def lighten(c, t):
    return mix(c, (1.0, 1.0, 1.0), t)


def darken(c, t):
    return mix(c, (0.36, 0.2, 0.3), t)


def col(c):
    """A colour given as hex text or palette name or tuple."""
    if isinstance(c, tuple):
        return c
    from catalogue import colour
    return rgb(colour(c))


class Canvas:
    """An ARGB surface over a rectangle of the 768 x 1024 layout space, drawn in layout units with y up."""

    def __init__(self, x0, y0, x1, y1, scale=1.0):
        self.x0, self.y0, self.x1, self.y1, self.scale = x0, y0, x1, y1, scale
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(round((x1 - x0) * scale)),
                                          int(round((y1 - y0) * scale)))
        self.ctx = cairo.Context(self.surface)
        self.ctx.scale(scale, scale)
        self.ctx.translate(-x0, y1)
        self.ctx.scale(1, -1)
        prepare(self.ctx)


# Texels per design unit of the pictures drawn now: 1, or the 2 and 3 of the denser sets (build_dense.py).
DENSITY = 1


def set_density(density):
    global DENSITY
    DENSITY = density


def pixel_canvas(w, h):
    """A w x h canvas in design units (whole units, y down), DENSITY texels to a unit: a denser picture is
    exactly DENSITY times the 1x picture's size, so it shows at the same size in the game."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w) * DENSITY, int(h) * DENSITY)
    ctx = cairo.Context(surface)
    if DENSITY != 1:
        ctx.scale(DENSITY, DENSITY)
    prepare(ctx)
    return surface, ctx


def prepare(ctx):
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(OW)


# ---- paths -------------------------------------------------------------------------------------------------

def smooth(ctx, pts, closed=True, tension=1.0):
    """Catmull-Rom curve through the points."""
    n = len(pts)
    if n < 2:
        return
    ctx.move_to(*pts[0])
    count = n if closed else n - 1
    for i in range(count):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if closed:
        ctx.close_path()


def mirror(right, cx):
    """A symmetric outline from its right half (listed top to bottom)."""
    left = [(2 * cx - x, y) for x, y in reversed(right) if abs(x - cx) > 0.01]
    return right + left


def ellipse(ctx, cx, cy, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.close_path()
    ctx.restore()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.close_path()


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2, round_tips=True):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    if round_tips:
        smooth(ctx, pts, True, 0.35)
    else:
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()


def heart_path(ctx, cx, cy, s, up=1.0):
    """A heart of width about 2s centred on (cx, cy); up = +1 for y-up canvases, -1 for y-down."""
    u = up
    ctx.move_to(cx, cy - 0.9 * s * u)
    ctx.curve_to(cx - 1.25 * s, cy - 0.05 * s * u, cx - 1.05 * s, cy + 0.95 * s * u, cx, cy + 0.45 * s * u)
    ctx.curve_to(cx + 1.05 * s, cy + 0.95 * s * u, cx + 1.25 * s, cy - 0.05 * s * u, cx, cy - 0.9 * s * u)
    ctx.close_path()


def flower_path(ctx, cx, cy, r, petals=5, rot=0.0):
    for i in range(petals):
        a = rot + i * 2 * math.pi / petals
        circle(ctx, cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a), r * 0.48)


# ---- painting ----------------------------------------------------------------------------------------------

def fill(ctx, c, alpha=1.0, preserve=False):
    c = col(c)
    ctx.set_source_rgba(c[0], c[1], c[2], alpha)
    if preserve:
        ctx.fill_preserve()
    else:
        ctx.fill()


def stroke(ctx, c=OUTLINE, width=OW, alpha=1.0, preserve=False):
    c = col(c)
    ctx.set_source_rgba(c[0], c[1], c[2], alpha)
    ctx.set_line_width(width)
    if preserve:
        ctx.stroke_preserve()
    else:
        ctx.stroke()


def soft_fill(ctx, c, top, bottom, preserve=False, light=0.28):
    """Fill the current path with a gentle vertical gradient: lighter at `top`, the colour at `bottom`."""
    c = col(c)
    g = cairo.LinearGradient(0, top, 0, bottom)
    hi = lighten(c, light)
    g.add_color_stop_rgb(0, *hi)
    g.add_color_stop_rgb(1, *c)
    ctx.set_source(g)
    if preserve:
        ctx.fill_preserve()
    else:
        ctx.fill()


def shape(ctx, build, c, top=None, bottom=None, outline=True, light=0.28):
    """Build a path, fill it (softly when top/bottom are given) and outline it."""
    ctx.new_path()
    build()
    if top is not None:
        soft_fill(ctx, c, top, bottom, preserve=True, light=light)
    else:
        fill(ctx, c, preserve=True)
    if outline:
        stroke(ctx)
    ctx.new_path()


def clipped(ctx, build_clip, paint):
    """Run paint() clipped to the path made by build_clip()."""
    ctx.save()
    ctx.new_path()
    build_clip()
    ctx.clip()
    paint()
    ctx.restore()


def gloss(ctx, cx, cy, rx, ry, angle=0.0, alpha=0.45):
    ellipse(ctx, cx, cy, rx, ry, angle)
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()


def silhouette(ctx, builders, c, widths=None):
    """Draw several overlapping parts as one figure with a single outline around the whole."""
    for i, b in enumerate(builders):
        ctx.new_path()
        b()
        stroke(ctx, OUTLINE, (widths[i] if widths else 0) + 2 * OW)
    for i, b in enumerate(builders):
        ctx.new_path()
        b()
        if widths and widths[i]:
            stroke(ctx, c, widths[i])
        else:
            fill(ctx, c)


def pattern_fill(ctx, kind, c, bounds, scale=1.0, up=1.0):
    """Dots, stripes, stars, hearts or little flowers over the current clip, within bounds (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = bounds
    c = col(c)
    if kind == "plain":
        return
    ctx.set_source_rgba(c[0], c[1], c[2], 0.95)
    step = 30 * scale
    if kind == "stripes":
        ctx.save()
        ctx.set_line_width(9 * scale)
        y = y0
        while y < y1 + step:
            ctx.move_to(x0 - 20, y)
            ctx.line_to(x1 + 20, y)
            y += step * 0.8
        ctx.stroke()
        ctx.restore()
        return
    row = 0
    y = y0
    while y < y1 + step:
        x = x0 + (step / 2 if row % 2 else 0)
        while x < x1 + step:
            ctx.new_path()
            if kind == "dots":
                circle(ctx, x, y, 5.5 * scale)
            elif kind == "stars":
                star_path(ctx, x, y, 8 * scale, 3.6 * scale, rot=(math.pi / 2 if up > 0 else -math.pi / 2))
            elif kind == "hearts":
                heart_path(ctx, x, y, 6.5 * scale, up)
            elif kind == "flowers":
                flower_path(ctx, x, y, 10 * scale)
                ctx.set_source_rgba(c[0], c[1], c[2], 0.95)
                ctx.fill()
                circle(ctx, x, y, 3 * scale)
                ctx.set_source_rgba(1, 0.9, 0.45, 1)
                ctx.fill()
                ctx.set_source_rgba(c[0], c[1], c[2], 0.95)
                x += step
                continue
            ctx.fill()
            x += step
        y += step * 0.85
        row += 1


# ---- output ------------------------------------------------------------------------------------------------

def alpha_rows(surface):
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    return w, h, [data[r * stride + 3:r * stride + 4 * w:4] for r in range(h)]


def alpha_bbox(surface):
    """(left, top, right, bottom) in pixels of everything not fully transparent, or None."""
    w, h, rows = alpha_rows(surface)
    top = bottom = None
    left, right = w, 0
    for r, row in enumerate(rows):
        s = row.lstrip(b"\0")
        if not s:
            continue
        if top is None:
            top = r
        bottom = r + 1
        left = min(left, w - len(s))
        right = max(right, len(row.rstrip(b"\0")))
    if top is None:
        return None
    return left, top, right, bottom


def sub_surface(surface, left, top, right, bottom):
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(right - left), int(bottom - top))
    ctx = cairo.Context(out)
    ctx.set_source_surface(surface, -left, -top)
    ctx.paint()
    return out


def _drawing_box(canvas, margin):
    box = alpha_bbox(canvas.surface)
    if box is None:
        raise ValueError("empty picture")
    left, top, right, bottom = box
    w, h = canvas.surface.get_width(), canvas.surface.get_height()
    if left == 0 or top == 0 or right == w or bottom == h:
        raise ValueError("picture cut by the edge of its canvas")
    return left - margin, top - margin, right + margin, bottom + margin


def crop_box(canvas, margin=1):
    """The pixel box (left, top, right, bottom) that crop_layout cuts without a fixed centre, and the layout point
    at its middle."""
    left, top, right, bottom = _drawing_box(canvas, margin)
    return (left, top, right, bottom), (canvas.x0 + (left + right) / 2.0, canvas.y1 - (top + bottom) / 2.0)


def crop_layout(canvas, centre=None, margin=1):
    """Crop a layout canvas to its drawing. With a fixed centre (layout units) the crop is symmetric about it so
    that a sprite placed there shows the drawing where it was drawn. Returns (surface, (cx, cy))."""
    if centre is None:
        box, middle = crop_box(canvas, margin)
        return sub_surface(canvas.surface, *box), middle
    left, top, right, bottom = _drawing_box(canvas, margin)
    dx = centre[0] - canvas.x0
    dy = canvas.y1 - centre[1]
    l = math.floor(min(left, 2 * dx - right))
    t = math.floor(min(top, 2 * dy - bottom))
    return sub_surface(canvas.surface, l, t, int(round(2 * dx - l)), int(round(2 * dy - t))), centre


def fit_into(src, w, h, pad=0, up=0.0):
    """Scale a surface (keeping aspect) into the middle of a new w x h surface."""
    sw, sh = src.get_width(), src.get_height()
    k = min((w - 2 * pad) / sw, (h - 2 * pad) / sh)
    out, ctx = pixel_canvas(w, h)
    ctx.translate((w - sw * k) / 2, (h - sh * k) / 2 - up)
    ctx.scale(k, k)
    ctx.set_source_surface(src, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint()
    return out


def save_png(surface, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.write_to_png(path)


def save_jpg(surface, path, quality=90):
    """Opaque picture as baseline JPEG through libjpeg-turbo's cjpeg (deterministic for the same pixels)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    rgb_rows = bytearray(w * h * 3)
    for r in range(h):
        row = data[r * stride:r * stride + 4 * w]
        o = r * w * 3
        rgb_rows[o:o + 3 * w:3] = row[2::4]
        rgb_rows[o + 1:o + 3 * w:3] = row[1::4]
        rgb_rows[o + 2:o + 3 * w:3] = row[0::4]
    ppm = b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb_rows)
    with open(path, "wb") as out:
        subprocess.run(["cjpeg", "-quality", str(quality), "-optimize"], input=ppm, stdout=out, check=True)
