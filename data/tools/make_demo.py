#!/usr/bin/env python3
"""Writes the demo library's sources (data/demo/*.txt) from catalogue.py and
the reader and loan tables below. The records follow the layout that the
worksheet's save produces, so that the demo looks as if it had been
catalogued with the program.

    python3 data/tools/make_demo.py
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
import catalogue  # noqa: E402
from worksheets import DEFINITIONS, SHEETS  # noqa: E402
from make_sources import LANGUAGES, RELATORS, write_records  # noqa: E402

DATA = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INSTITUTION_CODE = "AR-SfEMM"
INSTITUTION_LOCATION = "^aBiblioteca Escolar «Mariano Moreno»^bSanta Fe"
OPERATORS = ["Marta Giménez", "Jorge Ledesma"]
TYPE_OF = {"L": 1, "E": 2, "C": 3, "P": 4, "V": 5, "M": 6, "A": 7, "N": 8}
LEADER_06 = {3: "e", 4: "s", 5: "k", 6: "c", 7: "a"}
LOCATION_PREFIX = {"C": "M", "V": "V", "E": "CD", "P": "H", "M": "D", "N": "N"}
SUPPLIERS = ["Librería Santa Fe", "Distribuidora Escolar del Litoral", "Librería El Ateneo"]

RELATOR_OF = {"ill": "ilustrador", "trad": "traductor", "pro": "prologuista", "edt": "editor",
              "comp": "compilador", "dir": "director", "int": "intérprete",
              "cmp": "compositor"}
PHRASE_OF = {term: phrase for _, term, phrase in RELATORS}
LANGUAGE_CODE = {name: code for code, _, name in LANGUAGES}

rng = random.Random(1810)


def sheet_tags(letter):
    return {d["tag"] for d in DEFINITIONS if letter in d["sheets"]}


def definition(tag, letter):
    for d in DEFINITIONS:
        if d["tag"] == tag and letter in d["sheets"]:
            return d
    raise KeyError(f"field {tag} is not on worksheet {SHEETS[letter]}")


def indicators(tag, letter, text):
    """The indicators that the worksheet's save writes for a field."""
    d = definition(tag, letter)
    second = d["ind2"][0][0]
    if tag % 100 == 0:
        first = "1" if text.startswith("^a") and "," in text.split("^")[1] else "0"
    else:
        first = d["ind1"][0][0]
    return first + second


def invert(name):
    return " ".join(reversed(name.split(", ", 1))) if ", " in name else name


def parse_extras(text):
    extras = {}
    for item in filter(None, text.split(";;")):
        key, _, value = item.partition("=")
        extras.setdefault(key.strip(), []).append(value.strip())
    return extras


def parse(block, columns):
    for line in block.strip("\n").split("\n"):
        parts = [p.strip() for p in line.split(" | ")]
        parts += [""] * (columns - len(parts))
        yield parts


def author_mark(main, title):
    word = main.lstrip("@").split(",")[0] if main else title
    words = [w for w in word.split() if w.lower() not in ("el", "la", "los", "las", "un", "una")]
    letters = "".join(ch for ch in (words[0] if words else word) if ch.isalpha())
    return letters[:3].upper()


class Catalogue:
    def __init__(self):
        self.records = []       # list of (letter, fields dict tag -> [values], meta)
        self.keys = {}          # analytic host key -> index
        self.inventory = 0
        self.copies = []        # (mfn, 859 occurrence, title) for loans

    def next_inventory(self):
        self.inventory += 1
        return f"{self.inventory:06d}"

    def add(self, letter, fields, meta):
        self.records.append((letter, fields, meta))
        return len(self.records)  # MFN


def title_fields(title, gmd=""):
    a, _, b = title.partition(" : ")
    text = "^a" + a
    if gmd:
        text += "^h" + gmd
    if b:
        text += "^b" + b
    return text


def statement(main, added):
    """Statement of responsibility, as a cataloguer types it from the title page."""
    parts = []
    if main and not main.startswith("@"):
        parts.append(invert(main))
    for name, relator in added:
        if relator:
            parts.append(f"{PHRASE_OF[relator]} {invert(name)}")
        elif not main or main.startswith("@"):
            parts.append(invert(name))
        else:
            parts[0] += f" y {invert(name)}"
    return " ; ".join(parts)


