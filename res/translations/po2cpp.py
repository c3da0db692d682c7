#!/usr/bin/python3
"""Makes the program's table of translations from gettext PO files.

    po2cpp.py ROOT OUT.cpp LANG.po...

Writes OUT.cpp, the definition of Translations() (res/translation.h): for
each LANG.po, its translated and non-fuzzy messages whose msgid is a text the
string table or the menus of ROOT hold now (sources.py), each with that text
exactly as the table holds it. A message of an older text is left out, as
gettext leaves it out: the program shows the Japanese until it is translated.
"""

import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import polib  # noqa: E402
import sources  # noqa: E402


def c_literal(text):
    """A C string literal of `text`, UTF-8 as it is, control characters in octal."""
    out = '"'
    for char in text:
        if char in '"\\':
            out += "\\" + char
        elif ord(char) < 0x20 or ord(char) == 0x7F:
            out += "\\%03o" % ord(char)
        else:
            out += char
    return out + '"'


def table(texts):
    rows = ["    {%s, %s, %s}," % (key, c_literal(source), c_literal(text)) for key, source, text in texts]
    return "\n".join(rows)


def main(root, out, po_files):
    known = {}
    for text in sources.all_texts(root):
        known.setdefault((text.context, text.msgid), text)
    parts = []
    translations = []
    for path in po_files:
        language = os.path.splitext(os.path.basename(path))[0]
        ident = "".join(c if c.isalnum() else "_" for c in language)
        strings, menus = [], []
        for entry in polib.pofile(path).translated_entries():
            source = known.get((entry.msgctxt, entry.msgid))
            if source is None:
                continue  # a text the tables no longer hold
            text = source.from_po(entry.msgstr)
            if entry.msgctxt.startswith("menu:"):
                command = entry.msgctxt[len("menu:"):]
                menus.append(("0" if command == "popup" else command, source.text, text))
            else:
                strings.append((entry.msgctxt, source.text, text))
        parts.append("constexpr auto kStrings_%s = SortedById<%d>({{\n%s\n}});" % (ident, len(strings), table(strings)))
        parts.append("constexpr std::array<TranslatedText, %d> kMenus_%s = {{\n%s\n}};" % (len(menus), ident, table(menus)))
        translations.append("    {%s, kStrings_%s, kMenus_%s}," % (c_literal(language), ident, ident))

    code = """// Made by res/translations/po2cpp.py from res/translations/*.po: edit those.
#include "res/resource.h"
#include "res/strings.h"
#include "res/translation.h"

namespace velmora {
namespace {

%s

constexpr Translation kTranslations[] = {
%s
};

}  // namespace

std::span<const Translation> Translations() { return kTranslations; }

}  // namespace velmora
""" % ("\n\n".join(parts), "\n".join(translations))
    if not po_files:
        code = code.replace("constexpr Translation kTranslations[] = {\n\n};", "constexpr std::span<const Translation> kTranslations;")
    with open(out + ".new", "w", encoding="utf-8") as f:
        f.write(code)
    os.replace(out + ".new", out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
