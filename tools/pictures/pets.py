"""Pets, drawn in a local frame 100 units tall centred on (0, 0) (y up), then placed and scaled by slot."""
from .paint import OUTLINE, circle, col, darken, ellipse, fill, heart_path, lighten, soft_fill, stroke

# Height on screen per slot: 1 beside her head, 2 and 3 on the ground, 4 held at her chest.
SLOT_HEIGHT = {1: 112, 2: 190, 3: 180, 4: 92}


def _eye(ctx, x, y, r):
    ellipse(ctx, x, y, r, r * 1.15)
    fill(ctx, OUTLINE)
    circle(ctx, x + r * 0.35, y + r * 0.4, r * 0.42)
    fill(ctx, (1, 1, 1))
    circle(ctx, x - r * 0.35, y - r * 0.35, r * 0.18)
    fill(ctx, (1, 1, 1))


def _face(ctx, y, spread, r, blush=True):
    for s in (-1, 1):
        _eye(ctx, s * spread, y, r)
        if blush:
            ellipse(ctx, s * (spread + r * 1.3), y - r * 1.6, r * 1.1, r * 0.6)
            fill(ctx, "#ff9fb0", 0.7)


def _blob(ctx, x, y, rx, ry, c, light=0.3, width=None):
    ellipse(ctx, x, y, rx, ry)
    soft_fill(ctx, c, y + ry, y - ry, preserve=True, light=light)
    stroke(ctx, OUTLINE, width or 4 / _SCALE[0])


_SCALE = [1.0]


def _w(px):
    """A line width in local units that shows as px pixels."""
    return px / _SCALE[0]


def _pet_tail(ctx, c, x0, y0, c1, c2, end):
    """A curled tail from (x0, y0): a thick outline, then the coat colour inside it."""
    ctx.new_path()
    ctx.move_to(x0, y0)
    ctx.curve_to(*c1, *c2, *end)
    stroke(ctx, OUTLINE, _w(14), preserve=True)
    stroke(ctx, c, _w(6))


def _pet_body(ctx, c, rx, spread, paw_rx, paw_light):
    """The body below the head, with the two front paws at its bottom."""
    _blob(ctx, 0, -24, rx, 24, c)
    for s in (-1, 1):
        _blob(ctx, s * spread, -45, paw_rx, 6, lighten(c, paw_light))


def _puppy_ears(ctx, ear, y, rx, ry, tilt):
    for s in (-1, 1):
        ellipse(ctx, s * 27, y, rx, ry, s * tilt)
        fill(ctx, ear, preserve=True)
        stroke(ctx, OUTLINE, _w(4))


def _puppy_muzzle(ctx, c):
    _blob(ctx, 0, 6, 13, 9, lighten(c, 0.5), width=_w(3))
    ellipse(ctx, 0, 10, 5, 3.5)
    fill(ctx, OUTLINE)
    ctx.new_path()
    ctx.move_to(-5, 3)
    ctx.curve_to(-2, 0, 2, 0, 5, 3)
    stroke(ctx, OUTLINE, _w(2.5))
    ellipse(ctx, 0, -1, 3, 4)
    fill(ctx, "#ff8fa3")


def _collar(ctx):
    ctx.new_path()
    ctx.move_to(-16, -2)
    ctx.curve_to(-6, -6, 6, -6, 16, -2)
    stroke(ctx, OUTLINE, _w(9), preserve=True)
    stroke(ctx, "rose", _w(5))
    circle(ctx, 0, -7, 3.5)
    fill(ctx, "gold", preserve=True)
    stroke(ctx, OUTLINE, _w(2))


def puppy(ctx, c):
    ear = darken(c, 0.25) if c != col("white") else col("peach")
    _blob(ctx, 16, -26, 24, 12, c)  # tail bump
    _pet_tail(ctx, c, 22, -24, (36, -20), (40, -6), (34, 0))
    _pet_body(ctx, c, 26, 12, 9, 0.3)
    # Each floppy ear twice: once behind the head, once over it.
    _puppy_ears(ctx, ear, 18, 10, 18, 0.35)
    _blob(ctx, 0, 16, 30, 27, c)
    _puppy_ears(ctx, ear, 20, 9, 17, 0.3)
    _puppy_muzzle(ctx, c)
    _face(ctx, 20, 12, 3.6)
    _collar(ctx)


