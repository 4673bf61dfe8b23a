"""The full-screen backdrops (720 x 1280, pixel space, y down) and the title logo."""
import math
import random

import cairo

from .paint import OUTLINE, circle, col, darken, ellipse, fill, flower_path, heart_path, lighten, pixel_canvas, \
    rounded_rect, star_path, stroke

W, H = 720, 1280


def _sky(ctx, stops):
    g = cairo.LinearGradient(0, 0, 0, H)
    for t, c in stops:
        g.add_color_stop_rgb(t, *col(c))
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(g)
    ctx.fill()


def _cloud(ctx, x, y, k, alpha=0.95):
    puffs = [(-40, 6, 26), (-12, -10, 34), (22, -4, 30), (48, 8, 22)]
    for dx, dy, r in puffs:
        circle(ctx, x + dx * k, y + dy * k, r * k)
    stroke(ctx, "#d8c8ec", 8)
    for dx, dy, r in puffs:
        circle(ctx, x + dx * k, y + dy * k, r * k)
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()


def _hills(ctx, y, amp, c, seed):
    rnd = random.Random(seed)
    ctx.move_to(0, H)
    ctx.line_to(0, y)
    x = 0
    while x < W:
        nx = x + rnd.uniform(160, 260)
        ctx.curve_to(x + (nx - x) * 0.3, y - amp * rnd.uniform(0.6, 1.2), x + (nx - x) * 0.7,
                     y - amp * rnd.uniform(0.6, 1.2), nx, y + rnd.uniform(-10, 10))
        x = nx
    ctx.line_to(W, H)
    ctx.close_path()
    fill(ctx, c, preserve=True)
    stroke(ctx, OUTLINE, 4, alpha=0.5)


def _flowers(ctx, y0, y1, n, seed, colours, depth=False):
    """Scattered flowers; with depth, the nearer (lower) ones are bigger and drawn over the farther ones."""
    rnd = random.Random(seed)
    spots = [(rnd.uniform(10, W - 10), rnd.uniform(y0, y1), rnd.uniform(8, 14)) for _ in range(n)]
    if depth:
        spots = sorted(((x, y, r * (0.6 + 0.7 * (y - y0) / (y1 - y0))) for x, y, r in spots), key=lambda f: f[1])
    for x, y, r in spots:
        flower_path(ctx, x, y, r * 2, rot=rnd.uniform(0, 3))
        fill(ctx, rnd.choice(colours), preserve=True)
        stroke(ctx, OUTLINE, 2.5, alpha=0.7)
        circle(ctx, x, y, r * 0.35)
        fill(ctx, "lemon")


def _sparkles(ctx, n, seed, y0, y1, alpha=0.9):
    rnd = random.Random(seed)
    for _ in range(n):
        x, y = rnd.uniform(0, W), rnd.uniform(y0, y1)
        r = rnd.uniform(4, 10)
        star_path(ctx, x, y, r, r * 0.4)
        ctx.set_source_rgba(1, 1, 1, alpha * rnd.uniform(0.5, 1))
        ctx.fill()


def _rainbow(ctx, cx, cy, r, width, alpha=0.55):
    for i, c in enumerate(["#ff9aa8", "#ffc48a", "#fff09a", "#b6eaa2", "#a6d4fa", "#cdb6f6"]):
        ctx.new_path()
        ctx.arc(cx, cy, r - i * width, math.pi, 2 * math.pi)
        cc = col(c)
        ctx.set_source_rgba(cc[0], cc[1], cc[2], alpha)
        ctx.set_line_width(width + 1)
        ctx.stroke()


def _castle(ctx, x, y, k, c):
    def tower(tx, ty, w, h):
        ctx.rectangle(tx - w / 2, ty - h, w, h)
        fill(ctx, c, preserve=True)
        stroke(ctx, OUTLINE, 4, alpha=0.7)
        ctx.move_to(tx - w / 2 - 8 * k, ty - h)
        ctx.line_to(tx, ty - h - w * 1.1)
        ctx.line_to(tx + w / 2 + 8 * k, ty - h)
        ctx.close_path()
        fill(ctx, "rose", preserve=True)
        stroke(ctx, OUTLINE, 4, alpha=0.7)
        rounded_rect(ctx, tx - w * 0.15, ty - h * 0.7, w * 0.3, h * 0.22, w * 0.15)
        fill(ctx, "lemon")
    tower(x, y, 90 * k, 150 * k)
    tower(x - 80 * k, y, 56 * k, 110 * k)
    tower(x + 80 * k, y, 56 * k, 110 * k)
    ctx.move_to(x - 22 * k, y)
    ctx.curve_to(x - 22 * k, y - 50 * k, x + 22 * k, y - 50 * k, x + 22 * k, y)
    fill(ctx, darken(col(c), 0.3))


