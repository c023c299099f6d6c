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

}  // namespace quillor::catalog
