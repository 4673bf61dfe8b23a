"""Pictures of the photo album, in the candy-button style of ui.py: the title's album button, the album's
backdrop, the white card each thumbnail sits on, the plain picture of a photo that cannot be shown, the
empty album's camera and the buttons of the full-screen view (delete, draw again, previous, next) and of the
grid (open the folder)."""
import math

from . import scenery, ui
from .paint import OUTLINE, circle, col, darken, fill, lighten, pixel_canvas, rounded_rect, star_path, stroke

# The thumbnails the game makes fit this box (design units); the card leaves a white rim around it.
THUMB_W, THUMB_H = 160, 284
CARD_RIM = 9


def icon_photos(ctx, cx, cy, r):
    """Two photos fanned out, the front one with a hill and a sun: the album."""
    k = r * 0.5
    for angle, dx in ((-0.28, -k * 0.18), (0.12, k * 0.12)):
        ctx.save()
        ctx.translate(cx + dx, cy)
        ctx.rotate(angle)
        ui._glyph(ctx, lambda: rounded_rect(ctx, -k * 0.72, -k * 0.92, k * 1.44, k * 1.84, k * 0.14))
        ctx.restore()
    ctx.save()
    ctx.translate(cx + k * 0.12, cy)
    ctx.rotate(0.12)
    rounded_rect(ctx, -k * 0.55, -k * 0.75, k * 1.1, k * 1.2, k * 0.08)
    fill(ctx, "aqua")
    ctx.move_to(-k * 0.55, k * 0.45)
    ctx.line_to(-k * 0.1, -k * 0.1)
    ctx.line_to(k * 0.2, k * 0.2)
    ctx.line_to(k * 0.55, -k * 0.05)
    ctx.line_to(k * 0.55, k * 0.45)
    ctx.close_path()
    fill(ctx, "green", preserve=True)
    stroke(ctx, OUTLINE, 2.5)
    circle(ctx, k * 0.25, -k * 0.42, k * 0.14)
    fill(ctx, "lemon")
    ctx.restore()
    star_path(ctx, cx + k * 0.95, cy - k * 0.95, k * 0.34, k * 0.14)
    fill(ctx, "lemon", preserve=True)
    stroke(ctx, OUTLINE, 2.5)


def icon_bin(ctx, cx, cy, r):
    """A rubbish bin with its lid lifted."""
    k = r * 0.5
    def body():
        ctx.move_to(cx - k * 0.68, cy - k * 0.38)
        ctx.line_to(cx + k * 0.68, cy - k * 0.38)
        ctx.line_to(cx + k * 0.52, cy + k * 0.98)
        ctx.line_to(cx - k * 0.52, cy + k * 0.98)
        ctx.close_path()
    ui._glyph(ctx, body)
    for dx in (-0.28, 0, 0.28):
        ctx.move_to(cx + k * dx, cy - k * 0.12)
        ctx.line_to(cx + k * dx * 0.85, cy + k * 0.75)
        stroke(ctx, OUTLINE, 4)
    ctx.save()
    ctx.translate(cx, cy - k * 0.62)
    ctx.rotate(-0.22)
    ui._glyph(ctx, lambda: (rounded_rect(ctx, -k * 0.88, -k * 0.14, k * 1.76, k * 0.28, k * 0.12),
                            rounded_rect(ctx, -k * 0.24, -k * 0.36, k * 0.48, k * 0.26, k * 0.1)))
    ctx.restore()


def icon_pencil(ctx, cx, cy, r):
    """A pencil drawing a wavy line: carry on drawing."""
    k = r * 0.5
    ctx.move_to(cx - k * 1.0, cy + k * 0.85)
    ctx.curve_to(cx - k * 0.6, cy + k * 0.45, cx - k * 0.3, cy + k * 1.15, cx + k * 0.1, cy + k * 0.8)
    stroke(ctx, "berry", 5)
    ctx.save()
    ctx.translate(cx + k * 0.1, cy - k * 0.05)
    ctx.rotate(math.radians(45))
    ui._glyph(ctx, lambda: rounded_rect(ctx, -k * 0.28, -k * 1.05, k * 0.56, k * 1.45, k * 0.1))
    rounded_rect(ctx, -k * 0.28, -k * 1.05, k * 0.56, k * 0.32, k * 0.1)
    fill(ctx, "rose", preserve=True)
    stroke(ctx, OUTLINE, 3)
    ctx.move_to(-k * 0.28, k * 0.4)
    ctx.line_to(k * 0.28, k * 0.4)
    ctx.line_to(0, k * 0.95)
    ctx.close_path()
    fill(ctx, "peach", preserve=True)
    stroke(ctx, OUTLINE, 3)
    ctx.move_to(-k * 0.1, k * 0.76)
    ctx.line_to(k * 0.1, k * 0.76)
    ctx.line_to(0, k * 0.95)
    ctx.close_path()
    fill(ctx, OUTLINE)
    ctx.restore()


