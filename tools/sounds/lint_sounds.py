#!/usr/bin/env python3
"""Checks that every sound and font the game names exists in the asset root in the expected form, that every
sound or font name in the game's sources is one of them, and that the dialog font with its fallback covers
every character of the game's texts.

    lint_sounds.py --assets DIR --sources DIR [DIR ...]
"""

import argparse
import re
import sqlite3
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

import sounds

# Used when the content database is not built: a question in each script the texts are written in.
SAMPLE_TEXTS = ["Do you want to quit?", "Voulez-vous quitter ? Ça t'a plu ?", "Möchtest du aufhören? Schön!",
                "¿Quieres salir? ¡Sí!", "Вы хотите выйти? Да, нет, отмена.", "要退出游戏吗？是 否 取消",
                "게임을 종료할까요? 예 아니요 취소"]
NAME = re.compile(r'"([^"\n]*\.(?:mp3|ttf))"')


def mp3_problem(data):
    """None for an MPEG audio file whose first frame carries LAME's gapless header."""
    if len(data) < 4 or data[0] != 0xFF or data[1] & 0xE0 != 0xE0:
        return "does not start with an MPEG audio frame"
    first = data[:2048]
    if b"Info" not in first and b"Xing" not in first or b"LAME" not in first:
        return "has no LAME/Info header (loops would not be gapless)"
    return None


def cmap(data):
    """The code points a TrueType font maps (formats 4 and 12 of its cmap table)."""
    tables = {data[12 + 16 * i:16 + 16 * i]: struct.unpack(">II", data[20 + 16 * i:28 + 16 * i])
              for i in range(struct.unpack(">H", data[4:6])[0])}
    base = tables[b"cmap"][0]
    points = set()
    for k in range(struct.unpack(">H", data[base + 2:base + 4])[0]):
        offset = base + struct.unpack(">I", data[base + 8 + 8 * k:base + 12 + 8 * k])[0]
        fmt = struct.unpack(">H", data[offset:offset + 2])[0]
        if fmt == 4:
            segments = struct.unpack(">H", data[offset + 6:offset + 8])[0] // 2
            ends = struct.unpack(f">{segments}H", data[offset + 14:offset + 14 + 2 * segments])
            starts = struct.unpack(f">{segments}H", data[offset + 16 + 2 * segments:offset + 16 + 4 * segments])
            for start, end in zip(starts, ends):
                points.update(range(start, end + 1))
        elif fmt == 12:
            groups = struct.unpack(">I", data[offset + 12:offset + 16])[0]
            for g in range(groups):
                start, end, _ = struct.unpack(">III", data[offset + 16 + 12 * g:offset + 28 + 12 * g])
                points.update(range(start, end + 1))
    return points


def font_problem(data):
    if data[:4] not in (b"\x00\x01\x00\x00", b"true"):
        return "is not a TrueType font"
    return None


def game_texts(assets):
    database = assets / "Database" / "data.sqlite"
    if not database.is_file():
        return SAMPLE_TEXTS, "sample texts (no content database built)"
    with sqlite3.connect(f"file:{database}?mode=ro", uri=True) as db:
        rows = db.execute("SELECT Comment FROM Language").fetchall()
    return [row[0] for row in rows], f"{len(rows)} texts of {database.name}"


def check_files(assets):
    problems = []
    for path in sounds.sound_paths() + sounds.font_paths():
        file = assets / path
        if not file.is_file() or file.stat().st_size == 0:
            problems.append(f"{path}: missing or empty")
            continue
        check = {".mp3": mp3_problem, ".ttf": font_problem}.get(file.suffix)
        problem = check(file.read_bytes()) if check else None
        if problem:
            problems.append(f"{path}: {problem}")
    return problems


def check_sources(folders):
    """Every sound or font name written in the game's sources must be a known one; names built with a
    format (select_filtericon%d.mp3) must match at least one. Sounds are often named without "Sounds/"."""
    known = set(sounds.sound_paths() + sounds.font_paths())
    problems = []
    for folder in folders:
        for source in sorted(Path(folder).rglob("*")):
            if source.suffix not in (".cpp", ".h", ".java") or not source.is_file():
                continue
            for name in NAME.findall(source.read_text(errors="replace")):
                pattern = re.compile("(Sounds/)?" + re.sub(r"%0?\d*[dis]", r"\\d+", re.escape(name)
                                                           .replace(r"\%", "%")) + "$")
                if not any(pattern.match(k) for k in known):
                    problems.append(f"{source}: names {name!r}, which no asset provides")
    return problems


def check_coverage(assets):
    fonts = [assets / sounds.FONTS[0].path] + [assets / p for p in sounds.FALLBACK_FONTS]
    if not all(f.is_file() for f in fonts):
        return []
    covered = set().union(*(cmap(f.read_bytes()) for f in fonts))
    texts, origin = game_texts(assets)
    missing = sorted({ch for text in texts for ch in text if ch not in "\r\n\t" and ord(ch) not in covered})
    print(f"glyph coverage checked over {origin}")
    return [f"no font has {ch!r} (U+{ord(ch):04X})" for ch in missing]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", required=True, type=Path)
    parser.add_argument("--sources", nargs="*", default=[])
    args = parser.parse_args()
    problems = check_files(args.assets) + check_sources(args.sources) + check_coverage(args.assets)
    for problem in problems:
        print(f"FAIL  {problem}")
    checked = len(sounds.sound_paths()) + len(sounds.font_paths())
    print(f"{checked} sound and font files listed; {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
