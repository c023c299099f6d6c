// The defaults the runner falls back on: DB's records as the source and the
// dump form as the display (both in mx_db.cpp); and the index half of verify.
#pragma once

#include <memory>

#include "tools/mx/mx.h"

namespace mx {

// DB's readable records with MFNs within from= and to=, in MFN order.
Status MakeDatabaseSource(Context& ctx, std::unique_ptr<RecordSource>* source);

// Prints each record in the dump form on ctx.out.
std::unique_ptr<RecordOutput> MakeDisplayOutput(Context& ctx);

// verify=index (in mx_index.cpp): compares DB's inverted file with its
// records under DB's FST (or fst=), printing the first disagreements and
// their count; Failed when they disagree or the index cannot be read.
Status VerifyIndexAgreement(Context& ctx);

}  // namespace mx
