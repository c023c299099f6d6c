// The copies of a title: one occurrence of field 859 per copy (subfields below), and the
// inventory numbers that identify them. The bibliographic inverted file carries every
// inventory number under the prefix "I:" (I:000123).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/work_area.h"

namespace quillor::holdings {

// One copy: eleven texts, each one subfield of its 859 occurrence.
struct Ejemplar {
  std::string inventario;      // a
  std::string parte;           // b
  std::string volumen;         // c
  std::string estado;          // h
  std::string procedencia;     // g
  std::string proveedor;       // f
  std::string notas;           // i
  std::string ubicacion;       // l
  std::string clasificacion;   // m
  std::string libristica;      // n
  std::string disponibilidad;  // d

  bool operator==(const Ejemplar&) const = default;
};

// The 859 occurrence of a copy: subfields a, b, c, h, l, m, n, d, g, f, i, each "^", code,
// value, empty ones left out; "" for a copy whose values are all empty.
std::string OccurrenceText(const Ejemplar& copy);

// Occurrence `occ` (from 1) of tag 859 of the area's buffer; missing subfields read "".
Ejemplar ReadCopy(engine::WorkArea& area, int occ);

// The value of the number a text starts with (blanks, then an optional sign and digits);
// 0 when it starts with none.
long long LeadingNumber(std::string_view text);

// The next inventory number after `last` (the characters after "I:" of the last inventory
// term) that is also above every numeric inventory number of `copies`: six digits.
std::string ProximoInventario(std::string_view last, const std::vector<Ejemplar>& copies);

// An inventory number as it is kept: one to five digits are padded with zeros to six
// ("42" gives "000042"); anything else stays as typed.
std::string StoredInventory(std::string_view typed);

// The last term with the prefix "I:" of the area's inverted file, as the dictionary gives
// it (padded with blanks); "" when there is none. Found by descending the dictionary
// character by character, a few lookups per character, never by walking the terms.
std::string LastInventoryTerm(engine::WorkArea& area);
// The same, by walking every "I:" term with NextTerm.
std::string LastInventoryTermByWalk(engine::WorkArea& area);

// Up to nine characters after "I:" of an inventory term ("" for "").
std::string InventoryOfTerm(std::string_view term);

}  // namespace quillor::holdings
