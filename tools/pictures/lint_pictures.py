#!/usr/bin/python3
"""Checks that every picture, property list and the content database the game can name exist in ASSET_DIR with
the right form. Usage: lint_pictures.py ASSET_DIR. Sounds and fonts have their own check (tools/sounds)."""
import os
import re
import sqlite3
import struct
import sys
import xml.etree.ElementTree as ET

import cairo


import catalogue

MODELS = range(1, 5)
SWATCHES = range(1, 24)
PENS = ["pencil", "highlighters", "bicolor", "chalk", "watercolour", "magic_pen"]
PICKER_PENS = ["highlighters", "bicolor", "chalk", "watercolour", "magic_pen"]
PLIST_PENS = ["highlighters", "bicolor", "chalk", "watercolour"]
DEFAULTS = {1: [1, 15, 73], 2: [107, 121, 179], 3: [213, 227, 285], 4: [319, 333, 391]}
PET_BAR_INDEX = 4

FIXED_UI = [
    "home/bg_play.jpg", "home/btn_play.png", "home/home_btn_sound_on.png", "home/home_btn_sound_off.png",
    "home/home_btn_more.png", "selectscene/bg_select.jpg", "public_btn_home.png", "public_btn_prev.png",
    "public_btn_next.png", "public_btn_set_on.png", "set_btn_sound_on.png", "set_btn_sound_off.png",
    "set_btn_home.png", "set_btn_reset.png", "shrinkbg.png", "dialog_bg.png", "dialog_btn_yes.png",
    "dialog_btn_no.png", "page_default.png", "page_active.png", "xuanzhong.png", "dress/bg_dress.jpg",
    "dress/tool_table.png", "dress/tool_table_sub.png", "share/bg.png", "share/open.png", "share/eraser.png",
    "share/photo.png", "share/doodles/colour/bg_colour.png", "share/doodles/colour/close.png",
    "share/doodles/colour/bg_icon.png", "share/doodles/colour/icon.png", "share/doodles/colour/bicolor.png",
    "pen/pen_brush_1.png", "pen/pen_brush_2.png", "pen/pen_brush_3.png", "pen/pen_brush_4.png",
    "pen/magic_pen_1.png", "pen/earser_brush.png", "share/undo.png", "share/redo.png", "share/undo_off.png",
    "share/redo_off.png", "dress/surprise.png", "gate/key.png", "gate/lock.png", "dress/keep_look.png",
    "dress/looks.png", "looks/card.png", "looks/empty.png", "looks/swap.png", "looks/swap_on.png", "looks/badge.png",
    "looks/yes.png", "looks/no.png", "looks/arrow.png", "dress/swatch.png", "dress/swatch_rim.png", "dress/swatch_on.png",
    "home/btn_album.png", "album/card.png", "album/placeholder.png", "album/empty.png", "album/delete.png",
    "album/draw_again.png", "album/folder.png", "album/previous.png", "album/next.png",
]
# Loaded by fixed path, not through the UI root lookup.
FIXED_ASSETS = ["UI/share/doodles/colour/sound_volume_1.png", "UI/share/doodles/colour/sound_volume_2.png"]
BACKDROPS = ["home/bg_play.jpg", "selectscene/bg_select.jpg", "dress/bg_dress.jpg", "album/bg_album.jpg"] + [
    "share/bg_show%d.jpg" % k for k in range(1, 5)]

# Pictures placed at a fixed centre: a half-unit centre needs an odd size so that pixels stay on the grid.
FIXED_CENTRES = [("Content/model/full_0%d.png", catalogue.BODY_POS), ("Content/model/yanbai_%d.png", catalogue.EYES_POS),
                 ("Content/model/eye_%d.png", catalogue.EYES_POS), ("Content/model/eye_close_%d.png", catalogue.EYES_POS)]

