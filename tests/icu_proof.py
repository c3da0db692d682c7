#!/usr/bin/python3
"""The exports checked by tools nobody here wrote.

ICU: the .ucm of the bundled sample and of a table with site changes compiles
with makeconv without a word; uconv with the compiled converter turns host data
(every single byte, every pair of bytes after shift-out, and random bytes) into
exactly the bytes `velmora --convert` writes; uconv back to host bytes restores
every round-trip (|0) mapping; with fallbacks, every character ICU's own ibm-939
converts to a host code (U+301C as well as U+FF5E) reaches the same host code
through the sample's converter, and a site's table that moves a character takes
its other platform's form along. The sample's converter exported for each host
code page (--code-page 930, 1390, 1399: the single bytes and ICU's fallbacks of
that code page) converts as `velmora --convert --code-page N` and round-trips
too, and its fallbacks reach the host as ICU's own converter of the code page.
Python's csv and json modules read the CSV and JSON exports to the same rows as
--dump.

Each class below is one group of checks and makes only the converters it uses,
so that the groups run side by side (tests/CMakeLists.txt makes each one a
test of its own).

Usage: icu_proof.py VELMORA SAMPLE_TBL [CLASS...]   (every class when none is named)
"""

import csv
import hashlib
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

VELMORA = SAMPLE = None
SO, SI = 0x0E, 0x0F


def tbl_offset(host):
    """Where a table file holds the PC code of host code `host`."""
    if host == 0x4040:
        return 0
    return 2 + 380 * ((host >> 8) - 0x41) + 2 * ((host & 0xFF) - 0x41)


# A site's changes to the standard table: (host code, PC code).
SITE_CHANGES = [
    (0x4F58, 0x8ABE),  # 汗 a second time (its own code is 4EC4)
    (0x4F59, 0xFCFB),  # a code left out
    (0x6941, 0x8ABF),  # 漢, whose code now shows 汗, in the user-defined area
    (0x6942, 0xF9FC),  # the last private-use character
    (0x7041, 0xF042),  # a private-use character a second time (its own code is 6943)
    (0x4145, 0x4142),  # two single-byte characters, "AB"
    (0x4146, 0x2C00),  # a comma
    (0x4147, 0x2200),  # a quote
    (0x4148, 0x4100),  # "A", as a single byte has it
    (0x4150, 0x8140),  # the space a second time
    (0x43A1, 0xFCFC),  # the usual place of FF5E, left out ...
    (0x7042, 0x8160),  # ... and FF5E moved to the site's area
]


def site_table(sample):
    table = bytearray(sample)
    for host, pc in SITE_CHANGES:
        at = tbl_offset(host)
        table[at:at + 2] = bytes([pc >> 8, pc & 0xFF])
    return bytes(table)


def icu_data_name():
    """The folder ICU looks in under ICU_DATA, e.g. icudt72l."""
    info = subprocess.run(["icuinfo"], capture_output=True, text=True).stdout
    found = re.search(r'"icudata\.name">([^<]+)<', info)
    if found:
        return found.group(1)
    version = re.search(r"ICU (\d+)", subprocess.run(["uconv", "--version"], capture_output=True,
                                                     text=True).stdout).group(1)
    return "icudt%s%s" % (version, "l" if sys.byteorder == "little" else "b")


UCM_LINE = re.compile(r"^((?:<U[0-9A-F]{4,6}>)+) ((?:\\x[0-9A-F]{2})+) \|([0-3])$")
ROUND_TRIP, FALLBACK, SUBCHAR1, TO_UNICODE = 0, 1, 2, 3


def ucm_mappings(path):
    """(code points, host bytes, |n) of each mapping line."""
    mappings = []
    with open(path, encoding="ascii") as f:
        for line in f:
            m = UCM_LINE.match(line.rstrip("\n"))
            if m:
                text = "".join(chr(int(u, 16)) for u in re.findall(r"<U([0-9A-F]+)>", m.group(1)))
                host = bytes(int(b, 16) for b in re.findall(r"\\x([0-9A-F]{2})", m.group(2)))
                mappings.append((text, host, int(m.group(3))))
    return mappings