def logo(ctx, cx, cy):
    """The game's name as a bouncy, outlined title."""
    text = "Mirthvale"
    colours = ["rose", "orange", "lemon", "green", "teal", "sky", "violet", "pink", "coral"]
    ctx.select_font_face("Andika", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    size = 112
    ctx.set_font_size(size)
    widths = [ctx.text_extents(ch).x_advance for ch in text]
    total = sum(widths) - 6 * (len(text) - 1)
    # Ribbon behind the title.
    rounded_rect(ctx, cx - total / 2 - 40, cy - 96, total + 80, 150, 60)
    ctx.set_source_rgba(1, 1, 1, 0.75)
    ctx.fill_preserve()
    stroke(ctx, "pink", 6)
    x = cx - total / 2
    for i, ch in enumerate(text):
        ctx.save()
        y = cy + math.sin(i * 1.1) * 10
        ctx.translate(x + widths[i] / 2, y)
        ctx.rotate(math.sin(i * 1.7) * 0.09)
        ctx.move_to(-widths[i] / 2, 0)
        ctx.text_path(ch)
        ctx.restore()
        stroke(ctx, OUTLINE, 16, preserve=True)
        c = col(colours[i % len(colours)])
        g = cairo.LinearGradient(0, y - size * 0.8, 0, y)
        g.add_color_stop_rgb(0, *lighten(c, 0.45))
        g.add_color_stop_rgb(1, *c)
        ctx.set_source(g)
        ctx.fill()
        x += widths[i] - 6
    for dx, dy, r in [(-total / 2 - 20, -90, 16), (total / 2 + 16, -84, 12), (total / 2 - 20, 48, 10)]:
        star_path(ctx, cx + dx, cy + dy, r, r * 0.42)
        fill(ctx, "lemon", preserve=True)
        stroke(ctx, OUTLINE, 3)


def home_bg():
    s, ctx = pixel_canvas(W, H)
    _sky(ctx, [(0, "#ffd9ec"), (0.45, "#e6dafb"), (1, "#c9ecfb")])
    _rainbow(ctx, W / 2, 760, 380, 26)
    _sparkles(ctx, 40, 3, 0, 700)
    for x, y, k in [(120, 180, 1.1), (590, 260, 0.9), (640, 620, 0.8), (80, 560, 0.7)]:
        _cloud(ctx, x, y, k)
    _castle(ctx, 576, 836, 0.9, "#fff2f8")  # clear of the play button
    _hills(ctx, 860, 60, "#bfeccf", 11)
    _hills(ctx, 960, 50, "#9fe3b8", 12)
    _flowers(ctx, 980, 1270, 36, 13, ["pink", "lemon", "white", "lilac", "coral"])
    logo(ctx, W / 2, 400)
    return s


def select_bg():
    s, ctx = pixel_canvas(W, H)
    _sky(ctx, [(0, "#f5d7fa"), (0.6, "#ffe3ef"), (1, "#ffd2dd")])
    for i, x in enumerate(range(-40, W + 80, 90)):
        ctx.move_to(x, 0)
        ctx.line_to(x + 45, 0)
        ctx.line_to(x + 20, H)
        ctx.line_to(x - 10, H)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 0.16 if i % 2 else 0.08)
        ctx.fill()
    # Spotlight on the stage.
    g = cairo.RadialGradient(W / 2, 860, 40, W / 2, 860, 420)
    g.add_color_stop_rgba(0, 1, 1, 0.85, 0.7)
    g.add_color_stop_rgba(1, 1, 1, 0.85, 0)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(g)
    ctx.fill()
    # Stage floor.
    ctx.move_to(0, 880)
    ctx.curve_to(W * 0.3, 840, W * 0.7, 840, W, 880)
    ctx.line_to(W, H)
    ctx.line_to(0, H)
    ctx.close_path()
    fill(ctx, "#f6c9a6", preserve=True)
    stroke(ctx, OUTLINE, 4, alpha=0.6)
    for y in range(930, H, 70):
        ctx.move_to(0, y)
        ctx.line_to(W, y - 10)
    stroke(ctx, darken(col("#f6c9a6"), 0.15), 3)
    _curtains(ctx)
    _hanging_stars(ctx)
    _bunting(ctx, 150)
    _sparkles(ctx, 30, 5, 200, 800)
    return s


