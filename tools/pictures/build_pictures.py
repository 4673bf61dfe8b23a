#!/usr/bin/python3
"""Builds every picture under UI/ and Content/, Database/data.sqlite, Database/PenInfo.plist and the star burst
from assets/catalogue.py. Usage: build_pictures.py OUTPUT_DIR [STAMP_FILE]. Same sources, same bytes."""
import math
import multiprocessing
import os
import sys


import catalogue
from data import content_db
from pictures import compose, fabric, figure, pets, scenery, ui
from pictures.paint import OUTLINE, Canvas, crop_layout, ellipse, fill, fit_into, save_jpg, save_png, stroke

OUT = ""

# Role pictures of the model selection: model 2 in front and largest, model 3 at the back and smallest.
ROLE_SCALE = {1: 0.92, 2: 1.18, 3: 0.76, 4: 0.92}
CARD_COLOURS = ["pink", "lilac", "sky", "mint", "lemon", "peach", "aqua", "lavender"]
# Category cards are 150 x 100 and stand in one row below the girl's shoes and above the page dots. The bar
# centres each card picture 10 above that row, and the second cell's picture 35 above it.
CARD_W, CARD_H = 150, 100
CARD_DROP = {1: 35}


def ui_path(name):
    return os.path.join(OUT, "UI", name)


def content_path(name):
    return os.path.join(OUT, "Content", name)


def _draw_fixed(draw, centre, path):
    cv = Canvas(*compose.FRAME)
    draw(cv.ctx)
    pic, _ = crop_layout(cv, centre)
    save_png(pic, path)


# ---- jobs: each returns {(model, category, layer): position} for the database ----------------------------------------

def job_model(m):
    _draw_fixed(lambda c: figure.draw_body(c, m), catalogue.BODY_POS, content_path("model/full_0%d.png" % m))
    _draw_fixed(lambda c: figure.draw_whites(c, m), catalogue.EYES_POS, content_path("model/yanbai_%d.png" % m))
    _draw_fixed(lambda c: figure.draw_pupils(c, m), catalogue.EYES_POS, content_path("model/eye_%d.png" % m))
    _draw_fixed(lambda c: figure.draw_eyes_closed(c, m), catalogue.EYES_POS,
                content_path("model/eye_close_%d.png" % m))
    if m == 1:
        _draw_fixed(lambda c: figure.draw_shadow(c, catalogue.SHADOW_POS[1]), catalogue.SHADOW_POS[1],
                    content_path("model/shadow.png"))
    return {}


def _icon_layers(comp):
    layers = compose.component_layers(comp)
    if comp["category"] == "hair":
        skin = catalogue.MODELS[comp["model"]]["skin"]
        layers.append((catalogue.Z["body"], lambda ctx: head_hint(ctx, skin)))
    return layers


def head_hint(ctx, skin):
    """A smiling head under the hair of a hair icon."""
    cx, cy, rx, ry = figure.HEAD
    ellipse(ctx, cx, cy, rx, ry)
    fill(ctx, skin, preserve=True)
    stroke(ctx)
    for x, y in figure.eye_centres():
        ctx.new_path()
        ctx.arc(x, y - 4, 14, math.radians(20), math.radians(160))
        stroke(ctx, OUTLINE, 7)
    ctx.new_path()
    ctx.arc(cx, 846, 18, math.radians(200), math.radians(340))
    stroke(ctx, OUTLINE, 6)


def job_component(m, index):
    comp = catalogue.components(m)[index]
    folder = "%s/0%d" % (comp["category"], m)
    positions = {}
    if comp["category"] == "pet":
        slot = comp["pet_index"]
        centre = catalogue.PET_POS[slot - 1]
        _draw_fixed(lambda c: pets.draw_pet(c, comp["design"]["kind"], comp["design"]["colour"], centre, slot),
                    centre, content_path("pet/0%d/pet_%d.png" % (m, slot)))
    for name, z in comp["layers"]:
        positions[(m, comp["category"], name)] = fabric.save_layer(
            comp, name, z, content_path("%s/%s.png" % (folder, name)), content_path("%s/fabric/%s.png" % (folder, name)))
    whole, _ = crop_layout(compose.render(_icon_layers(comp), scale=0.5))
    save_png(ui.icon_tile(whole, 110, CARD_COLOURS[catalogue.CATEGORY_NAMES.index(comp["category"])]),
             content_path("%s/icon/%s.png" % (folder, comp["image"])))
    return positions


