"""A small sequencer: songs written as note and chord texts become the note lists that mv_synth renders.

Times are in beats; a bar's chord drives the generated parts (bass lines, broken chords, pads).
"""

import math
import re

HUMANISE = 0.07  # largest random-looking change of a note's velocity, as a fraction
_PITCH_CLASS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
_CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
                 "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7), "6": (0, 4, 7, 9)}


def midi(name):
    """MIDI number of a note name such as "C5", "F#4" or "Bb3"."""
    m = re.fullmatch(r"([A-G])([#b]?)(\d)", name)
    if not m:
        raise ValueError(f"not a note: {name!r}")
    accidental = {"#": 1, "b": -1, "": 0}[m.group(2)]
    return _PITCH_CLASS[m.group(1)] + accidental + 12 * (int(m.group(3)) + 1)


def freq(midi_number):
    return 440.0 * 2 ** ((midi_number - 69) / 12)


class Chord:
    def __init__(self, symbol):
        m = re.fullmatch(r"([A-G][#b]?)(m7|maj7|sus4|m|7|6|)", symbol)
        if not m:
            raise ValueError(f"not a chord: {symbol!r}")
        self.root = midi(m.group(1) + "3") % 12
        self.shape = _CHORD_SHAPES[m.group(2)]

    def tone(self, degree, octave):
        """The chord's degree-th tone (0 root, 1 third, 2 fifth, ...; wraps upwards) in an octave."""
        steps, index = divmod(degree, len(self.shape))
        return 12 * (octave + 1 + steps) + self.root + self.shape[index]


class Song:
    def __init__(self, bpm, beats_per_bar, chords, swing=0.0):
        """chords: one text per bar; "Am D" splits the bar evenly between two chords."""
        self.bpm = bpm
        self.beats_per_bar = beats_per_bar
        self.bars = [[Chord(s) for s in bar.split()] for bar in chords]
        self.swing = swing  # how far an off-beat eighth is pushed late, as a fraction of a beat
        self.notes = []

    @property
    def beats(self):
        return len(self.bars) * self.beats_per_bar

    @property
    def seconds(self):
        return self.beats * 60.0 / self.bpm

    def time(self, beat):
        whole = math.floor(beat + 1e-9)
        if abs(beat - whole - 0.5) < 1e-9:
            beat += self.swing
        return beat * 60.0 / self.bpm

    def add(self, instrument, beat, beats, midi_number, velocity, pan=0.0, param=1.0):
        self.add_hz(instrument, beat, beats, freq(midi_number), velocity, pan, param)

    def add_hz(self, instrument, beat, beats, hz, velocity, pan=0.0, param=1.0):
        start = self.time(beat)
        end = self.time(beat + beats)
        # A player never strikes twice alike: a small, repeatable wobble in loudness.
        velocity *= 1.0 + HUMANISE * math.sin(len(self.notes) * 2.39996)
        self.notes.append((instrument, start, end - start, hz, velocity, pan, param))

    def melody(self, instrument, text, velocity, pan=0.0, param=1.0, legato=0.92, start_bar=0):
        """Plays "E5/1 G5/.5 r/.5 C5+E5/2 | ..." (note or chord/beats, r a rest, | a bar line that is checked)."""
        beat = start_bar * self.beats_per_bar
        for token in text.split():
            if token == "|":
                if abs(beat / self.beats_per_bar - round(beat / self.beats_per_bar)) > 1e-9:
                    raise ValueError(f"bar line at beat {beat} in {instrument} melody")
                continue
            pitch, beats = token.split("/")
            beats = float(beats)
            if pitch != "r":
                accent = 1.0 if abs(beat % self.beats_per_bar) < 1e-9 else 0.88
                for name in pitch.split("+"):
                    self.add(instrument, beat, beats * legato, midi(name), velocity * accent, pan, param)
            beat += beats
        return beat

    def chord_spans(self):
        """(first beat, beats, chord) for every chord of the song."""
        for bar, chords in enumerate(self.bars):
            length = self.beats_per_bar / len(chords)
            for k, chord in enumerate(chords):
                yield bar * self.beats_per_bar + k * length, length, chord

    def chord_at(self, beat):
        beat %= self.beats
        for first, length, chord in self.chord_spans():
            if first <= beat + 1e-9 < first + length:
                return chord
        raise AssertionError(beat)

    def per_chord(self, instrument, steps, velocity, pan=0.0, param=1.0, octave=4):
        """Plays, over every chord, steps of (offset beats, beats, degrees, velocity scale)."""
        for first, length, chord in self.chord_spans():
            for offset, beats, degrees, scale in steps:
                if offset >= length - 1e-9:
                    continue
                for degree in degrees:
                    self.add(instrument, first + offset, min(beats, length - offset), chord.tone(degree, octave),
                             velocity * scale, pan, param)

    def walking_bass(self, instrument, velocity, octave=2, param=1.0):
        """Quarter notes climbing the chord and leading by a semitone into the next chord's root."""
        for first, length, chord in self.chord_spans():
            beats = int(round(length))
            line = [chord.tone(0, octave), chord.tone(1, octave), chord.tone(2, octave)][:max(beats - 1, 1)]
            if beats > 1:
                target = self.chord_at(first + length).tone(0, octave)
                line.append(target - 1 if target - 1 != line[-1] else target + 1)
            for k, note in enumerate(line):
                self.add(instrument, first + k, 0.9, note, velocity * (1.0 if k == 0 else 0.8), 0.0, param)

    def drums(self, instrument, grid, steps_per_beat, hz, velocity, pan=0.0, param=1.0):
        """grid: one bar of steps ("x" accent, "o" soft, "." rest), or a list of bars used in turn."""
        bars = [grid] if isinstance(grid, str) else grid
        for bar in range(len(self.bars)):
            pattern = bars[bar % len(bars)]
            if len(pattern) != self.beats_per_bar * steps_per_beat:
                raise ValueError(f"{instrument} grid {pattern!r} does not fill a bar")
            for step, mark in enumerate(pattern):
                if mark in "xo":
                    beat = bar * self.beats_per_bar + step / steps_per_beat
                    scale = 1.0 if mark == "x" else 0.55
                    self.add_hz(instrument, beat, 1.0 / steps_per_beat, hz, velocity * scale, pan, param)

    def score(self, reverb, room, lowpass, lufs):
        lines = ["rate 44100", "channels 2", f"length {self.seconds:.9f}", "loop 1",
                 f"reverb {reverb} {room}", f"lowpass {lowpass}", f"normalize lufs {lufs}"]
        lines += [note_line(n) for n in self.notes]
        return "\n".join(lines) + "\n"


def note_line(note):
    instrument, start, duration, hz, velocity, pan, param = note
    return f"note {instrument} {start:.6f} {duration:.6f} {hz:.4f} {velocity:.4f} {pan:.3f} {param:.4f}"


def effect_score(length, notes, reverb=0.0, room=0.6, peak=-1.0, fade_in=0.002, fade_out=0.03, lead=0.004):
    """A one-shot mono sound: notes are (instrument, start s, duration s, Hz, velocity, param). The lead of
    silence keeps a sharp first transient from smearing onto the first sample when encoded."""
    lines = ["rate 44100", "channels 1", f"length {length}", "loop 0", f"reverb {reverb} {room}",
             f"normalize peak {peak}", f"fade {fade_in} {fade_out}"]
    lines += [note_line((i, s + lead, d, f, v, 0.0, p)) for i, s, d, f, v, p in notes]
    return "\n".join(lines) + "\n"
