/*
 * Checks the field-name table and AssistedExpression against spelled-out expected strings. This
 * covers prefixes shared by two names, unknown names, default indices in both modes, operators and
 * truncation, skipped rows, inventory padding and multi-word "Cualquier campo" values.
 */
#include "quillor/search/catalog_search.h"

#include <gtest/gtest.h>

namespace quillor::search {
namespace {

TEST(PrefijoDeCampo, NamesInBothModesAndUnknownNames) {
  const struct {
    const char* name;
    const char* prefix;
  } cases[] = {
      {"Nombre", "0:"},
      {"T\xEDtulo", "T:"},
      {"Fecha de Norma", "V:"},
      {"Fecha de edici\xF3n", "V:"},
      {"Cualquier campo", "P:"},
      {"Signatura", "S:"},
      {"Titulo", ""},
      {"", ""},
  };
  // "Titulo" without its accent is not in the table, so it maps to "" just like the empty name.
  for (const auto& c : cases) EXPECT_EQ(PrefijoDeCampo(c.name), c.prefix) << c.name;
  // The Centro list puts the norms first, so its defaults point at the same names.
  for (bool centro : {false, true}) {
    const std::vector<std::string> names = FieldNames(centro);
    const std::array<int, 4> defaults = DefaultFields(centro);
    EXPECT_EQ(names[defaults[0]], "Nombre");
    EXPECT_EQ(names[defaults[3]], "Inventario");
    EXPECT_EQ(names.back(), "Cualquier campo");
  }
}

TEST(AssistedExpression, RowsOperatorsTruncationAndSpecialFields) {
  using Rows = std::array<AssistedRow, 4>;
  // Its value is empty, so the row is skipped and its " * " is never written.
  const AssistedRow none{"Nombre", "", " * "};
  const struct {
    Rows rows;
    bool truncate;
    const char* expression;
  } cases[] = {
      {{AssistedRow{"Nombre", "garcia", ""}, AssistedRow{"T\xEDtulo", "historia", " + "}, none,
        none},
       true,
       "0:garcia$  + T:historia$ "},
      {{AssistedRow{"Nombre", "", ""}, none, AssistedRow{"T\xE9rm. Controlado", "agua", " * "},
        none},
       true,
       "5:agua$ "},
      {{AssistedRow{"Nombre", "", ""}, none, none, AssistedRow{"Inventario", "123", " ^ "}},
       false,
       "I:000123"},
      {{AssistedRow{"Inventario", "1234567", ""}, none, none, none}, false, "I:1234567"},
      {{AssistedRow{"Inventario", "A12", ""}, none, none, none}, false, "I:A12"},
      {{AssistedRow{"Cualquier nombre", "perez", ""}, none, none, none}, false, "perez"},
      {{AssistedRow{"Cualquier campo", "rio  mar", ""}, AssistedRow{"Nombre", "x", " ^ "}, none,
        none},
       true,
       "P:rio$  * P:mar$  ^ 0:x$ "},
      {{AssistedRow{"Nombre", "", ""}, none, none, none}, true, ""},
  };
  // In the second and third cases row 0 is empty, so the operator that would start the expression
  // is stripped. A row whose field name is unknown yields its bare value, as in "perez".
  for (const auto& c : cases) EXPECT_EQ(AssistedExpression(c.rows, c.truncate), c.expression);
}

}  // namespace
}  // namespace quillor::search
