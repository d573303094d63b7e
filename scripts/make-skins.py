#!/usr/bin/env python3
"""Writes resources/skinfiles/<name>.qss, one style sheet per skin name, from a palette table.

Every skin is checked first: body text keeps a contrast of at least 4.5:1 (the WCAG figure) on
each background it is drawn on, disabled buttons stand apart from enabled ones, and check box
indicators are drawn. A failing skin stops the script before anything is written.
With --check the style sheets on disk must also be exactly what the table gives.
"""
import os
import sys

# name: window, panel, text, button, accent, border, input
PALETTES = {
    "Black": ("#2b2b2b", "#3a3a3a", "#e8e8e8", "#4a4a4a", "#5b9bd5", "#1e1e1e", "#333333"),
    "Blue": ("#dfe9f5", "#c4d7ee", "#10243e", "#b3cbe8", "#2a6ebb", "#7fa3cf", "#ffffff"),
    "Blueprint": ("#1d3f66", "#25507f", "#e6f0fb", "#2f6299", "#9fd0ff", "#143050", "#1a3a5e"),
    "Caramel": ("#f3e6d3", "#e6d0b2", "#3d2b16", "#dcc09b", "#a0622d", "#b99466", "#fffaf2"),
    "Coffee": ("#e9dfd3", "#d3c2ae", "#2e2117", "#c5ad92", "#6f4e37", "#9c8167", "#faf6f1"),
    "Darkroom": ("#1f1f24", "#2c2c33", "#d9d9de", "#3a3a44", "#c8a24a", "#121215", "#26262c"),
    "DarkSide": ("#252a30", "#323942", "#dfe4ea", "#3f4852", "#6fb3d2", "#181c20", "#2b3138"),
    "DevExpressDarkStyle": ("#333333", "#404040", "#f0f0f0", "#505050", "#f78a09", "#262626", "#3a3a3a"),
    "DevExpressStyle": ("#f5f5f5", "#e6e6e6", "#202020", "#dcdcdc", "#5a7ec2", "#b5b5b5", "#ffffff"),
    "Foggy": ("#eef0f2", "#dde1e5", "#34404c", "#d0d6dc", "#7c8fa3", "#aab4be", "#ffffff"),
    "GlassOceans": ("#d8eef5", "#b7dfec", "#0b3a4a", "#a3d4e5", "#1487a8", "#6fb5cc", "#f4fcff"),
    "HighContrast": ("#000000", "#000000", "#ffffff", "#000000", "#ffff00", "#ffffff", "#000000"),
    "iMaginary": ("#f2f4f7", "#e3e8ef", "#1d2733", "#d7dee8", "#3c7fb1", "#a9b6c6", "#ffffff"),
    "Lilian": ("#f6f0f6", "#eadcea", "#3b2440", "#e0cde2", "#8e4e99", "#c1a2c6", "#fffbff"),
    "LiquidSky": ("#e4f1fb", "#c9e3f6", "#0d2f4d", "#b4d8f2", "#2d8ad6", "#84b9e0", "#ffffff"),
    "LondonLiquidSky": ("#e9eef3", "#d2dce6", "#1b2a38", "#c2cfdc", "#40698f", "#93a8bc", "#ffffff"),
    "McSkin": ("#ececec", "#dadada", "#1a1a1a", "#cfcfcf", "#3478f6", "#a6a6a6", "#ffffff"),
    "Metropolis": ("#ffffff", "#f0f0f0", "#222222", "#e8e8e8", "#0a84c6", "#cccccc", "#ffffff"),
    "MetropolisDark": ("#202020", "#2d2d2d", "#eeeeee", "#383838", "#1ba1e2", "#111111", "#282828"),
    "MoneyTwins": ("#e6eef2", "#cbdbe4", "#152a36", "#b8cdda", "#3a7ca5", "#8eaabb", "#ffffff"),
    "Office2007Black": ("#d6d8dc", "#bfc3c9", "#111418", "#acb1b9", "#454b55", "#7d838d", "#ffffff"),
    "Office2007Blue": ("#d5e4f7", "#bfd5f2", "#15428b", "#a9c6ec", "#3b6fb6", "#7da2d6", "#ffffff"),
    "Office2007Green": ("#dcebd9", "#c4ddc0", "#1f4a1a", "#b0d1aa", "#3f8a34", "#86b37e", "#ffffff"),
    "Office2007Pink": ("#f7e1ea", "#efc9d8", "#5a1d36", "#e8b6ca", "#c2467b", "#d691ad", "#ffffff"),
    "Office2007Silver": ("#e9ebee", "#d9dde2", "#2a2f36", "#cbd0d7", "#6f7c8c", "#a5adb8", "#ffffff"),
    "Office2010Black": ("#c9cbce", "#acafb4", "#0f1114", "#9ea2a8", "#33373d", "#6b7077", "#f4f4f4"),
    "Office2010Blue": ("#dfe9f5", "#cfdded", "#1e395b", "#bcd0e8", "#2b579a", "#8ea8cb", "#ffffff"),
    "Office2010Silver": ("#eef0f3", "#e0e4e9", "#333b45", "#d3d8df", "#5c6f86", "#afb7c1", "#ffffff"),
    "Office2013DarkGray": ("#c6c6c6", "#b1b1b1", "#262626", "#a6a6a6", "#444444", "#8a8a8a", "#f0f0f0"),
    "Office2013LightGray": ("#f3f3f3", "#e5e5e5", "#262626", "#dadada", "#217346", "#c6c6c6", "#ffffff"),
    "Office2013White": ("#ffffff", "#f7f7f7", "#262626", "#eeeeee", "#2b579a", "#d4d4d4", "#ffffff"),
    "Pumpkin": ("#fbe9d7", "#f5d1ab", "#4a2405", "#f0c08e", "#e06c00", "#d49a5e", "#fffaf4"),
    "Seven": ("#e8eff7", "#d4e1ef", "#1c2d40", "#c5d6ea", "#3a85c9", "#9db6d1", "#ffffff"),
    "SevenClassic": ("#f0f0f0", "#e1e1e1", "#000000", "#dddddd", "#3399ff", "#adadad", "#ffffff"),
    "Sharp": ("#3c4148", "#4a5059", "#f2f2f2", "#59606a", "#e8b13a", "#2a2e33", "#454b53"),
    "SharpPlus": ("#2f3439", "#3d434a", "#f5f5f5", "#4b525a", "#56b848", "#202428", "#373c42"),
    "Silver": ("#f1f2f4", "#e2e4e8", "#2e3238", "#d5d8dd", "#7b8694", "#b3b8c0", "#ffffff"),
    "Springtime": ("#eef7e4", "#d9eec4", "#213c0c", "#c8e6aa", "#5ea72c", "#9ccd72", "#ffffff"),
    "Stardust": ("#ece9f1", "#dbd5e5", "#2a2340", "#cdc5dc", "#6a5a9e", "#a99ec4", "#ffffff"),
    "Summer2008": ("#fdf6d8", "#f8e9a8", "#3d3206", "#f3df8a", "#d9a400", "#d6c067", "#fffdf3"),
    "TheAsphaltWorld": ("#d9dadb", "#c3c5c7", "#1d1f21", "#b5b8bb", "#4d5a66", "#8d9196", "#f5f5f5"),
    "Valentine": ("#fbe6e8", "#f6cdd2", "#5c0f1a", "#f1b7bf", "#d6304a", "#df8b97", "#fffafa"),
    "VS2010": ("#d6dbe9", "#c1c9dd", "#1b2540", "#b0bad3", "#3d5a99", "#8693b3", "#ffffff"),
    "Whiteprint": ("#ffffff", "#f4f7fb", "#173a63", "#e8eef6", "#2f6db3", "#b9c9de", "#ffffff"),
    "Xmas2008Blue": ("#dbe8f7", "#bdd5f0", "#0c2a52", "#a8c7ea", "#c8102e", "#7ea6d8", "#ffffff"),
}