# The converters a group may ask for: (converter, table, host code page); both tables with
# IBM-939, the sample with the other code pages.
SAMPLE_939, SITE_939 = ("velmora-sample", "velmora-sample", "939"), ("velmora-site", "velmora-site", "939")
SAMPLE_OTHER_PAGES = [("velmora-sample-" + page, "velmora-sample", page) for page in ("930", "1390", "1399")]
EVERY_CONVERTER = [SAMPLE_939, SITE_939] + SAMPLE_OTHER_PAGES


class IcuProofCase(unittest.TestCase):
    """The program in a folder of its own, the sample and a site's table, and the
    converters of CONVERTERS exported from them and compiled with makeconv."""

    CONVERTERS = []

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="velmora-icu-")
        # The program keeps its settings and temp.tbl beside itself.
        cls.exe = os.path.join(cls.work, "velmora")
        shutil.copy(VELMORA, cls.exe)
        cls.icu = os.path.join(cls.work, "icu")
        cls.cnv_dir = os.path.join(cls.icu, icu_data_name())
        os.makedirs(cls.cnv_dir)
        with open(SAMPLE, "rb") as f:
            sample = f.read()
        cls.tables = {"velmora-sample": SAMPLE, "velmora-site": os.path.join(cls.work, "SITE.TBL")}
        with open(cls.tables["velmora-site"], "wb") as f:
            f.write(site_table(sample))
        # (converter, table file, host code page)
        cls.converters = [(name, cls.tables[table], page) for name, table, page in cls.CONVERTERS]
        for name, table, page in cls.converters:
            ucm = os.path.join(cls.work, name + ".ucm")
            cls.velmora("--export", "ucm", ucm, table, "--code-page", page)
            made = subprocess.run(["makeconv", "-d", cls.cnv_dir, ucm], capture_output=True, text=True)
            assert made.returncode == 0 and made.stdout == "" and made.stderr == "", (name, made)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    @classmethod
    def velmora(cls, *args, data=None, status=0):
        done = subprocess.run([cls.exe, *args], input=data, capture_output=True)
        assert done.returncode == status, (args, done.returncode, done.stderr.decode())
        return done.stdout

    def uconv(self, *args, data):
        done = subprocess.run(["uconv", *args], input=data, capture_output=True,
                              env=dict(os.environ, ICU_DATA=self.icu))
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        return done.stdout

    def ucm(self, name):
        return ucm_mappings(os.path.join(self.work, name + ".ucm"))


class ConvertsLikeIcu(IcuProofCase):
    CONVERTERS = EVERY_CONVERTER

    def test_converts_like_icu(self):
        rng = random.Random(939)
        every_byte = bytes(b for b in range(256) if b not in (SO, SI))
        every_pair = b"".join(bytes([lead, trail]) for lead in every_byte for trail in range(256))
        noise = bytes(rng.randrange(256) for _ in range(200000))
        data = every_byte + bytes([SO]) + every_pair + bytes([SI]) + noise
        for name, table, page in self.converters:
            with self.subTest(table=name):
                # Some bytes map to nothing.
                ours = self.velmora("--convert", table, "--code-page", page, data=data, status=1)
                icu = self.uconv("--from-callback", "substitute", "-f", name, "-t", "UTF-8", data=data)
                if ours != icu:
                    at = next((i for i in range(min(len(ours), len(icu))) if ours[i] != icu[i]), min(len(ours), len(icu)))
                    self.fail("the outputs differ first at byte %s: %r / %r" % (at, ours[at:at + 16], icu[at:at + 16]))


class UnassignedSingleBytesAsIcuHasThem(IcuProofCase):
    CONVERTERS = [c for c in SAMPLE_OTHER_PAGES if c[2] in ("1390", "1399")] + [SAMPLE_939]

    def test_unassigned_single_bytes_as_icu_has_them(self):
        # ICU's own converter of the code page, each byte alone between two A's (0xC1): a byte
        # it leaves unmapped is skipped, leaving its field empty.
        candidates = [b for b in range(256) if b not in (SO, SI, 0xC1)]
        data = b"".join(bytes([b, 0xC1]) for b in candidates)
        for name, table, page in self.converters:
            with self.subTest(page=page):
                icu = self.uconv("--from-callback", "skip", "-f", "ibm-" + page, "-t", "UTF-8", data=data)
                fields = icu.decode().split("A")[:-1]
                self.assertEqual(len(fields), len(candidates))
                unmapped = bytes(b for b, field in zip(candidates, fields) if field == "")
                mapped = bytes(b for b, field in zip(candidates, fields) if field != "")
                if page in ("1390", "1399"):
                    self.assertGreaterEqual(len(unmapped), 27)
                # Each unmapped byte is a substitute, counted; the mapped ones convert without one.
                if unmapped:
                    done = subprocess.run([self.exe, "--convert", table, "--code-page", page], input=unmapped,
                                          capture_output=True)
                    self.assertEqual(done.returncode, 1, done.stderr.decode())
                    self.assertIn("変換できない%d文字" % len(unmapped), done.stderr.decode())
                self.velmora("--convert", table, "--code-page", page, data=mapped)
                # The converter source maps none of them, as ICU's own converter.
                singles = {host[0] for _, host, _ in self.ucm(name) if len(host) == 1}
                self.assertEqual(singles & set(unmapped), set())
                self.assertEqual(singles, set(mapped) | {0xC1})