def _curtains(ctx):
    for side in (-1, 1):
        x0 = 0 if side < 0 else W
        ctx.move_to(x0, 0)
        ctx.line_to(x0 - side * 190, 0)
        ctx.curve_to(x0 - side * 150, 400, x0 - side * 60, 700, x0 - side * 110, 1000)
        ctx.line_to(x0, 1000)
        ctx.close_path()
        g = cairo.LinearGradient(x0, 0, x0 - side * 190, 0)
        g.add_color_stop_rgb(0, *col("#e0628f"))
        g.add_color_stop_rgb(1, *col("#f59ab9"))
        ctx.set_source(g)
        ctx.fill_preserve()
        stroke(ctx, OUTLINE, 4)
        for k in range(3):
            ctx.move_to(x0 - side * (40 + k * 45), 20)
            ctx.curve_to(x0 - side * (40 + k * 40), 400, x0 - side * (30 + k * 20), 700, x0 - side * (40 + k * 25), 980)
        stroke(ctx, darken(col("#e0628f"), 0.15), 4)
        _tieback(ctx, x0, side)
    ctx.rectangle(0, 0, W, 90)
    fill(ctx, "#e0628f", preserve=True)
    stroke(ctx, OUTLINE, 4)
    for x in range(0, W + 60, 60):
        ctx.arc(x + 30, 90, 30, 0, math.pi)
    fill(ctx, "#e0628f", preserve=True)
    stroke(ctx, OUTLINE, 4)


