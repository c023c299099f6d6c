#include "bench/generator/generator.h"

#include <cstdio>
#include <vector>

#include "common/ascii.h"
#include "common/codepage.h"

namespace benchgen {

namespace {

// SplitMix64: tiny, fast and fully specified, so every platform and compiler
// gives the same records (std:: distributions are not portable).
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
  bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  uint64_t state_;
};

// Word lists are written in UTF-8 here and stored as CP850, once.
std::vector<std::string> ToOem(std::initializer_list<const char*> words) {
  std::vector<std::string> out;
  for (const char* w : words) out.push_back(Utf8ToOem(w));
  return out;
}

struct Vocabulary {
  std::vector<std::string> title_words = ToOem(
      {"historia",    "naturaleza",    "ciencia",    "aventuras",    "cuentos",    "poesía",
       "matemática",  "geografía",     "lengua",     "literatura",   "animales",   "plantas",
       "océano",      "montaña",       "ciudad",     "pueblo",       "familia",    "escuela",
       "amigos",      "viaje",         "misterio",   "tesoro",       "isla",       "río",
       "bosque",      "estrellas",     "planeta",    "universo",     "energía",    "agua",
       "tierra",      "fuego",         "música",     "arte",         "pintura",    "teatro",
       "deporte",     "salud",         "cuerpo",     "alimentación", "química",    "física",
       "biología",    "computación",   "lectura",    "escritura",    "gramática",  "ortografía",
       "diccionario", "enciclopedia",  "atlas",      "leyendas",     "mitos",      "héroes",
       "dinosaurios", "insectos",      "aves",       "peces",        "clima",      "volcanes",
       "selva",       "desierto",      "invierno",   "verano",       "mañana",     "noche",
       "sueños",      "canciones",     "juegos",     "trabajo",      "derechos",   "niños",
       "jóvenes",     "maestros",      "educación",  "sociedad",     "cultura",    "economía",
       "política",    "independencia", "revolución", "colonia",      "América",    "Chile",
       "Argentina",   "España",        "México",     "Perú",         "patrimonio", "ecología",
       "reciclaje",   "tecnología",    "robots",     "inventos",     "números",    "geometría",
       "álgebra",     "cálculo",       "filosofía",  "ética",        "corazón",    "pequeño",
       "gran",        "nuevo",         "antiguo",    "secreto",      "mágico",     "último",
       "primer"});
  std::vector<std::string> connectors = ToOem(
      {"de", "del", "la", "el", "los", "las", "y", "en", "para", "con", "sobre", "una", "un"});
  std::vector<std::string> surnames = ToOem(
      {"González",  "Muñoz",     "Rojas",     "Díaz",     "Pérez",     "Soto",       "Contreras",
       "Silva",     "Martínez",  "Sepúlveda", "Morales",  "Rodríguez", "López",      "Fuentes",
       "Hernández", "Torres",    "Araya",     "Flores",   "Espinoza",  "Valenzuela", "Castillo",
       "Tapia",     "Reyes",     "Gutiérrez", "Castro",   "Pizarro",   "Álvarez",    "Vásquez",
       "Sánchez",   "Fernández", "Ramírez",   "Carrasco", "Gómez",     "Cortés",     "Herrera",
       "Núñez",     "Jara",      "Vergara",   "Rivera",   "Figueroa",  "Mistral",    "Neruda",
       "Allende",   "Ibáñez",    "Peña",      "Orellana", "Cáceres",   "Bravo",      "Olivares",
       "Zúñiga"});
  std::vector<std::string> forenames =
      ToOem({"María",    "José",   "Juan",   "Ana",    "Luis",     "Carmen",  "Pedro",
             "Rosa",     "Jorge",  "Isabel", "Carlos", "Gabriela", "Pablo",   "Teresa",
             "Andrés",   "Lucía",  "Manuel", "Sofía",  "Ramón",    "Inés",    "Tomás",
             "Verónica", "Héctor", "Mónica", "Raúl",   "Begoña",   "Ignacio", "Marta"});
  std::vector<std::string> places = ToOem(
      {"Santiago", "Valparaíso", "Concepción", "Buenos Aires", "Madrid", "Barcelona", "México",
       "Bogotá", "Lima", "Montevideo", "Temuco", "La Serena", "Córdoba", "Quito", "Caracas"});
  std::vector<std::string> publishers = ToOem(
      {"Editorial Universitaria", "Zig-Zag", "Andrés Bello", "Santillana", "Alfaguara", "Planeta",
       "Anaya", "SM", "Fondo de Cultura Económica", "Norma", "Sudamericana", "Lom Ediciones",
       "Salesianos", "Edebé", "Kapelusz", "Ediciones B", "Océano", "Everest"});
  std::vector<std::string> subjects = ToOem({"LITERATURA INFANTIL",
                                             "CUENTOS CHILENOS",
                                             "POESÍA CHILENA",
                                             "NOVELA JUVENIL",
                                             "HISTORIA DE CHILE",
                                             "CIENCIAS NATURALES",
                                             "MATEMÁTICAS-ENSEÑANZA",
                                             "GEOGRAFÍA",
                                             "ZOOLOGÍA",
                                             "BOTÁNICA",
                                             "ECOLOGÍA",
                                             "ASTRONOMÍA",
                                             "QUÍMICA",
                                             "FÍSICA",
                                             "BIOLOGÍA",
                                             "EDUCACIÓN CÍVICA",
                                             "ARTE",
                                             "MÚSICA",
                                             "DEPORTES",
                                             "SALUD",
                                             "NUTRICIÓN",
                                             "COMPUTACIÓN",
                                             "LENGUA CASTELLANA",
                                             "ORTOGRAFÍA",
                                             "MITOLOGÍA",
                                             "LEYENDAS",
                                             "FOLCLORE",
                                             "MEDIO AMBIENTE",
                                             "DERECHOS HUMANOS",
                                             "FILOSOFÍA",
                                             "RELIGIÓN",
                                             "TECNOLOGÍA"});
  std::vector<std::string> languages =
      ToOem({"español", "español", "español", "inglés", "francés", "portugués"});
  std::vector<std::string> countries =
      ToOem({"cl Chile", "ar Argentina", "sp España", "mx México", "pe Perú", "co Colombia"});
  std::vector<std::string> availability =
      ToOem({"domicilio", "domicilio", "sala", "no disponible"});
  std::vector<std::string> acquisition = ToOem({"Compra", "Canje", "Donación"});
  std::vector<std::string> operators = ToOem({"bibliotecaria", "ayudante", "profesor", "admin"});
  std::vector<std::string> all_words;

