"""Every sound and font file the game names, relative to the asset root, and what each word of praise says.

The sound generator (tools/sounds/build_sounds.py) builds exactly these files and the sound lint checks
them against the asset root and against the names in the game's sources.
"""

from dataclasses import dataclass, field

MUSIC = ["Sounds/menu.mp3", "Sounds/dress.mp3", "Sounds/show.mp3"]

EFFECTS = [
    "Sounds/button_common1.mp3",
    "Sounds/button_play.mp3",
    "Sounds/button_previous.mp3",
    "Sounds/button_next.mp3",
    "Sounds/up.mp3",
    "Sounds/up_button.mp3",
    "Sounds/button_setting_in.mp3",
    "Sounds/button_setting_out.mp3",
    "Sounds/toolspageturn.mp3",
    "Sounds/button_camera.mp3",
    "Sounds/album_open.mp3",
    "Sounds/photo_delete.mp3",
    "Sounds/look_keep.mp3",
    "Sounds/look_shelf.mp3",
] + [f"Sounds/tools/dress/select_filtericon{i}.mp3" for i in range(1, 11)]


@dataclass(frozen=True)
class Word:
    stem: str  # file name before "_bhug.mp3"
    text: str  # what the voice reads
    # Pronunciations the lexicon lacks: (word, syllables), each syllable (phones, stress).
    lexicon: tuple = field(default=())
    speed: float = 1.0  # the voice's speaking rate; below 1 draws the word out
    pitch: int = 300  # cents added after synthesis
    tempo: float = 1.04  # time stretch after synthesis (below 1 longer), for hums the voice keeps short
    bend: str = ""  # pitch bends after stretching, as sox's bend effect takes them: "delay,cents,duration ..."

    @property
    def path(self):
        return f"Sounds/word/{self.stem}_bhug.mp3"


_HMM = ("hmm", ((("hh", "m", "m"), 1),))
_MMHMM = ("mmhmm", ((("m",), 0), (("hh", "m"), 1)))
_MMM = ("mmm", ((("m", "m", "m"), 1),))
_WAH = ("wah", ((("w", "aa"), 1),))
_WOOW = ("wooow", ((("w", "aw"), 1),))

WORDS = [
    Word("amazing", "Amazing!"),
    Word("beautiful", "Beautiful!"),
    Word("biglove", "Big love!"),
    Word("cool", "Cool!"),
    Word("goodpick", "Good pick!"),
    Word("gorgeous", "Gorgeous!"),
    # Approving hums: drawn out, with a little rise and fall (or the rise of "mm-HM").
    Word("hum1", "Hmm!", (_HMM,), tempo=0.45, bend="0.14,+250,0.2 0.02,-350,0.18"),
    Word("hum2", "Mmhmm!", (_MMHMM,), tempo=0.5, pitch=400, bend="0.26,+350,0.18"),
    Word("hum3", "Mmm!", (_MMM,), tempo=0.4, pitch=250, bend="0.08,+400,0.2 0.02,-450,0.2"),
    Word("hum4", "Hmm, yes!", (_HMM,), tempo=0.85, bend="0.1,+200,0.15"),
    Word("hum5", "Mmm, nice!", (_MMM,), tempo=0.8, pitch=350, bend="0.05,+300,0.15"),
    Word("hum6", "Hmm, good!", (_HMM,), tempo=0.8, pitch=200, bend="0.08,+250,0.15"),
    Word("ilikeit", "I like it!"),
    Word("lovely", "Lovely!"),
    Word("nice", "Nice!"),
    Word("notbad", "Not bad!"),
    Word("pretty", "Pretty!"),
    Word("wah1", "Wah!", (_WAH,), speed=0.8, tempo=0.75, bend="0.05,+300,0.12"),
    Word("wah2", "Wow!", speed=0.8, pitch=400),
    Word("wah3", "Wooow!", (_WOOW,), speed=0.7, pitch=350, tempo=0.8, bend="0.05,+350,0.2 0.05,-300,0.2"),
    Word("wah4", "Oh wow!", speed=0.9),
    Word("wah5", "Wah, wow!", (_WAH,), speed=0.95, pitch=450),
]


@dataclass(frozen=True)
class Font:
    path: str  # as the game names it
    source: str  # Debian's file, copied unchanged
    licence_path: str  # written beside the font
    licence_source: str


# The dialog's font, and the fallback that the label uses for glyphs the main font lacks (Chinese, Korean).
FONTS = [
    Font("fonts/Marker Felt.ttf", "/usr/share/fonts/truetype/andika/Andika-Bold.ttf",
         "fonts/Andika-OFL.txt", "/usr/share/doc/fonts-sil-andika/copyright"),
    Font("fonts/DroidSansFallback.ttf", "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf",
         "fonts/DroidSansFallback-LICENSE.txt", "/usr/share/common-licenses/Apache-2.0"),
]
FALLBACK_FONTS = ["fonts/DroidSansFallback.ttf"]


def sound_paths():
    return MUSIC + EFFECTS + [w.path for w in WORDS]


def font_paths():
    return [f.path for f in FONTS] + [f.licence_path for f in FONTS]
