"""The short sound effects: soft, rounded clicks, chimes and whooshes, each under half a second.

Each entry is (length in seconds, notes, reverb); a note is (instrument, start s, duration s, Hz, velocity,
param), rendered by mv_synth (see tools/sounds/Instruments.cpp for what param means to each instrument).
"""

from sequencer import freq, midi

PEAK_DBFS = -1.0


def _chime(names, step, velocity=1.0, duration=0.12):
    return [("bell", k * step, duration, freq(midi(n)), velocity * (0.85 ** k), 0.8) for k, n in enumerate(names)]


EFFECTS = {
    # The plain button: a soft wooden pop.
    "Sounds/button_common1.mp3": (0.25, [("tock", 0, 0.08, 740, 1.0, 1.3), ("blip", 0.004, 0.07, 880, 0.35, 1.4)],
                                  0.12),
    # Play: a bright rising chime, C-E-G-C.
    "Sounds/button_play.mp3": (0.48, [("blip", 0, 0.09, 520, 0.5, 1.6)] + _chime(["C6", "E6", "G6", "C7"], 0.055),
                               0.2),
    "Sounds/button_previous.mp3": (0.3, [("blip", 0, 0.11, 900, 0.9, 0.62), ("tock", 0, 0.06, 520, 0.4, 1.0)],
                                   0.12),
    "Sounds/button_next.mp3": (0.3, [("blip", 0, 0.11, 560, 0.9, 1.6), ("tock", 0, 0.06, 620, 0.4, 1.0)], 0.12),
    # A bubbly "up" for the settings items and the home button.
    "Sounds/up.mp3": (0.3, [("blip", 0, 0.14, 420, 1.0, 2.4), ("blip", 0.05, 0.1, 840, 0.25, 1.8)], 0.15),
    # Answering a dialog: two soft notes a fourth apart.
    "Sounds/up_button.mp3": (0.42, [("tock", 0, 0.06, 660, 0.5, 1.0)] + _chime(["E6", "A6"], 0.07, duration=0.16),
                             0.2),
    # The settings strip folds away (falling) or slides out (rising).
    "Sounds/button_setting_in.mp3": (0.4, [("swish", 0, 0.26, 2400, 0.35, 0.4)] + _chime(["G6", "E6", "C6"], 0.06,
                                                                                           0.45), 0.18),
    "Sounds/button_setting_out.mp3": (0.4, [("swish", 0, 0.26, 900, 0.35, 2.6)] + _chime(["C6", "E6", "G6"], 0.06,
                                                                                           0.45), 0.18),
    # Paper sliding past: two soft swishes.
    "Sounds/toolspageturn.mp3": (0.42, [("swish", 0, 0.24, 900, 1.0, 2.0), ("swish", 0.12, 0.26, 1700, 0.6, 1.5)],
                                 0.08),
    # A camera shutter: open and close blades and a tiny wind-on whirr.
    "Sounds/button_camera.mp3": (0.4, [("shutter", 0, 0.05, 2600, 1.0, 1.0), ("shutter", 0.075, 0.05, 3400, 0.8, 1.0),
                                       ("swish", 0.14, 0.2, 5200, 0.25, 0.6)], 0.05),
    # A photo of the album opens big: a bubble rising into a two-note chime.
    "Sounds/album_open.mp3": (0.42, [("blip", 0, 0.12, 480, 0.8, 2.2)] + _chime(["G6", "C7"], 0.06, 0.7), 0.2),
    # A photo leaves the album: a soft falling swish that ends in a low pop.
    "Sounds/photo_delete.mp3": (0.45, [("swish", 0, 0.3, 2000, 0.6, 0.35), ("tock", 0.26, 0.08, 300, 0.8, 1.0)],
                                0.12),
    # A look flies into the wardrobe: a falling swish and a soft three-note "kept" chime.
    "Sounds/look_keep.mp3": (0.5, [("swish", 0, 0.22, 2200, 0.5, 0.5)] + _chime(["G6", "C7", "E7"], 0.07, 0.8, 0.16),
                             0.22),
    # The wardrobe opens: a wooden knock and a rising sparkle.
    "Sounds/look_shelf.mp3": (0.45, [("tock", 0, 0.07, 420, 0.8, 1.0)] + _chime(["C6", "G6", "C7"], 0.06, 0.7), 0.2),
}

# The selection sounds: one family of sparkles, each a quick rising run over the C major pentatonic scale.
_SPARKLE_RUNS = [
    ["C6", "E6", "G6"], ["D6", "G6", "A6"], ["E6", "G6", "C7"], ["G6", "A6", "D7"], ["C6", "D6", "G6", "C7"],
    ["A5", "C6", "E6", "A6"], ["E6", "A6", "C7", "E7"], ["G6", "C7", "D7"], ["D6", "E6", "A6", "D7"],
    ["C6", "G6", "E7"],
]
for _index, _run in enumerate(_SPARKLE_RUNS, start=1):
    _step = 0.05 + 0.008 * (_index % 3)
    EFFECTS[f"Sounds/tools/dress/select_filtericon{_index}.mp3"] = (0.48, [
        ("sparkle", k * _step, 0.08, freq(midi(name)), 0.9 * 0.9 ** k, 0.7) for k, name in enumerate(_run)
    ] + [("sparkle", len(_run) * _step, 0.06, freq(midi(_run[-1]) + 12), 0.3, 0.5)], 0.25)
