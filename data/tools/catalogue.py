"""The demo library's catalogue, one title per line.

Columns, separated by " | ":
  main entry ("Surname, Names"; "@Body" for a corporate body; "" for a title entry)
  title (" : " before the remainder of the title)
  place | publisher | year | extent (field 300^a) | CDU number
  subjects (";" between them; "geo:" marks a geographic name, "kw:" a proposed term)
  number of copies
  extras: key=value pairs separated by ";;"
    ill, trad, pro, comp, co, dir, int, cmp: added entries with their relator
    serie (name:number), ed, nota, res (summary), lvl (audience), isbn,
    lang, country, ref (reference work: room use only), vols (volumes per copy set),
    key (name used by analytics), cont (contents), scale, url, dims, gmd
"""

BOOKS = """
Quiroga, Horacio | Cuentos de la selva | Buenos Aires | Losada | 2008 | 126 p. | 821.134.2(899)-34 | Cuentos uruguayos;Animales;geo:Misiones (Argentina) | 4 | ill=Nine, Carlos;;lvl=A partir de 8 años;;isbn=9789500309200;;serie=Biblioteca clásica y contemporánea:580;;res=Ocho relatos que transcurren en la selva misionera, protagonizados por animales: las tortugas gigantes, la gama ciega, el loro pelado y las medias de los flamencos.;;key=selva
Quiroga, Horacio | Cuentos de amor de locura y de muerte | Buenos Aires | Colihue | 2012 | 184 p. | 821.134.2(899)-34 | Cuentos uruguayos;Literatura latinoamericana | 3 | pro=Zanetti, Susana;;serie=Colección Literaria LyC:12;;key=amorlocura
Walsh, María Elena | Dailan Kifki | Buenos Aires | Alfaguara | 2015 | 160 p. | 821.134.2(82)-31 | Novela argentina;Humor;Literatura infantil | 3 | ill=Cuello, Eduardo;;lvl=A partir de 9 años;;isbn=9789870440990;;res=Una mañana aparece un elefante en la puerta de una casa, con una carta que pide que lo cuiden. Las aventuras de la familia para esconderlo, alimentarlo y bajarlo de los árboles.
Walsh, María Elena | Tutú Marambá | Buenos Aires | Alfaguara | 2011 | 88 p. | 821.134.2(82)-1 | Poesía argentina;Literatura infantil | 2 | ill=Rivera, Vilar;;lvl=A partir de 5 años
Walsh, María Elena | El reino del revés | Buenos Aires | Alfaguara | 2012 | 96 p. | 821.134.2(82)-1 | Poesía argentina;Canciones infantiles | 2 | lvl=A partir de 6 años
Walsh, María Elena | Zoo loco | Buenos Aires | Alfaguara | 2010 | 64 p. | 821.134.2(82)-1 | Poesía argentina;Limericks;Animales | 2 | ill=Decis, Ana
Montes, Graciela | Otroso : el secreto de la ciudad subterránea | Buenos Aires | Sudamericana | 2014 | 120 p. | 821.134.2(82)-31 | Novela argentina;Literatura infantil | 2 | ill=Isol;;lvl=A partir de 10 años
Montes, Graciela | Amadeo y otra gente extraordinaria | Buenos Aires | Alfaguara | 2009 | 80 p. | 821.134.2(82)-34 | Cuentos argentinos;Literatura infantil | 2
Roldán, Gustavo | Cuentos del zorro | Buenos Aires | Sudamericana | 2016 | 96 p. | 821.134.2(82)-34 | Cuentos argentinos;Folclore;Animales;geo:Chaco (Argentina) | 3 | ill=Roldán, Gustavo;;lvl=A partir de 7 años
Devetach, Laura | La torre de cubos | Buenos Aires | Colihue | 2013 | 64 p. | 821.134.2(82)-34 | Cuentos argentinos;Literatura infantil | 2 | ill=Rojas, Saúl Oscar;;serie=Libros del Pajarito Remendado:3
Bornemann, Elsa | Socorro : 12 cuentos para caerse de miedo | Buenos Aires | Alfaguara | 2014 | 176 p. | 821.134.2(82)-34 | Cuentos de terror;Cuentos argentinos | 4 | ill=Vecchio, Mónica;;lvl=A partir de 10 años;;isbn=9789870410672
Bornemann, Elsa | Un elefante ocupa mucho espacio | Buenos Aires | Alfaguara | 2011 | 144 p. | 821.134.2(82)-34 | Cuentos argentinos;Literatura infantil | 2 | ill=Pez, Alberto
Shua, Ana María | La fábrica del terror | Buenos Aires | Sudamericana | 2012 | 112 p. | 821.134.2(82)-34 | Cuentos de terror;Cuentos argentinos | 2 | ill=Hirsch, Pablo
Pescetti, Luis María | Natacha | Buenos Aires | Alfaguara | 2015 | 136 p. | 821.134.2(82)-31 | Novela argentina;Humor;Familia | 3 | ill=O'Kif;;lvl=A partir de 8 años
Pescetti, Luis María | Frin | Buenos Aires | Alfaguara | 2013 | 176 p. | 821.134.2(82)-31 | Novela argentina;Amistad;Adolescencia | 2 | lvl=A partir de 11 años
Wolf, Ema | Barbanegra y los buñuelos | Buenos Aires | Sudamericana | 2010 | 72 p. | 821.134.2(82)-31 | Novela argentina;Piratas;Humor | 2 | ill=Banchero, Ángeles
Cabal, Graciela | Miedo | Buenos Aires | Sudamericana | 2009 | 32 p. | 821.134.2(82)-34 | Cuentos argentinos;Miedo | 2 | ill=Carrasco, Claudia
Mariño, Ricardo | El héroe y otros cuentos | Buenos Aires | Alfaguara | 2012 | 104 p. | 821.134.2(82)-34 | Cuentos argentinos;Literatura infantil | 2
Andruetto, María Teresa | Stefano | Buenos Aires | Sudamericana | 2014 | 120 p. | 821.134.2(82)-31 | Novela argentina;Inmigración;geo:Argentina | 2 | lvl=A partir de 12 años;;res=Un muchacho italiano deja su aldea después de la Primera Guerra Mundial y viaja solo a la Argentina en busca de una nueva vida.
Andruetto, María Teresa | El país de Juan | Buenos Aires | Anaya | 2012 | 96 p. | 821.134.2(82)-31 | Novela argentina;Pobreza;Migración interna | 2
Schujer, Silvia | Las visitas | Buenos Aires | Alfaguara | 2011 | 104 p. | 821.134.2(82)-31 | Novela argentina;Familia;Humor | 2 | ill=Rey, Luis María
Basch, Adela | Abran cancha, que aquí viene don Quijote de la Mancha | Buenos Aires | Colihue | 2013 | 88 p. | 821.134.2(82)-2 | Teatro argentino;Teatro infantil | 2
Isol | El globo | México | Fondo de Cultura Económica | 2010 | 32 p. | 821.134.2(82)-93 | Libros álbum;Familia | 1 | lvl=A partir de 4 años
Cortázar, Julio | Final del juego | Buenos Aires | Alfaguara | 2016 | 192 p. | 821.134.2(82)-34 | Cuentos argentinos;Literatura fantástica | 2 | key=finaljuego
Cortázar, Julio | Historias de cronopios y de famas | Buenos Aires | Alfaguara | 2014 | 160 p. | 821.134.2(82)-34 | Cuentos argentinos;Literatura fantástica | 2
Cortázar, Julio | Bestiario | Buenos Aires | Sudamericana | 2012 | 160 p. | 821.134.2(82)-34 | Cuentos argentinos;Literatura fantástica | 2 | key=bestiario
Cortázar, Julio | Rayuela | Buenos Aires | Alfaguara | 2019 | 736 p. | 821.134.2(82)-31 | Novela argentina | 1
Borges, Jorge Luis | Ficciones | Buenos Aires | Debolsillo | 2011 | 224 p. | 821.134.2(82)-34 | Cuentos argentinos;Literatura fantástica | 3 | key=ficciones
Borges, Jorge Luis | El Aleph | Buenos Aires | Debolsillo | 2012 | 208 p. | 821.134.2(82)-34 | Cuentos argentinos;Literatura fantástica | 2 | key=aleph
Hernández, José | El gaucho Martín Fierro ; La vuelta de Martín Fierro | Buenos Aires | Colihue | 2015 | 320 p. | 821.134.2(82)-1 | Poesía gauchesca;Gauchos;geo:Pampa (Argentina) | 5 | pro=Lois, Élida;;serie=Colección Literaria LyC:3;;res=El poema que narra la vida del gaucho Martín Fierro, perseguido por la leva y la justicia, y su regreso años después.
Sarmiento, Domingo Faustino | Facundo : civilización y barbarie | Buenos Aires | Colihue | 2014 | 448 p. | 821.134.2(82)-94 | Ensayo argentino;Caudillismo;geo:Argentina | 2 | pro=Jitrik, Noé
Güiraldes, Ricardo | Don Segundo Sombra | Buenos Aires | Losada | 2011 | 240 p. | 821.134.2(82)-31 | Novela argentina;Gauchos | 2
Echeverría, Esteban | El matadero ; La cautiva | Buenos Aires | Colihue | 2013 | 128 p. | 821.134.2(82)-34 | Literatura argentina;Romanticismo | 3 | serie=Colección Literaria LyC:1
Arlt, Roberto | El juguete rabioso | Buenos Aires | Losada | 2010 | 192 p. | 821.134.2(82)-31 | Novela argentina | 2
Sábato, Ernesto | El túnel | Buenos Aires | Seix Barral | 2014 | 160 p. | 821.134.2(82)-31 | Novela argentina;Novela psicológica | 3
Bioy Casares, Adolfo | La invención de Morel | Buenos Aires | Emecé | 2012 | 160 p. | 821.134.2(82)-31 | Novela argentina;Ciencia ficción | 2
Storni, Alfonsina | Antología poética | Buenos Aires | Losada | 2011 | 176 p. | 821.134.2(82)-1 | Poesía argentina | 2
Lugones, Leopoldo | Las fuerzas extrañas | Buenos Aires | Colihue | 2014 | 176 p. | 821.134.2(82)-34 | Cuentos argentinos;Literatura fantástica | 1
García Márquez, Gabriel | Cien años de soledad | Buenos Aires | Sudamericana | 2017 | 496 p. | 821.134.2(862)-31 | Novela colombiana;Realismo mágico | 3 | geo=Colombia
García Márquez, Gabriel | Crónica de una muerte anunciada | Buenos Aires | Sudamericana | 2015 | 144 p. | 821.134.2(862)-31 | Novela colombiana | 3
Neruda, Pablo | Veinte poemas de amor y una canción desesperada | Buenos Aires | Losada | 2013 | 96 p. | 821.134.2(83)-1 | Poesía chilena;Poesía amorosa | 2
Mistral, Gabriela | Ternura : canciones de niños | Santiago de Chile | Zig-Zag | 2010 | 128 p. | 821.134.2(83)-1 | Poesía chilena;Canciones de cuna | 1 | country=cl Chile
Rulfo, Juan | Pedro Páramo | Buenos Aires | RM | 2016 | 136 p. | 821.134.2(72)-31 | Novela mexicana | 2
Vargas Llosa, Mario | La ciudad y los perros | Buenos Aires | Alfaguara | 2012 | 512 p. | 821.134.2(85)-31 | Novela peruana;Colegios militares | 1
Allende, Isabel | La casa de los espíritus | Buenos Aires | Sudamericana | 2014 | 496 p. | 821.134.2(83)-31 | Novela chilena;Sagas familiares | 2
Benedetti, Mario | La tregua | Buenos Aires | Sudamericana | 2015 | 192 p. | 821.134.2(899)-31 | Novela uruguaya | 2
Galeano, Eduardo | Las venas abiertas de América Latina | Buenos Aires | Siglo Veintiuno | 2010 | 400 p. | 338(8) | Historia económica;Colonialismo;geo:América Latina | 2
Cervantes Saavedra, Miguel de | Don Quijote de la Mancha | Madrid | Real Academia Española | 2004 | 1248 p. | 821.134.2-31 | Novela española;Caballería | 2 | edt=Rico, Francisco;;ed=Ed. del IV centenario;;country=sp España
García Lorca, Federico | Bodas de sangre | Buenos Aires | Losada | 2012 | 128 p. | 821.134.2-2 | Teatro español;Tragedia | 2 | country=ag Argentina
Saint-Exupéry, Antoine de | El principito | Buenos Aires | Emecé | 2015 | 96 p. | 821.133.1-31 | Novela francesa;Amistad;Literatura infantil | 5 | trad=Carril, Bonifacio del;;lvl=A partir de 9 años;;isbn=9789500423203;;res=Un aviador perdido en el desierto del Sahara conoce a un pequeño príncipe llegado de otro planeta, que le cuenta su viaje y le enseña a mirar con el corazón.
Carroll, Lewis | Alicia en el país de las maravillas | Buenos Aires | Colihue | 2012 | 184 p. | 821.111-31 | Novela inglesa;Literatura fantástica | 3 | trad=Makarius, Laura;;ill=Tenniel, John
Stevenson, Robert Louis | La isla del tesoro | Buenos Aires | Gárgola | 2011 | 256 p. | 821.111-31 | Novela inglesa;Piratas;Aventuras | 2 | trad=Gómez, Celia
Verne, Julio | Viaje al centro de la Tierra | Buenos Aires | Sudamericana | 2012 | 288 p. | 821.133.1-31 | Novela francesa;Ciencia ficción;Aventuras | 2
Verne, Julio | La vuelta al mundo en ochenta días | Buenos Aires | Kapelusz | 2010 | 272 p. | 821.133.1-31 | Novela francesa;Viajes;Aventuras | 3 | serie=GOLU Grandes Obras de la Literatura Universal:14
Twain, Mark | Las aventuras de Tom Sawyer | Buenos Aires | Colihue | 2013 | 264 p. | 821.111(73)-31 | Novela estadounidense;Aventuras | 2 | trad=Pezzoni, Enrique
Dahl, Roald | Matilda | Buenos Aires | Alfaguara | 2016 | 240 p. | 821.111-31 | Novela inglesa;Lectura;Escuelas | 3 | ill=Blake, Quentin;;trad=Marí, Pedro;;lvl=A partir de 9 años
Dahl, Roald | Charlie y la fábrica de chocolate | Buenos Aires | Alfaguara | 2015 | 208 p. | 821.111-31 | Novela inglesa;Humor | 3 | ill=Blake, Quentin;;trad=Ferreira de la Vega, Verónica
Rowling, J. K. | Harry Potter y la piedra filosofal | Buenos Aires | Salamandra | 2018 | 256 p. | 821.111-31 | Novela inglesa;Magia;Literatura fantástica | 4 | trad=Dauner, Alicia;;serie=Harry Potter:1;;lvl=A partir de 10 años
Ende, Michael | Momo | Buenos Aires | Alfaguara | 2012 | 304 p. | 821.112.2-31 | Novela alemana;Tiempo;Literatura fantástica | 2 | trad=Sáenz, Susana
Ende, Michael | La historia interminable | Buenos Aires | Alfaguara | 2014 | 496 p. | 821.112.2-31 | Novela alemana;Literatura fantástica | 1 | trad=Sáenz, Miguel
Frank, Ana | Diario | Buenos Aires | Debolsillo | 2014 | 384 p. | 82-94 | Holocausto judío (1939-1945);Diarios íntimos;Segunda Guerra Mundial, 1939-1945 | 3 | trad=Kralt, Diego Puls
Orwell, George | Rebelión en la granja | Buenos Aires | Debolsillo | 2013 | 144 p. | 821.111-31 | Novela inglesa;Sátira política | 2 | trad=Abelenda, Rafael
Bradbury, Ray | Crónicas marcianas | Buenos Aires | Minotauro | 2012 | 272 p. | 821.111(73)-31 | Novela estadounidense;Ciencia ficción;Marte (Planeta) | 2 | trad=Porrúa, Francisco
Shakespeare, William | Romeo y Julieta | Buenos Aires | Losada | 2011 | 160 p. | 821.111-2 | Teatro inglés;Tragedia | 2 | trad=Mujica Lainez, Manuel
Sendak, Maurice | Donde viven los monstruos | Madrid | Kalandraka | 2014 | 48 p. | 821.111(73)-93 | Libros álbum;Imaginación | 1 | lvl=A partir de 4 años;;country=sp España
Browne, Anthony | Voces en el parque | México | Fondo de Cultura Económica | 2013 | 32 p. | 821.111-93 | Libros álbum;Puntos de vista | 1 | lvl=A partir de 6 años;;country=mx México
Lowry, Lois | El dador | Buenos Aires | Everest | 2011 | 240 p. | 821.111(73)-31 | Novela estadounidense;Distopías | 1 | lvl=A partir de 12 años
Paenza, Adrián | Matemática... ¿estás ahí? : sobre números, personajes, problemas y curiosidades | Buenos Aires | Siglo Veintiuno | 2010 | 240 p. | 51 | Matemática;Divulgación científica | 3 | serie=Ciencia que ladra
Golombek, Diego | Demoliendo papers : la trastienda de las publicaciones científicas | Buenos Aires | Siglo Veintiuno | 2005 | 160 p. | 001.8 | Investigación científica;Divulgación científica | 1 | serie=Ciencia que ladra
Kornblihtt, Alberto | La humanidad del genoma : ADN, política y sociedad | Buenos Aires | Siglo Veintiuno | 2013 | 192 p. | 575 | Genética;Genoma humano;Divulgación científica | 1 | serie=Ciencia que ladra
Furman, Melina | La aventura de enseñar ciencias naturales | Buenos Aires | Aique | 2009 | 224 p. | 37.016:5 | Didáctica;Ciencias naturales;Enseñanza primaria | 2 | co=Podestá, María Eugenia
Freire, Paulo | Pedagogía del oprimido | Buenos Aires | Siglo Veintiuno | 2008 | 248 p. | 37.01 | Pedagogía;Educación popular | 2 | trad=Mellado, Jorge
Ferreiro, Emilia | Los sistemas de escritura en el desarrollo del niño | México | Siglo Veintiuno | 2005 | 368 p. | 372.4 | Alfabetización;Escritura;Psicología infantil | 1 | co=Teberosky, Ana;;country=mx México
Petit, Michèle | Lectura : del espacio íntimo al espacio público | México | Fondo de Cultura Económica | 2001 | 160 p. | 028 | Lectura;Promoción de la lectura | 1 | trad=Segovia, Miguel y Malou Paz;;country=mx México
Chambers, Aidan | Dime : los niños, la lectura y la conversación | México | Fondo de Cultura Económica | 2007 | 176 p. | 028.5 | Lectura;Literatura infantil;Promoción de la lectura | 1 | trad=Segovia, Ana Tamarit;;country=mx México
Bajour, Cecilia | Oír entre líneas : el valor de la escucha en las prácticas de lectura | Buenos Aires | El Hacedor | 2014 | 96 p. | 028 | Lectura;Mediación lectora | 1
Darwin, Charles | El origen de las especies | Buenos Aires | Gradifco | 2009 | 448 p. | 575.8 | Evolución;Selección natural | 1 | trad=Zulueta, Antonio de
Sagan, Carl | Cosmos | Buenos Aires | Planeta | 2004 | 368 p. | 52 | Astronomía;Universo;Divulgación científica | 2 | trad=Moya, Miguel A. y Muntaner, Jordi
Hawking, Stephen | Breve historia del tiempo : del big bang a los agujeros negros | Buenos Aires | Crítica | 2011 | 256 p. | 524.8 | Cosmología;Física | 1 | trad=Ortiz Fernández, Miguel
Harari, Yuval Noah | Sapiens : de animales a dioses | Buenos Aires | Debate | 2016 | 496 p. | 930.85 | Historia universal;Evolución humana | 1 | trad=Ros, Joandomènec
Narosky, Tito | Aves de Argentina y Uruguay : guía de identificación | Buenos Aires | Vázquez Mazzini | 2010 | 432 p. | 598.2(82) | Aves;Guías de campo;geo:Argentina;geo:Uruguay | 2 | co=Yzurieta, Darío;;ref=1
Luna, Félix | Breve historia de los argentinos | Buenos Aires | Planeta | 2010 | 256 p. | 94(82) | Historia argentina | 3
Romero, Luis Alberto | Breve historia contemporánea de la Argentina, 1916-2010 | Buenos Aires | Fondo de Cultura Económica | 2012 | 368 p. | 94(82)"19" | Historia argentina;Siglo XX;Política argentina | 2
Pigna, Felipe | Los mitos de la historia argentina : la construcción de un pasado como justificación del presente | Buenos Aires | Planeta | 2009 | 432 p. | 94(82) | Historia argentina;Revolución de Mayo, 1810 | 3
Pigna, Felipe | Libertadores de América | Buenos Aires | Planeta | 2010 | 384 p. | 94(8) | Independencia;Próceres;geo:América Latina | 2
Lanata, Jorge | Argentinos : desde Pedro de Mendoza hasta la Argentina del Centenario | Buenos Aires | Ediciones B | 2002 | 416 p. | 94(82) | Historia argentina | 1
Sáenz Quesada, María | Isabel Perón : la Argentina en los años setenta | Buenos Aires | Planeta | 2003 | 480 p. | 94(82)"197" | Historia argentina;Biografías | 1
Galasso, Norberto | Seamos libres y lo demás no importa nada : vida de San Martín | Buenos Aires | Colihue | 2000 | 640 p. | 929 | Próceres;Independencia;Biografías | 1 | subj600=San Martín, José de
Lorenzo, Celso Ramón | Manual de historia constitucional argentina | Rosario | Juris | 2009 | 448 p. | 342(82)(091) | Derecho constitucional;Historia argentina | 1
@Real Academia Española | Diccionario de la lengua española | Madrid | Espasa | 2014 | 2 v. | 811.134.2(038) | Lengua española;Diccionarios | 2 | ed=23a. ed.;;ref=1;;vols=2;;co=Asociación de Academias de la Lengua Española;;country=sp España
@Real Academia Española | Ortografía de la lengua española | Buenos Aires | Espasa | 2010 | 745 p. | 811.134.2'35 | Ortografía;Lengua española | 2 | ref=1
@Real Academia Española | Nueva gramática de la lengua española : manual | Buenos Aires | Espasa | 2010 | 1008 p. | 811.134.2'36 | Gramática;Lengua española | 1 | ref=1
 | Diccionario escolar de la lengua española | Buenos Aires | Kapelusz | 2013 | 960 p. | 811.134.2(038) | Lengua española;Diccionarios escolares | 6 | ref=0
 | Enciclopedia temática Océano | Barcelona | Océano | 2010 | 10 v. | 03 | Enciclopedias | 1 | ref=1;;vols=10;;country=sp España
 | Atlas del cuerpo humano | Buenos Aires | Clarín | 2008 | 160 p. | 611(084) | Anatomía humana;Atlas anatómicos | 1 | ref=1
@Cruz Roja Argentina | Manual de primeros auxilios | Buenos Aires | Cruz Roja Argentina | 2015 | 96 p. | 614.88 | Primeros auxilios;Salud | 3
@Argentina. Ministerio de Educación | Núcleos de aprendizajes prioritarios : segundo ciclo EGB, nivel primario | Buenos Aires | Ministerio de Educación, Ciencia y Tecnología | 2005 | 152 p. | 37.016(82) | Curriculum;Enseñanza primaria;geo:Argentina | 2 | kw=NAP
@Argentina. Ministerio de Educación | Educación Sexual Integral para la educación primaria : contenidos y propuestas para el aula | Buenos Aires | Ministerio de Educación | 2009 | 104 p. | 37.018.46 | Educación sexual;Enseñanza primaria | 2 | serie=Cuadernos de ESI;;kw=ESI
@Argentina. Ministerio de Educación | Cuadernos para el aula : matemática 4 | Buenos Aires | Ministerio de Educación, Ciencia y Tecnología | 2006 | 192 p. | 37.016:51 | Matemática;Didáctica;Enseñanza primaria | 3 | serie=Serie Cuadernos para el aula
Altman, Silvia | Ciencias naturales 6 | Buenos Aires | Santillana | 2018 | 208 p. | 5(075.2) | Ciencias naturales;Libros de texto | 6 | serie=Serie Conocer +;;lvl=Sexto grado;;nota=Incluye cuadernillo de actividades.
Zapico, Graciela | Prácticas del lenguaje 5 | Buenos Aires | Kapelusz | 2017 | 176 p. | 811.134.2(075.2) | Lengua española;Libros de texto | 5 | lvl=Quinto grado
Berio, Adriana | Matemática 1 | Buenos Aires | Puerto de Palos | 2016 | 224 p. | 51(075.3) | Matemática;Libros de texto;Enseñanza secundaria | 6 | serie=Matemática en contexto;;lvl=Primer año de la secundaria
Alonso, María Ernestina | Historia : la Argentina contemporánea | Buenos Aires | Aique | 2010 | 320 p. | 94(82)(075.3) | Historia argentina;Libros de texto | 4 | co=Vázquez, Enrique C.
Bachmann, Luis | Geografía de la Argentina | Buenos Aires | Santillana | 2015 | 256 p. | 913(82)(075.3) | Geografía;Libros de texto;geo:Argentina | 4 | serie=Serie Saberes clave
Cortés, Marina | Física y química | Buenos Aires | Estrada | 2014 | 240 p. | 53(075.3) | Física;Química;Libros de texto | 3
 | El libro de la selva y otros relatos de animales | Buenos Aires | Atlántida | 2008 | 144 p. | 821-34 | Cuentos;Animales;Antologías | 2 | comp=Fernández, Mirta
Schritter, Istvan | Los cuentos de la abuela : relatos de la tradición oral | Buenos Aires | Atlántida | 2012 | 112 p. | 398.2 | Cuentos folclóricos;Tradición oral | 1
Villafañe, Javier | Los cuentos que me contaron | Buenos Aires | Sudamericana | 2010 | 128 p. | 398.2(82) | Cuentos folclóricos;Leyendas;geo:Argentina | 2 | ill=Villafañe, Javier
 | Leyendas argentinas | Buenos Aires | Longseller | 2014 | 96 p. | 398.2(82) | Leyendas;Mitología indígena;geo:Argentina | 3 | comp=Palermo, Miguel Ángel
Palermo, Miguel Ángel | Los pueblos originarios de la Argentina | Buenos Aires | Longseller | 2011 | 80 p. | 39(=87)(82) | Pueblos originarios;Aborígenes;geo:Argentina | 2 | lvl=A partir de 9 años
Bialet Massé, Juan | Informe sobre el estado de las clases obreras argentinas | Buenos Aires | Ministerio de Trabajo | 2010 | 912 p. | 331(82) | Trabajadores;Condiciones de trabajo;geo:Argentina | 0 | nota=Libro donado pendiente de inventario.;;provisorio=Falta cotejar la portada y asignar inventario
 | La biblioteca escolar, espacio de lectura : actas | Santa Fe | Universidad Nacional del Litoral | 2019 | 212 p. | 027.8 | Bibliotecas escolares;Promoción de la lectura;Congresos | 1 | congreso=Jornadas Nacionales de Bibliotecas Escolares:3:2018:Santa Fe;;co=Bombini, Gustavo
Nine, Carlos | Bestiario de los siete mares | Buenos Aires | Sudamericana | 2011 | 48 p. | 741.5 | Historietas;Monstruos marinos | 1
Quino | Toda Mafalda | Buenos Aires | De la Flor | 2012 | 672 p. | 741.5(82) | Historietas argentinas;Humor gráfico | 3 | key=mafalda
Fontanarrosa, Roberto | Inodoro Pereyra : el renegau | Buenos Aires | De la Flor | 2009 | 96 p. | 741.5(82) | Historietas argentinas;Gauchos;Humor gráfico | 1
Oesterheld, Héctor Germán | El Eternauta | Buenos Aires | Doedytores | 2015 | 368 p. | 741.5(82) | Historietas argentinas;Ciencia ficción | 2 | ill=Solano López, Francisco
Bodoc, Liliana | Los días del venado | Buenos Aires | Norma | 2013 | 328 p. | 821.134.2(82)-31 | Novela argentina;Literatura fantástica | 2 | serie=La saga de los confines:1;;lvl=A partir de 12 años
Falconi, María Inés | Caídos del mapa | Buenos Aires | Quipu | 2012 | 96 p. | 821.134.2(82)-31 | Novela argentina;Escuelas;Amistad | 4 | lvl=A partir de 10 años
Kuppenheim, Pablo | Cocina saludable para chicos | Buenos Aires | Albatros | 2015 | 128 p. | 641.5 | Cocina;Alimentación saludable | 1
Ramírez, Hugo | Ajedrez para la escuela | Buenos Aires | Grupo Editorial Planeta | 2012 | 144 p. | 794.1 | Ajedrez;Juegos | 1
Bellamy, David | El bosque | Buenos Aires | Sigmar | 2009 | 32 p. | 574.4 | Bosques;Ecología | 0 | provisorio=Donación sin inventariar
Fernández, Diego | Huerta escolar : guía para docentes | Buenos Aires | INTA | 2016 | 88 p. | 635 | Huertas;Educación ambiental | 2 | serie=ProHuerta
Scheines, Graciela | Juguetes y jugadores | Buenos Aires | Eudeba | 1998 | 160 p. | 793 | Juegos;Infancia | 1
"""