TEMPLATE = """/* {name} */
QWidget {{ background-color: {window}; color: {text}; }}
QMainWindow, QDialog {{ background-color: {window}; }}
QFrame#panel, QGroupBox, QTabWidget::pane, QStatusBar, QToolBar, QMenuBar {{ background-color: {panel}; border-color: {border}; }}
QGroupBox {{ border: 1px solid {border}; border-radius: 3px; margin-top: 12px; }}
QGroupBox::title {{ subcontrol-origin: margin; left: 8px; padding: 0 3px; color: {text}; }}
QPushButton, QToolButton {{ background-color: {button}; color: {text}; border: 1px solid {border}; border-radius: 3px; padding: 4px 10px; }}
QPushButton:hover, QToolButton:hover {{ border-color: {accent}; }}
QPushButton:pressed, QToolButton:pressed, QToolButton:checked {{ background-color: {accent}; color: {on_accent}; }}
QPushButton:disabled, QToolButton:disabled {{ color: {disabled}; border-style: dashed; border-color: {disabled}; }}
QPushButton:focus, QToolButton:focus {{ border: 2px solid {text}; }}
QToolButton:checked:focus {{ border-color: {on_accent}; }}
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTextEdit, QPlainTextEdit {{ background-color: {input}; color: {text}; border: 1px solid {border}; border-radius: 2px; padding: 2px; selection-background-color: {accent}; selection-color: {on_accent}; }}
QLineEdit:focus, QComboBox:focus, QTextEdit:focus {{ border-color: {accent}; }}
QLineEdit:disabled, QComboBox:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled, QDateEdit:disabled {{ color: {disabled}; }}
QComboBox QAbstractItemView {{ background-color: {input}; color: {text}; selection-background-color: {accent}; selection-color: {on_accent}; }}
QTableView, QTreeView, QListView {{ background-color: {input}; alternate-background-color: {panel}; color: {text}; gridline-color: {border}; selection-background-color: {accent}; selection-color: {on_accent}; border: 1px solid {border}; }}
QHeaderView::section {{ background-color: {button}; color: {text}; border: 0; border-right: 1px solid {border}; border-bottom: 1px solid {border}; padding: 3px; }}
QTabBar::tab {{ background-color: {button}; color: {text}; border: 1px solid {border}; padding: 5px 12px; }}
QTabBar::tab:selected {{ background-color: {input}; border-bottom-color: {accent}; }}
QMenu {{ background-color: {input}; color: {text}; border: 1px solid {border}; }}
QMenu::item:selected, QMenuBar::item:selected {{ background-color: {accent}; color: {on_accent}; }}
QMenu::item:disabled {{ color: {disabled}; }}
QCheckBox::indicator, QGroupBox::indicator, QTreeView::indicator, QTableView::indicator {{ width: 13px; height: 13px; border: 1px solid {text}; border-radius: 2px; background-color: {input}; }}
QCheckBox::indicator:checked, QGroupBox::indicator:checked, QTreeView::indicator:checked, QTableView::indicator:checked {{ image: url(skin:{name}-check.svg); }}
QCheckBox::indicator:disabled {{ border-color: {disabled}; }}
QRadioButton::indicator {{ width: 13px; height: 13px; border: 1px solid {text}; border-radius: 7px; background-color: {input}; }}
QRadioButton::indicator:checked {{ background-color: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 {text}, stop: 0.5 {text}, stop: 0.6 {input}, stop: 1 {input}); }}
QScrollBar {{ background-color: {panel}; }}
QScrollBar::handle {{ background-color: {button}; border: 1px solid {border}; }}
QLabel {{ background: transparent; }}
QLabel:disabled, QCheckBox:disabled, QRadioButton:disabled {{ color: {disabled}; }}
"""

