"""The girls' bodies: one pose and one set of measurements (layout space, y up) that every garment follows, and
the fixed model pictures: body with transparent eye openings, eye whites, pupils, closed eyes and the shadow."""
import math

import cairo

from .paint import (OUTLINE, circle, clipped, col, darken, ellipse, fill, lighten, mirror, silhouette,
                    smooth, stroke)
import catalogue

CX = 381.5                      # the body's axis (the eyes' picture is centred on it)
HEAD = (CX, 884.0, 97.0, 90.0)  # centre x, y, radii
EYE_Y = 878.0
EYE_DX = 37.0
EYE_RX, EYE_RY = 20.0, 24.0
NECK_TOP, NECK_BOTTOM = 815.0, 768.0
SHOULDER_Y = 766.0
WAIST_Y = 655.0
HIP_Y = 598.0
KNEE_Y = 440.0
ANKLE_Y = 292.0
FOOT_Y = 274.0
ARM_W = 26.0


def torso_right():
    return [(CX + 20, 792), (CX + 48, 776), (CX + 59, 762), (CX + 56, 730), (CX + 48, 690), (CX + 43, WAIST_Y),
            (CX + 47, 622), (CX + 52, HIP_Y), (CX + 47, 566), (CX + 20, 555)]


def torso_pts(inflate=0.0):
    pts = mirror(torso_right(), CX)
    return [(CX + (x - CX) * (1 + inflate / max(abs(x - CX), 1)) if abs(x - CX) > 1 else x, y) for x, y in pts]


def arm_pts(side):
    """Shoulder to wrist, side +1 right of the axis, -1 left."""
    return [(CX + side * 54, 752), (CX + side * 69, 702), (CX + side * 78, 652), (CX + side * 85, 602)]


def hand(side):
    return (CX + side * 87, 586.0)


def arm_at(side, t):
    """A point at fraction t (0 shoulder .. 1 wrist) along the arm."""
    pts = arm_pts(side)
    seg = t * (len(pts) - 1)
    i = min(int(seg), len(pts) - 2)
    f = seg - i
    return (pts[i][0] + (pts[i + 1][0] - pts[i][0]) * f, pts[i][1] + (pts[i + 1][1] - pts[i][1]) * f)


def leg_pts(side):
    s = side
    outer = [(CX + s * 53, 600), (CX + s * 51, 520), (CX + s * 45, KNEE_Y), (CX + s * 45, 380), (CX + s * 38, 312),
             (CX + s * 34, ANKLE_Y - 4)]
    inner = [(CX + s * 9, ANKLE_Y - 4), (CX + s * 7, 312), (CX + s * 5, 380), (CX + s * 6, KNEE_Y),
             (CX + s * 4, 520), (CX + s * 1, 575), (CX + s * 22, 602)]
    return outer + inner


def leg_half_width(y):
    """Outer edge of the right leg at height y (for hems, socks and boots)."""
    table = [(600, 53), (520, 51), (KNEE_Y, 45), (380, 45), (312, 38), (ANKLE_Y - 4, 34)]
    for (ya, xa), (yb, xb) in zip(table, table[1:]):
        if yb <= y <= ya:
            return xb + (xa - xb) * (y - yb) / (ya - yb)
    return table[-1][1] if y < table[-1][0] else table[0][1]


def foot(side):
    return (CX + side * 28, FOOT_Y, 25.0, 15.0, side * 0.12)


# ---- builders --------------------------------------------------------------------------------------------------

def _head(ctx):
    cx, cy, rx, ry = HEAD
    pts = []
    for i in range(24):
        a = 2 * math.pi * i / 24
        r_y = ry * (1.06 if math.sin(a) < 0 else 1.0)
        squash = 1.0 - 0.10 * max(0.0, -math.sin(a)) ** 3
        pts.append((cx + rx * math.cos(a) * squash, cy + r_y * math.sin(a)))
    smooth(ctx, pts)


def _body_builders(ctx):
    """(path builder, stroke width) of each body part; width 0 means a filled shape."""
    def foot_path(s):
        x, y, rx, ry, a = foot(s)
        ellipse(ctx, x, y, rx, ry, a)

    def hand_path(s):
        x, y = hand(s)
        ellipse(ctx, x, y, 13.5, 15.5)

    parts = []
    for s in (-1, 1):
        parts.append((lambda s=s: smooth(ctx, leg_pts(s)), 0))
        parts.append((lambda s=s: foot_path(s), 0))
    parts.append((lambda: smooth(ctx, torso_pts()), 0))
    for s in (-1, 1):
        parts.append((lambda s=s: smooth(ctx, arm_pts(s), closed=False), ARM_W))
        parts.append((lambda s=s: hand_path(s), 0))
    parts.append((lambda: ctx.rectangle(CX - 16, NECK_BOTTOM, 32, NECK_TOP - NECK_BOTTOM), 0))
    for s in (-1, 1):
        parts.append((lambda s=s: ellipse(ctx, CX + s * 94, 868, 14, 19), 0))
    parts.append((lambda: _head(ctx), 0))
    return parts