ANALYTICS = """
selva | Quiroga, Horacio | La tortuga gigante | p. 9-22 | Tortugas;Cuentos uruguayos
selva | Quiroga, Horacio | La guerra de los yacarés | p. 45-62 | Yacarés;Cuentos uruguayos
selva | Quiroga, Horacio | Las medias de los flamencos | p. 23-30 | Flamencos;Cuentos uruguayos
amorlocura | Quiroga, Horacio | El almohadón de plumas | p. 51-56 | Cuentos de terror
amorlocura | Quiroga, Horacio | La gallina degollada | p. 37-46 | Cuentos de terror
bestiario | Cortázar, Julio | Casa tomada | p. 9-18 | Literatura fantástica
finaljuego | Cortázar, Julio | Continuidad de los parques | p. 11-13 | Literatura fantástica;Lectura
ficciones | Borges, Jorge Luis | La biblioteca de Babel | p. 86-99 | Literatura fantástica;Bibliotecas
aleph | Borges, Jorge Luis | El Aleph | p. 186-208 | Literatura fantástica
cienciahoy | Kornblihtt, Alberto | El ADN y la herencia : lo que hoy sabemos | vol. 28, no. 163, p. 14-20 | Genética;ADN
cienciahoy | Bertonatti, Claudio | Especies amenazadas de la Argentina | vol. 29, no. 170, p. 32-39 | Especies en peligro de extinción;Conservación de la naturaleza
cienciahoy | Barros, Vicente | El cambio climático en la Argentina | vol. 30, no. 176, p. 8-15 | Cambio climático;geo:Argentina
monitor | Tenti Fanfani, Emilio | La escuela y los nuevos alumnos | no. 23, p. 28-33 | Escuelas;Adolescencia
monitor | Bombini, Gustavo | Leer y escribir en la escuela secundaria | no. 25, p. 40-44 | Lectura;Escritura;Enseñanza secundaria
muy | Golombek, Diego | Por qué dormimos | no. 380, p. 52-57 | Sueño;Cerebro
muy | Paenza, Adrián | Los números primos y sus secretos | no. 392, p. 60-64 | Números primos;Matemática
natgeo | Fernández, Raúl | La Patagonia de los dinosaurios | vol. 44, no. 2, p. 30-49 | Dinosaurios;Paleontología;geo:Patagonia (Argentina)
natgeo | López, Ana Inés | Glaciares en retroceso | vol. 45, no. 1, p. 74-91 | Glaciares;Cambio climático
billiken | Redacción Billiken | Así se vivió el 25 de Mayo de 1810 | no. 5100, p. 4-7 | Revolución de Mayo, 1810;Historia argentina
mafalda | Quino | Mafalda y la sopa | p. 12-13 | Historietas argentinas
"""