SCHEMA = {
    "Category": {"ID": "INTEGER", "Name": "TEXT", "Tag": "INTEGER", "ModelID": "INTEGER", "idx": "INTEGER"},
    "Component": {"ID": "INTEGER", "CategoryID": "INTEGER", "ImageName": "TEXT", "Scale": "REAL", "idx": "INTEGER"},
    "ComponentTexture": {"ComponentID": "INTEGER", "ImageName": "TEXT", "ZOrder": "INTEGER", "Position": "TEXT"},
    "LanguageDescription": {"ID": "INTEGER", "Description": "TEXT"},
    "Language": {"DescriptionID": "INTEGER", "TypeID": "TEXT", "Comment": "TEXT"},
}
LANGUAGE_KEYS = ["yes", "no", "cancel", "quit", "return_txt", "home_txt", "reset_txt", "gate_title", "gate_prompt",
                 "gate_separator", "gate_wait", "looks_title", "looks_swap_title", "looks_question", "album_delete",
                 "album_empty"] + ["gate_digit_%d" % d for d in range(10)]
LANGUAGES = ["en", "zh", "fr", "it", "de", "es", "ru", "ko"]
COLOUR_TEXT = re.compile(r"^\{(\d{1,3}),(\d{1,3}),(\d{1,3}),(\d{1,3})\}$")
DIALOG_WORDS = (255, 255, 218)  # the colour the game gives the dialog's words
DIALOG_CAP = 50
MIN_CONTRAST = 4.5
LAYOUT_TOP = 1024
POSITION_TEXT = re.compile(r"^\{-?\d+(\.\d+)?,-?\d+(\.\d+)?\}$")