class RoundTripOfEveryMapping(IcuProofCase):
    CONVERTERS = EVERY_CONVERTER

    def test_round_trip_of_every_0_mapping(self):
        for name, table, page in self.converters:
            with self.subTest(table=name):
                mappings = self.ucm(name)
                round_trips = [m for m in mappings if m[2] == ROUND_TRIP]
                # Each character the table gives has exactly one round trip.
                texts = [text for text, _, _ in round_trips]
                self.assertEqual(len(texts), len(set(texts)))
                self.assertEqual(set(texts), {text for text, _, kind in mappings
                                              if len(text) == 1 and kind in (ROUND_TRIP, TO_UNICODE)})
                single = sorted(host for _, host, _ in round_trips if len(host) == 1)
                double = sorted(host for _, host, _ in round_trips if len(host) == 2)
                data = b"".join(single) + bytes([SO]) + b"".join(double) + bytes([SI])
                text = self.velmora("--convert", table, "--code-page", page, data=data)
                self.assertEqual(self.uconv("-f", name, "-t", "UTF-8", data=data), text)
                self.assertEqual(self.uconv("-f", "UTF-8", "-t", name, data=text), data)


class SiteChangesInTheConverter(IcuProofCase):
    CONVERTERS = [SITE_939]

    def test_site_changes_in_the_converter(self):
        mappings = {(text, host): kind for text, host, kind in self.ucm("velmora-site")}
        r, f, s, u = ROUND_TRIP, FALLBACK, SUBCHAR1, TO_UNICODE
        expected = [
            ("\u6C57", b"\x4E\xC4", r), ("\u6C57", b"\x4F\x58", u),  # the first in host order
            ("\u6F22", b"\x69\x41", r),
            ("\uE757", b"\x69\x42", r),
            ("\uE002", b"\x69\x43", r), ("\uE002", b"\x70\x41", u),
            ("AB", b"\x41\x45", u),                                      # two characters
            ("A", b"\xC1", r), ("A", b"\x41\x48", u),                    # single bytes first
            ("\u3000", b"\x40\x40", r), ("\u3000", b"\x41\x50", u),
            ("\uFF5E", b"\x70\x42", r), ("\u301C", b"\x70\x42", f),   # the other platform's form goes along
            ("\u000E", b"\x3F", s), ("\u000F", b"\x3F", s),             # the shifts, as ICU's own sources have them
        ]
        for text, host, kind in expected:
            self.assertEqual(mappings.get((text, host)), kind, (text, host))
        self.assertNotIn(b"\x4F\x59", {host for _, host in mappings})
        self.assertNotIn(b"\x43\xA1", {host for _, host in mappings})
        # uconv, with fallbacks, takes both forms to the moved code.
        for text in ("\uFF5E", "\u301C"):
            self.assertEqual(self.uconv("--fallback", "-f", "UTF-8", "-t", "velmora-site", data=text.encode()),
                             bytes([SO, 0x70, 0x42, SI]))


