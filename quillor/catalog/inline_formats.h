// Display formats given to the engine as literal texts rather than files.
#pragma once

namespace quillor::catalog {

// One loan as a line: "Hasta el ", the due date as dd/mm/yyyy,
// "   -  Inventario: ", the inventory number, "     - " and the title.
inline constexpr const char* PftPrestamo =
    "|Hasta el |v50*6.2,|/|v50*4.2,|/|v50.4,'   -  Inventario: ',v10,'     - ',v30";

// On BibArea: the material type (tag 902) of an analytic's host record.
inline constexpr const char* PftTipoMadre = ",ref(val(v901),v902)";

}  // namespace quillor::catalog