MAPS = """
@Instituto Geográfico Nacional (Argentina) | República Argentina : mapa físico-político | Buenos Aires | IGN | 2015 | 1 mapa : col. ; 110 x 75 cm | 912(82) | Mapas;geo:Argentina | 3 | scale=Escala 1:5.000.000
@Instituto Geográfico Nacional (Argentina) | Mapa bicontinental de la República Argentina | Buenos Aires | IGN | 2010 | 1 mapa : col. ; 95 x 130 cm | 912(82) | Mapas;Antártida Argentina;geo:Argentina | 2 | scale=Escala 1:5.000.000;;nota=Muestra el sector antártico a la misma escala que el continental.
@Instituto Geográfico Nacional (Argentina) | Provincia de Santa Fe : mapa político | Buenos Aires | IGN | 2014 | 1 mapa : col. ; 70 x 100 cm | 912(82.24) | Mapas;Divisiones políticas;geo:Santa Fe (Argentina : Provincia) | 2 | scale=Escala 1:1.000.000
@Instituto Geográfico Nacional (Argentina) | Atlas geográfico de la República Argentina | Buenos Aires | IGN | 2016 | 1 atlas (160 p.) : mapas col. ; 30 cm | 912(82)(084.4) | Atlas;geo:Argentina | 2 | ref=1
 | Planisferio político | Buenos Aires | Kapelusz | 2012 | 1 mapa : col. ; 100 x 140 cm | 912(100) | Mapas;Planisferios | 2 | scale=Escala 1:30.000.000
 | Planisferio físico | Buenos Aires | Kapelusz | 2012 | 1 mapa : col. ; 100 x 140 cm | 912(100) | Mapas;Relieve;Planisferios | 1 | scale=Escala 1:30.000.000
 | América del Sur : físico-política | Buenos Aires | Kapelusz | 2011 | 1 mapa : col. ; 90 x 70 cm | 912(8) | Mapas;geo:América del Sur | 2 | scale=Escala 1:12.000.000
@Automóvil Club Argentino | Mapa vial de la República Argentina | Buenos Aires | ACA | 2018 | 1 mapa : col. ; 96 x 66 cm, plegado | 912:656.1(82) | Rutas;Mapas viales;geo:Argentina | 1 | scale=Escala 1:2.500.000
 | Atlas histórico de la Argentina | Buenos Aires | Clarín | 2007 | 1 atlas (128 p.) : mapas col. ; 31 cm | 912:94(82) | Atlas históricos;Historia argentina | 1 | ref=1
@Instituto Geográfico Nacional (Argentina) | Ciudad de Santa Fe y alrededores : imagen satelital | Buenos Aires | IGN | 2017 | 1 mapa : col. ; 60 x 80 cm | 912(82.24) | Imágenes satelitales;geo:Santa Fe (Argentina) | 1 | scale=Escala 1:50.000
"""