def _kitten_ears(ctx, c, inner):
    for s in (-1, 1):
        ctx.new_path()
        ctx.move_to(s * 10, 38)
        ctx.line_to(s * 26, 50)
        ctx.line_to(s * 30, 28)
        ctx.close_path()
        fill(ctx, c, preserve=True)
        stroke(ctx, OUTLINE, _w(4))
        ctx.new_path()
        ctx.move_to(s * 16, 38)
        ctx.line_to(s * 25, 44)
        ctx.line_to(s * 27, 32)
        ctx.close_path()
        fill(ctx, inner)


def _kitten_nose_and_mouth(ctx):
    ctx.new_path()
    heart_path(ctx, 0, 9, 2.6)
    fill(ctx, "#ff7f9a")
    ctx.new_path()
    ctx.move_to(-5, 4)
    ctx.curve_to(-3, 1, 0, 2, 0, 5)
    ctx.curve_to(0, 2, 3, 1, 5, 4)
    stroke(ctx, OUTLINE, _w(2.2))


def _whiskers(ctx):
    for s in (-1, 1):
        for k in (-1, 1):
            ctx.move_to(s * 14, 8 + k * 2)
            ctx.line_to(s * 26, 9 + k * 4)
        stroke(ctx, OUTLINE, _w(1.8))


def _kitten_stripes(ctx, c):
    for s in (-1, 1):
        ctx.move_to(s * 4, 32)
        ctx.line_to(s * 6, 38)
    stroke(ctx, darken(c, 0.25), _w(2.5))


def kitten(ctx, c):
    _pet_tail(ctx, c, 18, -40, (42, -40), (44, -10), (30, 6))
    _pet_body(ctx, c, 24, 11, 8, 0.35)
    _kitten_ears(ctx, c, "#ffb3c6")
    _blob(ctx, 0, 16, 30, 25, c)
    _face(ctx, 19, 12, 3.6)
    _kitten_nose_and_mouth(ctx)
    _whiskers(ctx)
    _kitten_stripes(ctx, c)


def bunny(ctx, c):
    for s in (-1, 1):
        ellipse(ctx, s * 10, 30, 8, 22, -s * 0.15)
        fill(ctx, c, preserve=True)
        stroke(ctx, OUTLINE, _w(4))
        ellipse(ctx, s * 10, 30, 3.5, 15, -s * 0.15)
        fill(ctx, "#ffb3c6")
    _blob(ctx, 0, -18, 28, 26, c)
    _blob(ctx, 24, -26, 9, 9, (1, 1, 1), width=_w(3))
    _blob(ctx, 0, 2, 22, 19, c)
    _face(ctx, 4, 9, 3.2)
    ellipse(ctx, 0, -3, 3, 2.2)
    fill(ctx, "#ff7f9a")
    for s in (-1, 1):
        _blob(ctx, s * 12, -40, 9, 6, lighten(c, 0.3), width=_w(3))


def hamster(ctx, c):
    for s in (-1, 1):
        circle(ctx, s * 22, 24, 8)
        fill(ctx, darken(c, 0.1), preserve=True)
        stroke(ctx, OUTLINE, _w(4))
        circle(ctx, s * 22, 24, 4)
        fill(ctx, "#ffb3c6")
    _blob(ctx, 0, 0, 34, 30, c)
    ellipse(ctx, 0, -10, 22, 16)
    fill(ctx, lighten(c, 0.6))
    _face(ctx, 8, 13, 3.4)
    ellipse(ctx, 0, 1, 3, 2.2)
    fill(ctx, "#ff7f9a")
    for s in (-1, 1):
        _blob(ctx, s * 10, -24, 6, 5, lighten(c, 0.3), width=_w(3))
    ellipse(ctx, 0, -17, 6, 8)
    fill(ctx, "#c98b5a", preserve=True)
    stroke(ctx, OUTLINE, _w(3))


def chick(ctx, c):
    _blob(ctx, 0, -2, 32, 33, c, light=0.4)
    for s in (-1, 1):
        ellipse(ctx, s * 28, -6, 9, 14, s * 0.6)
        fill(ctx, darken(c, 0.1), preserve=True)
        stroke(ctx, OUTLINE, _w(4))
    _face(ctx, 8, 12, 3.5)
    ctx.new_path()
    ctx.move_to(-6, 2)
    ctx.line_to(6, 2)
    ctx.line_to(0, -6)
    ctx.close_path()
    fill(ctx, "orange", preserve=True)
    stroke(ctx, OUTLINE, _w(2.5))
    ctx.new_path()
    ctx.move_to(-4, 30)
    ctx.curve_to(-6, 40, 2, 42, 0, 32)
    ctx.curve_to(6, 40, 10, 34, 4, 30)
    fill(ctx, c, preserve=True)
    stroke(ctx, OUTLINE, _w(3))


