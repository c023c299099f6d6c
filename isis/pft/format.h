// The CDS/ISIS formatting language (PFT): compile a format once, run it over
// many records.
//
//   isis::pft::Format format;
//   isis::pft::Status st = isis::pft::Format::Compile("v245^a,|. |v245^n", &format);
//   if (!st.ok()) ... st.message(), st.position()
//   std::string text;
//   st = format.Run(record, environment, text, 32000);
//
// The same interpreter serves display formats, FST extraction formats and
// conversion formats. Record text is treated as bytes (CP850 for our
// databases); commands and function names are case-insensitive.
//
// The language, as CDS/ISIS defines it:
//  - field selectors v/d/n tag, ^x (^* the first subfield; codes in any case),
//    [n], [n..m], [n..], [LAST], *offset, .length, (indent1,indent2);
//  - literals 'unconditional', "conditional" and |repeatable| (with "+": not
//    before the first / after the last occurrence); a literal right after a
//    selector is its suffix, one before a selector (commas between allowed)
//    its prefix;
//  - repeatable groups ( ... ), one pass per occurrence of the field in them
//    that has the most (groups do not nest, except inside ref);
//  - modes mpl mpu mhl mhu mdl mdu (see field_text.h); / # % xN cN;
//  - if ... then ... [else ...] fi with = <> < > <= >= : (contains, blind to
//    case), and, or, not, p(), a(); numbers compare as numbers when both
//    sides are numeric expressions, else as texts (bytes);
//  - mfn, mfn(n), s(), f(value[,width[,decimals]]), val(), size(), type(),
//    mid(), left(), right(), instr(), nocc(), iocc (0 outside groups),
//    date, date(DATETIME), date(DATEONLY), ref([db]mfn, format),
//    l([db]key), npost([db]key); /* comments */; @file inclusion;
//  - from the CISIS tools: `backquote` literals; select/case/elsecase/endsel;
//    variables e1..e9 (numbers) and s1..s9 (texts) set with := ; break and
//    continue in groups; proc(field update commands) on a copy of the record;
//    ref->db(mfn,format), l->db(key); replace(text,what,by); newline(text);
//    lw(width); rsum() rmax() rmin() ravr() over the numbers of a text;
//    mstname; s(...)*offset.length; getenv(name); cat(file) for files inside
//    the database's folder only. putenv() and system() are refused: a format
//    is data and never changes the process nor runs commands.
//
// Limits: a format source may nest groups, conditions and function calls at
// most kMaxNesting deep; a run performs at most kMaxSteps elementary steps
// (a format that would run longer fails with an error instead of hanging);
// the output never exceeds the caller's limit, nor kMaxOutput bytes whatever
// the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "isis/record.h"
#include "isis/status.h"

namespace isis::pft {

inline constexpr int kMaxNesting = 64;
inline constexpr int64_t kMaxSteps = 10'000'000;
inline constexpr size_t kNoLimit = static_cast<size_t>(-1);
inline constexpr size_t kMaxOutput = size_t{16} << 20;

// Result of compiling or running a format: the engine's Status with code
// kFormatError. position() is the byte offset in the format source where a
// syntax error was found (0 for run-time errors and for errors that have no
// place, such as an unreadable file).
using Status = isis::Status;
inline Status FormatError(std::string message, size_t position = 0) {
  return Status(StatusCode::kFormatError, std::move(message), position);
}

// What lies outside the record being formatted. The engine's handle layer
// implements it over the master and inverted files; MemoryEnvironment
// (memory_environment.h) serves tests.
//
// `db` is the database named in the format (`ref(['db']mfn, ...)`,
// `l(['db']key)`), exactly as the format produced it, or "" for the database
// of the record being formatted. Resolving a named database (a path, relative
// or not) is the implementation's business; an unknown database behaves as an
// empty one. None of these may throw.
class Environment {
 public:
  virtual ~Environment() = default;

  // Reads record `mfn` of `db` into `out`. Returns false when there is no
  // such record (MFN out of range, unreadable database). A logically deleted
  // record may be returned (the format sees its fields).
  virtual bool ReadRecord(std::string_view db, int64_t mfn, Record& out) = 0;

  struct Postings {
    int64_t first_mfn = 0;  // MFN of the first posting; 0 when the key is absent
    int64_t count = 0;      // number of postings
    // Set when the look-up cannot be answered (the database has no inverted
    // file): the format fails with this message.
    std::string error = {};
  };
  // Looks up `key` in the inverted file of `db`. The key is the text the
  // format produced; the implementation upper-cases it as its index keys are.
  virtual Postings LookupKey(std::string_view db, std::string_view key) = 0;

  // Local date and time for `date`. Tests override it to fix the clock.
  virtual std::tm Now() const;

  // The path of the current database without extension, "" when there is
  // none: mstname gives its name, cat() reads files only inside its folder.
  virtual std::string MasterPath() const { return {}; }

  // getenv(): the value of an environment variable, "" when it is not set.
  virtual std::string Variable(std::string_view name) const;
};

struct CompileOptions {
  // Folder where `@name` inclusions and an "@path" source with a relative
  // path are looked up ("" = the current folder). Inclusions inside a loaded
  // file are looked up beside that file first. Names match whatever their case.
  std::string base_folder;
};

struct RunOptions {
  // Text written by `/` and `#`.
  std::string newline = "\r\n";
  // Line width for word wrapping and the second indentation of `v..(i1,i2)`;
  // 0 = lines are never broken.
  int line_width = 0;
};

class Program;  // compiled form, internal

// A compiled format. Cheap to copy (shares the compiled program); immutable,
// so one Format may run on several threads, each with its own Environment.
class Format {
 public:
  Format();  // the empty format: produces ""

  // Compiles `source`. A source that is "@" followed by a path as a whole
  // loads that file, without its /* */ comments. `@name` inside a format
  // includes a file at compile time. On error `*out` is left unchanged.
  static Status Compile(std::string_view source, Format* out, const CompileOptions& options = {});

  // Formats `record` into `out` (replaced). Output beyond `limit` bytes is cut
  // at it, so out.size() <= limit is the length written. On a run-time error
  // (too many steps, a ref chain nested too deep) `out` is emptied.
  Status Run(const Record& record, Environment& env, std::string& out, size_t limit = kNoLimit,
             const RunOptions& options = {}) const;

  bool empty() const;
  // The text compiled: the source, or the file's text for an "@path" source.
  const std::string& source() const;

 private:
  std::shared_ptr<const Program> program_;
};

}  // namespace isis::pft
