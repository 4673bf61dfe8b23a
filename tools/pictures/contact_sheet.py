#!/usr/bin/python3
"""Contact sheet of the generated assets, composited from the database rows and picture files the way the scenes
stack them (adjustPos: layout (x, y) -> design (x - 64, y - 32), z-order sorted, y up) on a 720 x 1280 screen.
Usage: contact_sheet.py ASSET_DIR OUTPUT_PNG [SMALL_COPY_PNG]."""
import os
import sqlite3
import subprocess
import sys

import cairo


import catalogue

SCREEN_W, SCREEN_H = 640.0, 1137.78   # visible design area of a 720 x 1280 surface
OFFSET_Y = (SCREEN_H - 960) / 2       # the design area is centred in it
BG = (0.97, 0.94, 0.98)
DIALOG_WORDS = (1.0, 1.0, 218 / 255.0)  # the colour the game gives the dialog's words


class Assets:
    def __init__(self, root):
        self.root = root
        self.db = sqlite3.connect(os.path.join(root, "Database", "data.sqlite"))
        self.cache = {}

    def picture(self, rel):
        if rel not in self.cache:
            path = os.path.join(self.root, rel)
            if rel.endswith(".jpg"):
                ppm = subprocess.run(["djpeg", "-pnm", path], check=True, capture_output=True).stdout
                self.cache[rel] = _from_ppm(ppm)
            else:
                self.cache[rel] = cairo.ImageSurface.create_from_png(path)
        return self.cache[rel]

    def category(self, m, index):
        return self.db.execute("SELECT ID, Name FROM Category WHERE Tag=3 AND ModelID=? ORDER BY idx ASC",
                               (m,)).fetchall()[index]

    def component(self, m, index, k):
        cid, _ = self.category(m, index)
        return self.db.execute("SELECT ID FROM Component WHERE CategoryID=? ORDER BY idx ASC", (cid,)).fetchall()[k][0]

    def textures(self, comp_id):
        row = self.db.execute("SELECT c.ID, c.CategoryID, g.Name FROM Component c JOIN Category g ON g.ID = c.CategoryID"
                              " WHERE c.ID=?", (comp_id,)).fetchone()
        tex = self.db.execute("SELECT ImageName, ZOrder, Position FROM ComponentTexture WHERE ComponentID=?",
                              (comp_id,)).fetchall()
        return row, tex


def _from_ppm(data):
    parts = data.split(b"\n", 3)
    w, h = map(int, parts[1].split())
    pixels = parts[3]
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    stride = surface.get_stride()
    buf = surface.get_data()
    for r in range(h):
        row = pixels[r * w * 3:(r + 1) * w * 3]
        out = bytearray(w * 4)
        out[0::4] = row[2::3]
        out[1::4] = row[1::3]
        out[2::4] = row[0::3]
        buf[r * stride:r * stride + w * 4] = bytes(out)
    surface.mark_dirty()
    return surface


class Screen:
    """A 720 x 1280 surface showing the visible design area; y up, origin at its lower left."""

    def __init__(self):
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, 720, 1280)
        self.ctx = cairo.Context(self.surface)
        self.ctx.scale(720 / SCREEN_W, 1280 / SCREEN_H)
        self.items = []

    def put(self, pic, x, y, z=0, anchor=(0.5, 0.5)):
        """Place a picture with its anchor at screen point (x, y) (design units, y up)."""
        self.items.append((z, len(self.items), pic, x, y, anchor))

    def put_layout(self, pic, x, y, z=0):
        self.put(pic, x - 64, y - 32 + OFFSET_Y, z)

    def backdrop(self, pic):
        self.put(pic, SCREEN_W / 2, SCREEN_H / 2, -1000)

    def render(self):
        for z, _, pic, x, y, (ax, ay) in sorted(self.items, key=lambda t: (t[0], t[1])):
            w, h = pic.get_width(), pic.get_height()
            self.ctx.set_source_surface(pic, x - ax * w, SCREEN_H - y - (1 - ay) * h)
            self.ctx.paint()
        return self.surface