VIDEOS = """
Puenzo, Luis | La historia oficial | Buenos Aires | Transeuropa | 2004 | 1 DVD (112 min.) : son., col. | 791.43(82) | Películas argentinas;Dictadura militar, 1976-1983;Derechos humanos | 2 | int=Aleandro, Norma;;lvl=Apta para mayores de 13 años;;res=Una profesora de historia descubre que su hija adoptiva podría ser hija de desaparecidos durante la última dictadura.
Piñeyro, Marcelo | Kamchatka | Buenos Aires | Buena Vista | 2003 | 1 DVD (104 min.) : son., col. | 791.43(82) | Películas argentinas;Dictadura militar, 1976-1983;Infancia | 2 | int=Roth, Cecilia;;lvl=Apta para mayores de 13 años
Agresti, Alejandro | Valentín | Buenos Aires | Transeuropa | 2003 | 1 DVD (86 min.) : son., col. | 791.43(82) | Películas argentinas;Infancia;Familia | 1 | lvl=Apta para todo público
Wood, Andrés | Machuca | Buenos Aires | SBP | 2005 | 1 DVD (121 min.) : son., col. | 791.43(83) | Películas chilenas;Golpe de Estado, 1973;Amistad | 1 | lvl=Apta para mayores de 13 años;;country=cl Chile
Salles, Walter | Diarios de motocicleta | Buenos Aires | Buena Vista | 2004 | 1 DVD (126 min.) : son., col. | 791.43 | Películas;Viajes;geo:América del Sur | 2 | int=García Bernal, Gael
Campanella, Juan José | Metegol | Buenos Aires | Disney | 2014 | 1 DVD (106 min.) : son., col. | 791.43(82) | Películas de animación;Fútbol | 2 | lvl=Apta para todo público
@Pakapaka | La asombrosa excursión de Zamba en la Casa de Tucumán | Buenos Aires | Ministerio de Educación | 2011 | 1 DVD (30 min.) : son., col. | 94(82)"1816" | Independencia argentina, 1816;Dibujos animados;Historia argentina | 3 | serie=La asombrosa excursión de Zamba;;lvl=Nivel primario
@Canal Encuentro | Historia de un país : Argentina siglo XX | Buenos Aires | Ministerio de Educación | 2009 | 4 DVD (650 min.) : son., col. | 94(82)"19" | Historia argentina;Documentales;Siglo XX | 1 | lvl=Nivel secundario
@Canal Encuentro | Horizontes : ciencias naturales | Buenos Aires | Ministerio de Educación | 2010 | 2 DVD (240 min.) : son., col. | 5 | Ciencias naturales;Documentales | 1
Attenborough, David | Planeta Tierra | Buenos Aires | BBC ; Transeuropa | 2007 | 5 DVD (550 min.) : son., col. | 502 | Naturaleza;Documentales;Ecología | 1 | nota=Producción de la BBC Natural History Unit.
Bemberg, María Luisa | Camila | Buenos Aires | Transeuropa | 2005 | 1 DVD (105 min.) : son., col. | 791.43(82) | Películas argentinas;Historia argentina;Siglo XIX | 1 | lvl=Apta para mayores de 16 años
@Canal Encuentro | Filosofía aquí y ahora | Buenos Aires | Ministerio de Educación | 2009 | 2 DVD (360 min.) : son., col. | 1 | Filosofía;Documentales | 1 | co=Feinmann, José Pablo
"""

