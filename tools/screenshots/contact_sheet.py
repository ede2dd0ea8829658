"""A contact sheet of a folder's screenshots: every PNG in name order,
shrunk to a grid of small pictures, each captioned with its file name
(the step it shows); written as "contact_sheet.png" in the folder."""

import os
import sys

from PIL import Image, ImageDraw

THUMB = (256, 192)
CAPTION = 28
COLUMNS = 6


def contact_sheet(folder):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".png") and n != "contact_sheet.png")
    if not names:
        return None
    rows = (len(names) + COLUMNS - 1) // COLUMNS
    cell = (THUMB[0] + 8, THUMB[1] + CAPTION)
    sheet = Image.new("RGB", (cell[0] * COLUMNS, cell[1] * rows), (32, 32, 32))
    draw = ImageDraw.Draw(sheet)
    for i, name in enumerate(names):
        x, y = (i % COLUMNS) * cell[0] + 4, (i // COLUMNS) * cell[1]
        with Image.open(os.path.join(folder, name)) as picture:
            picture.thumbnail(THUMB)
            sheet.paste(picture.convert("RGB"), (x, y))
        draw.text((x, y + THUMB[1] + 2), name[:-4][:40], fill=(230, 230, 230))
    path = os.path.join(folder, "contact_sheet.png")
    sheet.save(path)
    return path


if __name__ == "__main__":
    made = contact_sheet(sys.argv[1] if len(sys.argv) > 1 else "screenshots")
    print(made or "no screenshots")
