"""Help text of every worksheet field: what goes there, and an example."""

HELP = {
    8: ("Idioma principal del documento. Elija el idioma de la lista; si el "
        "documento está en varios idiomas, indique el predominante y mencione los "
        "demás en una nota (campo 500). El idioma se convierte en el código de tres "
        "letras del campo de longitud fija al grabar.",
        "^aespañol"),
    9: ("País de publicación. Elija el país de la lista: las tres primeras letras "
        "son el código MARC del país, que pasa al campo de longitud fija.",
        "^aag Argentina"),
    20: ("Número Internacional Normalizado del Libro (ISBN), sin guiones ni "
         "espacios. Si el documento trae varios (por ejemplo, tapa dura y rústica), "
         "cree una ocurrencia por cada uno.",
         "^a9789500730264"),
    22: ("Número Internacional Normalizado de Publicaciones Seriadas (ISSN), con "
         "el guion en su lugar.",
         "^a0325-8076"),
    28: ("Número que el editor asigna a una partitura, un disco o un video, tal "
         "como aparece en el documento, y el nombre del editor en ^b.",
         "^aRCA 74321^bBMG"),
    80: ("Número de la Clasificación Decimal Universal (CDU). Es el número que se "
         "muestra en la pantalla de consulta después de «CDU:». El número de "
         "ubicación de cada ejemplar se carga aparte, en la solapa de existencias.",
         "^a821.134.2(82)-31"),
    82: ("Número de la Clasificación Decimal Dewey (CDD), para las bibliotecas que "
         "clasifican con Dewey.",
         "^a863^221"),
    97: ("Datos de la norma legal o técnica: tipo (de la lista), número, fecha en la "
         "forma aaaammdd, jurisdicción y organismo que la emitió. El tipo, el número "
         "y la fecha se pueden buscar por separado.",
         "^aLey^b26206^c20061214^dNacional^eCongreso de la Nación Argentina"),
    100: ("Autor personal principal: apellido, coma, espacio y nombres. En ^9 puede "
          "escribir la forma del nombre que desea ver en la mención de "
          "responsabilidad si difiere del encabezamiento.",
          "^aBorges, Jorge Luis^d1899-1986"),
    110: ("Entidad responsable principal del documento (un ministerio, una "
          "universidad, una asociación). Las unidades dependientes van en ^b.",
          "^aArgentina^bMinisterio de Educación"),
    111: ("Congreso, jornada o reunión como autor principal: nombre, número, "
          "fecha y lugar.",
          "^aJornadas de Bibliotecas Escolares^n3^d2019^cMendoza"),
    240: ("Título uniforme: el título original o el título por el que se conoce "
          "una obra publicada con títulos distintos (traducciones, obras musicales).",
          "^aThe little prince^lEspañol"),
    245: ("Título tal como aparece en la portada, con el resto del título en ^b y la "
          "mención de responsabilidad en ^c. Si deja ^c vacío, el sistema la arma al "
          "grabar con el autor y las entradas secundarias. En ^h va la designación "
          "general del material para lo que no es libro.",
          "^aEl principito^cAntoine de Saint-Exupéry ; traducción de Bonifacio del Carril"),
    246: ("Otras formas del título por las que un lector puede buscar el documento: "
          "título de la cubierta, del lomo, título paralelo.",
          "^aPrincipito"),
    250: ("Mención de edición tal como aparece en el documento.",
          "^a2a. ed. corr. y aum."),
    255: ("Escala del mapa, proyección y coordenadas.",
          "^aEscala 1:2.500.000^bProyección Gauss-Krüger"),
    256: ("Características del archivo de computadora: tipo de datos y tamaño.",
          "^aDatos y programas (1 archivo)"),
    260: ("Lugar de publicación, editorial y fecha. El año de ^c pasa al campo de "
          "longitud fija y se puede buscar como «Fecha de edición».",
          "^aBuenos Aires^bSudamericana^c2015"),
    300: ("Descripción física: extensión (páginas, volúmenes, unidades), "
          "ilustraciones, tamaño y material complementario.",
          "^a125 p.^bil. col.^c23 cm"),
    306: ("Duración de una grabación en horas, minutos y segundos, seis cifras.",
          "^a004512"),
    310: ("Periodicidad actual de la publicación.", "^aMensual"),
    362: ("Numeración y fechas de la publicación seriada que tiene la biblioteca.",
          "^aAño 1, no. 1 (mar. 1998)-"),
    440: ("Serie o colección a la que pertenece el documento, con su número en ^v.",
          "^aLeer y crear^v12"),
    500: ("Nota general: cualquier dato que no tenga un campo propio.",
          "^aIncluye glosario y actividades para el aula."),
    504: ("Nota de bibliografía, índices y referencias.",
          "^aBibliografía: p. 121-124."),
    505: ("Contenido: títulos de los cuentos, capítulos o pistas, separados por "
          "espacio, guion, guion, espacio.",
          "^aLa tortuga gigante -- La gama ciega -- El loro pelado"),
    508: ("Créditos de la producción: guion, fotografía, música, dirección.",
          "^aGuion, Juan Pérez ; música, Ana Ruiz."),
    511: ("Intérpretes, narradores o reparto.", "^aMercedes Sosa, voz."),
    520: ("Resumen del contenido, en pocas líneas, pensado para el lector.",
          "^aUn aviador perdido en el desierto conoce a un pequeño príncipe llegado "
          "de otro planeta."),
    521: ("Destinatarios o nivel de lectura: edad, grado o ciclo al que va dirigido.",
          "^aA partir de 9 años"),
    538: ("Requisitos del sistema para usar un recurso electrónico o un video.",
          "^aRequiere lector de DVD."),
    600: ("Persona como tema del documento (biografías, estudios sobre un autor).",
          "^aSan Martín, José de^d1778-1850"),
    609: ("Marca un registro provisorio: la catalogación está incompleta y debe "
          "revisarse. Mientras el campo exista, la cabecera indica un nivel de "
          "codificación parcial. Bórrelo al completar el registro.",
          "^aFalta cotejar con el ejemplar: donación sin portada"),
    610: ("Entidad como tema del documento.", "^aNaciones Unidas"),
    650: ("Término controlado del tesauro o lista de encabezamientos que usa la "
          "biblioteca. Use F3 para elegir un término ya usado y mantener la "
          "coherencia del catálogo.",
          "^aEcología^zArgentina"),
    651: ("Lugar geográfico como tema del documento.", "^aPatagonia (Argentina)"),
    653: ("Término propuesto: palabras clave libres que todavía no están en el "
          "tesauro.",
          "^aCuidado del agua"),
    700: ("Otras personas responsables: coautores, ilustradores, traductores. En ^e "
          "elija la función; con ella se arma la mención de responsabilidad.",
          "^aRoldán, Gustavo^eilustrador"),
    710: ("Otras entidades responsables: coeditores, patrocinadores.",
          "^aUNICEF"),
    740: ("Títulos de obras contenidas en el documento, para buscarlas por título.",
          "^aCuentos de la selva"),
    773: ("Documento fuente de una analítica: la revista o el libro que contiene "
          "el artículo o capítulo. El sistema lo completa al crear la analítica; "
          "agregue en ^g el volumen, número y páginas.",
          "^tNatura^dBuenos Aires : Fundación Vida Silvestre, 2019^gno. 45, p. 12-15"),
    856: ("Dirección electrónica del recurso o de información sobre él. El lector "
          "puede hacer clic en la dirección subrayada.",
          "^uhttp://www.educ.ar^yPortal educ.ar"),
}