def _curtain_edge_x(x0, side, y):
    """x of a curtain's inner edge at height y (the Bezier of _curtains, between y 0 and 1000)."""
    p = [(x0 - side * 190, 0), (x0 - side * 150, 400), (x0 - side * 60, 700), (x0 - side * 110, 1000)]
    lo, hi = 0.0, 1.0
    for _ in range(40):
        t = (lo + hi) / 2
        yt = sum(c[1] * k for c, k in zip(p, ((1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3)))
        lo, hi = (t, hi) if yt < y else (lo, t)
    t = lo
    return sum(c[0] * k for c, k in zip(p, ((1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3)))


def _tieback(ctx, x0, side, y=650):
    """A gold cord gathering the curtain, with a tassel hanging at its edge."""
    edge = _curtain_edge_x(x0, side, y)
    ctx.move_to(x0, y - 10)
    ctx.curve_to((x0 + edge) / 2, y + 14, (x0 + edge) / 2, y + 14, edge + side * 6, y)
    stroke(ctx, OUTLINE, 16, preserve=True)
    stroke(ctx, "gold", 9)
    tx = edge + side * 6
    ctx.move_to(tx, y)
    ctx.line_to(tx, y + 22)
    stroke(ctx, OUTLINE, 5)
    circle(ctx, tx, y + 2, 11)
    fill(ctx, "gold", preserve=True)
    stroke(ctx, OUTLINE, 3)
    ctx.move_to(tx - 12, y + 58)
    ctx.curve_to(tx - 8, y + 30, tx - 6, y + 20, tx, y + 18)
    ctx.curve_to(tx + 6, y + 20, tx + 8, y + 30, tx + 12, y + 58)
    ctx.close_path()
    fill(ctx, "gold", preserve=True)
    stroke(ctx, OUTLINE, 3)
    for dx in (-5, 0, 5):
        ctx.move_to(tx + dx, y + 32)
        ctx.line_to(tx + dx * 1.5, y + 54)
    stroke(ctx, darken(col("gold"), 0.2), 2)


def _hanging_stars(ctx):
    for x, y, r, c in [(250, 330, 30, "lemon"), (360, 420, 38, "pink"), (470, 320, 28, "sky"), (300, 520, 22, "mint"),
                       (430, 540, 24, "lilac")]:
        ctx.move_to(x, 90)
        ctx.line_to(x, y - r)
        stroke(ctx, OUTLINE, 2.5, alpha=0.6)
        star_path(ctx, x, y, r, r * 0.45)
        fill(ctx, c, preserve=True)
        stroke(ctx, OUTLINE, 4)
        ellipse(ctx, x - r * 0.25, y - r * 0.2, r * 0.18, r * 0.1, -0.5)
        fill(ctx, (1, 1, 1), 0.7)


def _bunting(ctx, y):
    ctx.move_to(0, y)
    ctx.curve_to(W * 0.3, y + 60, W * 0.7, y + 60, W, y)
    stroke(ctx, OUTLINE, 3)
    colours = ["lemon", "mint", "sky", "lilac", "pink", "peach"]
    for i in range(12):
        t = (i + 0.5) / 12
        x = W * t
        yy = y + 60 * 4 * t * (1 - t) * 0.75
        ctx.move_to(x - 22, yy)
        ctx.line_to(x + 22, yy)
        ctx.line_to(x, yy + 44)
        ctx.close_path()
        fill(ctx, colours[i % len(colours)], preserve=True)
        stroke(ctx, OUTLINE, 3)


FLOOR_Y = 860  # where the dressing room's floor meets the wall (the rug she stands on lies just below)


def dress_bg():
    """A cosy dressing room in depth: a striped wall with a panelled dado, light from the window falling across
    the floor, furniture that casts soft shadows, and a glow behind the girl."""
    s, ctx = pixel_canvas(W, H)
    _sky(ctx, [(0, "#f4e4fb"), (1, "#fde7f0")])
    for x in range(0, W, 60):
        ctx.rectangle(x, 0, 30, FLOOR_Y)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.fill()
    for i in range(28):
        x = 30 + (i % 7) * 110 + (55 if (i // 7) % 2 else 0)
        y = 120 + (i // 7) * 150
        heart_path(ctx, x, y, 8, up=-1)
        ctx.set_source_rgba(*col("pink"), 0.5)
        ctx.fill()
    _dado(ctx, 690)
    _glow(ctx, 360, 560, 330, (1, 1, 1), 0.55)
    _window(ctx)
    _floor(ctx)
    _wardrobe(ctx)
    _plant(ctx)
    _vignette(ctx)
    _sparkles(ctx, 16, 21, 0, 640, 0.7)
    return s


def _glow(ctx, x, y, r, c, alpha):
    g = cairo.RadialGradient(x, y, 0, x, y, r)
    g.add_color_stop_rgba(0, c[0], c[1], c[2], alpha)
    g.add_color_stop_rgba(1, c[0], c[1], c[2], 0)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(g)
    ctx.fill()


def _soft_shadow(ctx, x, y, rx, ry, alpha=0.22):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, OUTLINE[0], OUTLINE[1], OUTLINE[2], alpha)
    g.add_color_stop_rgba(1, OUTLINE[0], OUTLINE[1], OUTLINE[2], 0)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()


def _dado(ctx, top):
    """The lower wall: a deeper panelled band under a white rail."""
    ctx.rectangle(0, top, W, FLOOR_Y - top)
    fill(ctx, "#f1cfe6")
    for x in range(20, W, 120):
        rounded_rect(ctx, x, top + 34, 96, FLOOR_Y - top - 60, 12)
        fill(ctx, "#f7dcee", preserve=True)
        stroke(ctx, darken(col("#f1cfe6"), 0.12), 3)
    rounded_rect(ctx, -10, top - 8, W + 20, 22, 8)
    fill(ctx, "#fff7fb", preserve=True)
    stroke(ctx, OUTLINE, 4)
    ctx.rectangle(0, top + 14, W, 10)
    ctx.set_source_rgba(OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.08)
    ctx.fill()


def _window_pane(ctx):
    """The arched glass with the sky, a cloud and the hills outside."""
    rounded_rect(ctx, 420, 200, 240, 300, 120)
    g = cairo.LinearGradient(0, 200, 0, 500)
    g.add_color_stop_rgb(0, *col("#bfe3fb"))
    g.add_color_stop_rgb(1, *col("#e7f6ff"))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    _cloud(ctx, 520, 300, 0.6)
    for x, y, rx, c in [(470, 500, 130, "#bfe9c9"), (640, 510, 150, "#a5dfb6")]:
        ellipse(ctx, x, y, rx, 70)
        fill(ctx, c, preserve=True)
        stroke(ctx, OUTLINE, 3, alpha=0.4)
    ctx.restore()


def _window_frame(ctx):
    rounded_rect(ctx, 420, 200, 240, 300, 120)
    stroke(ctx, "#fffafc", 14)
    rounded_rect(ctx, 420, 200, 240, 300, 120)
    stroke(ctx, OUTLINE, 4)
    rounded_rect(ctx, 427, 207, 226, 286, 113)
    stroke(ctx, OUTLINE, 2.5, alpha=0.5)


def _window_bars(ctx):
    for colour, width in ((OUTLINE, 9), ("#fffafc", 4)):
        ctx.move_to(540, 207)
        ctx.line_to(540, 493)
        ctx.move_to(427, 350)
        ctx.line_to(653, 350)
        stroke(ctx, colour, width)


def _window_sill(ctx):
    rounded_rect(ctx, 400, 494, 280, 20, 8)
    fill(ctx, "#fffafc", preserve=True)
    stroke(ctx, OUTLINE, 4)
    ctx.rectangle(410, 514, 260, 8)
    ctx.set_source_rgba(OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.12)
    ctx.fill()


def _window_curtain(ctx, side):
    x = 540 + side * 135
    ctx.move_to(x - side * 10, 180)
    ctx.curve_to(x - side * 60, 300, x + side * 20, 420, x - side * 30, 540)
    ctx.line_to(x + side * 30, 540)
    ctx.line_to(x + side * 30, 180)
    ctx.close_path()
    g = cairo.LinearGradient(x - side * 40, 0, x + side * 30, 0)
    g.add_color_stop_rgb(0, *lighten(col("lilac"), 0.3))
    g.add_color_stop_rgb(1, *col("lilac"))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, OUTLINE, 4)
    ctx.move_to(x + side * 8, 200)
    ctx.curve_to(x - side * 20, 320, x + side * 22, 420, x + side * 2, 530)
    stroke(ctx, darken(col("lilac"), 0.15), 3)


def _curtain_rod(ctx):
    rounded_rect(ctx, 400, 170, 280, 22, 11)
    fill(ctx, "gold", preserve=True)
    stroke(ctx, OUTLINE, 4)
    for x in (400, 680):
        circle(ctx, x, 181, 15)
        fill(ctx, "gold", preserve=True)
        stroke(ctx, OUTLINE, 4)


def _window(ctx):
    _window_pane(ctx)
    _window_frame(ctx)
    _window_bars(ctx)
    _window_sill(ctx)
    for side in (-1, 1):
        _window_curtain(ctx, side)
    _curtain_rod(ctx)


def _floor(ctx):
    ctx.rectangle(0, FLOOR_Y, W, H - FLOOR_Y)
    g = cairo.LinearGradient(0, FLOOR_Y, 0, H)
    g.add_color_stop_rgb(0, *col("#efcdb0"))
    g.add_color_stop_rgb(0.35, *col("#f7d9bf"))
    g.add_color_stop_rgb(1, *col("#fbe6d3"))
    ctx.set_source(g)
    ctx.fill()
    for x in range(-400, W + 400, 90):
        ctx.move_to(360 + (x - 360) * 0.55, FLOOR_Y)
        ctx.line_to(x, H)
    stroke(ctx, darken(col("#f7d9bf"), 0.12), 3)
    # Window light across the floor.
    ctx.move_to(430, FLOOR_Y)
    ctx.line_to(660, FLOOR_Y)
    ctx.line_to(560, H)
    ctx.line_to(180, H)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 0.95, 0.22)
    ctx.fill()
    rounded_rect(ctx, -10, FLOOR_Y - 14, W + 20, 20, 6)
    fill(ctx, "#fff7fb", preserve=True)
    stroke(ctx, OUTLINE, 4)
    ctx.rectangle(0, FLOOR_Y + 6, W, 12)
    ctx.set_source_rgba(OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.1)
    ctx.fill()
    # The rug she stands on.
    _soft_shadow(ctx, 366, 912, 262, 58, 0.2)
    ellipse(ctx, 360, 900, 250, 60)
    fill(ctx, "#c8b4f4", preserve=True)
    stroke(ctx, OUTLINE, 5)
    ellipse(ctx, 360, 900, 210, 44)
    stroke(ctx, "white", 5, alpha=0.8)
    for k in range(16):
        a = 2 * math.pi * k / 16
        circle(ctx, 360 + 230 * math.cos(a), 900 + 52 * math.sin(a), 3.5)
        fill(ctx, "white", 0.8)


def _wardrobe(ctx):
    _soft_shadow(ctx, 70, FLOOR_Y + 18, 150, 26, 0.28)
    rounded_rect(ctx, -40, 300, 222, 566, 24)
    fill(ctx, darken(col("#ffd6e5"), 0.18), preserve=True)
    stroke(ctx, OUTLINE, 5)
    rounded_rect(ctx, -40, 300, 200, 566, 24)
    g = cairo.LinearGradient(-40, 0, 160, 0)
    g.add_color_stop_rgb(0, *col("#ffd6e5"))
    g.add_color_stop_rgb(1, *lighten(col("#ffd6e5"), 0.35))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, OUTLINE, 5)
    rounded_rect(ctx, -50, 262, 240, 46, 18)
    fill(ctx, "#ffc2d8", preserve=True)
    stroke(ctx, OUTLINE, 5)
    heart_path(ctx, 110, 286, 12, up=-1)
    fill(ctx, "rose", preserve=True)
    stroke(ctx, OUTLINE, 3)
    for x in (-20, 130):
        rounded_rect(ctx, x, 858, 30, 22, 8)
        fill(ctx, "gold", preserve=True)
        stroke(ctx, OUTLINE, 3)
    ctx.move_to(60, 330)
    ctx.line_to(60, 850)
    stroke(ctx, OUTLINE, 4)
    for x0, x1 in ((-20, 48), (72, 146)):
        rounded_rect(ctx, x0, 340, x1 - x0, 230, 16)
        stroke(ctx, darken(col("#ffd6e5"), 0.15), 3)
        rounded_rect(ctx, x0, 600, x1 - x0, 230, 16)
        stroke(ctx, darken(col("#ffd6e5"), 0.15), 3)
    for x in (45, 75):
        circle(ctx, x, 585, 8)
        fill(ctx, "gold", preserve=True)
        stroke(ctx, OUTLINE, 3)
    heart_path(ctx, 110, 430, 18, up=-1)
    fill(ctx, "rose", preserve=True)
    stroke(ctx, OUTLINE, 3)


def _plant(ctx):
    _soft_shadow(ctx, 638, FLOOR_Y + 12, 60, 16, 0.3)
    for a in (-0.8, -0.3, 0.2, 0.7):
        ellipse(ctx, 630 + 50 * math.sin(a), 720 - 40 * math.cos(a), 20, 44, a)
        g = cairo.LinearGradient(0, 660, 0, 760)
        g.add_color_stop_rgb(0, *lighten(col("green"), 0.3))
        g.add_color_stop_rgb(1, *col("green"))
        ctx.set_source(g)
        ctx.fill_preserve()
        stroke(ctx, OUTLINE, 4)
    ctx.move_to(594, 760)
    ctx.line_to(666, 760)
    ctx.line_to(656, 866)
    ctx.line_to(604, 866)
    ctx.close_path()
    g = cairo.LinearGradient(590, 0, 670, 0)
    g.add_color_stop_rgb(0, *lighten(col("coral"), 0.25))
    g.add_color_stop_rgb(1, *darken(col("coral"), 0.1))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, OUTLINE, 4)
    rounded_rect(ctx, 586, 752, 88, 24, 10)
    fill(ctx, "coral", preserve=True)
    stroke(ctx, OUTLINE, 4)