SERIALS = """
 | Billiken | Buenos Aires | Atlántida | 1919- | v. : il. col. ; 28 cm | 05 | Revistas infantiles;Publicaciones periódicas | 6 | freq=Semanal;;issues=no. 5098;no. 5099;no. 5100;no. 5101;no. 5102;no. 5103;;key=billiken
 | Ciencia Hoy | Buenos Aires | Asociación Civil Ciencia Hoy | 1988- | v. : il. ; 28 cm | 50 | Divulgación científica;Publicaciones periódicas | 4 | freq=Bimestral;;issues=vol. 28, no. 163;vol. 29, no. 170;vol. 30, no. 176;vol. 30, no. 177;;key=cienciahoy
 | Muy Interesante | Buenos Aires | Editorial Atlántida | 1985- | v. : il. col. ; 27 cm | 001.9 | Divulgación científica;Curiosidades | 4 | freq=Mensual;;issues=no. 380;no. 385;no. 392;no. 398;;key=muy
 | National Geographic en español | México | Editorial Televisa | 1997- | v. : il. col., mapas ; 25 cm | 91 | Geografía;Naturaleza;Viajes | 3 | freq=Mensual;;issues=vol. 44, no. 2;vol. 45, no. 1;vol. 45, no. 2;;key=natgeo;;country=mx México
@Argentina. Ministerio de Educación | El Monitor de la Educación | Buenos Aires | Ministerio de Educación | 1881- | v. : il. ; 28 cm | 37(05) | Educación;Publicaciones oficiales | 3 | freq=Bimestral;;issues=no. 23;no. 25;no. 27;;key=monitor
 | La Mancha : papeles de literatura infantil y juvenil | Buenos Aires | La Mancha | 1996- | v. : il. ; 30 cm | 82-93(05) | Literatura infantil;Crítica literaria | 2 | freq=Cuatrimestral;;issues=no. 30;no. 31
 | Novedades Educativas | Buenos Aires | Novedades Educativas | 1989- | v. : il. ; 28 cm | 37(05) | Educación;Didáctica | 3 | freq=Mensual;;issues=no. 301;no. 302;no. 303
 | Anteojito | Buenos Aires | García Ferré | 1964-2002 | v. : il. col. ; 28 cm | 05 | Revistas infantiles | 2 | freq=Semanal;;issues=no. 1880;no. 1881;;nota=Colección incompleta, donada por la cooperadora escolar.
 | Lugares : revista de viajes | Buenos Aires | Lugares | 1995- | v. : il. col. ; 30 cm | 908 | Turismo;Viajes;geo:Argentina | 2 | freq=Mensual;;issues=no. 220;no. 221
"""