def make_title(cat, letter, row, extra_fields=None):
    main, title, place, publisher, year, extent, cdu, subjects, ncopies, extras = row
    ex = parse_extras(extras)
    f = {}
    lang = ex.get("lang", ["español"])[0]
    f[8] = ["^a" + lang]
    if letter != "A":
        f[9] = ["^a" + ex.get("country", ["ag Argentina"])[0]]
    for isbn in ex.get("isbn", []):
        f[20] = ["^a" + isbn]
    for pubno in ex.get("pubno", []):
        f[28] = ["^a" + pubno]
    if cdu:
        f[80] = ["^a" + cdu]
    if "norm" in ex:
        kind, number, date, juris, body = ex["norm"][0].split(":")
        f[97] = [f"^a{kind}^b{number}^c{date}^d{juris}^e{body}"]
    if main.startswith("@"):
        body, _, unit = main[1:].partition(". ")
        f[110] = ["^a" + body + ("^b" + unit if unit else "")]
    elif main:
        f[100] = ["^a" + main]
    added = []
    for key, relator in RELATOR_OF.items():
        added += [(name, relator) for name in ex.get(key, [])]
    added += [(name, "") for name in ex.get("co", [])]
    persons = [(n, r) for n, r in added if "," in n or r]
    bodies = [n for n, r in added if "," not in n and not r]
    gmd = ex.get("gmd", [{"C": "[material cartográfico]", "V": "[videograbación]",
                          "E": "[recurso electrónico]"}.get(letter, "")])[0]
    resp = statement(main, persons) if letter != "N" else ""
    f[245] = [title_fields(title, gmd) + ("^c" + resp if resp else "")]
    for ed in ex.get("ed", []):
        f[250] = ["^a" + ed]
    for scale in ex.get("scale", []):
        f[255] = ["^a" + scale]
    if letter == "E":
        f[256] = ["^aDatos y programas"]
    if letter != "A":
        f[260] = [f"^a{place}^b{publisher}^c{year}"]
        physical = extent if letter != "L" else f"{extent}^c{rng.choice(['20 cm', '21 cm', '23 cm', '28 cm'])}"
        f[300] = ["^a" + physical]
    for dur in ex.get("dur", []):
        f[306] = ["^a" + dur]
    for freq in ex.get("freq", []):
        f[310] = ["^a" + freq]
    if letter == "P":
        f[362] = [f"^aAño 1 ({year.rstrip('-').split('-')[0]})-"]
    for serie in ex.get("serie", []):
        name, _, number = serie.partition(":")
        f[440] = ["^a" + name + ("^v" + number if number else "")]
    notes = ex.get("nota", [])
    if notes:
        f[500] = ["^a" + n for n in notes]
    for cont in ex.get("cont", []):
        f[505] = ["^a" + cont]
    for res in ex.get("res", []):
        f[520] = ["^a" + res]
    for lvl in ex.get("lvl", []):
        f[521] = ["^a" + lvl]
    for req in ex.get("req", []):
        f[538] = ["^a" + req]
    for meeting in ex.get("congreso", []):
        name, number, date, place = meeting.split(":")
        f[111] = [f"^a{name}^n{number}^d{date}^c{place}"]
    for reason in ex.get("provisorio", []):
        f[609] = ["^a" + reason]
    for person in ex.get("subj600", []):
        f[600] = ["^a" + person]
    topical = [s for s in subjects.split(";") if s and not s.startswith(("geo:", "kw:"))]
    places = [s[4:] for s in subjects.split(";") if s.startswith("geo:")] + ex.get("geo", [])
    if topical:
        f[650] = ["^a" + t for t in topical]
    if places:
        f[651] = ["^a" + p for p in places]
    keywords = [s[3:] for s in subjects.split(";") if s.startswith("kw:")] + ex.get("kw", [])
    if keywords:
        f[653] = ["^a" + k for k in keywords]
    if persons:
        f[700] = ["^a" + n + (f"^e{r}" if r else "") for n, r in persons]
    if bodies:
        f[710] = ["^a" + b for b in bodies]
    for url in ex.get("url", []):
        f[856] = ["^u" + url]
    if extra_fields:
        f.update(extra_fields)

    copies = []
    prefix = "R" if ex.get("ref", ["0"])[0] == "1" else LOCATION_PREFIX.get(letter, "")
    availability = "sala" if prefix == "R" or letter in "CN" else "domicilio"
    mark = author_mark(main, title)
    volumes = int(ex.get("vols", ["0"])[0])
    issues = ex["issues"][0].split(";") if "issues" in ex else []
    units = issues or ([f"t. {v}" for v in range(1, volumes + 1)] if volumes else [""])
    for _ in range(1 if issues else int(ncopies or 0)):
        for unit in units:
            acquisition = rng.choice(["Compra", "Compra", "Compra", "Donación", "Canje"])
            copy = "^a" + cat.next_inventory()
            if unit:
                copy += "^c" + unit
            copy += "^h" + rng.choice(["Bueno", "Bueno", "Bueno", "Regular", "Nuevo"])
            if prefix:
                copy += "^l" + prefix
            copy += f"^m{cdu}^n{mark}^d{availability}^g{acquisition}"
            if acquisition == "Compra":
                copy += "^f" + rng.choice(SUPPLIERS)
            copies.append(copy)
    if copies:
        f[859] = copies
    meta = {"key": ex.get("key", [None])[0], "title": title}
    mfn = cat.add(letter, f, meta)
    if meta["key"]:
        cat.keys[meta["key"]] = mfn
    for copy in copies:
        if "^ddomicilio" in copy:
            cat.copies.append((mfn, copy))
    return mfn