def bird(ctx, c):
    ctx.new_path()
    ctx.move_to(-22, -8)
    ctx.line_to(-44, -2)
    ctx.line_to(-40, -16)
    ctx.close_path()
    fill(ctx, darken(c, 0.15), preserve=True)
    stroke(ctx, OUTLINE, _w(4))
    _blob(ctx, 0, -4, 30, 27, c)
    ellipse(ctx, 4, -14, 17, 12)
    fill(ctx, lighten(c, 0.6))
    ctx.new_path()
    ellipse(ctx, -10, -2, 16, 11, 0.5)
    fill(ctx, darken(c, 0.12), preserve=True)
    stroke(ctx, OUTLINE, _w(3.5))
    _eye(ctx, 12, 6, 3.8)
    ellipse(ctx, 18, -4, 5, 3)
    fill(ctx, "#ff9fb0", 0.7)
    ctx.new_path()
    ctx.move_to(26, 4)
    ctx.line_to(38, 0)
    ctx.line_to(26, -4)
    ctx.close_path()
    fill(ctx, "orange", preserve=True)
    stroke(ctx, OUTLINE, _w(2.5))
    ctx.new_path()
    ctx.move_to(-2, 22)
    ctx.curve_to(2, 32, 8, 30, 6, 22)
    fill(ctx, darken(c, 0.15), preserve=True)
    stroke(ctx, OUTLINE, _w(3))
    for s in (-1, 1):
        ctx.move_to(s * 8 - 2, -30)
        ctx.line_to(s * 8 - 2, -40)
    stroke(ctx, "orange", _w(3.5))


def butterfly(ctx, c):
    for s in (-1, 1):
        ellipse(ctx, s * 24, 12, 24, 22, s * 0.4)
        soft_fill(ctx, c, 34, -10, preserve=True, light=0.35)
        stroke(ctx, OUTLINE, _w(4))
        ellipse(ctx, s * 18, -18, 15, 14, -s * 0.4)
        soft_fill(ctx, lighten(c, 0.3), -4, -32, preserve=True)
        stroke(ctx, OUTLINE, _w(4))
        circle(ctx, s * 26, 16, 8)
        fill(ctx, (1, 1, 1), 0.75)
        circle(ctx, s * 18, -18, 5)
        fill(ctx, "lemon", 0.9)
    ellipse(ctx, 0, 0, 7, 30)
    fill(ctx, "violet", preserve=True)
    stroke(ctx, OUTLINE, _w(3.5))
    circle(ctx, 0, 30, 9)
    fill(ctx, "violet", preserve=True)
    stroke(ctx, OUTLINE, _w(3.5))
    for s in (-1, 1):
        _eye(ctx, s * 3.8, 31, 1.9)
        ctx.new_path()
        ctx.move_to(s * 3, 38)
        ctx.curve_to(s * 6, 48, s * 12, 50, s * 14, 48)
        stroke(ctx, OUTLINE, _w(2.5))
        circle(ctx, s * 14, 48, 2.5)
        fill(ctx, OUTLINE)


PETS = {"puppy": puppy, "kitten": kitten, "bunny": bunny, "hamster": hamster, "chick": chick, "bird": bird,
        "butterfly": butterfly}


def draw_pet(ctx, kind, c, centre, slot, flip=False):
    """Draws the pet so that its picture centre lands on `centre` (layout units)."""
    k = SLOT_HEIGHT[slot] / 100.0
    _SCALE[0] = k
    ctx.save()
    ctx.translate(*centre)
    if slot in (2, 3):
        ellipse(ctx, 0, -48 * k, 40 * k, 8 * k)
        ctx.set_source_rgba(OUTLINE[0], OUTLINE[1], OUTLINE[2], 0.2)
        ctx.fill()
    ctx.scale(-k if flip else k, k)
    ctx.set_line_width(4 / k)
    PETS[kind](ctx, col(c))
    ctx.restore()
    _SCALE[0] = 1.0
