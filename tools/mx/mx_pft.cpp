// pft=FORMAT and pft=@FILE: prints each record formatted, exactly as the
// format makes it, with nothing added between records. lw=N breaks lines at N
// columns (none by default). ref() reads DB or another database named by its
// path; l() and npost() look keys up in DB's inverted file when it has one.
#include <ostream>

#include "isis/pft/format.h"
#include "tools/mx/format_environment.h"
#include "tools/mx/mx.h"

namespace mx {
namespace {

class PftOutput : public RecordOutput {
 public:
  PftOutput(Context& ctx, isis::pft::Format format, int line_width)
      : ctx_(ctx), format_(std::move(format)), env_(ctx, /*use_index=*/true) {
    options_.newline = "\n";
    options_.line_width = line_width;
  }

  Status Put(const isis::Record& record) override {
    isis::pft::Status st = format_.Run(record, env_, text_, isis::pft::kNoLimit, options_);
    if (!st.ok()) {
      return Status::Failed("pft: mfn " + std::to_string(record.mfn) + ": " + st.message());
    }
    ctx_.out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    return ctx_.out ? Status::Ok() : Status::Failed("cannot write to standard output");
  }

 private:
  Context& ctx_;
  isis::pft::Format format_;
  FormatEnvironment env_;
  isis::pft::RunOptions options_;
  std::string text_;
};

Status Configure(Context& ctx, Plan& plan) {
  auto source = ctx.args.Get("pft");
  if (!source) return Status::Ok();
  int64_t line_width = 0;
  if (Status st = ctx.args.GetInt("lw", 0, &line_width); !st.ok()) return st;
  if (line_width > 100000) return Status::Usage("lw= is too large");
  isis::pft::Format format;
  isis::pft::Status st = isis::pft::Format::Compile(*source, &format);
  if (!st.ok()) {
    return Status::Usage("pft: " + st.message() + " (at character " +
                         std::to_string(st.position() + 1) + ")");
  }
  plan.AddOutput(std::make_unique<PftOutput>(ctx, std::move(format), static_cast<int>(line_width)));
  plan.ReplaceDisplay();
  return Status::Ok();
}

const bool kRegistered =
    RegisterModule({.name = "pft", .keys = {"pft", "lw"}, .flags = {}, .configure = Configure});

}  // namespace
}  // namespace mx