SCORES = """
Walsh, María Elena | Canciones para mirar | Buenos Aires | Sony Music | 2008 | 1 disco compacto (48 min.) | 784.67(82) | Canciones infantiles;Música argentina | 2 | gmd=[grabación sonora];;pubno=SONY 886973;;cont=La vaca estudiosa -- Canción del jardinero -- La reina Batata -- El twist del Mono Liso -- Manuelita;;dur=004800
Sosa, Mercedes | Cantora | Buenos Aires | Sony Music | 2009 | 2 discos compactos (120 min.) | 784.4(82) | Música folclórica argentina;Canción popular | 1 | gmd=[grabación sonora];;pubno=SONY 88697;;dur=020000
Ramírez, Ariel | Misa criolla | Buenos Aires | Philips | 2000 | 1 disco compacto (52 min.) | 783.2(82) | Música religiosa;Música folclórica argentina | 1 | gmd=[grabación sonora];;int=Los Fronterizos;;dur=005200
Ramírez, Ariel | Misa criolla : para solistas, coro y orquesta | Buenos Aires | Lagos | 1964 | 1 partitura (44 p.) ; 31 cm | 783.2(82)(083.8) | Música religiosa;Partituras | 1 | gmd=[música]
Parera, Blas | Himno Nacional Argentino | Buenos Aires | Ricordi Americana | 1990 | 1 partitura (4 p.) ; 31 cm | 784.71(82)(083.8) | Himnos nacionales;Partituras;Símbolos patrios | 3 | gmd=[música];;co=López y Planes, Vicente;;nota=Versión para canto y piano de Juan P. Esnaola.
Panizza, Héctor | Aurora : canción a la bandera | Buenos Aires | Ricordi Americana | 1985 | 1 partitura (3 p.) ; 31 cm | 784.71(82)(083.8) | Canciones patrias;Partituras;Símbolos patrios | 2 | gmd=[música]
Piazzolla, Astor | Libertango | Buenos Aires | Tonos | 1997 | 1 partitura (6 p.) ; 31 cm | 785.7(82)(083.8) | Tangos;Partituras | 1 | gmd=[música]
Yupanqui, Atahualpa | Antología | Buenos Aires | EMI | 2002 | 1 disco compacto (62 min.) | 784.4(82) | Música folclórica argentina | 1 | gmd=[grabación sonora];;dur=010200
Fleitas, Magdalena | Risas de la Tierra | Buenos Aires | Acqua Records | 2011 | 1 disco compacto (40 min.) | 784.67(82) | Canciones infantiles;Música argentina | 1 | gmd=[grabación sonora];;dur=004000
 | Canciones patrias argentinas | Buenos Aires | Ministerio de Educación | 2010 | 1 disco compacto (35 min.) | 784.71(82) | Canciones patrias;Himnos nacionales | 2 | gmd=[grabación sonora];;int=Coro Nacional de Niños;;dur=003500
"""

