// Display formats given to the engine as literal texts rather than files.
#pragma once

namespace quillor::catalog {

// One loan as a line: "Hasta el ", the due date as dd/mm/yyyy,
// "   -  Inventario: ", the inventory number, "     - " and the title.
inline constexpr const char* PftPrestamo =
    "|Hasta el |v50*6.2,|/|v50*4.2,|/|v50.4,'   -  Inventario: ',v10,'     - ',v30";

// The title a loan records: the title proper with its part number and name
// (245), followed by the uniform title (240, 130) when the record has one.
inline constexpr const char* PftTituloUniforme =
    "v245^a,|. |v245^n,|. |v245^p,v240^a,|. |v240^n,|. |v240^p,v130^a";

// The main entry: the personal name (100) or the corporate name (110).
inline constexpr const char* PftAutorPrincipal = "v100^a,v110^a";

// On BibArea: the material type (tag 902) of an analytic's host record.
inline constexpr const char* PftTipoMadre = ",ref(val(v901),v902)";

// On BibArea: the host record of an analytic, as the worksheet's host summary shows it: the
// main entry, ": " and the title, then ". inv: " and every inventory number followed by
// "; ". The ". " keeps the title apart from "inv:".
inline constexpr const char* PftMadre =
    "ref(val(v901),mhl, v100^a,v110^a,v111^a,v130^a,|: |v245^a, ,"
    "if p(v859^a) then '. inv: ' fi,v859^a|; |)";
// ---- The entries of the RTF listings, on BibArea ----
// Inventory listing: title, statement of responsibility, edition and imprint.
inline constexpr const char* PftListaInventario =
    "v245^a, ,| / |v245^c, |. |v250^a, |. -- |v260^a,| : |v260^b, "
    "if s(v260^a,v260^b)='' and v260^c>'' then '. ', else ', ' fi,v260^c";
// Title listing: the title in italics, then responsibility, edition and imprint.
inline constexpr const char* PftListaTitulos =
    "'{\\i ', v245^a,'} ' ,| / |v245^c ,|. |v250^a,| / |v250^b,|. |v260^a,| : |v260^b,|, "
    "|v260^c";
// Author listing: the main entry, the title in italics, responsibility, edition, imprint and,
// on a line of their own, the call numbers of the copies.
inline constexpr const char* PftListaAutores =
    "mhl, v100^a,v110^a,v111^a,v130^a,if s(v100,v110,v111,v130)>'' then '. ' fi,'{\\i ', "
    "v245^a,'} ' ,| / |v245^c ,|. |v250^a,| / |v250^b,|. |v260^a,| : |v260^b,|, |v260^c,"
    "'\\par \\tab ',(v859^l,v859^m,| |v859^n,if v859>'' then '; ' fi )";
// Shelf listing: the main entry, the title in italics, responsibility, edition and imprint.
inline constexpr const char* PftListaTopografica =
    "mhl, v100^a,v110^a,v111^a,v130^a,'. {\\i ', v245^a,'} ' ,| / |v245^c ,|. |v250^a,| / "
    "|v250^b,|. |v260^a,| : |v260^b,|, |v260^c,";

}  // namespace quillor::catalog