def icon_folder(ctx, cx, cy, r):
    """A folder with a photo peeking out: the album's files on the computer."""
    k = r * 0.5
    ui._glyph(ctx, lambda: (rounded_rect(ctx, cx - k, cy - k * 0.7, k * 0.9, k * 0.5, k * 0.12),
                            rounded_rect(ctx, cx - k, cy - k * 0.45, k * 2, k * 1.35, k * 0.16)))
    ctx.save()
    ctx.translate(cx + k * 0.15, cy - k * 0.2)
    ctx.rotate(0.15)
    rounded_rect(ctx, -k * 0.45, -k * 0.45, k * 0.9, k * 0.7, k * 0.06)
    fill(ctx, "aqua", preserve=True)
    stroke(ctx, OUTLINE, 2.5)
    circle(ctx, k * 0.2, -k * 0.2, k * 0.1)
    fill(ctx, "lemon")
    ctx.restore()
    rounded_rect(ctx, cx - k, cy - k * 0.05, k * 2, k * 0.95, k * 0.16)
    fill(ctx, "gold", preserve=True)
    stroke(ctx, OUTLINE, 3)


def backdrop():
    """A soft wall for the photos: lilac to pink with faint dots and a few sparkles."""
    s, ctx = pixel_canvas(scenery.W, scenery.H)
    scenery._sky(ctx, [(0, "#efe2fb"), (0.5, "#fbe3f0"), (1, "#ffe9dc")])
    for row, y in enumerate(range(30, scenery.H, 70)):
        for x in range(35 if row % 2 else 0, scenery.W + 40, 70):
            circle(ctx, x, y, 9)
            fill(ctx, (1, 1, 1), 0.35)
    scenery._sparkles(ctx, 26, 21, 0, scenery.H, alpha=0.7)
    return s


def card():
    """A white photo card with rounded corners and a soft shadow; the thumbnail sits in its middle."""
    w, h = THUMB_W + 2 * CARD_RIM, THUMB_H + 2 * CARD_RIM
    s, ctx = pixel_canvas(w + 6, h + 8)
    rounded_rect(ctx, 4, 7, w, h, 14)
    fill(ctx, darken(col("lilac"), 0.35), 0.45)
    rounded_rect(ctx, 3, 3, w, h, 14)
    fill(ctx, (1, 1, 1), preserve=True)
    stroke(ctx, OUTLINE, 3)
    rounded_rect(ctx, 3 + CARD_RIM, 3 + CARD_RIM, THUMB_W, THUMB_H, 4)
    fill(ctx, lighten(col("lavender"), 0.4))
    return s


def placeholder():
    """What shows for a photo that cannot be shown: a plain pale picture with a faint hill, no alarm."""
    s, ctx = pixel_canvas(THUMB_W, THUMB_H)
    rounded_rect(ctx, 0, 0, THUMB_W, THUMB_H, 6)
    fill(ctx, "silver")
    cx, cy, k = THUMB_W / 2, THUMB_H / 2, 40
    rounded_rect(ctx, cx - k, cy - k * 0.75, 2 * k, 1.5 * k, 8)
    stroke(ctx, (1, 1, 1), 6)
    ctx.move_to(cx - k + 6, cy + k * 0.6)
    ctx.line_to(cx - k * 0.25, cy - k * 0.05)
    ctx.line_to(cx + k * 0.2, cy + k * 0.35)
    ctx.line_to(cx + k * 0.5, cy + k * 0.1)
    ctx.line_to(cx + k - 6, cy + k * 0.6)
    stroke(ctx, (1, 1, 1), 6)
    circle(ctx, cx + k * 0.4, cy - k * 0.32, 7)
    fill(ctx, (1, 1, 1))
    return s


def empty_album():
    """The empty album: a big camera with sparkles, asking for a first photo."""
    size = 260
    s, ctx = pixel_canvas(size, size)
    circle(ctx, size / 2, size / 2 + 5, 112)
    fill(ctx, darken(col("lavender"), 0.2), 0.5)
    circle(ctx, size / 2, size / 2, 112)
    fill(ctx, "lavender", preserve=True)
    stroke(ctx)
    ui.icon_camera(ctx, size / 2, size / 2 + 6, 120)
    for k in range(5):
        a = -math.pi / 2 + k * 2 * math.pi / 5 + math.pi / 5
        star_path(ctx, size / 2 + math.cos(a) * 100, size / 2 + math.sin(a) * 100, 14, 6)
        fill(ctx, "lemon", preserve=True)
        stroke(ctx, OUTLINE, 2.5)
    return s


rb = ui.round_button

PICTURES = {
    "home/btn_album.png": lambda: rb(120, "lilac", icon_photos),
    "album/bg_album.jpg": backdrop,
    "album/card.png": card,
    "album/placeholder.png": placeholder,
    "album/empty.png": empty_album,
    "album/delete.png": lambda: rb(120, "rose", icon_bin),
    "album/draw_again.png": lambda: rb(120, "lemon", icon_pencil),
    "album/folder.png": lambda: rb(100, "gold", icon_folder),
    "album/previous.png": lambda: rb(100, "mint", ui.icon_arrow(-1)),
    "album/next.png": lambda: rb(100, "mint", ui.icon_arrow(1)),
}