def dress_model(screen, assets, m, comp_ids, pet_index=None):
    screen.put_layout(assets.picture("Content/model/shadow.png"), *catalogue.SHADOW_POS[m], 0)
    screen.put_layout(assets.picture("Content/model/full_0%d.png" % m), *catalogue.BODY_POS, 5)
    screen.put_layout(assets.picture("Content/model/yanbai_%d.png" % m), *catalogue.EYES_POS, 1)
    screen.put_layout(assets.picture("Content/model/eye_%d.png" % m), *catalogue.EYES_POS, 1)
    for cid in comp_ids:
        (_, _, name), tex = assets.textures(cid)
        for image, z, pos in tex:
            x, y = (float(v) for v in pos.strip("{}").split(","))
            screen.put_layout(assets.picture("Content/%s/0%d/%s.png" % (name, m, image)), x, y, z)
    if pet_index is not None:
        screen.put_layout(assets.picture("Content/pet/0%d/pet_%d.png" % (m, pet_index + 1)),
                          *catalogue.PET_POS[pet_index], 180)


LOOKS = [  # (category bar index, component index) picks on top of the default, plus a pet index
    ([(0, 2), (2, 1), (3, 1), (5, 0), (6, 1), (7, 0)], 0),
    ([(0, 4), (1, 3), (5, 2), (6, 3), (7, 2)], 1),
    ([(0, 7), (2, 4), (3, 4), (5, 4), (6, 5), (7, 6)], 3),
]


def look_ids(assets, m, picks):
    base = catalogue.default_components(m)
    chosen = {}
    for cid in base:
        chosen[assets.textures(cid)[0][1]] = cid
    for index, k in picks:
        cid = assets.component(m, index, k)
        chosen[assets.category(m, index)[0]] = cid
    if any(index in (2, 3) for index, _ in picks):
        chosen.pop(assets.category(m, 1)[0], None)
    return list(chosen.values())


def model_cell(assets, m, picks, pet):
    s = Screen()
    dress_model(s, assets, m, look_ids(assets, m, picks), pet)
    full = s.render()
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, 300, 560)
    ctx = cairo.Context(out)
    ctx.scale(0.5, 0.5)
    ctx.set_source_surface(full, -(720 / 640 * (381 - 64) - 300), -(1280 - 1280 / SCREEN_H * (1080 - 32 + OFFSET_Y)))
    ctx.paint()
    return out


def home_screen(assets):
    s = Screen()
    s.backdrop(assets.picture("UI/home/bg_play.jpg"))
    s.put(assets.picture("UI/home/btn_play.png"), 320, 450 * SCREEN_H / 960)
    s.put(assets.picture("UI/home/home_btn_sound_on.png"), 10, 30 * SCREEN_H / 960, anchor=(0, 0))
    s.put(assets.picture("UI/home/home_btn_more.png"), 493, 30 * SCREEN_H / 960, anchor=(0, 0))
    return s.render()


def select_screen(assets):
    s = Screen()
    s.backdrop(assets.picture("UI/selectscene/bg_select.jpg"))
    for m, (x, y), z in [(2, (384, -129), 5), (1, (257, 77.5), 4), (4, (535, 136.5), 4), (3, (383.5, 282), 3)]:
        s.put_layout(assets.picture("UI/selectscene/role_%d.png" % m), x, y, z)
    s.put(assets.picture("UI/public_btn_home.png"), 15, SCREEN_H - 15 * SCREEN_H / 960, 100, anchor=(0, 1))
    return s.render()


