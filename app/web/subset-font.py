#!/usr/bin/env python3
"""Writes the UI font the web page packs: the CJK font cut down to the characters the game can show.

The full font collection is about 20 MB, most of a page's download and of its start; the page needs one of
its faces and a few hundred of that face's 65,000 glyphs. Kept: every character the content and the game's
own code hold (so every text the game writes shows as it does natively), printable ASCII, Latin-1, the
common punctuation, arrows and mathematical signs, and CJK and full-width punctuation. A character outside
the cut draws as the font's missing-glyph box, as it does natively for a character the full font lacks.
The 3,755 most common Chinese characters are not kept beside them: in this bold face they alone weigh
1.5 MiB compressed, half the page's download.

Hinting and layout tables stay, so glyphs rasterise exactly as from the full font.

Usage: subset-font.py [--face N] FONT OUTPUT FOLDER...   (N: the face of a collection, 0 by default;
FOLDER: content and source folders to read)
"""
import os
import re
import sys

from fontTools import subset

# Always kept, whatever the texts hold.
KEPT_RANGES = [
    (0x0020, 0x007E),  # printable ASCII
    (0x00A0, 0x017F),  # Latin-1 and Latin Extended-A
    (0x2000, 0x206F),  # general punctuation
    (0x2190, 0x21FF),  # arrows
    (0x2200, 0x22FF),  # mathematical operators
    (0x3000, 0x303F),  # CJK symbols and punctuation
    (0xFF00, 0xFFEF),  # half-width and full-width forms
]
READ_SUFFIXES = (".json", ".cpp", ".h", ".txt")
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})")


def characters_in(folders):
    chars = set()
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(READ_SUFFIXES):
                    continue
                path = os.path.join(root, name)
                try:
                    with open(path, encoding="utf-8") as f:
                        text = f.read()
                    chars.update(ord(c) for c in text if ord(c) > 0x7E)
                    # A text may spell its characters as escapes, in JSON and in C++ alike ("\u5173").
                    chars.update(int(code, 16) for code in ESCAPE.findall(text) if int(code, 16) > 0x7E)
                except UnicodeDecodeError as e:
                    sys.exit(f"subset-font: {path} is not UTF-8 ({e})")
    return chars


def main():
    args = sys.argv[1:]
    face_number = 0
    if len(args) >= 2 and args[0] == "--face":
        face_number, args = int(args[1]), args[2:]
    if len(args) < 3:
        sys.exit("\n".join(__doc__.strip().splitlines()[-2:]))
    font, output, folders = args[0], args[1], args[2:]
    wanted = characters_in(folders)
    for first, last in KEPT_RANGES:
        wanted.update(range(first, last + 1))

    options = subset.Options()
    options.font_number = face_number  # the face the game opens; the cut holds it alone
    options.layout_features = ["*"]
    options.hinting = True
    options.notdef_outline = True  # the missing-glyph box stays visible
    options.name_IDs = ["*"]
    options.glyph_names = False
    options.drop_tables += ["FFTM"]  # the font editor's time stamps
    face = subset.load_font(font, options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=sorted(wanted))
    cutter.subset(face)
    missing = sorted(c for c in characters_in(folders) if c not in face.getBestCmap())
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    partial = output + ".part"
    subset.save_font(face, partial, options)
    os.replace(partial, output)
    if missing:
        # The full font lacks them as well: they show as boxes natively too.
        print("subset-font: the font has no glyph for " + " ".join(f"U+{c:04X}" for c in missing))


if __name__ == "__main__":
    main()
