#!/usr/bin/python3
"""Reads an xlsx export back with openpyxl (Debian python3-openpyxl) and checks
it against the rows it was made of: every cell a text cell of the same value,
the header row bold and frozen, the columns sized, the rows coloured as the grid.

Usage: xlsx_readback.py WORKBOOK ROWS_JSON COLOURS_JSON [ABOUT_JSON]
ROWS_JSON: the rows given, header first. COLOURS_JSON: {"header_fill", "undefined",
"user_defined", "changed", "added", "removed"} as RRGGBB. ABOUT_JSON: {"name", "rows"},
the second sheet's name and rows, which also wants an autofilter over the first sheet's
rows from its header. Prints each fault; status 1 if any.
"""

import json
import re
import sys

import openpyxl


def rgb(color):
    """RRGGBB of an openpyxl colour, or None."""
    if color is None or color.type != "rgb" or color.rgb is None:
        return None
    return color.rgb[-6:].upper()


def unescaped(value):
    """A text as a spreadsheet shows it: the _xHHHH_ escapes of characters XML cannot hold
    (ECMA-376 ST_Xstring, which Excel and LibreOffice read) as the characters; openpyxl
    leaves them."""
    if not isinstance(value, str):
        return value
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), value)


def check_about(book, rows, about_json, faults):
    """The autofilter on the first sheet's header row and the second sheet's rows."""
    with open(about_json, encoding="utf-8") as f:
        about = json.load(f)
    sheet = book.worksheets[0]
    last = openpyxl.utils.get_column_letter(len(rows[0]))
    want = "A1:%s%d" % (last, len(rows))
    if sheet.auto_filter.ref != want:
        faults.append("autofilter %r, want %r" % (sheet.auto_filter.ref, want))
    if len(book.worksheets) != 2:
        faults.append("%d sheets, want 2" % len(book.worksheets))
        return
    facts = book.worksheets[1]
    if facts.title != about["name"]:
        faults.append("second sheet %r, want %r" % (facts.title, about["name"]))
    got = [[unescaped(cell.value) or "" for cell in row] for row in facts.iter_rows()]
    if got != about["rows"]:
        faults.append("second sheet's rows %r, want %r" % (got, about["rows"]))


def main(workbook, rows_json, colours_json, about_json=None):
    with open(rows_json, encoding="utf-8") as f:
        rows = json.load(f)
    with open(colours_json, encoding="utf-8") as f:
        colours = {k: v.upper() for k, v in json.load(f).items()}
    faults = []
    book = openpyxl.load_workbook(workbook)
    sheet = book.worksheets[0]
    if sheet.max_row != len(rows):
        faults.append("rows: %d, given %d" % (sheet.max_row, len(rows)))
    header = rows[0]
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row, start=1):
            cell = sheet.cell(row=r, column=c)
            if value == "":
                if cell.value is not None:
                    faults.append("%s: %r for an empty field" % (cell.coordinate, cell.value))
            elif cell.data_type != "s" or unescaped(cell.value) != value:
                faults.append("%s: %r (type %s), given %r" % (cell.coordinate, cell.value, cell.data_type, value))
    if sheet.freeze_panes != "A2":
        faults.append("frozen at %r, not below the header" % sheet.freeze_panes)
    for c in range(1, len(header) + 1):
        cell = sheet.cell(row=1, column=c)
        if not cell.font.b:
            faults.append("header %s not bold" % cell.coordinate)
        if rgb(cell.fill.fgColor) != colours["header_fill"]:
            faults.append("header %s filled %s" % (cell.coordinate, rgb(cell.fill.fgColor)))
        letter = cell.column_letter
        width = sheet.column_dimensions[letter].width
        widest = max(len(row[c - 1]) for row in rows if len(row) >= c)
        if not width or width < widest:
            faults.append("column %s: width %r for a text of %d" % (letter, width, widest))
    kind = header.index("kind") if "kind" in header else None
    difference = header.index("difference") if "difference" in header else None
    for r, row in enumerate(rows[1:], start=2):
        want_font = colours["user_defined"] if kind is not None and row[kind] == "user-defined" else None
        want_fill = colours["undefined"] if kind is not None and row[kind] == "undefined" else None
        if difference is not None and row[difference] in ("changed", "added", "removed"):
            want_fill = colours[row[difference]]
        for c in range(1, len(row) + 1):
            cell = sheet.cell(row=r, column=c)
            if cell.value is None:
                continue
            fill = rgb(cell.fill.fgColor) if cell.fill.fill_type == "solid" else None
            font = rgb(cell.font.color) if cell.font.color is not None else None
            if font == "000000":
                font = None
            if fill != want_fill or font != want_font:
                faults.append("%s: fill %s font %s, want %s %s" % (cell.coordinate, fill, font, want_fill, want_font))
    if about_json:
        check_about(book, rows, about_json, faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
