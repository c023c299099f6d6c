"""The worksheet definitions: one entry per field definition record.

Each definition lists the worksheets that show it (letters below), the tag, the
Spanish name, whether F3 opens the dictionary, whether the field repeats, its
subfields (code, "N" when not repeatable, dictionary prefix, name), the values
offered for both indicators, and an optional list-valued subfield.

Definitions are kept in cataloguing order: the record order is the order in
which every worksheet shows its fields.
"""

SHEETS = {
    "L": "libros",
    "E": "recursos electronicos",
    "C": "material cartografico",
    "P": "publicaciones periodicas",
    "V": "material visual",
    "M": "partituras y grabaciones",
    "A": "analiticas",
    "N": "normas",
}
ALL = "LECPVMAN"

NO_IND = ["# No definido"]

LANGUAGES = [
    "español", "inglés", "portugués", "francés", "italiano", "alemán", "guaraní",
    "quechua", "aimara", "mapudungun", "catalán", "gallego", "latín", "otro",
]

COUNTRIES = [
    "ag Argentina", "bl Brasil", "bo Bolivia", "ck Colombia", "cl Chile",
    "cr Costa Rica", "cu Cuba", "dr República Dominicana", "ec Ecuador",
    "es El Salvador", "gt Guatemala", "ho Honduras", "mx México", "nq Nicaragua",
    "pe Perú", "pn Panamá", "pr Puerto Rico", "py Paraguay", "sp España",
    "uy Uruguay", "ve Venezuela", "xxu Estados Unidos", "xxk Reino Unido",
    "fr Francia", "it Italia", "gw Alemania", "sz Suiza",
]

RELATORS = [
    "ilustrador", "traductor", "prologuista", "compilador", "editor", "director",
    "adaptador", "fotógrafo", "intérprete", "compositor", "arreglador",
    "guionista", "narrador", "coordinador", "colaborador", "cartógrafo",
]

NORM_TYPES = [
    "Ley", "Decreto", "Resolución", "Disposición", "Circular", "Ordenanza",
    "Norma IRAM", "Norma ISO",
]

PERSON_IND1 = ["1 Apellido(s)", "0 Nombre de pila", "3 Nombre de familia"]
CORP_IND1 = ["2 Nombre en orden directo", "1 Nombre de jurisdicción",
             "0 Nombre invertido"]
SUBJECT_IND2 = ["4 Fuente no especificada", "0 Encabezamientos de la LC",
                "7 Fuente indicada en el subcampo 2"]


def d(sheets, tag, name, subs, ind1=None, ind2=None, f3=False, rep=False,
      listing=None):
    return dict(sheets=sheets, tag=tag, name=name, subs=subs,
                ind1=ind1 or NO_IND, ind2=ind2 or NO_IND, f3=f3, rep=rep,
                listing=listing)


def s(code, name, prefix=" ", rep=False):
    return (code, "R" if rep else "N", prefix, name)


