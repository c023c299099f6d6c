#!/usr/bin/env python3
"""Writes the readable sources of the worksheet specification database, the
auxiliary tables and the field help files from the tables in this folder.

Run it after editing worksheets.py or fieldhelp.py:
    python3 data/tools/make_sources.py
The files it writes are the sources the installation is built from; they may
also be edited by hand (see data/README.md).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from worksheets import DEFINITIONS, SHEETS, colour  # noqa: E402
from fieldhelp import HELP  # noqa: E402
from rtf import rtf_document, rtf_escape  # noqa: E402

DATA = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

RELATORS = [  # code, term, phrase of the statement of responsibility
    ("ill", "ilustrador", "ilustraciones de"),
    ("trl", "traductor", "traducción de"),
    ("wpr", "prologuista", "prólogo de"),
    ("com", "compilador", "compilación de"),
    ("edt", "editor", "edición de"),
    ("drt", "director", "dirección de"),
    ("adp", "adaptador", "adaptación de"),
    ("pht", "fotógrafo", "fotografías de"),
    ("prf", "intérprete", "interpretación de"),
    ("cmp", "compositor", "música de"),
    ("arr", "arreglador", "arreglos de"),
    ("aus", "guionista", "guion de"),
    ("nrt", "narrador", "narración de"),
    ("pbd", "coordinador", "coordinación de"),
    ("ctb", "colaborador", "con la colaboración de"),
    ("ctg", "cartógrafo", "cartografía de"),
    ("ann", "anotador", "notas de"),
    ("aui", "autor de la introducción", "introducción de"),
]

LANGUAGES = [  # MARC code, ISO 639-1 code, name as typed into the worksheet
    ("spa", "es", "español"), ("eng", "en", "inglés"), ("por", "pt", "portugués"),
    ("fre", "fr", "francés"), ("ita", "it", "italiano"), ("ger", "de", "alemán"),
    ("grn", "gn", "guaraní"), ("que", "qu", "quechua"), ("aym", "ay", "aimara"),
    ("arn", "", "mapudungun"), ("nah", "", "náhuatl"), ("myn", "", "maya"),
    ("cat", "ca", "catalán"), ("glg", "gl", "gallego"), ("baq", "eu", "vasco"),
    ("lat", "la", "latín"), ("grc", "", "griego antiguo"), ("gre", "el", "griego"),
    ("rus", "ru", "ruso"), ("chi", "zh", "chino"), ("jpn", "ja", "japonés"),
    ("kor", "ko", "coreano"), ("ara", "ar", "árabe"), ("heb", "he", "hebreo"),
    ("yid", "yi", "ídish"), ("pol", "pl", "polaco"), ("ukr", "uk", "ucraniano"),
    ("dut", "nl", "neerlandés"), ("hat", "ht", "criollo haitiano"),
    ("mul", "", "varios idiomas"), ("und", "", "indeterminado"),
]


def write_records(path, header, records):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(header)
        for rec in records:
            out.write("\n")
            for tag, value in rec:
                out.write(f"{tag}\t{value}\n")


def spec_records():
    for defn in DEFINITIONS:
        rec = [(10, str(defn["tag"])), (20, defn["name"])]
        rec += [(30, SHEETS[letter]) for letter in defn["sheets"]]
        rec.append((50, "1" if defn["f3"] else "0"))
        rec.append((60, "1" if defn["rep"] else "0"))
        if defn["listing"]:
            code, values = defn["listing"]
            rec.append((90, f"^{code} : {values[0]}"))
            rec += [(90, v) for v in values[1:]]
        for code, rep, prefix, name in defn["subs"]:
            rec.append((120, f"^{code}{rep}{prefix}{name}"))
        rec += [(131, v) for v in defn["ind1"]]
        rec += [(132, v) for v in defn["ind2"]]
        rec.append((200, str(colour(defn["tag"]))))
        yield rec


SPEC_HEADER = """\
# Worksheet specification database: one record per field definition.
# Written by data/tools/make_sources.py from data/tools/worksheets.py.
#  10 tag of the field             20 name shown on the worksheet
#  30 worksheet showing the field (one occurrence per worksheet; indexed as HOJA:name)
#  50 1 = F3 opens the dictionary  60 1 = repeatable field
#  90 list values of one subfield: the first one starts with "^x : "
# 120 subfield: ^, code, N (not repeatable) or R, dictionary prefix (blank or - = none), name
# 131/132 first and second indicator values, with their meaning
# 200 label colour 1..8
"""


def write_help(tag, text, example):
    body = [
        r"{\b\fs28 " + rtf_escape(f"Campo {tag:03d}") + r"}\par\par ",
        rtf_escape(text) + r"\par\par ",
        r"{\b " + rtf_escape("Ejemplo:") + r"}\par ",
        r"{\f1 " + rtf_escape(example) + r"}\par\par ",
        r"{\i " + rtf_escape(
            "Los subcampos se escriben cada uno en su renglón; F2 pasa al selector de "
            "subcampos, F3 abre la lista de términos del índice cuando el subcampo la "
            "tiene, F7 agrega otra ocurrencia del campo.") + r"}\par ",
    ]
    path = os.path.join(DATA, "helps", f"{tag:03d}.rtf")
    with open(path, "w", encoding="ascii", newline="\r\n") as out:
        out.write(rtf_document("".join(body)) + "\n")


def guide_rtf(source):
    """The user's guide: "# " title, "## " section, "- " item, blank line = new paragraph."""
    body = []
    paragraph = []

    def flush():
        if paragraph:
            body.append(rtf_escape(" ".join(paragraph)) + r"\par\par ")
            paragraph.clear()

    for line in source.splitlines():
        if line.startswith("## "):
            flush()
            body.append(r"\par {\b\fs26\cf2 " + rtf_escape(line[3:]) + r"}\par\par ")
        elif line.startswith("# "):
            flush()
            body.append(r"{\b\fs32 " + rtf_escape(line[2:]) + r"}\par\par ")
        elif line.startswith("- "):
            flush()
            body.append(r"\li400\fi-200 " + rtf_escape("• " + line[2:]) + r"\par\li0\fi0 ")
        elif not line.strip():
            flush()
        else:
            paragraph.append(line.strip())
    flush()
    return rtf_document("".join(body))


def main():
    write_records(os.path.join(DATA, "marcesp", "marcsp.txt"), SPEC_HEADER, spec_records())
    write_records(os.path.join(DATA, "auxiliares", "roles.txt"),
                  "# Relator terms: 1 MARC code, 2 term typed in 700^e, 3 phrase for 245^c\n",
                  [[(1, c), (2, t), (3, p)] for c, t, p in RELATORS])
    write_records(os.path.join(DATA, "auxiliares", "idio.txt"),
                  "# Languages: 1 MARC code, 2 ISO 639-1 code, 3 name typed in field 8\n",
                  [[(1, c), (2, o), (3, n)] if o else [(1, c), (3, n)]
                   for c, o, n in LANGUAGES])
    tags = sorted({defn["tag"] for defn in DEFINITIONS})
    missing = [t for t in tags if t not in HELP]
    if missing:
        sys.exit(f"no help text for fields {missing}")
    for tag in tags:
        write_help(tag, *HELP[tag])
    with open(os.path.join(os.path.dirname(__file__), "ayuda.txt"), encoding="utf-8") as src:
        guide = guide_rtf(src.read())
    with open(os.path.join(DATA, "helps", "ayuda.rtf"), "w", encoding="ascii", newline="\r\n") as out:
        out.write(guide + "\n")


if __name__ == "__main__":
    main()