class Lint:
    def __init__(self, root):
        self.root = root
        self.errors = []
        self.checked = 0

    def fail(self, text):
        self.errors.append(text)

    def png_size(self, rel):
        """(width, height) of a PNG with an alpha channel, or None after reporting what is wrong."""
        self.checked += 1
        path = os.path.join(self.root, rel)
        try:
            with open(path, "rb") as f:
                head = f.read(33)
                rest = f.read()
        except OSError:
            self.fail("missing: " + rel)
            return None
        if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
            self.fail("not a PNG: " + rel)
            return None
        w, h, depth, colour_type = struct.unpack(">IIBB", head[16:26])
        if colour_type not in (4, 6) and b"tRNS" not in rest:
            self.fail("PNG without alpha: " + rel)
        if w == 0 or h == 0:
            self.fail("empty PNG: " + rel)
        return w, h

    def jpeg_size(self, rel):
        self.checked += 1
        path = os.path.join(self.root, rel)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            self.fail("missing: " + rel)
            return None
        if data[:3] != b"\xff\xd8\xff" or data[-2:] != b"\xff\xd9":
            self.fail("not a JPEG: " + rel)
            return None
        i = 2
        while i + 9 < len(data):
            if data[i] != 0xFF:
                break
            marker = data[i + 1]
            length = struct.unpack(">H", data[i + 2:i + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return w, h
            i += 2 + length
        self.fail("JPEG without a frame header: " + rel)
        return None

    def picture(self, rel):
        return self.jpeg_size(rel) if rel.endswith(".jpg") else self.png_size(rel)

    # ---- the checks -------------------------------------------------------------------------------------------

    def ui_pictures(self):
        for name in FIXED_UI:
            self.picture("UI/" + name)
        for rel in FIXED_ASSETS:
            self.picture(rel)
        for name in BACKDROPS:
            size = self.picture("UI/" + name)
            if size and (size[0] < 720 or size[1] < 1280):
                self.fail("backdrop smaller than 720 x 1280: UI/%s is %d x %d" % ((name,) + size))
        for m in MODELS:
            self.picture("UI/selectscene/role_%d.png" % m)
        for pen in PENS:
            self.picture("UI/share/doodles/icon_%s.png" % pen)
        for pen in PICKER_PENS:
            self.picture("UI/share/doodles/colour/%s.png" % pen)
            for k in SWATCHES:
                self.picture("UI/share/doodles/colour/%s/icon_%s_%d.png" % (pen, pen, k))
        for k in SWATCHES:
            self.picture("UI/share/doodles/magic_pen/magic_pen_%d.png" % k)
        size = self.picture("UI/dialog_bg.png")
        if size and size != (150, 150):
            self.fail("UI/dialog_bg.png must be 150 x 150 for its 50-pixel caps, is %d x %d" % size)
        elif size:
            self.dialog_contrast("UI/dialog_bg.png")

    def dialog_contrast(self, rel):
        """The stretched middle of the dialog, under its words, must let them read."""
        surface = cairo.ImageSurface.create_from_png(os.path.join(self.root, rel))
        stride, data = surface.get_stride(), surface.get_data()
        worst = None
        for y in range(DIALOG_CAP, surface.get_height() - DIALOG_CAP):
            for x in range(DIALOG_CAP, surface.get_width() - DIALOG_CAP):
                b, g, r, a = data[y * stride + 4 * x:y * stride + 4 * x + 4]
                if a != 255:
                    self.fail("%s: the middle is not opaque at (%d, %d)" % (rel, x, y))
                    return
                ratio = contrast(DIALOG_WORDS, (r, g, b))
                worst = ratio if worst is None else min(worst, ratio)
        if worst is not None and worst < MIN_CONTRAST:
            self.fail("%s: the words (255, 255, 218) have a contrast of %.2f : 1 on the middle, need %.1f"
                      % (rel, worst, MIN_CONTRAST))

    def model_pictures(self):
        self.picture("Content/model/shadow.png")
        for m in MODELS:
            for pattern, centre in FIXED_CENTRES:
                rel = pattern % m
                size = self.picture(rel)
                if size:
                    for axis, (c, n) in enumerate(zip(centre, size)):
                        if (c * 2) % 2 != n % 2:
                            self.fail("%s: size %d does not put its pixels on the grid at centre %g" % (rel, n, c))

    def read_plist(self, rel):
        """The plist's root value, or None after reporting why it cannot be read."""
        self.checked += 1
        try:
            root = ET.parse(os.path.join(self.root, rel)).getroot()
        except (OSError, ET.ParseError) as e:
            self.fail("%s: %s" % (rel, e))
            return None
        return _plist_value(root[0])

    def star_plist(self):
        rel = "UI/dress/star2.plist"
        d = self.read_plist(rel)
        if d is None:
            return
        if not isinstance(d, dict):
            self.fail(rel + ": root is not a dict")
            return
        duration = d.get("duration", -1)
        if not isinstance(duration, float) or duration <= 0:
            self.fail(rel + ": the burst needs a finite duration")
        if d.get("autoRemoveOnFinish") is not True:
            self.fail(rel + ": autoRemoveOnFinish must be true")
        texture = d.get("textureFileName")
        if not isinstance(texture, str):
            self.fail(rel + ": textureFileName missing")
        else:
            self.picture("UI/dress/" + texture)

    def pen_info(self):
        rel = "Database/PenInfo.plist"
        d = self.read_plist(rel)
        if d is None:
            return
        for pen in PLIST_PENS:
            entries = d.get(pen) if isinstance(d, dict) else None
            if not isinstance(entries, list) or len(entries) != 23:
                self.fail("%s: %s needs an array of 23 dictionaries" % (rel, pen))
                continue
            for k, entry in enumerate(entries, start=1):
                for key in ("pen", "stroke"):
                    text = entry.get(key) if isinstance(entry, dict) else None
                    match = COLOUR_TEXT.match(text or "")
                    if not match or any(int(v) > 255 for v in match.groups()):
                        self.fail("%s: %s swatch %d has no valid %s colour" % (rel, pen, k, key))

    def database(self):
        rel = "Database/data.sqlite"
        self.checked += 1
        path = os.path.join(self.root, rel)
        if not os.path.isfile(path):
            self.fail("missing: " + rel)
            return
        try:
            db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
            self.schema(db)
            self.catalogue_rows(db)
            self.languages(db)
        except sqlite3.Error as e:
            self.fail("%s: %s" % (rel, e))

    def schema(self, db):
        for table, columns in SCHEMA.items():
            declared = {row[1]: row[2].upper() for row in db.execute("PRAGMA table_info(%s)" % table)}
            if not declared:
                self.fail("database: table %s missing" % table)
            for column, kind in columns.items():
                if declared.get(column) is None:
                    self.fail("database: column %s.%s missing" % (table, column))
                elif kind not in declared[column]:
                    self.fail("database: %s.%s is %s, needs %s" % (table, column, declared[column], kind))

    def catalogue_rows(self, db):
        ids = [r[0] for r in db.execute("SELECT ID FROM Category")]
        if len(ids) != len(set(ids)) or any(i >= 1000 or i <= 0 for i in ids):
            self.fail("database: category IDs must be unique and between 1 and 999")
        for m in MODELS:
            cats = db.execute("SELECT ID, Name FROM Category WHERE Tag=3 AND ModelID=%d ORDER BY idx ASC" % m).fetchall()
            if len(cats) <= PET_BAR_INDEX:
                self.fail("database: model %d has only %d dress categories" % (m, len(cats)))
                continue
            for position, (cid, name) in enumerate(cats):
                self.picture("UI/dress/%s.png" % name)
                comps = db.execute("SELECT ID, ImageName FROM Component WHERE CategoryID=%d ORDER BY idx ASC"
                                   % cid).fetchall()
                if not comps:
                    self.fail("database: category %d (%s) of model %d is empty" % (cid, name, m))
                if position == PET_BAR_INDEX and len(comps) != 4:
                    self.fail("database: model %d's pet category (bar position 4) has %d components, needs 4"
                              % (m, len(comps)))
                for k, (comp_id, image) in enumerate(comps):
                    self.picture("Content/%s/0%d/icon/%s.png" % (name, m, image))
                    if position == PET_BAR_INDEX:
                        self.picture("Content/pet/0%d/pet_%d.png" % (m, k + 1))
                    for tex, z, pos in db.execute("SELECT ImageName, ZOrder, Position FROM ComponentTexture "
                                                  "WHERE ComponentID='%d'" % comp_id):
                        rel = "Content/%s/0%d/%s.png" % (name, m, tex)
                        size = self.picture(rel)
                        if name in catalogue.RECOLOURABLE:
                            self.fabric_mask("Content/%s/0%d/fabric/%s.png" % (name, m, tex), size)
                        if not POSITION_TEXT.match(pos or ""):
                            self.fail("database: texture %s of component %d has position %r" % (tex, comp_id, pos))
                        elif size:
                            self.within_layout(rel, pos, size)
                        if not (z < catalogue.Z["body"] or catalogue.Z["eye_close"] < z < catalogue.Z["pet"]):
                            self.fail("database: texture %s of component %d has z-order %d" % (tex, comp_id, z))
            for cid in DEFAULTS[m]:
                row = db.execute("SELECT c.ID FROM Component c JOIN Category g ON g.ID = c.CategoryID "
                                 "WHERE c.ID='%d' AND g.ModelID=%d" % (cid, m)).fetchone()
                if row is None:
                    self.fail("database: default component %d of model %d missing" % (cid, m))
                elif not db.execute("SELECT 1 FROM ComponentTexture WHERE ComponentID='%d'" % cid).fetchone():
                    self.fail("database: default component %d has no picture layers" % cid)

    def fabric_mask(self, rel, size):
        """A recolourable layer's mask: an 8-bit grey PNG of the layer picture's size."""
        self.checked += 1
        try:
            with open(os.path.join(self.root, rel), "rb") as f:
                head = f.read(26)
        except OSError:
            self.fail("missing: " + rel)
            return
        if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
            self.fail("not a PNG: " + rel)
            return
        w, h, depth, colour_type = struct.unpack(">IIBB", head[16:26])
        if (depth, colour_type) != (8, 0):
            self.fail("%s: a fabric mask is 8-bit grey" % rel)
        if size and (w, h) != tuple(size):
            self.fail("%s: %d x %d, not the size of its picture" % (rel, w, h))

    def colours(self):
        """Each recolourable category's palette (8 colours or more) and every recolourable component's drawn
        colour."""
        rel = "Database/Colours.plist"
        d = self.read_plist(rel)
        if not isinstance(d, dict) or not isinstance(d.get("palettes"), dict) or not isinstance(d.get("drawn"), dict):
            self.fail(rel + ": needs the dictionaries palettes and drawn")
            return
        def valid(text):
            match = COLOUR_TEXT.match(text if isinstance(text, str) else "")
            return match and all(int(v) <= 255 for v in match.groups())
        for category in catalogue.RECOLOURABLE:
            palette = d["palettes"].get(category)
            if not isinstance(palette, list) or len(palette) < 8:
                self.fail("%s: %s needs a palette of 8 colours or more" % (rel, category))
                continue
            for k, entry in enumerate(palette, start=1):
                if not isinstance(entry, dict) or not valid(entry.get("colour")) or \
                        not isinstance(entry.get("strong"), bool):
                    self.fail("%s: %s colour %d needs a colour and whether it is strong" % (rel, category, k))
        for m in MODELS:
            for comp in catalogue.components(m):
                if comp["category"] in catalogue.RECOLOURABLE and not valid(d["drawn"].get(str(comp["id"]))):
                    self.fail("%s: component %d has no drawn colour" % (rel, comp["id"]))

    def within_layout(self, rel, position, size):
        """A layer reaching above the layout space is cut on screens that show no more than the design area."""
        y = float(position.strip("{}").split(",")[1])
        top = y + size[1] / 2.0
        if top > LAYOUT_TOP:
            self.fail("%s reaches layout y %g, above the top of the layout space (%d)" % (rel, top, LAYOUT_TOP))

    def languages(self, db):
        for key in LANGUAGE_KEYS:
            row = db.execute("SELECT ID FROM LanguageDescription WHERE Description=?", (key,)).fetchone()
            if row is None:
                self.fail("database: language key %s missing" % key)
                continue
            for code in LANGUAGES:
                text = db.execute("SELECT Comment FROM Language WHERE DescriptionID='%d' AND TypeID=?" % row[0],
                                  (code,)).fetchone()
                if not text or not text[0].strip():
                    self.fail("database: no %s text for %s" % (code, key))
                elif "\n" in text[0].replace("\r\n", ""):
                    self.fail("database: %s text for %s breaks lines without \\r\\n" % (code, key))


def luminance(rgb):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def _plist_value(node):
    tag = node.tag
    if tag == "dict":
        out, key = {}, None
        for child in node:
            if child.tag == "key":
                key = child.text or ""
            else:
                out[key] = _plist_value(child)
        return out
    if tag == "array":
        return [_plist_value(c) for c in node]
    if tag == "integer":
        return int(node.text)
    if tag == "real":
        return float(node.text)
    if tag in ("true", "false"):
        return tag == "true"
    return node.text or ""


def main(argv):
    if len(argv) != 2:
        print("usage: lint_pictures.py ASSET_DIR", file=sys.stderr)
        return 2
    lint = Lint(argv[1])
    lint.ui_pictures()
    lint.model_pictures()
    lint.star_plist()
    lint.pen_info()
    lint.colours()
    lint.database()
    for e in lint.errors:
        print("asset_lint: " + e)
    print("asset_lint: %d files checked, %d problems" % (lint.checked, len(lint.errors)))
    return 1 if lint.errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