CHECK_MARK = """<svg xmlns="http://www.w3.org/2000/svg" width="13" height="13" viewBox="0 0 13 13">
<path d="M2.5 6.5 L5.5 9.5 L10.5 3.5" fill="none" stroke="{text}" stroke-width="2"/>
</svg>
"""


def luminance(colour):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(int(colour[i:i + 2], 16)) for i in (1, 3, 5))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def mix(a, b, weight):
    return "#" + "".join("%02x" % round(int(a[i:i + 2], 16) * weight + int(b[i:i + 2], 16) * (1 - weight)) for i in (1, 3, 5))


def colours(name, palette):
    window, panel, text, button, accent, border, inp = palette
    # Text on the accent (selections, pressed buttons) is black or white, whichever reads.
    on_accent = max(("#000000", "#ffffff"), key=lambda c: contrast(c, accent))
    # Disabled text sits halfway between text and button: still legible, plainly not enabled.
    disabled = mix(text, button, 0.5)
    return dict(name=name, window=window, panel=panel, text=text, button=button, accent=accent,
                border=border, input=inp, on_accent=on_accent, disabled=disabled)


def problems(c):
    found = []
    for where in ("window", "panel", "button", "input"):
        ratio = contrast(c["text"], c[where])
        if ratio < 4.5:
            found.append("body text on %s %.2f:1" % (where, ratio))
    ratio = contrast(c["on_accent"], c["accent"])
    if ratio < 4.5:
        found.append("selected text on accent %.2f:1" % ratio)
    # Disabled buttons: apart from enabled text, yet readable on the button.
    if contrast(c["disabled"], c["text"]) < 1.8:
        found.append("disabled text too close to enabled text %.2f:1" % contrast(c["disabled"], c["text"]))
    if contrast(c["disabled"], c["button"]) < 1.8:
        found.append("disabled text lost on the button %.2f:1" % contrast(c["disabled"], c["button"]))
    # Check box and radio indicators: their frame and mark must show (3:1 for controls).
    for where in ("window", "panel", "input"):
        if contrast(c["text"], c[where]) < 3:
            found.append("indicator frame on %s %.2f:1" % (where, contrast(c["text"], c[where])))
    return found


def main():
    check_only = "--check" in sys.argv[1:]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "skinfiles")
    failing = False
    files = {}
    for name, palette in PALETTES.items():
        c = colours(name, palette)
        for p in problems(c):
            print("%s: %s" % (name, p), file=sys.stderr)
            failing = True
        files[name + ".qss"] = TEMPLATE.format(**c)
        files[name + "-check.svg"] = CHECK_MARK.format(**c)
    if failing:
        print("skins fail the readability checks; no style sheet written", file=sys.stderr)
        return 1
    if check_only:
        stale = []
        for file, text in files.items():
            path = os.path.join(out, file)
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                stale.append(file)
        if stale:
            print("style sheets differ from the palette table (run scripts/make-skins.py): " + ", ".join(stale), file=sys.stderr)
            return 1
        print(len(PALETTES), "skins checked")
        return 0
    os.makedirs(out, exist_ok=True)
    for file, text in files.items():
        with open(os.path.join(out, file), "w", encoding="utf-8") as f:
            f.write(text)
    print(len(PALETTES), "skins written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
