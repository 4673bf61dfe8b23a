"""The content database (built from SQL text, so the file depends only on the rows) and the property lists."""
import os
import sqlite3

import catalogue
from pictures import ui

SCHEMA = """
CREATE TABLE Category (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL, Tag INTEGER NOT NULL, ModelID INTEGER NOT NULL,
  idx INTEGER NOT NULL, ButtonImage TEXT, Visible INTEGER DEFAULT 1, Color TEXT, ColorType INTEGER DEFAULT 0,
  Opacity INTEGER DEFAULT 255);
CREATE TABLE Component (ID INTEGER PRIMARY KEY, CategoryID INTEGER NOT NULL, ImageName TEXT NOT NULL,
  Scale REAL NOT NULL DEFAULT 1.0, idx INTEGER NOT NULL, ButtonImage TEXT, Visible INTEGER DEFAULT 1, Color TEXT,
  ColorType INTEGER DEFAULT 0, Opacity INTEGER DEFAULT 255);
CREATE TABLE ComponentTexture (ID INTEGER PRIMARY KEY, ComponentID INTEGER NOT NULL, ImageName TEXT NOT NULL,
  ZOrder INTEGER NOT NULL, Position TEXT NOT NULL);
CREATE TABLE LanguageDescription (ID INTEGER PRIMARY KEY, Description TEXT NOT NULL);
CREATE TABLE Language (ID INTEGER PRIMARY KEY, DescriptionID INTEGER NOT NULL, TypeID TEXT NOT NULL,
  Comment TEXT NOT NULL);
CREATE INDEX ComponentByCategory ON Component (CategoryID);
CREATE INDEX TextureByComponent ON ComponentTexture (ComponentID);
"""


def _q(text):
    return "'" + text.replace("'", "''") + "'"


def point_text(p):
    return "{%s,%s}" % tuple(("%.1f" % v).rstrip("0").rstrip(".") for v in p)


def sql_text(positions):
    """positions: {(model, layer image name, category name): (x, y)} from the drawn pictures."""
    lines = ["BEGIN;", SCHEMA]
    for m in sorted(catalogue.MODELS):
        for cat in catalogue.categories(m):
            lines.append("INSERT INTO Category (ID, Name, Tag, ModelID, idx, ButtonImage) VALUES (%d, %s, %d, %d, %d, %s);"
                         % (cat["id"], _q(cat["name"]), catalogue.DRESS_TAG, m, cat["idx"],
                            _q("dress/%s.png" % cat["name"])))
    tex_id = 0
    for m in sorted(catalogue.MODELS):
        for comp in catalogue.components(m):
            lines.append("INSERT INTO Component (ID, CategoryID, ImageName, Scale, idx, ButtonImage) "
                         "VALUES (%d, %d, %s, %.1f, %d, %s);"
                         % (comp["id"], comp["category_id"], _q(comp["image"]), comp["scale"], comp["idx"],
                            _q("%s/0%d/icon/%s.png" % (comp["category"], m, comp["image"]))))
            for name, z in comp["layers"]:
                tex_id += 1
                pos = positions[(m, comp["category"], name)]
                lines.append("INSERT INTO ComponentTexture VALUES (%d, %d, %s, %d, %s);"
                             % (tex_id, comp["id"], _q(name), z, _q(point_text(pos))))
    lang_id = 0
    for i, key in enumerate(catalogue.TEXTS, start=1):
        lines.append("INSERT INTO LanguageDescription VALUES (%d, %s);" % (i, _q(key)))
        for code in catalogue.LANGUAGES:
            lang_id += 1
            lines.append("INSERT INTO Language VALUES (%d, %d, %s, %s);"
                         % (lang_id, i, _q(code), _q(catalogue.TEXTS[key][code])))
    lines.append("COMMIT;")
    return "\n".join(lines) + "\n"


def write_database(path, positions):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    db = sqlite3.connect(tmp, isolation_level=None)
    db.execute("PRAGMA journal_mode=DELETE")
    db.executescript(sql_text(positions))
    db.execute("VACUUM")
    db.close()
    os.replace(tmp, path)