def make_analytic(cat, row):
    host_key, author, title, pages, subjects = row
    host_mfn = cat.keys[host_key]
    host_letter, host, _ = cat.records[host_mfn - 1]
    host_title = host[245][0].split("^a")[1].split("^")[0]
    pub = host[260][0]
    place = pub.split("^a")[1].split("^")[0]
    publisher = pub.split("^b")[1].split("^")[0]
    year = pub.split("^c")[1]
    extra = {773: [f"^t{host_title}^d{place} : {publisher}, {year}^g{pages}"]}
    row = (author, title, "", "", "", "", "", subjects, "0", "")
    mfn = make_title(cat, "A", row, extra)
    letter, f, meta = cat.records[mfn - 1]
    f.pop(80, None)
    f[901] = [str(host_mfn)]
    host.setdefault(900, []).append(str(mfn))


def history_dates(mfn):
    created = 20230301 + (mfn * 7) % 900
    year, rest = divmod(created, 10000)
    month, day = divmod(rest, 100)
    year += (month - 1) // 12
    month = (month - 1) % 12 + 1
    day = min(max(day, 1), 28)
    first = f"{year}{month:02d}{day:02d}"
    return first


def finish(mfn, letter, f):
    """Adds the fields that the save rebuilds, in the order the save writes them."""
    wstype = TYPE_OF[letter]
    tags = sheet_tags(letter)
    data = []
    length = 0
    for tag in sorted(f):
        if tag in tags:
            values = [indicators(tag, letter, v) + v for v in f[tag]]
            length += sum(len(v) for v in values)
            data += [(tag, v) for v in values]
    first = history_dates(mfn)
    history = [f"  ^e{OPERATORS[mfn % 2]}^f{first}"]
    if mfn % 5 == 0:
        history.append(f"  ^e{OPERATORS[(mfn + 1) % 2]}^f{int(first[:4]) + 1}{first[4:]}")
    last_save = history[-1][-8:]
    leader = (f"{length % 100000:05d}n{LEADER_06.get(wstype, 'm')}"
              + ("c" if 440 in f else {4: "s", 7: "a"}.get(wstype, "m"))
              + "  22" + "00000" + ("5" if 609 in f else " ") + "a 4500")
    year = f[260][0].split("^c")[1][:4] if 260 in f and "^c" in f[260][0] else ""
    country = f[9][0][2:5] if 9 in f and len(f[9][0]) >= 5 else "|||"
    language = LANGUAGE_CODE.get(f[8][0][2:].lower(), f[8][0][2:5].lower())
    fixed = (first[2:8] + ("s" + year.ljust(4) if year else "n    ") + "    " + country
             + "|||||||||||000 | " + language + "||")
    out = []
    out += [(901, v) for v in f.get(901, [])]
    out += [(900, v) for v in f.get(900, [])]
    out += data
    out += [(959, h) for h in history]
    out.append((902, str(wstype)))
    out.append((2, leader))
    out.append((1, f"QRB{mfn:06d}"))
    out.append((5, f"{last_save}000000.0"))
    out.append((18, fixed))
    out.append((40, "##^a" + INSTITUTION_CODE))
    out.append((852, "##" + INSTITUTION_LOCATION))
    out += [(859, c) for c in f.get(859, [])]
    assert len(fixed) == 40 and len(leader) == 24, (fixed, leader)
    return out