  Vocabulary() {
    all_words = title_words;
    all_words.insert(all_words.end(), connectors.begin(), connectors.end());
  }
};

const Vocabulary& Words() {
  static const Vocabulary vocabulary;
  return vocabulary;
}

std::string Digits(uint64_t value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llu", width, static_cast<unsigned long long>(value));
  return buf;
}

// yyyymmdd between 1995 and 2024, from the generator.
std::string Date(Rng& rng) {
  return Digits(1995 + rng.Below(30), 4) + Digits(1 + rng.Below(12), 2) +
         Digits(1 + rng.Below(28), 2);
}

std::string Title(Rng& rng, const Vocabulary& v) {
  std::string t = rng.Pick(v.title_words);
  t[0] = AsciiUpper(t[0]);
  size_t words = 1 + rng.Below(5);
  for (size_t i = 0; i < words; ++i) {
    t += ' ';
    t += (i % 2 == 0) ? rng.Pick(v.connectors) : rng.Pick(v.title_words);
  }
  return t;
}

std::string Name(Rng& rng, const Vocabulary& v) {
  return rng.Pick(v.surnames) + ", " + rng.Pick(v.forenames);
}

void AddCopies(int64_t n, Rng& rng, const Vocabulary& v, const std::string& classification,
               isis::Record& r) {
  size_t copies = rng.Chance(60) ? 1 : 2 + rng.Below(3);
  for (size_t c = 0; c < copies; ++c) {
    // Inventory numbers are unique across the database: six digits from the
    // record number and the copy.
    std::string copy = "^a" + Digits(static_cast<uint64_t>(n) * 4 + c, 6);
    if (copies > 2 && rng.Chance(30)) copy += "^c" + std::to_string(c + 1);
    copy += "^m" + classification + "^d" + rng.Pick(v.availability);
    if (rng.Chance(40)) copy += "^g" + rng.Pick(v.acquisition);
    r.add(859, copy);
  }
}

}  // namespace