def _vignette(ctx):
    g = cairo.RadialGradient(W / 2, H * 0.45, H * 0.35, W / 2, H * 0.45, H * 0.75)
    g.add_color_stop_rgba(0, 0.55, 0.35, 0.55, 0)
    g.add_color_stop_rgba(1, 0.55, 0.35, 0.55, 0.22)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(g)
    ctx.fill()


def show_bg(k):
    """The share scene's four backdrops. The photo puts the girl in the middle with her feet near y 950, so each
    scene keeps its middle open, has its ground there, and keeps sun and moon away from the buttons on the right."""
    s, ctx = pixel_canvas(W, H)
    {1: _garden, 2: _beach, 3: _night, 4: _candy_park}[k](ctx)
    return s


def _garden(ctx):
    _sky(ctx, [(0, "#bfe6ff"), (0.6, "#e8f6ff"), (1, "#fff3d6")])
    _sun(ctx, 140, 200, 64)
    for x, y, kk in [(420, 170, 0.8), (620, 330, 0.7)]:
        _cloud(ctx, x, y, kk)
    _hills(ctx, 720, 50, "#d9f0e4", 30)
    for x, y, r in [(90, 700, 40), (210, 690, 30), (560, 705, 36), (660, 690, 28)]:
        _tree(ctx, x, y, r)
    _hills(ctx, 790, 70, "#c4efb5", 31)
    _hills(ctx, 880, 50, "#9fdf95", 32)
    _path(ctx, 880, "#f6e3bf")
    _flowers(ctx, 900, 1270, 56, 33, ["pink", "lemon", "white", "coral", "lilac"], depth=True)


