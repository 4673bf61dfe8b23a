"""The three music loops, written for the sequencer in tools/sounds/sequencer.py.

Each loop is one seamless cycle: the last bar leads back into the first, and notes ringing past the end wrap
around to the start when rendered. Keep them gentle: a child may hear one for an hour.
"""

from sequencer import Song

LUFS = -18.0


def menu():
    """Title: a bright, bouncy glockenspiel tune in C over plucked bass and a light shaker."""
    song = Song(100, 4, ["C", "Am", "F", "G", "C", "Am", "Dm G", "C",
                         "F", "G", "Em", "Am", "F", "G", "C F", "G"])
    song.melody("bell", """
        E5/1 G5/1 C6/1.5 G5/.5 | A5/1 G5/.5 E5/.5 C5/2 | F5/1 A5/1 C6/1 A5/1 | G5/1.5 F5/.5 E5/1 D5/1 |
        E5/1 G5/1 C6/1.5 D6/.5 | E6/1 D6/.5 C6/.5 A5/2 | F5/1 A5/1 G5/1 B4/1 | C5/3 r/1 |
        A5/.5 A5/.5 C6/1 A5/1 F5/1 | G5/.5 G5/.5 B5/1 G5/1 D5/1 | E5/.5 G5/.5 B5/1 E6/1.5 D6/.5 |
        C6/1 B5/.5 A5/.5 E5/2 | F5/1 A5/1 C6/1 F6/1 | E6/1.5 D6/.5 B5/1 G5/1 | C6/1 G5/1 A5/1 C6/1 |
        D6/2 B5/1 G5/1 |""", 0.5, pan=0.1, param=0.7)
    # Broken chords on the marimba, a soft pad underneath.
    song.per_chord("marimba", [(0.5, 0.5, [1], 1.0), (1.5, 0.5, [2], 0.8), (2.5, 0.5, [1], 0.9),
                               (3.5, 0.5, [2], 0.8)], 0.3, pan=-0.45, octave=4)
    song.per_chord("pad", [(0, 4, [0, 1, 2], 1.0)], 0.05, pan=0.35, octave=3)
    song.per_chord("pluck", [(0, 1, [0], 1.0), (1.5, 0.5, [2], 0.7), (2, 1, [0], 0.85), (3, 1, [2], 0.75)],
                   0.55, octave=2, param=0.6)
    song.drums("kick", "x.......o.......", 4, 55, 0.35)
    song.drums("shaker", "..o...o...o...o.", 4, 5000, 0.12, pan=0.3)
    song.drums("snare", "....o.......o...", 4, 196, 0.07, pan=-0.1)
    return song


def dress():
    """Dressing: an unhurried waltz in F, flute and marimba taking turns over oom-pah-pah."""
    song = Song(138, 3, ["F", "Dm", "Gm", "C", "F", "Dm", "Gm C", "F",
                         "F", "Dm", "Gm", "C", "F", "Dm", "Gm C", "F",
                         "Bb", "F", "C", "F", "Bb", "F", "G7", "C7",
                         "F", "Dm", "Gm", "C", "F", "Dm", "Gm C", "F"])
    theme = """C5/1 F5/1 A5/1 | A5/2 F5/1 | G5/1 Bb5/1 D6/1 | C6/2 Bb5/1 |
               A5/1 C6/1 F6/1 | F6/1.5 E6/.5 D6/1 | Bb5/1 A5/1 G5/1 |"""
    song.melody("flute", theme + " F5/3 |", 0.32, pan=0.15, param=0.9)
    song.melody("marimba", """A5/1 C6/1 A5/1 | D6/2 C6/1 | Bb5/1 D6/1 Bb5/1 | G5/2 E5/1 |
                              F5/1 A5/1 C6/1 | D6/1 F6/1 D6/1 | C6/1 Bb5/1 E5/1 | F5/3 |""",
                0.5, pan=-0.1, start_bar=8)
    song.melody("bell", """D6/1 C6/1 Bb5/1 | A5/2 C6/1 | G5/1 A5/1 Bb5/1 | A5/2 F5/1 |
                           F6/1 D6/1 Bb5/1 | C6/1 A5/1 F5/1 | B5/1 A5/1 G5/1 | C6/1.5 Bb5/.5 G5/1 |""",
                0.4, pan=0.1, start_bar=16)
    song.melody("flute", theme + " F5/2 r/1 |", 0.32, pan=0.15, param=0.9, start_bar=24)
    song.per_chord("pluck", [(0, 1, [0], 1.0)], 0.6, octave=2, param=0.5)
    song.per_chord("marimba", [(1, 0.8, [1, 2], 0.8), (2, 0.8, [1, 2], 0.65)], 0.13, pan=-0.4, octave=4)
    song.per_chord("pad", [(0, 3, [0, 1, 2], 1.0)], 0.04, pan=0.4, octave=3)
    song.drums("kick", "x.....", 2, 55, 0.25)
    song.drums("hat", "..o.o.", 2, 7000, 0.08, pan=0.35)
    return song