void Generate(int64_t n, isis::Record& r) {
  const Vocabulary& v = Words();
  Rng rng(static_cast<uint64_t>(n));
  r.mfn = n;
  r.status = isis::RecordStatus::Active;
  r.fields.clear();

  std::string date = Date(rng);
  std::string year = date.substr(0, 4);
  std::string classification = Digits(rng.Below(1000), 3);
  if (rng.Chance(50)) classification += "." + Digits(rng.Below(100), 2);

  r.add(1, "QRB" + Digits(static_cast<uint64_t>(n % 1000000), 6));
  r.add(2, "00000nam  22000007a 4500");
  r.add(5, date + "000000.0");
  r.add(8, "##^a" + rng.Pick(v.languages));
  if (rng.Chance(50)) r.add(9, "##^a" + rng.Pick(v.countries));
  r.add(18, date.substr(2, 6) + "s" + year + "    cl            000 0 spa d");
  if (rng.Chance(70)) r.add(100, "1#^a" + Name(rng, v));
  std::string title = "10^a" + Title(rng, v);
  if (rng.Chance(30)) title += "^b" + Title(rng, v);
  r.add(245, title);
  r.add(260, "##^a" + rng.Pick(v.places) + "^b" + rng.Pick(v.publishers) + "^c" + year);
  size_t subjects = 1 + rng.Below(3);
  for (size_t s = 0; s < subjects; ++s) r.add(650, "#4^a" + rng.Pick(v.subjects));
  if (rng.Chance(30)) r.add(700, "1#^a" + Name(rng, v));
  r.add(852, "##^aBiblioteca Escolar^b" + classification);
  AddCopies(n, rng, v, classification, r);
  r.add(902, std::to_string(1 + rng.Below(8)));
  if (rng.Chance(40)) r.add(959, "  ^e" + rng.Pick(v.operators) + "^f" + Date(rng));
}

isis::Record Generate(int64_t n) {
  isis::Record r;
  Generate(n, r);
  return r;
}

std::string ReaderDni(int64_t n) { return Digits(static_cast<uint64_t>(30000000 + n), 8); }

isis::Record GenerateReader(int64_t n) {
  static const std::vector<std::string> kTypes = {"Alumno", "Alumno", "Alumno", "Docente",
                                                  "Miembro de la comunidad"};
  const Vocabulary& v = Words();
  Rng rng(static_cast<uint64_t>(n) ^ 0x5EADE25ull);
  isis::Record r;
  r.mfn = n;
  r.add(10, rng.Pick(v.surnames));
  r.add(15, rng.Pick(v.forenames));
  r.add(20, ReaderDni(n));
  const std::string& type = rng.Pick(kTypes);
  r.add(30, type);
  r.add(40, rng.Pick(v.places) + " " + std::to_string(100 + rng.Below(4000)));
  r.add(60, "0342 " + Digits(rng.Below(1000), 3) + "-" + Digits(rng.Below(10000), 4));
  if (type == "Alumno") {
    r.add(70, std::to_string(1 + rng.Below(7)) + Utf8ToOem(".º ") + static_cast<char>('A' + rng.Below(3)));
    r.add(75, rng.Chance(50) ? Utf8ToOem("Mañana") : "Tarde");
  }
  if (rng.Chance(2)) r.add(150, "20991231");
  return r;
}

isis::Record GenerateLoan(int64_t n, int64_t readers) {
  const Vocabulary& v = Words();
  Rng rng(static_cast<uint64_t>(n) ^ 0x10A45ull);
  const int64_t reader = 1 + static_cast<int64_t>(rng.Below(static_cast<size_t>(readers)));
  const isis::Record borrower = GenerateReader(reader);
  const std::string inventory = Digits(static_cast<uint64_t>(n), 6);
  const std::string year = Digits(2015 + rng.Below(10), 4), month = Digits(1 + rng.Below(12), 2);
  const size_t day = 1 + rng.Below(20);
  isis::Record r;
  r.mfn = n;
  r.add(10, inventory);
  r.add(12, "^a" + inventory + "^m" + Digits(rng.Below(1000), 3) + "^ddomicilio");
  r.add(20, *borrower.occurrence(20, 1));
  r.add(25, *borrower.occurrence(10, 1) + ", " + *borrower.occurrence(15, 1));
  r.add(26, *borrower.occurrence(30, 1));
  r.add(30, Title(rng, v));
  r.add(100, rng.Pick(v.operators));
  r.add(60, year + month + Digits(day, 2));
  r.add(50, year + month + Digits(day + 7, 2));
  if (!rng.Chance(10)) r.add(70, year + month + Digits(day + rng.Below(12), 2));
  return r;
}

std::string VocabularyWord(int64_t k) {
  const auto& words = Words().all_words;
  size_t size = words.size();
  return words[static_cast<size_t>(((k % static_cast<int64_t>(size)) + size) % size)];
}

int64_t VocabularySize() { return static_cast<int64_t>(Words().all_words.size()); }

}  // namespace benchgen
