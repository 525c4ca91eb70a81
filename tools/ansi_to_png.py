#!/usr/bin/python3
# Draws a terminal capture (tmux capture-pane -e -p: text with SGR colours) as a PNG of
# 10 x 20 pixel cells, for the pictures in docs/. Needs python3-pil and the DejaVu Sans
# Mono fonts (fonts-dejavu-core).
#
#   ansi_to_png.py CAPTURE.ans OUT.png [mono]
import re
import sys

from PIL import Image, ImageDraw, ImageFont

CELL_W, CELL_H = 10, 20
FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
ANSI = [(0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0), (0, 0, 170), (170, 0, 170),
        (0, 170, 170), (170, 170, 170)]
BRIGHT = [(85, 85, 85), (255, 85, 85), (85, 255, 85), (255, 255, 85), (85, 85, 255),
          (255, 85, 255), (85, 255, 255), (255, 255, 255)]
DEFAULT_FG, DEFAULT_BG = (170, 170, 170), (0, 0, 0)


def cells(text):
    """Yields rows of (char, fg, bg, bold, underline) from the capture."""
    fg, bg, bold, reverse, underline = DEFAULT_FG, DEFAULT_BG, False, False, False
    for line in text.split("\n"):
        row = []
        for part in re.split(r"(\x1b\[[0-9;]*m)", line):
            if part.startswith("\x1b["):
                codes = [int(c) if c else 0 for c in part[2:-1].split(";")]
                i = 0
                while i < len(codes):
                    c = codes[i]
                    if c == 0:
                        fg, bg, bold, reverse, underline = DEFAULT_FG, DEFAULT_BG, False, False, False
                    elif c == 1:
                        bold = True
                    elif c == 4:
                        underline = True
                    elif c == 7:
                        reverse = True
                    elif c in (38, 48) and codes[i + 1] == 2:
                        colour = tuple(codes[i + 2:i + 5])
                        fg, bg = (colour, bg) if c == 38 else (fg, colour)
                        i += 4
                    elif c == 39:
                        fg = DEFAULT_FG
                    elif c == 49:
                        bg = DEFAULT_BG
                    elif 30 <= c <= 37:
                        fg = ANSI[c - 30]
                    elif 40 <= c <= 47:
                        bg = ANSI[c - 40]
                    elif 90 <= c <= 97:
                        fg = BRIGHT[c - 90]
                    i += 1
                continue
            for ch in part:
                f, b = (bg, fg) if reverse else (fg, bg)
                if bold and f == DEFAULT_FG:
                    f = (255, 255, 255)
                row.append((ch, f, b, bold, underline))
        yield row


def main():
    capture, out = sys.argv[1], sys.argv[2]
    mono = len(sys.argv) > 3 and sys.argv[3] == "mono"
    with open(capture, encoding="utf-8") as f:
        rows = list(cells(f.read().rstrip("\n")))[:25]
    image = Image.new("RGB", (80 * CELL_W, 25 * CELL_H), DEFAULT_BG)
    draw = ImageDraw.Draw(image)
    regular = ImageFont.truetype(FONT_DIR + "DejaVuSansMono.ttf", 16)
    bold = ImageFont.truetype(FONT_DIR + "DejaVuSansMono-Bold.ttf", 16)
    for y, row in enumerate(rows):
        for x, (ch, fg, bg, strong, underline) in enumerate(row[:80]):
            left, top = x * CELL_W, y * CELL_H
            draw.rectangle([left, top, left + CELL_W - 1, top + CELL_H - 1], fill=bg)
            if ch != " ":
                draw.text((left, top + 1), ch, fill=fg, font=bold if strong and not mono else regular)
            if underline:
                draw.line([left, top + CELL_H - 2, left + CELL_W - 1, top + CELL_H - 2], fill=fg)
    (image.convert("L") if mono else image).save(out)


if __name__ == "__main__":
    main()