def dress_screen(assets, m, panel=True):
    """The dress scene as it opens, or with the hair icons showing."""
    s = Screen()
    s.backdrop(assets.picture("UI/dress/bg_dress.jpg"))
    dress_model(s, assets, m, catalogue.default_components(m), 1)
    s.put(assets.picture("UI/dress/tool_table.png"), 0, 0, 200, anchor=(0, 0))
    for i in range(3):
        name = catalogue.CATEGORY_NAMES[i]
        y = 251.9 if i != 1 else 276.9
        s.put(assets.picture("UI/dress/%s.png" % name), 96 + 213 * i - 64 + 64, y - 0, 210)
    if panel:
        s.put(assets.picture("UI/dress/tool_table_sub.png"), 320, 338.9, 220, anchor=(0.5, 0))
        for k in range(4):
            s.put(assets.picture("Content/hair/0%d/icon/hair_%02d.png" % (m, k + 1)), 48 + 160 * k + 55 - 24,
                  338.9 + 70, 230)
        s.put(assets.picture("UI/xuanzhong.png"), 48 + 55 - 24, 338.9 + 70, 225)
    for i in range(3):
        s.put(assets.picture("UI/page_default.png"), 296 + 40 * i, 176.9, 240)
    s.put(assets.picture("UI/page_active.png"), 296, 176.9, 241)
    s.put(assets.picture("UI/public_btn_prev.png"), 500, SCREEN_H - 15 * SCREEN_H / 960, 250, anchor=(1, 1))
    s.put(assets.picture("UI/public_btn_next.png"), 622, SCREEN_H - 15 * SCREEN_H / 960, 250, anchor=(1, 1))
    s.put(assets.picture("UI/public_btn_set_on.png"), 15, SCREEN_H - 10 * SCREEN_H / 960, 250, anchor=(0, 1))
    return s.render()


