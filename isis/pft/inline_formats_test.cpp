// The literal formats the programs hand to the engine, on records shaped as
// the catalogue and the loans database store them.
#include <gtest/gtest.h>

#include "isis/pft/format.h"
#include "isis/pft/memory_environment.h"

namespace isis::pft {
namespace {

constexpr const char* kTituloUniforme =
    "v245^a,|. |v245^n,|. |v245^p,v240^a,|. |v240^n,|. |v240^p,v130^a";
constexpr const char* kAutorPrincipal = "v100^a,v110^a";
constexpr const char* kMadre =
    "ref(val(v901),mhl, v100^a,v110^a,v111^a,v130^a,|: |v245^a, ,if p(v859^a) then 'inv: ' "
    "fi,v859^a|; |)";
constexpr const char* kTipoMadre = ",ref(val(v901),v902)";
constexpr const char* kPrestamo =
    "|Hasta el |v50*6.2,|/|v50*4.2,|/|v50.4,'   -  Inventario: ',v10,'     - ',v30";
constexpr const char* kListaInventario =
    "v245^a, ,| / |v245^c, |. |v250^a, |. -- |v260^a,| : |v260^b, if s(v260^a,v260^b)='' and "
    "v260^c>'' then '. ', else ', ' fi,v260^c";
constexpr const char* kListaTitulos =
    "'{\\i ', v245^a,'} ' ,| / |v245^c ,|. |v250^a,| / |v250^b,|. |v260^a,| : |v260^b,|, "
    "|v260^c";
constexpr const char* kListaAutores =
    "mhl, v100^a,v110^a,v111^a,v130^a,if s(v100,v110,v111,v130)>'' then '. ' fi,'{\\i ', "
    "v245^a,'} ' ,| / |v245^c ,|. |v250^a,| / |v250^b,|. |v260^a,| : |v260^b,|, "
    "|v260^c,'\\par \\tab ',(v859^l,v859^m,| |v859^n,if v859>'' then '; ' fi )";
constexpr const char* kListaTopografica =
    "mhl, v100^a,v110^a,v111^a,v130^a,'. {\\i ', v245^a,'} ' ,| / |v245^c ,|. |v250^a,| / "
    "|v250^b,|. |v260^a,| : |v260^b,|, |v260^c,";

Record MakeRecord(int64_t mfn, std::initializer_list<std::pair<int, const char*>> fields) {
  Record r;
  r.mfn = mfn;
  for (const auto& [tag, value] : fields) r.add(tag, value);
  return r;
}

// "García Márquez" in CP850 (í = A1, á = A0).
const char* const kAuthor =
    "^aGarc\xa1"
    "a M\xa0"
    "rquez, Gabriel^d1927-2014";

Record Book() {
  return MakeRecord(5, {{100, kAuthor},
                        {245,
                         "^aCien a\xa4os de soledad^cG. Garc\xa1"
                         "a M\xa0"
                         "rquez"},
                        {250, "^a2a ed."},
                        {260, "^aBuenos Aires^bSudamericana^c1967"},
                        {859, "^a000101^bA^lR^m863^nGAR^ddomicilio"},
                        {859, "^a000102^m863^dsala"}});
}

std::string Format1(const char* source, const Record& record, MemoryEnvironment& env) {
  Format format;
  Status st = Format::Compile(source, &format);
  EXPECT_TRUE(st.ok()) << st.message() << " at " << st.position();
  std::string out;
  EXPECT_TRUE(format.Run(record, env, out, 32000).ok());
  return out;
}

TEST(PftInlineFormatsTest, TituloUniforme) {
  MemoryEnvironment env;
  EXPECT_EQ(Format1(kTituloUniforme,
                    MakeRecord(1, {{245,
                                    "^aObras^nParte 1^pPoes\xa1"
                                    "a"}}),
                    env),
            "Obras. Parte 1. Poes\xa1"
            "a");
  EXPECT_EQ(Format1(kTituloUniforme, MakeRecord(1, {{245, "^aSolo el t\xa1tulo^bresto"}}), env),
            "Solo el t\xa1tulo");
  EXPECT_EQ(Format1(kTituloUniforme, MakeRecord(1, {{130, "^aBiblia"}}), env), "Biblia");
  EXPECT_EQ(Format1(kTituloUniforme, MakeRecord(1, {{240, "^aQuijote^pSegunda"}}), env),
            "Quijote. Segunda");
  EXPECT_EQ(Format1(kTituloUniforme, MakeRecord(1, {}), env), "");
}

TEST(PftInlineFormatsTest, AutorPrincipal) {
  MemoryEnvironment env;
  EXPECT_EQ(Format1(kAutorPrincipal, Book(), env),
            "Garc\xa1"
            "a M\xa0"
            "rquez, Gabriel");
  EXPECT_EQ(Format1(kAutorPrincipal,
                    MakeRecord(1, {{110,
                                    "^aUNESCO^bSecretar\xa1"
                                    "a"}}),
                    env),
            "UNESCO");
}

TEST(PftInlineFormatsTest, MadreFollowsTheHostRecord) {
  MemoryEnvironment env;
  env.AddRecord("", Book());
  Record analytic = MakeRecord(9, {{245, "^aUn cap\xa1tulo"}, {901, "5"}});
  EXPECT_EQ(Format1(kMadre, analytic, env),
            "Garc\xa1"
            "a M\xa0"
            "rquez, Gabriel: Cien a\xa4os de soledadinv: 000101; 000102; ");
  // A host without author or copies.
  env.AddRecord("", MakeRecord(6, {{245, "^aRevista^bde todos"}}));
  EXPECT_EQ(Format1(kMadre, MakeRecord(9, {{901, "6"}}), env), ": Revista");
  // No host, or a host that does not exist.
  EXPECT_EQ(Format1(kMadre, MakeRecord(9, {}), env), "");
  EXPECT_EQ(Format1(kMadre, MakeRecord(9, {{901, "77"}}), env), "");
}

TEST(PftInlineFormatsTest, TipoMadre) {
  MemoryEnvironment env;
  env.AddRecord("", MakeRecord(5, {{902, "3"}}));
  EXPECT_EQ(Format1(kTipoMadre, MakeRecord(9, {{901, "5"}}), env), "3");
  EXPECT_EQ(Format1(kTipoMadre, MakeRecord(9, {}), env), "");
}

TEST(PftInlineFormatsTest, PrestamoWritesTheLoanLine) {
  MemoryEnvironment env;
  Record loan = MakeRecord(2, {{10, "000102"},
                               {20, "30111222"},
                               {30, "Cien a\xa4os de soledad"},
                               {60, "20040406"},
                               {50, "20040420"}});
  EXPECT_EQ(Format1(kPrestamo, loan, env),
            "Hasta el 20/04/2004   -  Inventario: 000102     - Cien a\xa4os de soledad");
  // A loan stored without a title.
  EXPECT_EQ(Format1(kPrestamo, MakeRecord(3, {{10, "000007"}, {50, "20041231"}}), env),
            "Hasta el 31/12/2004   -  Inventario: 000007     - ");
}

TEST(PftInlineFormatsTest, Listings) {
  MemoryEnvironment env;
  const std::string title = "Cien a\xa4os de soledad";
  const std::string by =
      "G. Garc\xa1"
      "a M\xa0"
      "rquez";
  const std::string author =
      "Garc\xa1"
      "a M\xa0"
      "rquez, Gabriel";
  EXPECT_EQ(Format1(kListaInventario, Book(), env),
            title + " / " + by + ". 2a ed.. -- Buenos Aires : Sudamericana, 1967");
  EXPECT_EQ(Format1(kListaInventario, MakeRecord(1, {{245, "^aT"}, {260, "^c1990"}}), env),
            "T. 1990");
  EXPECT_EQ(Format1(kListaTitulos, Book(), env),
            "{\\i " + title + "}  / " + by + ". 2a ed.. Buenos Aires : Sudamericana, 1967");
  EXPECT_EQ(Format1(kListaAutores, Book(), env),
            author + ". {\\i " + title + "}  / " + by +
                ". 2a ed.. Buenos Aires : Sudamericana, 1967\\par \\tab R863 GAR; 863; ");
  EXPECT_EQ(Format1(kListaAutores, MakeRecord(1, {{245, "^aSin autor"}}), env),
            "{\\i Sin autor} \\par \\tab ");
  EXPECT_EQ(
      Format1(kListaTopografica, Book(), env),
      author + ". {\\i " + title + "}  / " + by + ". 2a ed.. Buenos Aires : Sudamericana, 1967");
}

}  // namespace
}  // namespace isis::pft