class FallbacksReachTheHostAsIcuDoes(IcuProofCase):
    CONVERTERS = [SAMPLE_939] + SAMPLE_OTHER_PAGES

    def test_fallbacks_reach_the_host_as_icu_does(self):
        for name, _, page in self.converters:
            with self.subTest(table=name):
                self.fallbacks_as_icu(name, "ibm-" + page, page in ("930", "939"))

    def fallbacks_as_icu(self, name, icu_name, double_bytes_of_939):
        # Every character ICU's own converter gives for a host double-byte code.
        pairs = bytes([SO]) + b"".join(bytes([lead, trail]) for lead in range(0x40, 0xFF)
                                       for trail in range(0x40, 0xFF)) + bytes([SI])
        icu_text = self.uconv("--from-callback", "skip", "-f", icu_name, "-t", "UTF-8", data=pairs).decode()
        fallbacks = {text for text, _, kind in self.ucm(name) if kind == FALLBACK}
        characters = sorted(set(icu_text) | fallbacks)
        self.assertTrue(fallbacks)
        if double_bytes_of_939:  # IBM-930 has the double bytes of IBM-939; 1390 and 1399 map these both ways
            self.assertTrue({"\u301C", "\u2212", "\u2014", "\u2016", "\u00A6"} <= set(characters))
            self.assertTrue({"\u301C", "\u2212", "\u2014", "\u2016", "\u00A6"} <= fallbacks)
        text = "\n".join(characters).encode()
        conversions = {}
        for converter in (icu_name, name):
            out = self.uconv("--fallback", "--to-callback", "substitute", "-f", "UTF-8", "-t", converter, data=text)
            conversions[converter] = out.split(b"\x25")  # the newline, a single byte between the characters
            self.assertEqual(len(conversions[converter]), len(characters))
        substitutes = (bytes([SO, 0xFE, 0xFE, SI]), b"\x3F")
        differ = [(c, i, o) for c, i, o in zip(characters, conversions[icu_name], conversions[name]) if i != o]
        # The sample differs from ICU's own only where CP932 has no such character, or where
        # ICU's host code lies past the table file's layout (first bytes 80-FE, as 1390 and 1399 have).
        beyond = [d for d in differ if len(d[1]) == 4 and d[1][1] >= 0x80]
        self.assertEqual([d for d in differ if d[2] not in substitutes and d not in beyond], [])
        self.assertEqual(set(d[0] for d in differ) & fallbacks, set())


class CsvAndJsonReadBackAsDump(IcuProofCase):
    def dump_rows(self, table):
        lines = self.velmora("--dump", table).decode("utf-8").split("\n")
        self.assertEqual(lines.pop(), "")
        return [line.split("\t") for line in lines]

    def test_csv_and_json_read_back_as_dump(self):
        for name, table in self.tables.items():
            with self.subTest(table=name):
                out = os.path.join(self.work, name + ".csv")
                self.velmora("--export", "csv", out, table)
                with open(out, newline="", encoding="utf-8") as f:
                    rows = list(csv.reader(f, strict=True))
                self.assertEqual(rows[0], ["host", "pc", "unicode", "char", "kind"])
                rows = rows[1:]
                # Every host code of the file (4040, first byte 41-7F with second byte 41-FE), in order;
                # where the grid shows it, as --dump shows it (the dump's display fillers are no host codes).
                hosts = ["4040"] + ["%02X%02X" % (a, b) for a in range(0x41, 0x80) for b in range(0x41, 0xFF)]
                self.assertEqual([r[0] for r in rows], hosts)
                host_codes = set(hosts)
                shown = [d for d in self.dump_rows(table) if d[0] in host_codes]
                self.assertEqual([[r[0], r[1], r[3]] for r in rows if r[0] <= "72E9"], shown)
                for host, pc, unicode, char, kind in rows:
                    self.assertEqual(unicode, " ".join("U+%04X" % ord(c) for c in char))
                    self.assertEqual(kind == "undefined", int(pc[:2], 16) >= 0xFC and int(pc[2:], 16) >= 0xFB)
                    self.assertEqual(kind == "user-defined", kind != "undefined" and host >= "6941")

                out = os.path.join(self.work, name + ".json")
                self.velmora("--export", "json", out, table)
                with open(out, encoding="utf-8") as f:
                    exported = json.load(f)
                header = exported["header"]
                with open(table, "rb") as f:
                    content = f.read()
                self.assertEqual(header["source"], os.path.abspath(table))
                self.assertEqual(header["size"], len(content))
                self.assertEqual(header["sha256"], hashlib.sha256(content).hexdigest())
                self.assertRegex(header["exported"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
                self.assertEqual(header["program"], "velmora")
                self.assertEqual([[c["host"], c["pc"], " ".join(c["unicode"]), c["char"], c["kind"]]
                                  for c in exported["cells"]], rows)


if __name__ == "__main__":
    VELMORA, SAMPLE = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
