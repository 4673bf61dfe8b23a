"""Pictures of a whole dressed girl, drawn layer by layer in z-order as the dress scene stacks her sprites."""
import catalogue

from . import figure, pets, wear
from .paint import Canvas

FRAME = (0, 180, 768, 1090)  # layout rectangle that holds every model layer


def model_layers(m):
    """(z, draw) of the fixed pictures of model m."""
    return [
        (catalogue.Z["shadow"], lambda ctx: figure.draw_shadow(ctx, catalogue.SHADOW_POS[m])),
        (catalogue.Z["eyes"], lambda ctx: figure.draw_whites(ctx, m)),
        (catalogue.Z["eyes"], lambda ctx: figure.draw_pupils(ctx, m)),
        (catalogue.Z["body"], lambda ctx: figure.draw_body(ctx, m)),
    ]


def component_layers(comp):
    """(z, draw) of every picture of one catalogue component."""
    d = comp["design"]
    if comp["category"] == "pet":
        slot = comp["pet_index"]
        return [(catalogue.Z["pet"],
                 lambda ctx: pets.draw_pet(ctx, d["kind"], d["colour"], catalogue.PET_POS[slot - 1], slot))]
    return [(z, lambda ctx, name=name, z=z: draw_layer(ctx, comp, name, z)) for name, z in comp["layers"]]


def draw_layer(ctx, comp, name, z):
    wear.DRAW[comp["category"]](ctx, comp["model"], comp["design"], wear.layer_part(comp["category"], name))
    if catalogue.Z["eyes"] < z < catalogue.Z["body"]:
        figure.clear_eye_area(ctx)


def render(layers, frame=FRAME, scale=1.0):
    """Composite (z, draw) layers, each on its own canvas (the body clears its eye openings), stable by z."""
    out = Canvas(*frame, scale=scale)
    for _, draw in sorted(layers, key=lambda zl: zl[0]):
        cv = Canvas(*frame, scale=scale)
        draw(cv.ctx)
        out.ctx.save()
        out.ctx.identity_matrix()
        out.ctx.set_source_surface(cv.surface, 0, 0)
        out.ctx.paint()
        out.ctx.restore()
    return out


def dressed(m, component_ids, frame=FRAME, scale=1.0, with_shadow=True):
    by_id = {c["id"]: c for c in catalogue.components(m)}
    layers = [zl for zl in model_layers(m) if with_shadow or zl[0] != catalogue.Z["shadow"]]
    for cid in component_ids:
        layers += component_layers(by_id[cid])
    return render(layers, frame, scale)