def _sea(ctx):
    ctx.rectangle(0, 700, W, 200)
    g = cairo.LinearGradient(0, 700, 0, 900)
    g.add_color_stop_rgb(0, *col("#a9e2f5"))
    g.add_color_stop_rgb(1, *col("#5fc3e8"))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, OUTLINE, 4)


def _island(ctx):
    """A little island with a palm far out, for distance."""
    ctx.move_to(500, 702)
    ctx.curve_to(530, 672, 610, 672, 640, 702)
    ctx.close_path()
    fill(ctx, "#bfe3a8", preserve=True)
    stroke(ctx, OUTLINE, 3, alpha=0.6)
    ctx.move_to(572, 680)
    ctx.curve_to(570, 660, 576, 640, 584, 628)
    stroke(ctx, "#b07a57", 4)
    for a in (-2.6, -1.9, -1.2, -0.5):
        ellipse(ctx, 584 + 16 * math.cos(a), 628 + 8 * math.sin(a), 16, 5, a)
        fill(ctx, "#7fcf8a")


def _sailboat(ctx):
    ctx.move_to(250, 724)
    ctx.line_to(250, 690)
    ctx.line_to(272, 720)
    ctx.close_path()
    fill(ctx, "white", preserve=True)
    stroke(ctx, OUTLINE, 2.5, alpha=0.7)
    ctx.move_to(238, 724)
    ctx.line_to(278, 724)
    ctx.line_to(272, 732)
    ctx.line_to(244, 732)
    ctx.close_path()
    fill(ctx, "coral", preserve=True)
    stroke(ctx, OUTLINE, 2.5, alpha=0.7)


