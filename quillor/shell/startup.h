// The steps of start-up that do not touch the main window: the marker files, the default
// database paths, the auxiliary tables and opening the databases. They work on the values
// given, so that the main window and the tests run them on any program folder.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "quillor/shell/program.h"
#include "quillor/shell/settings.h"

namespace quillor::shell {

// Reads every record of the auxiliary database "<folder>/auxiliares/<name>" through table
// entry 0 of the work areas and gives fields 1, 2 and 3 of each, in MFN order. A missing
// database gives the engine's message and an empty list.
std::vector<std::array<std::string, 3>> ReadAuxiliaryTable(const std::string& folder,
                                                           const std::string& name);
// RelatorTable from "roles" and LanguageTable from "idio".
void LoadAuxiliaryTables(const std::string& folder);

// Binds BibArea, LoansArea, UsersArea, SpecArea and AuthArea to the spaces of table entries
// 0 to 4 and the paths of `settings`, then opens them in the order bibliographic, loans,
// users, authorities (only with UseAuthorities) and specification. A database that does not
// open gives the engine's message; the others still open.
void OpenAllDatabases(const Settings& settings);

// The entries of the four search-field lists: in the Centro mode the three standards fields
// first, then the sixteen fields of every mode.
std::vector<std::string> SearchFieldNames(DeploymentMode mode);
// The default entries of the four lists (Nombre, Título, Térm. Controlado, Inventario).
std::array<int, 4> DefaultSearchFields(DeploymentMode mode);

}  // namespace quillor::shell
