// Direct extraction of plain FST lines. Nearly every FST line is made of
// field selectors, literals and repeatable groups of them, sometimes under
// a presence test: v245^a, |T:|v245^a, (|5:|v650^a/), (v650^a,' ',v650^x/),
// ('.',if p(v100^a) then '<0:',v100^a,'>' fi/). A full inversion runs each
// line on every record, and the format interpreter's generality (step and
// output accounting, an environment for ref and l, wrapping) costs more than
// the work itself. DirectFormat runs such formats straight over the record's
// fields and writes exactly what the interpreter writes for them with "\n"
// as the new line and no line width. Formats with anything else (functions,
// ref, numbers, indentation, inclusion of a whole file) are not recognised
// and stay with the interpreter.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "isis/pft/format.h"
#include "isis/record.h"

namespace isis::pft {
class Program;
}

namespace isis::index {

class DirectFormat {
 public:
  // The direct form of the format `source` compiled with `options`, or
  // nothing when the format holds an item this path does not cover or does
  // not compile.
  static std::optional<DirectFormat> Recognise(std::string_view source,
                                               const pft::CompileOptions& options);

  // How much a record holds, measured once for all the lines run on it.
  struct RecordSize {
    explicit RecordSize(const Record& record);
    double fields = 0;
    double bytes = 0;  // of field text
  };

  // Writes the format's output for `record` (of size `size`) into `out`
  // (replaced). False, with `out` unspecified, for a record large enough
  // that the interpreter's step or output limits could apply: the caller
  // runs the interpreter then.
  bool Run(const Record& record, const RecordSize& size, std::string& out) const;
  bool Run(const Record& record, std::string& out) const {
    return Run(record, RecordSize(record), out);
  }

  struct Shape;  // what the format can do at most (internal)

 private:
  std::shared_ptr<const pft::Program> program_;
  std::shared_ptr<const Shape> shape_;
};

}  // namespace isis::index