ELECTRONIC = """
@Microsoft Corporation | Enciclopedia Microsoft Encarta 2009 | Redmond | Microsoft | 2008 | 1 DVD-ROM : son., col. ; 12 cm | 03 | Enciclopedias;Recursos electrónicos | 1 | req=Windows XP o superior; lector de DVD.;;ref=1
@Educ.ar | Colección educ.ar : ciencias naturales | Buenos Aires | Ministerio de Educación | 2008 | 1 CD-ROM : son., col. ; 12 cm | 5 | Ciencias naturales;Recursos educativos | 2 | req=Navegador web.
@Educ.ar | Portal educ.ar | Buenos Aires | Ministerio de Educación | 2000- | 1 recurso en línea | 37(82) | Recursos educativos;Educación | 0 | url=https://www.educ.ar
Hohenwarter, Markus | GeoGebra : matemática dinámica | Linz | GeoGebra | 2019 | 1 programa en línea | 51:004 | Matemática;Geometría;Programas informáticos | 0 | url=https://www.geogebra.org;;req=Navegador web con JavaScript.
@Biblioteca Virtual Miguel de Cervantes | Biblioteca Virtual Miguel de Cervantes | Alicante | Fundación Biblioteca Virtual Miguel de Cervantes | 1999- | 1 recurso en línea | 821.134.2 | Literatura hispanoamericana;Bibliotecas digitales | 0 | url=https://www.cervantesvirtual.com;;country=sp España
 | Imaginaria : revista quincenal de literatura infantil y juvenil | Buenos Aires | Imaginaria | 1999-2015 | 1 recurso en línea | 82-93(05) | Literatura infantil;Revistas electrónicas | 0 | url=http://www.imaginaria.com.ar
@Real Academia Española | Diccionario de la lengua española : edición en línea | Madrid | RAE | 2014- | 1 recurso en línea | 811.134.2(038) | Lengua española;Diccionarios | 0 | url=https://dle.rae.es;;country=sp España
@Conectar Igualdad | Escritorio del alumno | Buenos Aires | ANSES | 2012 | 1 DVD-ROM ; 12 cm | 004 | Informática educativa;Programas informáticos | 2 | req=Computadora del programa Conectar Igualdad.
@Canal Encuentro | Atlas interactivo de la Argentina | Buenos Aires | Ministerio de Educación | 2011 | 1 CD-ROM : son., col. ; 12 cm | 912(82) | Atlas;Geografía;geo:Argentina | 1 | req=Windows 7 o superior.
 | Biblioteca digital de la Biblioteca Nacional de Maestros | Buenos Aires | Ministerio de Educación | 2005- | 1 recurso en línea | 02 | Bibliotecas digitales;Educación | 0 | url=http://www.bnm.me.gov.ar
"""

