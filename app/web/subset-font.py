#!/usr/bin/env python3
"""Writes the UI font the web page packs: the CJK font cut down to the characters the game can show.

The full font collection is about 20 MB, most of a page's download and of its start; the page needs one of
its faces and a few hundred of that face's 65,000 glyphs. Kept: every character the content and the game's own code hold (so every text
the game writes shows as it does natively), printable ASCII, Latin-1, the common punctuation, arrows
and mathematical signs, CJK and full-width punctuation. With --common-chinese also the 3,755 most
common Chinese characters (the first level of GB 2312), so that a text from elsewhere (a remote
setting, an advert) in Chinese most likely shows too: 1.5 MB more of this bold face's outlines, which
do not compress, and more than the page's download can carry. A character outside the cut draws as
the font's missing-glyph box, as it does natively for a character the full font lacks.

Hinting and layout tables stay, so glyphs rasterise exactly as from the full font.

Usage: subset-font.py [--face N] [--common-chinese] FONT OUTPUT FOLDER...   (N: the face of a
collection, 0 by default; FOLDER: content and source folders to read)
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


def common_chinese():
    """The first level of GB 2312: rows 0xB0-0xD7, the most common characters."""
    chars = set()
    for high in range(0xB0, 0xD8):
        for low in range(0xA1, 0xFF):
            try:
                chars.add(ord(bytes([high, low]).decode("gb2312")))
            except UnicodeDecodeError:
                pass  # the unused end of row 0xD7
    return chars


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
    with_common = False
    while args and args[0] in ("--face", "--common-chinese"):
        if args[0] == "--common-chinese":
            with_common, args = True, args[1:]
        elif len(args) >= 2:
            face_number, args = int(args[1]), args[2:]
        else:
            break
    if len(args) < 3:
        sys.exit("\n".join(__doc__.strip().splitlines()[-3:]))
    font, output, folders = args[0], args[1], args[2:]
    wanted = characters_in(folders) | (common_chinese() if with_common else set())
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