def build_catalogue():
    cat = Catalogue()
    sections = [("L", catalogue.BOOKS), ("P", catalogue.SERIALS), ("C", catalogue.MAPS),
                ("V", catalogue.VIDEOS), ("M", catalogue.SCORES),
                ("E", catalogue.ELECTRONIC), ("N", catalogue.NORMS)]
    for letter, block in sections:
        for row in parse(block, 10):
            make_title(cat, letter, row)
    for row in parse(catalogue.ANALYTICS, 5):
        make_analytic(cat, row)
    return cat


SURNAMES = ["González", "Rodríguez", "Gómez", "Fernández", "López", "Díaz", "Martínez",
            "Pérez", "García", "Sánchez", "Romero", "Sosa", "Álvarez", "Torres", "Ruiz",
            "Ramírez", "Flores", "Acosta", "Benítez", "Medina", "Suárez", "Herrera",
            "Aguirre", "Giménez", "Gutiérrez", "Pereyra", "Rojas", "Molina", "Castro",
            "Ortiz", "Silva", "Núñez", "Luna", "Juárez", "Cabrera", "Ríos", "Ferreyra",
            "Godoy", "Morales", "Domínguez", "Moreno", "Peralta", "Vega", "Carrizo",
            "Quiroga", "Castillo", "Ledesma", "Muñoz", "Ojeda", "Ponce", "Vera", "Villalba"]
GIVEN = ["Sofía", "Valentina", "Martina", "Catalina", "Emilia", "Julieta", "Lucía",
         "Camila", "Micaela", "Agustina", "Abril", "Milagros", "Mateo", "Santiago",
         "Benjamín", "Thiago", "Joaquín", "Lautaro", "Tomás", "Bautista", "Facundo",
         "Ignacio", "Nicolás", "Franco", "Lucas", "Juan Cruz", "Bruno", "Ramiro",
         "Valentín", "Gael", "Ana Laura", "María José"]
ADULT_GIVEN = ["Silvia", "Claudia", "Graciela", "Marcela", "Laura", "Patricia", "Andrea",
               "Roberto", "Daniel", "Gustavo", "Sergio", "Alejandro", "Mónica", "Norma",
               "Carlos", "Hugo"]
STREETS = ["San Martín", "Bv. Pellegrini", "Rivadavia", "Belgrano", "Urquiza", "Av. Freyre",
           "Salta", "Tucumán", "Mendoza", "Francia", "Suipacha", "Av. Aristóbulo del Valle",
           "Las Heras", "Lavalle", "Crespo", "Candioti"]
GRADES = ["4.º A", "4.º B", "5.º A", "5.º B", "6.º A", "6.º B", "7.º A", "1.er año",
          "2.º año", "3.er año"]


def build_users():
    users = []
    used = set()

    def person(given_list, dni_from, dni_to):
        while True:
            surname, given = rng.choice(SURNAMES), rng.choice(given_list)
            if (surname, given) not in used:
                used.add((surname, given))
                break
        return surname, given, str(rng.randrange(dni_from, dni_to))

    def address():
        return f"{rng.choice(STREETS)} {rng.randrange(100, 4000)}"

    def phone():
        return f"0342 4{rng.randrange(10, 99)}-{rng.randrange(1000, 9999)}"

    for i in range(40):
        surname, given, dni = person(GIVEN, 48000000, 56000000)
        grade = GRADES[i % len(GRADES)]
        user = [(10, surname), (15, given), (20, dni), (30, "Alumno"), (40, address()),
                (60, phone()), (50, f"L-{2300 + i}"), (70, grade),
                (75, "Mañana" if i % 3 else "Tarde")]
        if i % 7 == 3:
            user.append((80, "Autoriza retiro de libros: madre"))
        users.append(user)
    subjects = ["Lengua y Literatura", "Matemática", "Ciencias Naturales", "Ciencias Sociales",
                "Historia", "Geografía", "Música", "Plástica", "Educación Física",
                "Maestra de 4.º grado", "Maestro de 6.º grado"]
    for i, subject in enumerate(subjects):
        surname, given, dni = person(ADULT_GIVEN, 17000000, 35000000)
        users.append([(10, surname), (15, given), (20, dni), (30, "Docente"),
                      (40, address()), (60, phone()), (50, f"D-{150 + i}"),
                      (75, "Mañana" if i % 2 else "Tarde"), (80, subject)])
    for i in range(4):
        surname, given, dni = person(ADULT_GIVEN, 20000000, 40000000)
        users.append([(10, surname), (15, given), (20, dni), (30, "Miembro de la comunidad"),
                      (40, address()), (60, phone()),
                      (80, ["Madre de alumno de 5.º A", "Cooperadora escolar",
                            "Vecino del barrio", "Padre de alumna de 2.º año"][i])])
    users.append([(10, "6.º A"), (15, "Curso"), (20, "C6A"), (30, "Curso"),
                  (80, "Préstamos al aula; responsable: docente de grado")])
    users.append([(10, "4.º B"), (15, "Curso"), (20, "C4B"), (30, "Curso")])
    users.append([(10, "Dirección"), (15, "Escuela"), (20, "DIR"), (30, "Dirección"),
                  (60, "0342 455-1810")])
    users.append([(10, "Escuela N.º 1234"), (15, "Mariano Moreno"), (20, "ESC1234"),
                  (30, "Escuela"), (40, "Salta 2550")])
    return users