NORMS = """
@Argentina | Ley de Educación Nacional | Buenos Aires | Boletín Oficial | 2006 | 40 p. | 37.014(82) | Legislación educativa;Sistema educativo | 2 | norm=Ley:26206:20061214:Nacional:Congreso de la Nación Argentina;;url=http://servicios.infoleg.gob.ar/infolegInternet/anexos/120000-124999/123542/norma.htm
@Argentina | Programa Nacional de Educación Sexual Integral | Buenos Aires | Boletín Oficial | 2006 | 4 p. | 37.018.46(094) | Educación sexual;Legislación educativa | 1 | norm=Ley:26150:20061004:Nacional:Congreso de la Nación Argentina
@Argentina | Ley de educación común | Buenos Aires | Boletín Oficial | 1884 | 12 p. | 37.014(82)(091) | Legislación educativa;Historia de la educación | 1 | norm=Ley:1420:18840708:Nacional:Congreso de la Nación Argentina
@Argentina | Protección integral de los derechos de las niñas, niños y adolescentes | Buenos Aires | Boletín Oficial | 2005 | 20 p. | 342.7-053.2(82) | Derechos del niño;Legislación | 1 | norm=Ley:26061:20050928:Nacional:Congreso de la Nación Argentina
@Argentina | Sistema Nacional de Bibliotecas Escolares y Unidades de Información Educativas | Buenos Aires | Boletín Oficial | 2013 | 3 p. | 027.8(094) | Bibliotecas escolares;Legislación | 2 | norm=Ley:26917:20131204:Nacional:Congreso de la Nación Argentina
@Argentina | Fomento del libro y la lectura | Buenos Aires | Boletín Oficial | 2001 | 4 p. | 028(094) | Promoción de la lectura;Industria editorial;Legislación | 1 | norm=Ley:25446:20010725:Nacional:Congreso de la Nación Argentina
@Argentina. Consejo Federal de Educación | Orientaciones para la organización pedagógica e institucional de la educación secundaria obligatoria | Buenos Aires | Ministerio de Educación | 2009 | 28 p. | 37.014.5(82) | Enseñanza secundaria;Organización escolar | 1 | norm=Resolución:93/09:20090817:Nacional:Consejo Federal de Educación
@Santa Fe (Provincia). Ministerio de Educación | Régimen de asistencia de alumnos de nivel secundario | Santa Fe | Ministerio de Educación | 2014 | 6 p. | 37.014(82.24) | Asistencia escolar;Enseñanza secundaria | 1 | norm=Resolución:1650/14:20141020:Provincial:Ministerio de Educación de Santa Fe
@Organización Internacional de Normalización | Información y documentación : directrices para la redacción de referencias bibliográficas y de citas de recursos de información | Ginebra | ISO | 2010 | 40 p. | 025.32(083.74) | Referencias bibliográficas;Normalización | 1 | norm=Norma ISO:690:20100601:Internacional:ISO;;country=sz Suiza
@Organización Internacional de Normalización | Información y documentación : formato para el intercambio de información | Ginebra | ISO | 2008 | 10 p. | 025.3(083.74) | Catalogación;Normalización;Formatos MARC | 1 | norm=Norma ISO:2709:20081015:Internacional:ISO;;country=sz Suiza
"""
