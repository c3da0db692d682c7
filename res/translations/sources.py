r"""The Japanese texts the translations translate, read from the string table
(res/strings.cpp, with the notes of res/strings.h) and the menus
(res/menus.cpp). Shared by scripts/update-translations and po2cpp.py.

Each text comes with its message context: the string id ("IDS_TBL_WRONG_SIZE"),
or for a menu entry "menu:" and its command ("menu:ID_FILE_SAVE"), "menu:popup"
for a popup title. The .po files hold the texts with "\n" for a line break
where the table has "\r\n" (gettext takes no "\r").
"""

import os
import re

LITERAL = r'"(?:[^"\\]|\\.)*"'
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


class Text:
    def __init__(self, context, text, path, line, note=""):
        self.context = context  # the msgctxt
        self.text = text  # exactly as the table holds it
        self.path = path
        self.line = line
        self.note = note

    @property
    def msgid(self):
        return self.text.replace("\r\n", "\n")

    def from_po(self, text):
        """A translation in the .po file as the table would hold it."""
        return text.replace("\n", "\r\n") if "\r\n" in self.text else text


def decode(literals):
    """The text of adjacent C string literals (UTF-8 source, simple escapes)."""
    return "".join(re.sub(r"\\(.)", lambda m: ESCAPES[m.group(1)], literal[1:-1])
                   for literal in re.findall(LITERAL, literals))


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return f.read()


def line_of(source, offset):
    return source.count("\n", 0, offset) + 1


def string_texts(root):
    notes = {m.group(1): m.group(2).strip()
             for m in re.finditer(r"^[ \t]*(IDS_\w+)[ \t]*=[ \t]*\d+,[ \t]*//[ \t]*(.*)$", read(root, "res/strings.h"), re.M)}
    path = "res/strings.cpp"
    source = read(root, path)
    for m in re.finditer(r"\{\s*(IDS_\w+)\s*,\s*((?:" + LITERAL + r"\s*)+)\}", source):
        yield Text(m.group(1), decode(m.group(2)), path, line_of(source, m.start()), notes.get(m.group(1), ""))


def menu_texts(root):
    path = "res/menus.cpp"
    source = read(root, path)
    for m in re.finditer(r"\{\s*(kPopup|ID_\w+)\s*,\s*(" + LITERAL + r")\s*\}", source):
        command, text = m.group(1), decode(m.group(2))
        note = "the text after the tab is the shortcut: keep it as it is" if "\t" in text else ""
        yield Text("menu:popup" if command == "kPopup" else "menu:" + command, text, path,
                   line_of(source, m.start()), note)


def all_texts(root):
    return list(string_texts(root)) + list(menu_texts(root))