def build_loans(cat, users):
    """Loans relative to the day the demo is installed: {HOY-n} is n days ago."""
    readers = [u for u in users if dict(u)[30] in ("Alumno", "Docente", "Miembro de la comunidad")]
    copies = list(cat.copies)
    rng.shuffle(copies)
    loans = []
    suspended = None
    plan = ([("open", 0)] * 8 + [("overdue", 0)] * 7 + [("ontime", 0)] * 14
            + [("late", 0)] * 11)
    for n, (state, _) in enumerate(plan):
        mfn, copy = copies[n]
        reader = dict(readers[(n * 7) % len(readers)])
        start = {"open": rng.randrange(1, 6), "overdue": rng.randrange(20, 40),
                 "ontime": rng.randrange(30, 120), "late": rng.randrange(30, 120)}[state]
        period = 7 if reader[30] == "Alumno" else 14
        due = start - period
        loan = [(10, copy.split("^")[1][1:]), (12, copy), (20, reader[20]),
                (25, f"{reader[10]}, {reader[15]}"), (26, reader[30]),
                (30, uniform_title(cat, mfn)), (100, OPERATORS[n % 2]),
                (60, f"{{HOY-{start}}}"), (50, day(due))]
        if state == "ontime":
            loan.append((70, day(due + rng.randrange(0, period))))
        elif state == "late":
            loan.append((70, day(due - rng.randrange(2, 15))))
            if suspended is None:
                suspended = reader[20]
        loans.append(loan)
    for user in users:
        if dict(user)[20] == suspended:
            user.append((150, "{HOY+10} (devolvió tarde «" + loans[29][5][1][:30] + "»)"))
    return loans


def day(offset_before_today):
    if offset_before_today >= 0:
        return f"{{HOY-{offset_before_today}}}"
    return f"{{HOY+{-offset_before_today}}}"


def uniform_title(cat, mfn):
    """The title as the loan desk formats it: 245 a, n, p, then 240 a and 130 a."""
    letter, f, _ = cat.records[mfn - 1]
    title = f[245][0]
    parts = [sub[1:] for sub in title.split("^")[1:] if sub[:1] in "anp"]
    return ". ".join(parts)


def main():
    cat = build_catalogue()
    records = [finish(i + 1, letter, f) for i, (letter, f, _) in enumerate(cat.records)]
    write_records(os.path.join(DATA, "demo", "marc.txt"),
                  "# Demo catalogue of a school library: bibliographic records (MFN = order).\n"
                  "# Written by data/tools/make_demo.py.\n", records)
    users = build_users()
    loans = build_loans(cat, users)
    write_records(os.path.join(DATA, "demo", "usua.txt"),
                  "# Demo readers. 10 surname, 15 names, 20 DNI, 30 type, 40 address,\n"
                  "# 50 file number, 60 telephone, 70 grade, 75 shift, 80 other data,\n"
                  "# 150 suspended until (date and reason).\n"
                  "# {HOY+n} / {HOY-n}: the date n days after / before installation.\n", users)
    write_records(os.path.join(DATA, "demo", "presta.txt"),
                  "# Demo loans. 10 inventory, 12 copy, 20 DNI, 25 reader, 26 type, 30 title,\n"
                  "# 100 operator, 60 loan date, 50 due date, 70 return date.\n"
                  "# {HOY+n} / {HOY-n}: the date n days after / before installation.\n", loans)
    print(f"{len(records)} titles, {cat.inventory} copies, {len(users)} readers, "
          f"{len(loans)} loans")


if __name__ == "__main__":
    main()