def _colour_text(rgba):
    return "{%d,%d,%d,%d}" % rgba


def pen_info_plist():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>"]
    for pen in catalogue.PLIST_PENS:
        out.append("\t<key>%s</key>" % pen)
        out.append("\t<array>")
        for rgb in catalogue.PEN_COLOURS:
            out.append("\t\t<dict>")
            out.append("\t\t\t<key>pen</key>")
            out.append("\t\t\t<string>%s</string>" % _colour_text(ui.pen_colour(pen, rgb)))
            out.append("\t\t\t<key>stroke</key>")
            out.append("\t\t\t<string>%s</string>" % _colour_text(ui.stroke_colour(pen, rgb)))
            out.append("\t\t</dict>")
        out.append("\t</array>")
    out += ["</dict>", "</plist>", ""]
    return "\n".join(out)


def _rgba(colour):
    """A catalogue colour as the game's colour text, each channel rounded as the pictures were drawn."""
    return _colour_text(tuple(int(round(v * 255)) for v in ui.col(colour)) + (255,))


def colours_plist():
    """Each recolourable category's palette and each recolourable component's drawn colour, by component ID."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>", "\t<key>palettes</key>", "\t<dict>"]
    for category in catalogue.RECOLOURABLE:
        out += ["\t\t<key>%s</key>" % category, "\t\t<array>"]
        for _, colour, strong in catalogue.colours_of(category):
            out.append("\t\t\t<dict><key>colour</key><string>%s</string><key>strong</key><%s/></dict>"
                       % (_rgba(colour), "true" if strong else "false"))
        out.append("\t\t</array>")
    out += ["\t</dict>", "\t<key>drawn</key>", "\t<dict>"]
    for m in sorted(catalogue.MODELS):
        for comp in catalogue.components(m):
            if comp["category"] in catalogue.RECOLOURABLE:
                out.append("\t\t<key>%d</key><string>%s</string>" % (comp["id"], _rgba(comp["design"]["colour"])))
    out += ["\t</dict>", "</dict>", "</plist>", ""]
    return "\n".join(out)


# Outlined stars in mixed pastel tints, drawn over the scene (source over, not added: added light washes out to
# white on the pale dressing room).
STAR_BURST = [
    ("maxParticles", "integer", 30), ("duration", "real", 0.2), ("emissionRate", "real", 150),
    ("life", "real", 0.85), ("lifeVariance", "real", 0.25),
    ("positionVarianceX", "real", 40), ("positionVarianceY", "real", 40),
    ("speed", "real", 300), ("speedVariance", "real", 90), ("angle", "real", 90), ("angleVariance", "real", 180),
    ("gravityX", "real", 0), ("gravityY", "real", -320), ("radialAccel", "real", -30),
    ("startSize", "real", 42), ("startSizeVariance", "real", 12), ("endSize", "real", 22),
    ("startSpin", "real", 0), ("startSpinVariance", "real", 60), ("endSpin", "real", 120),
    ("endSpinVariance", "real", 120),
    ("startColor", "color", (0.92, 0.68, 0.55, 1.0)), ("startColorVariance", "color", (0.08, 0.3, 0.45, 0.0)),
    ("endColor", "color", (1.0, 0.85, 0.8, 0.0)), ("endColorVariance", "color", (0.0, 0.15, 0.2, 0.0)),
    ("blendSource", "integer", 1), ("blendDestination", "integer", 771),
    ("textureFileName", "string", "star.png"), ("autoRemoveOnFinish", "bool", True),
]


def star_plist():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>"]
    for key, kind, value in STAR_BURST:
        out.append("\t<key>%s</key>" % key)
        if kind == "integer":
            out.append("\t<integer>%d</integer>" % value)
        elif kind == "real":
            out.append("\t<real>%g</real>" % value)
        elif kind == "string":
            out.append("\t<string>%s</string>" % value)
        elif kind == "bool":
            out.append("\t<%s/>" % ("true" if value else "false"))
        else:
            out.append("\t<array>" + "".join("<real>%g</real>" % v for v in value) + "</array>")
    out += ["</dict>", "</plist>", ""]
    return "\n".join(out)