def job_role(m):
    k = ROLE_SCALE[m]
    pic, _ = crop_layout(compose.dressed(m, catalogue.default_components(m), scale=k))
    save_png(pic, ui_path("selectscene/role_%d.png" % m))
    return {}


def job_category_button(index):
    name = catalogue.CATEGORY_NAMES[index]
    comp = [c for c in catalogue.components(1) if c["category"] == name][{"pet": 2, "accessory": 1}.get(name, 0)]
    if name == "hair":
        # The hair card is shared by all four girls, so it shows a style in a fun colour rather than one girl's.
        comp = dict(comp, design={"kind": "pigtails", "colour": catalogue.FUN_HAIR[1]})
    item, _ = crop_layout(compose.render(_icon_layers(comp), scale=0.5))
    save_png(ui.category_card(CARD_W, CARD_H, CARD_COLOURS[index], item, CARD_DROP.get(index, 10)),
             ui_path("dress/%s.png" % name))
    return {}


def job_backdrop(name):
    draw = {"home/bg_play.jpg": scenery.home_bg, "selectscene/bg_select.jpg": scenery.select_bg,
            "dress/bg_dress.jpg": scenery.dress_bg}
    if name in draw:
        save_jpg(draw[name](), ui_path(name))
    else:
        k = int(name[len("share/bg_show")])
        save_jpg(scenery.show_bg(k), ui_path(name))
    return {}


def _buttons():
    rb = ui.round_button
    return {
        "home/btn_play.png": lambda: rb(220, "rose", ui.icon_play, 12),
        "home/home_btn_sound_on.png": lambda: rb(110, "sky", ui.icon_sound(True)),
        "home/home_btn_sound_off.png": lambda: rb(110, "silver", ui.icon_sound(False)),
        "home/home_btn_more.png": lambda: rb(120, "lemon", ui.icon_more),
        "public_btn_prev.png": lambda: ui.corner_button(110, 42, "mint", ui.icon_arrow(-1)),
        "public_btn_next.png": lambda: ui.corner_button(110, 42, "mint", ui.icon_arrow(1)),
        "public_btn_home.png": lambda: rb(110, "sky", ui.icon_home),
        "public_btn_set_on.png": lambda: rb(100, "lilac", ui.icon_gear),
        "set_btn_sound_on.png": lambda: rb(90, "sky", ui.icon_sound(True)),
        "set_btn_sound_off.png": lambda: rb(90, "silver", ui.icon_sound(False)),
        "set_btn_home.png": lambda: rb(90, "peach", ui.icon_home),
        "set_btn_reset.png": lambda: rb(90, "pink", ui.icon_reset),
        "shrinkbg.png": lambda: ui.shrink_bg(100, 362),
        "dialog_bg.png": ui.dialog_bg,
        "dialog_btn_yes.png": lambda: ui.pill_button(150, 90, "green", ui.icon_check),
        "dialog_btn_no.png": lambda: ui.pill_button(150, 90, "coral", ui.icon_cross),
        "page_default.png": lambda: ui.dot(24, "white"),
        "page_active.png": lambda: ui.dot(30, "rose", ring=True),
        "xuanzhong.png": lambda: ui.marker(130),
        "dress/tool_table.png": lambda: ui.tool_table(720, 212),
        "dress/tool_table_sub.png": lambda: ui.tool_table_sub(768, 156),
        "dress/star.png": ui.star_texture,
        "share/bg.png": lambda: rb(110, "aqua", ui.icon_backdrop),
        "share/open.png": lambda: rb(120, "pink", ui.icon_palette),
        "share/eraser.png": lambda: rb(110, "lilac", ui.icon_eraser),
        "share/photo.png": lambda: rb(110, "rose", ui.icon_camera),
        "share/doodles/colour/bg_colour.png": lambda: ui.panel(600, 900),
        "share/doodles/colour/close.png": lambda: rb(80, "coral", ui.icon_cross),
        "share/doodles/colour/bg_icon.png": lambda: ui.panel(124, 124, "white", "sky", 30),
        "share/doodles/colour/icon.png": lambda: ui.panel(120, 80, "white", "lavender", 22),
        "share/doodles/colour/sound_volume_1.png": ui.slider_track,
        "share/doodles/colour/sound_volume_2.png": ui.slider_thumb,
        "pen/pen_brush_1.png": lambda: ui.brush(16, 0.8),
        "pen/pen_brush_2.png": lambda: ui.brush(24, 0.0, grain=7),
        "pen/pen_brush_3.png": lambda: ui.brush(40, 0.2),
        "pen/pen_brush_4.png": lambda: ui.brush(28, 0.85),
        "pen/earser_brush.png": lambda: ui.brush(44, 0.6),
        "pen/magic_pen_1.png": lambda: ui.stamp(1, 72),
    }