DEFINITIONS = [
    d(ALL, 8, "Idioma", [s("a", "Idioma", "L")], f3=True,
      listing=("a", LANGUAGES)),
    d("LECPVMN", 9, "País de publicación", [s("a", "País")],
      listing=("a", COUNTRIES)),
    d("LEVM", 20, "ISBN", [s("a", "ISBN", "-"), s("c", "Condiciones de adquisición", "-"),
                           s("z", "ISBN cancelado o no válido", "-", rep=True)],
      rep=True),
    d("PA", 22, "ISSN", [s("a", "ISSN", "-")],
      ind1=["# No especificado", "0 Publicación de interés internacional",
            "1 Publicación no de interés internacional"]),
    d("M", 28, "Número de editor (música y videos)",
      [s("a", "Número de editor", "-"), s("b", "Fuente", "-")], rep=True,
      ind1=["2 Número de plancha", "0 Número de publicación",
            "4 Número de videograbación", "5 Otro número de editor"],
      ind2=["0 Sin nota ni entrada secundaria", "1 Nota y entrada secundaria",
            "2 Nota, sin entrada secundaria", "3 Entrada secundaria, sin nota"]),
    d("LECPVMAN", 80, "Clasificación Decimal Universal (CDU)",
      [s("a", "Número de la CDU", "-"), s("b", "Número de ítem", "-"),
       s("x", "Subdivisión auxiliar común", "-", rep=True)], rep=True),
    d("LECPVMA", 82, "Clasificación Decimal Dewey (CDD)",
      [s("a", "Número de la CDD", "-"), s("b", "Número de ítem", "-"),
       s("2", "Número de edición", "-")], rep=True,
      ind1=["0 Edición completa", "1 Edición abreviada"],
      ind2=["4 Asignada por otra agencia", "0 Asignada por la LC"]),
    d("N", 97, "Norma: tipo, número y fecha",
      [s("a", "Tipo de norma", "N"), s("b", "Número", "O"),
       s("c", "Fecha (aaaammdd)", "V"), s("d", "Jurisdicción"),
       s("e", "Organismo emisor", "A")], f3=True,
      listing=("a", NORM_TYPES)),
    d("LECVMA", 100, "Autor personal",
      [s("a", "Nombre", "0"), s("b", "Numeración"), s("c", "Títulos y otras palabras", rep=True),
       s("d", "Fechas"), s("q", "Forma completa del nombre"),
       s("9", "Forma para la mención de responsabilidad", "-")],
      ind1=PERSON_IND1, f3=True),
    d("LECPVMAN", 110, "Autor institucional",
      [s("a", "Entidad", "A"), s("b", "Unidad subordinada", rep=True),
       s("c", "Sede"), s("d", "Fecha")],
      ind1=CORP_IND1, f3=True),
    d("LEA", 111, "Congreso o reunión",
      [s("a", "Nombre de la reunión", "2"), s("n", "Número"), s("d", "Fecha"),
       s("c", "Lugar")],
      ind1=["2 Nombre en orden directo", "1 Nombre de jurisdicción",
            "0 Nombre invertido"], f3=True),
    d("LM", 240, "Título uniforme",
      [s("a", "Título uniforme", "T"), s("l", "Idioma de la obra"),
       s("n", "Número de parte", rep=True), s("p", "Nombre de parte", rep=True)],
      ind1=["1 Se imprime o visualiza", "0 No se imprime ni visualiza"],
      ind2=["0 Sin caracteres que no alfabetizan", "1", "2", "3", "4"], f3=True),
    d(ALL, 245, "Título",
      [s("a", "Título", "T"), s("b", "Resto del título"),
       s("h", "Designación general del material"),
       s("n", "Número de parte", rep=True), s("p", "Nombre de parte", rep=True),
       s("c", "Mención de responsabilidad", "-")],
      ind1=["1 Con entrada secundaria de título", "0 Sin entrada secundaria de título"],
      ind2=["0 Sin caracteres que no alfabetizan", "1 Un carácter", "2 Dos caracteres",
            "3 Tres caracteres", "4 Cuatro caracteres"], f3=True),
    d("LEPV", 246, "Variante del título",
      [s("a", "Título", "T"), s("b", "Resto del título"), s("i", "Texto de presentación")],
      ind1=["1 Nota y entrada secundaria", "3 Sin nota, con entrada secundaria",
            "0 Nota, sin entrada secundaria"],
      ind2=["# Sin información", "0 Parte del título", "1 Título paralelo",
            "3 Otro título", "4 Título de la cubierta", "8 Título del lomo"],
      rep=True, f3=True),
    d("LECVM", 250, "Edición",
      [s("a", "Mención de edición"), s("b", "Resto de la mención de edición")]),
    d("C", 255, "Datos matemáticos (escala)",
      [s("a", "Escala"), s("b", "Proyección"), s("c", "Coordenadas")], rep=True),
    d("E", 256, "Características del archivo",
      [s("a", "Características del archivo")]),
    d("LECPVMN", 260, "Publicación, distribución",
      [s("a", "Lugar", rep=True), s("b", "Editorial", "E", rep=True),
       s("c", "Fecha", "V")],
      rep=True, f3=True),
    d("LECPVMN", 300, "Descripción física",
      [s("a", "Extensión"), s("b", "Otros detalles físicos"), s("c", "Dimensiones"),
       s("e", "Material complementario")], rep=True),
    d("M", 306, "Duración", [s("a", "Duración (hhmmss)", "-", rep=True)]),
    d("P", 310, "Periodicidad actual", [s("a", "Periodicidad"), s("b", "Desde")]),
    d("P", 362, "Fechas de publicación y designación secuencial",
      [s("a", "Numeración y fechas")],
      ind1=["0 Estilo formateado", "1 Nota no formateada"]),
    d("LECVM", 440, "Serie",
      [s("a", "Título de la serie", "K"), s("n", "Número de parte"),
       s("p", "Nombre de parte"), s("v", "Número de volumen"), s("x", "ISSN", "-")],
      ind2=["0 Sin caracteres que no alfabetizan", "1", "2", "3", "4"],
      rep=True, f3=True),
    d(ALL, 500, "Nota general", [s("a", "Nota", "-")], rep=True),
    d("LE", 504, "Nota de bibliografía", [s("a", "Nota de bibliografía", "-")],
      rep=True),
    d("LEVMP", 505, "Nota de contenido", [s("a", "Contenido", "-")],
      ind1=["0 Contenido completo", "1 Contenido incompleto", "2 Contenido parcial"],
      ind2=["# Básico", "0 Ampliado"], rep=True),
    d("EV", 508, "Créditos de creación o producción",
      [s("a", "Créditos", "-")], rep=True),
    d("VM", 511, "Participantes o intérpretes", [s("a", "Intérpretes", "-")],
      ind1=["0 Sin constante de presentación", "1 Reparto"], rep=True),
    d("LECVMAN", 520, "Resumen", [s("a", "Resumen", "-"), s("b", "Ampliación", "-")],
      ind1=["# Resumen", "1 Reseña", "3 Resumen analítico", "8 Sin constante de presentación"],
      rep=True),
    d("LEVM", 521, "Destinatarios / nivel de lectura",
      [s("a", "Destinatarios"), s("b", "Fuente")],
      ind1=["# Destinatarios", "0 Nivel de lectura", "1 Edad de interés",
            "2 Grado de interés", "8 Sin constante de presentación"], rep=True),
    d("EV", 538, "Requisitos del sistema", [s("a", "Requisitos", "-")], rep=True),
    d("LECPVMA", 600, "Materia: nombre personal",
      [s("a", "Nombre", "0"), s("d", "Fechas"), s("x", "Subdivisión de materia", "H", rep=True),
       s("v", "Subdivisión de forma", rep=True)],
      ind1=PERSON_IND1, ind2=SUBJECT_IND2, rep=True, f3=True),
    d(ALL, 609, "Catalogación provisoria",
      [s("a", "Motivo (datos por completar)", "-")]),
    d("LECPVMAN", 610, "Materia: entidad",
      [s("a", "Entidad", "A"), s("b", "Unidad subordinada", rep=True),
       s("x", "Subdivisión de materia", "H", rep=True)],
      ind1=CORP_IND1, ind2=SUBJECT_IND2, rep=True, f3=True),
    d(ALL, 650, "Materia: término controlado",
      [s("a", "Término controlado", "5"), s("x", "Subdivisión de materia", "H", rep=True),
       s("y", "Subdivisión cronológica", "H", rep=True),
       s("z", "Subdivisión geográfica", "H", rep=True),
       s("v", "Subdivisión de forma", rep=True), s("2", "Fuente del término", "-")],
      ind1=["# Sin información", "0 Sin nivel especificado", "1 Primario", "2 Secundario"],
      ind2=SUBJECT_IND2, rep=True, f3=True),
    d("LECPVMA", 651, "Materia: nombre geográfico",
      [s("a", "Nombre geográfico", "H"), s("x", "Subdivisión de materia", "H", rep=True),
       s("y", "Subdivisión cronológica", "H", rep=True)],
      ind2=SUBJECT_IND2, rep=True, f3=True),
    d(ALL, 653, "Término propuesto", [s("a", "Término propuesto", "6")],
      ind1=["# Sin información", "0 Sin nivel especificado", "1 Primario", "2 Secundario"],
      rep=True, f3=True),
    d(ALL, 700, "Entrada secundaria: nombre personal",
      [s("a", "Nombre", "0"), s("b", "Numeración"), s("d", "Fechas"),
       s("e", "Función (ilustrador, traductor...)", "-")],
      ind1=PERSON_IND1, ind2=["# Sin información", "2 Entrada analítica"],
      rep=True, f3=True, listing=("e", RELATORS)),
    d("LECPVMAN", 710, "Entrada secundaria: entidad",
      [s("a", "Entidad", "A"), s("b", "Unidad subordinada", rep=True),
       s("e", "Función", "-")],
      ind1=CORP_IND1, ind2=["# Sin información", "2 Entrada analítica"],
      rep=True, f3=True),
    d("LM", 740, "Título relacionado o analítico no controlado",
      [s("a", "Título", "T"), s("n", "Número de parte"), s("p", "Nombre de parte")],
      ind1=["0 Sin caracteres que no alfabetizan", "1", "2", "3", "4"],
      ind2=["# Sin información", "2 Entrada analítica"], rep=True, f3=True),
    d("A", 773, "Documento fuente (publicación que lo contiene)",
      [s("t", "Título del documento fuente", "T"),
       s("d", "Lugar, editor y fecha de publicación", "-"),
       s("g", "Partes relacionadas (volumen, número, páginas)", "-"),
       s("x", "ISSN", "-"), s("z", "ISBN", "-")],
      ind1=["0 Genera nota", "1 No genera nota"],
      ind2=["# En", "8 No genera constante de presentación"], f3=True),
    d("EPVN", 856, "Ubicación y acceso electrónico",
      [s("u", "Dirección (URL)", "-", rep=True), s("y", "Texto del enlace", "-"),
       s("z", "Nota pública", "-", rep=True)],
      ind1=["4 HTTP", "# Sin información", "7 Método indicado en el subcampo 2"],
      ind2=["# Sin información", "0 Recurso", "1 Versión del recurso",
            "2 Recurso relacionado"], rep=True),
]


def colour(tag):
    """Label colour by MARC block: 0XX lightest ... 7XX-8XX darkest."""
    return min(tag // 100 + 1, 8)
