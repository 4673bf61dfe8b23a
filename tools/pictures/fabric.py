"""Fabric masks: for every pixel of a garment layer, how much of it is the garment's own colour. Every fill,
gradient, shade and pattern of wear.py is affine in that colour with one weight per pixel, so a layer drawn in
black and again in white gives the weight exactly, and the game redraws the layer in any colour c' as
picture + weight x (c' - drawn colour): outline, shading, highlights, trim and pattern stay as drawn."""
import cairo

from . import compose
from .paint import Canvas, crop_box, save_png, sub_surface

BLACK, WHITE = (0.0, 0.0, 0.0), (1.0, 1.0, 1.0)


def layer_canvas(comp, name, z, colour):
    """One layer of the component drawn with its design colour replaced."""
    recoloured = dict(comp, design=dict(comp["design"], colour=colour))
    cv = Canvas(*compose.FRAME)
    compose.draw_layer(cv.ctx, recoloured, name, z)
    cv.surface.flush()
    return cv


def _weight(b, g, r):
    """The mean of the three channels' differences (premultiplied); cairo rounds each drawing step, so a pixel
    that differs by one level or none in every channel (a line that covers it all but for rounding) has none."""
    if max(abs(b), abs(g), abs(r)) <= 1:
        return 0
    return min(255, max(0, (b + g + r + 1) // 3))


def mask(comp, name, z, box):
    """The weight (0 to 255) of the layer's colour in each pixel of box, as an 8-bit grey surface."""
    left, top, right, bottom = box
    black = layer_canvas(comp, name, z, BLACK).surface
    white = layer_canvas(comp, name, z, WHITE).surface
    stride = black.get_stride()
    dark, light = bytes(black.get_data()), bytes(white.get_data())
    out = cairo.ImageSurface(cairo.FORMAT_A8, right - left, bottom - top)
    out_stride = out.get_stride()
    rows = bytearray(out_stride * (bottom - top))
    for y in range(top, bottom):
        o, a, b = y * stride + 4 * left, y * stride + 4 * right, (y - top) * out_stride
        diff = zip(light[o:a:4], light[o + 1:a:4], light[o + 2:a:4], dark[o:a:4], dark[o + 1:a:4], dark[o + 2:a:4])
        rows[b:b + right - left] = bytes(_weight(l0 - d0, l1 - d1, l2 - d2) for l0, l1, l2, d0, d1, d2 in diff)
    out.get_data()[:] = rows
    out.mark_dirty()
    return out


def save_layer(comp, name, z, picture_path, mask_path):
    """Draws one layer in its own colour and its fabric mask over the same crop; returns the layer's centre."""
    cv = layer_canvas(comp, name, z, comp["design"]["colour"])
    box, centre = crop_box(cv)
    save_png(sub_surface(cv.surface, *box), picture_path)
    save_png(mask(comp, name, z, box), mask_path)
    return centre


def recolour(picture, weights, drawn, colour):
    """The layer picture (premultiplied ARGB32) redrawn from its drawn colour to another, both (r, g, b) in 0..255,
    with the game's arithmetic: each channel moves by weight x (new - drawn) / 255, rounded down after adding 127,
    and stays within the pixel's alpha, which never changes."""
    w, h = picture.get_width(), picture.get_height()
    picture.flush()
    weights.flush()
    stride, mstride = picture.get_stride(), weights.get_stride()
    pixels, mask_bytes = bytearray(bytes(picture.get_data())), bytes(weights.get_data())
    step = 4 if weights.get_format() != cairo.FORMAT_A8 else 1
    # Cairo's bytes are B, G, R, A.
    deltas = [(0, colour[2] - drawn[2]), (1, colour[1] - drawn[1]), (2, colour[0] - drawn[0])]
    for y in range(h):
        for x in range(w):
            m = mask_bytes[y * mstride + x * step]
            if not m:
                continue
            i = y * stride + 4 * x
            a = pixels[i + 3]
            for ch, delta in deltas:
                pixels[i + ch] = min(a, max(0, pixels[i + ch] + (m * delta + 127) // 255))
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    out.get_data()[:] = bytes(pixels)
    out.mark_dirty()
    return out