def show():
    """Share scene: a swinging strut in G, marimba lead with bell echoes, walking bass and claps."""
    song = Song(104, 4, ["G", "Em", "C", "D", "G", "Em", "Am D", "G",
                         "C", "D", "Bm", "Em", "C", "D", "G Em", "Am D"], swing=0.08)
    song.melody("marimba", """
        B4/.5 D5/.5 G5/1 B5/.5 A5/.5 G5/1 | E5/.5 G5/.5 B5/1 A5/1 G5/1 | E5/.5 G5/.5 C6/1 B5/.5 A5/.5 G5/1 |
        F#5/1 A5/1 D6/1.5 r/.5 | B5/.5 D6/.5 B5/.5 G5/.5 D5/1 G5/1 | B5/.5 A5/.5 G5/.5 E5/.5 G5/2 |
        C6/.5 B5/.5 A5/1 F#5/.5 E5/.5 D5/1 | G5/2.5 r/1.5 | E6/.5 D6/.5 C6/1 G5/1 E5/1 |
        F#5/.5 G5/.5 A5/1 D6/1 A5/1 | B5/.5 A5/.5 B5/1 D6/1 F#5/1 | G5/.5 F#5/.5 E5/1 B5/2 |
        C6/.5 B5/.5 A5/.5 G5/.5 E5/1 G5/1 | A5/.5 G5/.5 F#5/.5 E5/.5 D5/1 F#5/1 | G5/1 B5/1 E6/1 D6/1 |
        C6/1 A5/1 F#5/1 D5/.5 r/.5 |""", 0.55, pan=-0.05, legato=0.8)
    # The bell answers at the end of every second bar.
    for bar in range(1, 16, 2):
        chord = song.bars[bar][-1]
        song.add("bell", bar * 4 + 3, 0.5, chord.tone(2, 6), 0.18, 0.5)
        song.add("bell", bar * 4 + 3.5, 0.5, chord.tone(3, 6), 0.15, 0.5)
    song.walking_bass("bass", 0.35, octave=2, param=0.8)
    song.per_chord("pad", [(0, 4, [0, 1, 2], 1.0)], 0.045, pan=-0.35, octave=3)
    song.per_chord("marimba", [(1.5, 0.4, [1, 2], 0.8), (3.5, 0.4, [1, 2], 0.8)], 0.12, pan=0.4, octave=4)
    song.drums("clap", "....x.......x...", 4, 1200, 0.14, pan=0.1)
    song.drums("hat", "x.o.x.o.x.o.x.o.", 4, 8000, 0.05, pan=-0.3, param=1.2)
    song.drums("kick", "x.......x.....o.", 4, 55, 0.3)
    return song


SONGS = {"Sounds/menu.mp3": menu, "Sounds/dress.mp3": dress, "Sounds/show.mp3": show}