# ---- the model pictures ------------------------------------------------------------------------------------------

def draw_body(ctx, m):
    """full_0<m>.png: the girl without hair, in a camisole and shorts, eye openings left transparent."""
    spec = catalogue.MODELS[m]
    skin = col(spec["skin"])
    builders = _body_builders(ctx)
    silhouette(ctx, [b for b, _ in builders], skin, [w for _, w in builders])
    shade = darken(skin, 0.12)
    # Soft shading under the chin and on the inner legs.
    clipped(ctx, lambda: smooth(ctx, torso_pts()), lambda: (ellipse(ctx, CX, 800, 40, 16), fill(ctx, shade, 0.5)))
    _underwear(ctx)
    _hands(ctx, skin)
    _face(ctx, m, skin)


_CAMI = "#fff6f0"
_SHORTS = "#efe4fb"


def _cami(ctx):
    ctx.new_path()
    ctx.move_to(CX - 70, 640)
    ctx.line_to(CX - 70, 744)
    ctx.line_to(CX - 40, 748)
    ctx.curve_to(CX - 30, 738, CX + 30, 738, CX + 40, 748)
    ctx.line_to(CX + 70, 744)
    ctx.line_to(CX + 70, 640)
    ctx.close_path()
    fill(ctx, col(_CAMI))
    ctx.move_to(CX - 60, 640)
    ctx.line_to(CX + 60, 640)
    ctx.move_to(CX - 40, 748)
    ctx.curve_to(CX - 30, 738, CX + 30, 738, CX + 40, 748)
    stroke(ctx)
    for s in (-1, 1):
        ctx.move_to(CX + s * 40, 748)
        ctx.line_to(CX + s * 44, 778)
        stroke(ctx, OUTLINE, 3)
    circle(ctx, CX, 734, 4)
    fill(ctx, "pink")


def _under_shorts(ctx):
    """Painted inside the torso and again inside each leg: they cover the hips and the tops of the legs."""
    ctx.new_path()
    ctx.rectangle(CX - 80, 546, 160, 110)
    fill(ctx, col(_SHORTS))
    ctx.move_to(CX - 60, 652)
    ctx.line_to(CX + 60, 652)
    stroke(ctx)
    for s in (-1, 1):
        ctx.move_to(CX + s * 4, 549)
        ctx.line_to(CX + s * 54, 549)
        stroke(ctx)
    ctx.move_to(CX, 600)
    ctx.line_to(CX, 566)
    stroke(ctx, OUTLINE, 3)


def _underwear(ctx):
    clipped(ctx, lambda: smooth(ctx, torso_pts()), lambda: _cami(ctx))
    clipped(ctx, lambda: smooth(ctx, torso_pts()), lambda: _under_shorts(ctx))
    for s in (-1, 1):
        clipped(ctx, lambda s=s: smooth(ctx, leg_pts(s)), lambda: _under_shorts(ctx))


def _hands(ctx, skin):
    for s in (-1, 1):
        x, y = hand(s)
        ctx.new_path()
        ctx.arc(x - s * 4, y - 2, 6, 0.6, 2.5)
        stroke(ctx, darken(skin, 0.35), 2.5)


def eye_centres():
    return [(CX - EYE_DX, EYE_Y), (CX + EYE_DX, EYE_Y)]


def _eye_opening(ctx, x, y):
    ellipse(ctx, x, y, EYE_RX, EYE_RY)


def _eye_openings(ctx):
    """Cut out of the face, so the whites and pupils behind the body show through."""
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    for x, y in eye_centres():
        _eye_opening(ctx, x, y)
        ctx.fill()
    ctx.restore()


def _eye_outline(ctx, x, y, s):
    """The opening's outline, the upper lid and two lashes at the outer corner."""
    _eye_opening(ctx, x, y)
    stroke(ctx, OUTLINE, 3)
    _lid(ctx, x, y)
    for k, (dx, dy) in enumerate([(14, 6), (10, 12)]):
        ox = x + s * (EYE_RX - 2 + k * -3)
        oy = y + 14 + k * 5
        ctx.move_to(ox, oy)
        ctx.line_to(ox + s * dx * 0.8, oy + dy * 0.6)
        stroke(ctx, OUTLINE, 3.5)


def _brow(ctx, x, y, hair):
    ctx.new_path()
    ctx.move_to(x - 14, y + 40)
    ctx.curve_to(x - 6, y + 47, x + 6, y + 47, x + 14, y + 41)
    stroke(ctx, darken(hair, 0.35), 4)


