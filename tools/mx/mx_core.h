// The defaults the runner falls back on: DB's records as the source and the
// dump form as the display (both in mx_db.cpp).
#pragma once

#include <memory>

#include "tools/mx/mx.h"

namespace mx {

// DB's readable records with MFNs within from= and to=, in MFN order.
Status MakeDatabaseSource(Context& ctx, std::unique_ptr<RecordSource>* source);

// Prints each record in the dump form on ctx.out.
std::unique_ptr<RecordOutput> MakeDisplayOutput(Context& ctx);

}  // namespace mx
