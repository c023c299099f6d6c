/*
 * Defines the shared worksheet state; the display format starts as "etiq".
 */
#include "quillor/catalog/catalog_state.h"

namespace quillor::catalog {

int32_t WorksheetMfn = 0;
bool LoadingRecord = false;
int32_t HostMfn = 0;
std::string SaveStage;
std::string FormatoActual = "etiq";

}  // namespace quillor::catalog