def _cheeks(ctx, cheek):
    for s in (-1, 1):
        ellipse(ctx, CX + s * 60, 846, 17, 10)
        fill(ctx, cheek, 0.55)
        ellipse(ctx, CX + s * 55, 850, 4, 2.5)
        fill(ctx, (1, 1, 1), 0.7)


def _nose(ctx, skin):
    ctx.new_path()
    ctx.arc(CX, 856, 4, math.radians(200), math.radians(340))
    stroke(ctx, darken(skin, 0.4), 3)


def _mouth_path(ctx):
    ctx.new_path()
    ctx.move_to(CX - 16, 836)
    ctx.curve_to(CX - 8, 833, CX + 8, 833, CX + 16, 836)
    ctx.curve_to(CX + 12, 818, CX - 12, 818, CX - 16, 836)
    ctx.close_path()


def _smile(ctx):
    """An open smile with the tongue showing, in the common outline."""
    _mouth_path(ctx)
    fill(ctx, "#e35d78", preserve=True)
    ctx.save()
    ctx.clip_preserve()
    ellipse(ctx, CX, 822, 9, 6)
    fill(ctx, "#ff9fb0")
    ctx.restore()
    _mouth_path(ctx)
    stroke(ctx, OUTLINE, 3)


def _face(ctx, m, skin):
    spec = catalogue.MODELS[m]
    _eye_openings(ctx)
    for i, (x, y) in enumerate(eye_centres()):
        _eye_outline(ctx, x, y, -1 if i == 0 else 1)
        _brow(ctx, x, y, col(spec["hair"]))
    _cheeks(ctx, col(spec["cheek"]))
    _nose(ctx, skin)
    _smile(ctx)


def _lid(ctx, x, y):
    ctx.new_path()
    steps = 16
    for i in range(steps + 1):
        a = math.radians(15 + 150 * i / steps)
        px = x + (EYE_RX + 1) * math.cos(a)
        py = y + (EYE_RY + 1) * math.sin(a)
        if i == 0:
            ctx.move_to(px, py)
        else:
            ctx.line_to(px, py)
    stroke(ctx, OUTLINE, 6)


def draw_whites(ctx, m):
    """yanbai_<m>.png: large enough to fill the openings whatever the pupils do."""
    for x, y in eye_centres():
        ellipse(ctx, x, y, EYE_RX + 9, EYE_RY + 9)
        fill(ctx, (1, 1, 1))
        ellipse(ctx, x, y + 10, EYE_RX + 6, EYE_RY - 4)
        fill(ctx, (0.93, 0.94, 1.0))
        ellipse(ctx, x, y + 16, EYE_RX + 6, EYE_RY - 10)
        fill(ctx, (0.86, 0.87, 0.97))


def clear_eye_area(ctx):
    """Layers stacked between the eyes and the body must leave the eye openings to the whites."""
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    for x, y in eye_centres():
        ellipse(ctx, x, y, EYE_RX + 14, EYE_RY + 14)
        ctx.fill()
    ctx.restore()


def draw_pupils(ctx, m):
    """eye_<m>.png: big shiny irises that roll behind the openings."""
    iris = col(catalogue.MODELS[m]["eyes"])
    for x, y in eye_centres():
        y -= 3
        g = cairo.RadialGradient(x, y - 6, 2, x, y, 17)
        g.add_color_stop_rgb(0, *lighten(iris, 0.45))
        g.add_color_stop_rgb(1, *iris)
        ellipse(ctx, x, y, 13.5, 16)
        ctx.set_source(g)
        ctx.fill_preserve()
        stroke(ctx, darken(iris, 0.5), 2.5)
        ellipse(ctx, x, y, 7, 8.5)
        fill(ctx, darken(iris, 0.75))
        ellipse(ctx, x + 5, y + 6, 5, 6)
        fill(ctx, (1, 1, 1))
        circle(ctx, x - 5, y - 6, 2.4)
        fill(ctx, (1, 1, 1), 0.9)


def draw_eyes_closed(ctx, m):
    """eye_close_<m>.png: skin lids over the openings with happy closed lashes."""
    skin = col(catalogue.MODELS[m]["skin"])
    for i, (x, y) in enumerate(eye_centres()):
        s = -1 if i == 0 else 1
        ellipse(ctx, x, y + 1, EYE_RX + 5, EYE_RY + 6)
        fill(ctx, skin)
        ctx.new_path()
        ctx.move_to(x - 18, y + 2)
        ctx.curve_to(x - 8, y - 9, x + 8, y - 9, x + 18, y + 2)
        stroke(ctx, OUTLINE, 5)
        ctx.move_to(x + s * 16, y)
        ctx.line_to(x + s * 24, y + 6)
        stroke(ctx, OUTLINE, 3.5)


def draw_shadow(ctx, centre):
    x, y = centre
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.30)
    g.add_color_stop_rgba(0.7, OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.18)
    g.add_color_stop_rgba(1, OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.0)
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(118, 26)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()