def _waves(ctx):
    for i, y in enumerate((750, 800, 860)):
        for x in range(-40 * i, W, 80):
            ctx.move_to(x, y)
            ctx.curve_to(x + 20, y - 12, x + 40, y - 12, x + 60, y)
        stroke(ctx, "white", 2.5 + i, alpha=0.8)


def _sand(ctx):
    ctx.move_to(0, 880)
    ctx.curve_to(W * 0.3, 850, W * 0.7, 870, W, 860)
    ctx.line_to(W, H)
    ctx.line_to(0, H)
    ctx.close_path()
    g = cairo.LinearGradient(0, 860, 0, H)
    g.add_color_stop_rgb(0, *col("#f4d9a6"))
    g.add_color_stop_rgb(0.2, *col("#ffe7b8"))
    g.add_color_stop_rgb(1, *col("#fff1d6"))
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, OUTLINE, 4)


def _starfish(ctx):
    rnd = random.Random(41)
    for _ in range(14):
        x, y = rnd.uniform(20, W - 20), rnd.uniform(950, 1260)
        r = 9 + 9 * (y - 950) / 310
        star_path(ctx, x, y, r, r / 2)
        fill(ctx, rnd.choice(["coral", "pink", "peach"]), preserve=True)
        stroke(ctx, OUTLINE, 3)


def _umbrella(ctx):
    """A beach umbrella with its shadow on the sand."""
    ellipse(ctx, 610, 940, 120, 24)
    ctx.set_source_rgba(OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.12)
    ctx.fill()
    ctx.move_to(600, 620)
    ctx.line_to(640, 930)
    stroke(ctx, OUTLINE, 8)
    ctx.move_to(470, 660)
    ctx.curve_to(500, 520, 700, 520, 730, 640)
    ctx.close_path()
    fill(ctx, "rose", preserve=True)
    stroke(ctx, OUTLINE, 4)
    for x0, x1 in ((520, 560), (620, 660)):
        ctx.move_to(x0, 652)
        ctx.curve_to(x0 + 5, 590, x1 - 5, 560, x1 + 10, 556)
        stroke(ctx, "white", 10, alpha=0.7)


def _beach(ctx):
    _sky(ctx, [(0, "#9fdcff"), (0.55, "#dff4ff"), (1, "#fff")])
    _sun(ctx, 130, 200, 60)
    _cloud(ctx, 430, 240, 0.9)
    _sea(ctx)
    _island(ctx)
    _sailboat(ctx)
    _waves(ctx)
    _sand(ctx)
    _starfish(ctx)
    _umbrella(ctx)