def nine_slice(pic, w, h, cap=50):
    """The dialog's background stretched the way a nine-slice sprite stretches it."""
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(out)
    pw, ph = pic.get_width(), pic.get_height()
    xs = [(0, cap, 0, cap), (cap, pw - cap, cap, w - cap), (pw - cap, pw, w - cap, w)]
    ys = [(0, cap, 0, cap), (cap, ph - cap, cap, h - cap), (ph - cap, ph, h - cap, h)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            ctx.save()
            ctx.rectangle(dx0, dy0, dx1 - dx0, dy1 - dy0)
            ctx.clip()
            ctx.translate(dx0, dy0)
            ctx.scale((dx1 - dx0) / (sx1 - sx0), (dy1 - dy0) / (sy1 - sy0))
            ctx.set_source_surface(pic, -sx0, -sy0)
            ctx.paint()
            ctx.restore()
    return out


def dialog_screen(assets, m, key):
    """The dress scene with its settings menu open and a confirmation on top."""
    s = Screen()
    s.backdrop(assets.picture("UI/dress/bg_dress.jpg"))
    dress_model(s, assets, m, catalogue.default_components(m))
    s.put(assets.picture("UI/dress/tool_table.png"), 0, 0, 200, anchor=(0, 0))
    s.put(assets.picture("UI/shrinkbg.png"), 65, 872.9, 300)
    for i, name in enumerate(["set_btn_sound_on", "set_btn_home", "set_btn_reset"]):
        s.put(assets.picture("UI/%s.png" % name), 65, 961.9 - 106 * i, 301)
    s.put(assets.picture("UI/public_btn_set_on.png"), 15, SCREEN_H - 10 * SCREEN_H / 960, 302, anchor=(0, 1))
    dim = cairo.ImageSurface(cairo.FORMAT_ARGB32, 640, 1138)
    dc = cairo.Context(dim)
    dc.set_source_rgba(0, 0, 0, 150 / 255.0)
    dc.paint()
    s.put(dim, 320, SCREEN_H / 2, 400)
    bg = nine_slice(assets.picture("UI/dialog_bg.png"), 600, 330)
    text = assets.db.execute("SELECT l.Comment FROM Language l JOIN LanguageDescription d ON d.ID = l.DescriptionID "
                             "WHERE d.Description=? AND l.TypeID='en'", (key,)).fetchone()[0]
    tc = cairo.Context(bg)
    tc.select_font_face("Andika", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    tc.set_font_size(30)
    for i, line in enumerate(text.split("\r\n")):
        e = tc.text_extents(line)
        tc.move_to(300 - e.x_advance / 2, 330 * 0.2 + 40 + i * 40)
        tc.set_source_rgb(*DIALOG_WORDS)
        tc.show_text(line)
    s.put(bg, 320, SCREEN_H / 2, 401)
    yes, no = assets.picture("UI/dialog_btn_yes.png"), assets.picture("UI/dialog_btn_no.png")
    half = (yes.get_width() + no.get_width() + 50) / 2
    y = SCREEN_H / 2 - 165 + 66
    s.put(yes, 320 - half + yes.get_width() / 2, y, 402)
    s.put(no, 320 + half - no.get_width() / 2, y, 402)
    return s.render()


def share_screen(assets, k, picker):
    s = Screen()
    s.backdrop(assets.picture("UI/share/bg_show%d.jpg" % k))
    s.put(assets.picture("UI/share/bg.png"), 80, 20 * SCREEN_H / 960, 10, anchor=(0.5, 0))
    s.put(assets.picture("UI/share/open.png"), 320, 20 * SCREEN_H / 960, 10, anchor=(0.5, 0))
    s.put(assets.picture("UI/share/eraser.png"), 620, 20 * SCREEN_H / 960, 10, anchor=(1, 0))
    s.put(assets.picture("UI/public_btn_prev.png"), 620, (945) * SCREEN_H / 960, 10, anchor=(1, 1))
    s.put(assets.picture("UI/share/photo.png"), 620, 820 * SCREEN_H / 960, 10, anchor=(1, 1))
    if picker:
        s.put(assets.picture("UI/dress/tool_table_sub.png"), 320, 206, 20)
        for i, pen in enumerate(catalogue.PEN_NAMES):
            s.put(assets.picture("UI/share/doodles/icon_%s.png" % pen), 64 + 100 * i, 206 - 78 + 60, 21)
        s.put(assets.picture("UI/share/doodles/colour/bg_colour.png"), 320, 568.9, 30)
        s.put(assets.picture("UI/share/doodles/colour/close.png"), 615, 903.9, 31, anchor=(1, 0))
        s.put(assets.picture("UI/share/doodles/colour/bg_icon.png"), 115, 843.9, 31)
        s.put(assets.picture("UI/share/doodles/colour/%s.png" % picker), 115, 843.9, 32)
        s.put(assets.picture("UI/share/doodles/colour/sound_volume_1.png"), 410, 833.9, 31)
        s.put(assets.picture("UI/share/doodles/colour/sound_volume_2.png"), 560, 833.9, 32)
        for i in range(catalogue.SWATCHES):
            x = 67 + (i % 4) * 130 + 60
            y = 778.9 - (i // 4) * 95 - 40
            s.put(assets.picture("UI/share/doodles/colour/icon.png"), x, y, 33)
            s.put(assets.picture("UI/share/doodles/colour/%s/icon_%s_%d.png" % (picker, picker, i + 1)), x, y, 34)
    return s.render()


UI_PICTURES = [
    "home/btn_play.png", "home/home_btn_sound_on.png", "home/home_btn_sound_off.png", "home/home_btn_more.png",
    "public_btn_prev.png", "public_btn_next.png", "public_btn_home.png", "public_btn_set_on.png",
    "set_btn_sound_on.png", "set_btn_sound_off.png", "set_btn_home.png", "set_btn_reset.png", "shrinkbg.png",
    "dialog_bg.png", "dialog_btn_yes.png", "dialog_btn_no.png", "page_default.png", "page_active.png",
    "xuanzhong.png", "dress/star.png", "share/bg.png", "share/open.png", "share/eraser.png", "share/photo.png",
    "share/doodles/colour/close.png", "share/doodles/colour/bg_icon.png", "share/doodles/colour/icon.png",
    "share/doodles/colour/sound_volume_1.png", "share/doodles/colour/sound_volume_2.png",
    "pen/pen_brush_1.png", "pen/pen_brush_2.png", "pen/pen_brush_3.png", "pen/pen_brush_4.png",
    "pen/earser_brush.png", "pen/magic_pen_1.png",
] + ["dress/%s.png" % n for n in catalogue.CATEGORY_NAMES] + [
    "share/doodles/icon_%s.png" % p for p in catalogue.PEN_NAMES]


def tile(ctx, pic, x, y, w, h, checker=True):
    if checker:
        ctx.rectangle(x, y, w, h)
        ctx.set_source_rgb(0.9, 0.88, 0.92)
        ctx.fill()
    pw, ph = pic.get_width(), pic.get_height()
    k = min(1.0, w / pw, h / ph)
    ctx.save()
    ctx.translate(x + (w - pw * k) / 2, y + (h - ph * k) / 2)
    ctx.scale(k, k)
    ctx.set_source_surface(pic, 0, 0)
    ctx.paint()
    ctx.restore()


def main(argv):
    if len(argv) < 3:
        print("usage: contact_sheet.py ASSET_DIR OUTPUT_PNG [SMALL_COPY_PNG]", file=sys.stderr)
        return 2
    assets = Assets(argv[1])
    W = 2400
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, 3720)
    ctx = cairo.Context(sheet)
    ctx.set_source_rgb(*BG)
    ctx.paint()
    # Each model in her default look and three more.
    for m in range(1, 5):
        looks = [([], None)] + LOOKS
        for j, (picks, pet) in enumerate(looks):
            cell = model_cell(assets, m, picks, pet)
            tile(ctx, cell, ((m - 1) * 4 + j) % 8 * 300, ((m - 1) * 4 + j) // 8 * 560, 300, 560, False)
    y = 1140
    screens = [home_screen(assets), select_screen(assets), dress_screen(assets, 3, False), dress_screen(assets, 1),
               dialog_screen(assets, 4, "return_txt"), share_screen(assets, 1, "bicolor"),
               share_screen(assets, 3, "magic_pen")]
    for i, scr in enumerate(screens):
        tile(ctx, scr, 10 + i * 341, y, 335, 690, False)
    y += 710
    for i in range(2, 5):
        tile(ctx, share_screen(assets, i, None), 10 + (i - 2) * 240, y, 230, 410, False)
    x0 = 740
    for i, name in enumerate(UI_PICTURES):
        tile(ctx, assets.picture("UI/" + name), x0 + (i % 13) * 128, y + (i // 13) * 140, 120, 130)
    y += max(420, (len(UI_PICTURES) + 12) // 13 * 140) + 20
    for r, pen in enumerate(catalogue.PICKER_PENS):
        for k in range(1, catalogue.SWATCHES + 1):
            tile(ctx, assets.picture("UI/share/doodles/colour/%s/icon_%s_%d.png" % (pen, pen, k)),
                 10 + (k - 1) * 104, y + r * 70, 100, 64)
    y += 360
    for m in range(1, 5):
        for k in range(1, 5):
            tile(ctx, assets.picture("Content/pet/0%d/pet_%d.png" % (m, k)), 10 + ((m - 1) * 4 + k - 1) * 148, y,
                 140, 200, False)
    y += 210
    comps = catalogue.components(1)
    for i, comp in enumerate(comps[:96]):
        tile(ctx, assets.picture("Content/%s/01/icon/%s.png" % (comp["category"], comp["image"])),
             10 + (i % 20) * 118, y + (i // 20) * 118, 110, 110, False)
    os.makedirs(os.path.dirname(os.path.abspath(argv[2])), exist_ok=True)
    sheet.write_to_png(argv[2])
    if len(argv) > 3:
        small = cairo.ImageSurface(cairo.FORMAT_ARGB32, W // 2, sheet.get_height() // 2)
        sc = cairo.Context(small)
        sc.scale(0.5, 0.5)
        sc.set_source_surface(sheet, 0, 0)
        sc.get_source().set_filter(cairo.FILTER_GOOD)
        sc.paint()
        os.makedirs(os.path.dirname(os.path.abspath(argv[3])), exist_ok=True)
        small.write_to_png(argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
