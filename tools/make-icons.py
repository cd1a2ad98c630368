#!/usr/bin/env python3
"""Writes the SVG drawings of the program's pictures into resources/svg/.

The build turns each drawing into the PNG entries of resource.bin with
rsvg-convert (see resources/CMakeLists.txt). Run this script again after
changing a drawing here and commit its output:

    tools/make-icons.py
"""
import os

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(TOP, "resources", "svg")

INK = "#37474f"       # outlines
PAPER = "#ffffff"
BLUE = "#1e88e5"
GREEN = "#43a047"
RED = "#e53935"
GOLD = "#fbc02d"
GREY = "#90a4ae"
BROWN = "#8d6e63"
FOLDER = "#f9a825"


def svg(body, size=16):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">\n%s\n</svg>\n' % (size, size, size, size, body))


def page(fill=PAPER):
    # A sheet with a folded corner.
    return ('<path d="M3.5 1.5h6l3 3v10h-9z" fill="%s" stroke="%s"/>'
            '<path d="M9.5 1.5v3h3" fill="none" stroke="%s"/>' % (fill, INK, INK))


def lines(colours, x0=5, x1=11, y0=6.5, step=2):
    out = []
    for i, c in enumerate(colours):
        y = y0 + i * step
        out.append('<path d="M%g %gH%g" stroke="%s" stroke-width="1"/>' % (x0, y, x1, c))
    return "".join(out)


def star(cx, cy, r, fill=GOLD, stroke="#f57f17"):
    import math
    pts = []
    for i in range(10):
        rad = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts.append("%.2f,%.2f" % (cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="0.8" stroke-linejoin="round"/>' % (
        " ".join(pts), fill, stroke)


def question(cx, cy, colour=INK, width=1.6):
    # A question mark drawn as a stroke and a dot, no font needed.
    return ('<path d="M%g %g a2.2 2.2 0 1 1 3.2 2 c-0.9 0.5 -1 0.9 -1 1.8" fill="none" '
            'stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
            '<circle cx="%g" cy="%g" r="0.95" fill="%s"/>' % (
                cx - 1.6, cy - 2.2, colour, width, cx + 0.6, cy + 3.6, colour))


def folder():
    return ('<path d="M1.5 4.5v9h13v-7.5h-7l-1.5-1.5z" fill="%s" stroke="%s"/>'
            '<path d="M1.5 6.5h13" stroke="%s" opacity="0.5"/>' % (FOLDER, INK, INK))


def picture():
    return ('<rect x="1.5" y="2.5" width="13" height="11" fill="#e3f2fd" stroke="%s"/>'
            '<circle cx="11" cy="6" r="1.6" fill="%s"/>'
            '<path d="M2 13l4-5 3 3 2-2 3.5 4z" fill="%s"/>' % (INK, GOLD, GREEN))


def clipboard(inner=""):
    return ('<rect x="2.5" y="2.5" width="11" height="12.5" rx="1" fill="%s" stroke="%s"/>'
            '<rect x="4.5" y="4.5" width="7" height="9" fill="%s"/>'
            '<rect x="5.5" y="1" width="5" height="3" rx="0.8" fill="%s" stroke="%s" stroke-width="0.8"/>%s'
            % (BROWN, INK, PAPER, GREY, INK, inner))


def arrow_up(colour):
    return '<path d="M8 2l5.5 6H10v6H6V8H2.5z" fill="%s" stroke="%s" stroke-linejoin="round"/>' % (colour, INK)


def arrow_down(colour):
    return '<path d="M8 14l5.5-6H10V2H6v6H2.5z" fill="%s" stroke="%s" stroke-linejoin="round"/>' % (colour, INK)


def cross(colour=RED, x=8, y=8, r=4.5, width=2.4):
    return ('<path d="M%g %gL%g %gM%g %gL%g %g" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
            % (x - r, y - r, x + r, y + r, x + r, y - r, x - r, y + r, colour, width))


def funnel(fill=BLUE):
    return '<path d="M1.5 2.5h11l-4.2 5v5l-2.6 1.5v-6.5z" fill="%s" stroke="%s" stroke-linejoin="round"/>' % (fill, INK)


def gear():
    import math
    pts = []
    teeth = 8
    for i in range(teeth * 2):
        a0 = i * math.pi / teeth
        r = 7 if i % 2 == 0 else 5.2
        for da in (-0.16, 0.16):
            a = a0 + da
            pts.append("%.2f,%.2f" % (8 + r * math.cos(a), 8 + r * math.sin(a)))
    return ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="0.8" stroke-linejoin="round"/>'
            '<circle cx="8" cy="8" r="2.2" fill="%s" stroke="%s" stroke-width="0.8"/>'
            % (" ".join(pts), GREY, INK, PAPER, INK))