def _night(ctx):
    _sky(ctx, [(0, "#584a9e"), (0.55, "#9d86d6"), (1, "#f4c6e4")])
    _sparkles(ctx, 80, 51, 0, 800, 1.0)
    ctx.arc(170, 220, 66, 0, 2 * math.pi)
    fill(ctx, "#fff2b0", preserve=True)
    stroke(ctx, OUTLINE, 4)
    circle(ctx, 200, 200, 56)
    fill(ctx, "#5e4ea3")
    _hills(ctx, 760, 50, "#a08fdc", 50)
    _castle(ctx, 170, 770, 0.9, "#f3e8ff")
    _hills(ctx, 850, 40, "#b7a6e8", 52)
    _path(ctx, 850, "#e9defb")
    _hills(ctx, 930, 30, "#d7c8f6", 53)
    rnd = random.Random(54)
    for _ in range(18):
        x, y = rnd.uniform(20, W - 20), rnd.uniform(960, 1250)
        r = 6 + 8 * (y - 960) / 290
        _glow(ctx, x, y, r * 3, (1, 0.97, 0.7), 0.5)
        circle(ctx, x, y, r * 0.5)
        fill(ctx, "#fff6c8")


def _candy_park(ctx):
    _sky(ctx, [(0, "#ffd1e6"), (0.6, "#fff0f6"), (1, "#e3f7ee")])
    _rainbow(ctx, W / 2, 860, 420, 34, 0.8)
    for x, y, kk in [(110, 850, 1.0), (620, 840, 1.0)]:
        _cloud(ctx, x, y, kk)
    _hills(ctx, 860, 40, "#f7d6ea", 60)
    _hills(ctx, 900, 40, "#c9f0dc", 61)
    rnd = random.Random(62)
    pops = sorted(((60 + i * 90 + rnd.uniform(-20, 20), 960 + rnd.uniform(0, 250)) for i in range(8)),
                  key=lambda p: p[1])
    for x, y in pops:
        k = 0.6 + 0.6 * (y - 960) / 250
        _lollipop(ctx, x, y, 28 * k, rnd.choice(["pink", "sky", "lemon", "mint", "lilac"]))
    _sparkles(ctx, 40, 63, 0, 800)


def _sun(ctx, x, y, r):
    _glow(ctx, x, y, r * 2.2, (1, 0.95, 0.6), 0.6)
    circle(ctx, x, y, r)
    fill(ctx, "lemon", preserve=True)
    stroke(ctx, OUTLINE, 4)


def _tree(ctx, x, y, r):
    ctx.move_to(x, y)
    ctx.line_to(x, y - r * 1.2)
    stroke(ctx, "#b07a57", r * 0.3)
    circle(ctx, x, y - r * 1.5, r)
    fill(ctx, "#a8dfa0", preserve=True)
    stroke(ctx, OUTLINE, 3, alpha=0.6)
    ellipse(ctx, x - r * 0.35, y - r * 1.85, r * 0.3, r * 0.18, -0.5)
    fill(ctx, (1, 1, 1), 0.5)


def _path(ctx, y, c):
    """A path winding from the bottom of the picture to the horizon at y."""
    ctx.move_to(330, y)
    ctx.curve_to(300, y + 120, 480, y + 220, 420, H)
    ctx.line_to(620, H)
    ctx.curve_to(620, y + 200, 380, y + 120, 390, y)
    ctx.close_path()
    fill(ctx, c, preserve=True)
    stroke(ctx, OUTLINE, 3, alpha=0.5)


def _lollipop(ctx, x, y, r, c):
    ctx.move_to(x, y)
    ctx.line_to(x, y + r * 3)
    stroke(ctx, OUTLINE, r * 0.28 + 6)
    ctx.move_to(x, y)
    ctx.line_to(x, y + r * 3)
    stroke(ctx, "white", r * 0.28)
    circle(ctx, x, y, r)
    fill(ctx, c, preserve=True)
    stroke(ctx, OUTLINE, 4)
    ctx.new_path()
    for i in range(40):
        a = i * 0.35
        rr = r * 0.85 * i / 40
        (ctx.line_to if i else ctx.move_to)(x + rr * math.cos(a), y + rr * math.sin(a))
    stroke(ctx, "white", max(2.5, r * 0.14))