def job_ui(name):
    save_png(_buttons()[name](), ui_path(name))
    return {}


def job_pens(pen):
    save_png(ui.pen_picture(pen), ui_path("share/doodles/icon_%s.png" % pen))
    if pen in catalogue.PICKER_PENS:
        save_png(fit_into(ui.pen_picture(pen), 100, 110), ui_path("share/doodles/colour/%s.png" % pen))
        for k in range(1, catalogue.SWATCHES + 1):
            save_png(ui.swatch(pen, k), ui_path("share/doodles/colour/%s/icon_%s_%d.png" % (pen, pen, k)))
    if pen == "magic_pen":
        for k in range(1, catalogue.SWATCHES + 1):
            save_png(ui.stamp(k, 72), ui_path("share/doodles/magic_pen/magic_pen_%d.png" % k))
    return {}


BACKDROPS = ["home/bg_play.jpg", "selectscene/bg_select.jpg", "dress/bg_dress.jpg"] + [
    "share/bg_show%d.jpg" % k for k in range(1, 5)]


def all_jobs():
    jobs = [("backdrop", (n,)) for n in BACKDROPS]
    jobs += [("component", (m, i)) for m in sorted(catalogue.MODELS) for i in range(catalogue.COMPONENTS_PER_MODEL)]
    jobs += [("model", (m,)) for m in sorted(catalogue.MODELS)]
    jobs += [("role", (m,)) for m in sorted(catalogue.MODELS)]
    jobs += [("category_button", (i,)) for i in range(len(catalogue.CATEGORY_NAMES))]
    jobs += [("ui", (n,)) for n in sorted(_buttons())]
    jobs += [("pens", (p,)) for p in catalogue.PEN_NAMES]
    return jobs


JOBS = {"backdrop": job_backdrop, "component": job_component, "model": job_model, "role": job_role,
        "category_button": job_category_button, "ui": job_ui, "pens": job_pens}


def run_job(job):
    kind, args = job
    return JOBS[kind](*args)


def _init(out):
    global OUT
    OUT = out


def main(argv):
    if len(argv) < 2:
        print("usage: build_pictures.py OUTPUT_DIR [STAMP_FILE]", file=sys.stderr)
        return 2
    out = os.path.abspath(argv[1])
    _init(out)
    workers = max(1, min(8, os.cpu_count() or 1))
    with multiprocessing.Pool(workers, initializer=_init, initargs=(out,)) as pool:
        results = pool.map(run_job, all_jobs(), chunksize=4)
    positions = {}
    for r in results:
        positions.update(r)
    content_db.write_database(os.path.join(out, "Database", "data.sqlite"), positions)
    with open(os.path.join(out, "Database", "PenInfo.plist"), "w", encoding="utf-8") as f:
        f.write(content_db.pen_info_plist())
    with open(os.path.join(out, "Database", "Colours.plist"), "w", encoding="utf-8") as f:
        f.write(content_db.colours_plist())
    with open(ui_path("dress/star2.plist"), "w", encoding="utf-8") as f:
        f.write(content_db.star_plist())
    if len(argv) > 2:
        with open(argv[2], "w") as f:
            f.write("pictures\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