def main_icon():
    # The program: a clipboard holding a short history of clips.
    return clipboard(lines([BLUE, GREEN, RED], x0=6, x1=10, y0=7, step=2.2))


ICONS = {
    # Clip types of the history tree (and of the snippets tree).
    "icons/cliptype/unknown": page() + question(8, 9),
    "icons/cliptype/text": page() + lines([INK, INK, INK, INK], y0=6.5),
    "icons/cliptype/rtf": page() + lines([RED, BLUE, GREEN, INK], y0=6.5),
    "icons/cliptype/html": page() + '<path d="M6.5 7L4.5 9.5l2 2.5M9.5 7l2 2.5-2 2.5" fill="none" stroke="%s" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round"/>' % BLUE,
    "icons/cliptype/file": folder(),
    "icons/cliptype/bitmap": picture(),
    "icons/cliptype/clip": page() + '<path d="M6 13V5a2 2 0 0 1 4 0v7a1 1 0 0 1-2 0V6" fill="none" stroke="%s" stroke-width="1.2" stroke-linecap="round"/>' % BLUE,
    # Menus, toolbars and the tray menu.
    "icons/options": gear(),
    "icons/lock": '<path d="M5 7.5V5a3 3 0 0 1 6 0v2.5" fill="none" stroke="%s" stroke-width="1.5"/><rect x="3.5" y="7.5" width="9" height="7" rx="1" fill="%s" stroke="%s"/><circle cx="8" cy="11" r="1.1" fill="%s"/>' % (INK, GOLD, INK, INK),
    "icons/hide": '<rect x="1.5" y="2.5" width="13" height="9" fill="%s" stroke="%s"/><rect x="1.5" y="2.5" width="13" height="2" fill="%s"/><path d="M8 15l-3-3h6z" fill="%s"/>' % (PAPER, INK, BLUE, INK),
    "icons/power-off_red_16": '<path d="M5 4.2a5.3 5.3 0 1 0 6 0" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round"/><path d="M8 1.8v6" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % (RED, RED),
    "icons/paste_clipboard": clipboard(lines([INK, INK, INK], x0=6, x1=10, y0=7, step=2.2)),
    "icons/copy_clipboard": '<path d="M2.5 1.5h6v9h-6z" fill="%s" stroke="%s"/><path d="M6.5 5.5h7v9h-7z" fill="%s" stroke="%s"/>' % (PAPER, INK, PAPER, INK) + lines([BLUE, BLUE, BLUE], x0=8, x1=12, y0=8, step=2),
    "icons/clipview": page() + lines([INK, INK], y0=5.5) + '<circle cx="9" cy="10" r="2.6" fill="#e3f2fd" stroke="%s" stroke-width="1.3"/><path d="M11 12l3 3" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % (BLUE, BLUE),
    "icons/rename": '<path d="M2 14l1-3.5 8-8 2.5 2.5-8 8z" fill="%s" stroke="%s" stroke-linejoin="round"/><path d="M10 3.5l2.5 2.5" stroke="%s"/><path d="M2 14l1-3.5 2.5 2.5z" fill="%s"/>' % (GOLD, INK, INK, INK),
    "icons/delete": cross(),
    "icons/starred": star(8, 8.5, 7),
    "icons/unstarred": star(8, 8.5, 7, fill="#eceff1", stroke=GREY),
    "icons/help": '<circle cx="8" cy="8" r="7" fill="%s"/>' % BLUE + question(8, 7.6, PAPER, 1.8),
    "icons/information": '<circle cx="8" cy="8" r="7" fill="%s"/><rect x="7" y="6.5" width="2" height="6" fill="%s"/><circle cx="8" cy="4.3" r="1.2" fill="%s"/>' % (BLUE, PAPER, PAPER),
    "icons/updates": '<path d="M13 8a5 5 0 0 1-9 3" fill="none" stroke="%s" stroke-width="2"/><path d="M3 8a5 5 0 0 1 9-3" fill="none" stroke="%s" stroke-width="2"/><path d="M13.5 1.5v4.5h-4.5z" fill="%s"/><path d="M2.5 14.5v-4.5h4.5z" fill="%s"/>' % (GREEN, GREEN, GREEN, GREEN),
    "icons/home": '<path d="M8 1.8l6.5 6H12.5v6.5h-9V7.8h-2z" fill="%s" stroke="%s" stroke-linejoin="round"/><rect x="6.5" y="10" width="3" height="4.3" fill="%s"/>' % (PAPER, INK, BROWN),
    "icons/mail": '<rect x="1.5" y="3.5" width="13" height="9" fill="%s" stroke="%s"/><path d="M1.5 3.5l6.5 5.5 6.5-5.5" fill="none" stroke="%s"/>' % (PAPER, INK, BLUE),
    "icons/facebook": '<rect x="1" y="1" width="14" height="14" rx="2.5" fill="#3b5998"/><path d="M10.8 15V9.6h1.9l0.3-2.2h-2.2V6.1c0-0.6 0.2-1.1 1.1-1.1h1.2V3.1c-0.2 0-0.9-0.1-1.7-0.1-1.7 0-2.8 1-2.8 2.9v1.5H6.6v2.2h2V15z" fill="%s"/>' % PAPER,
    "icons/up": arrow_up(GREEN),
    "icons/down": arrow_down(BLUE),
    "icons/new": page() + '<path d="M11 9v6M8 12h6" stroke="%s" stroke-width="2.2" stroke-linecap="round"/>' % GREEN,
    "icons/unknown_app_icon": '<rect x="1.5" y="2.5" width="13" height="11" rx="1" fill="%s" stroke="%s"/><rect x="1.5" y="2.5" width="13" height="2.5" fill="%s"/>' % (PAPER, INK, GREY) + question(8, 9.2, INK, 1.4),
    "icons/main": main_icon(),
    # Buttons of the search rows and of the options.
    "buttons/filter-set": funnel(),
    "buttons/filter-locate": funnel() + '<circle cx="12" cy="11.5" r="2.6" fill="%s" stroke="%s"/><circle cx="12" cy="11.5" r="0.9" fill="%s"/>' % (PAPER, RED, RED),
    "buttons/filter-clear": funnel(GREY) + cross(RED, 12, 11.5, 2.3, 1.8),
    "buttons/PlaySound": '<path d="M2 6h3l4-3.5v11L5 10H2z" fill="%s" stroke="%s" stroke-linejoin="round"/><path d="M11 5.5a3.5 3.5 0 0 1 0 5M12.8 3.5a6.2 6.2 0 0 1 0 9" fill="none" stroke="%s" stroke-width="1.3" stroke-linecap="round"/>' % (GREY, INK, BLUE),
}

# Starred clips carry a star over their type's picture.
for base in ["unknown", "text", "rtf", "html", "file", "bitmap"]:
    ICONS["icons/cliptype/s-" + base] = ICONS["icons/cliptype/" + base] + star(11.5, 11.5, 4.3)

LARGE = {
    # 64 x 64: the About box's logo.
    "logo": '<g transform="scale(4)">%s</g>' % main_icon(),
}


def wizard():
    # Beside the pages of the first-run wizard (116 x 260).
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="116" height="260" viewBox="0 0 116 260">\n'
            '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#1565c0"/><stop offset="1" stop-color="#90caf9"/>'
            '</linearGradient></defs>'
            '<rect width="116" height="260" fill="url(#sky)"/>'
            '<g transform="translate(18 150) scale(5)">%s</g>\n</svg>\n' % main_icon())


def write(name, text):
    path = os.path.join(OUT, name + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    for name, body in ICONS.items():
        write(name, svg(body))
    for name, body in LARGE.items():
        write(name, svg(body, 64))
    write("wizard", wizard())


if __name__ == "__main__":
    main()
