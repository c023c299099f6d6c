#include "isis/pft/fuzz_target.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "isis/pft/format.h"
#include "isis/pft/memory_environment.h"

namespace isis::pft {
namespace {

Record ParseRecord(std::string_view text) {
  Record r;
  r.mfn = 1;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    size_t blank = line.find(' ');
    int tag = std::atoi(std::string(line.substr(0, blank)).c_str());
    if (tag < 1 || tag > 99999 || r.fields.size() >= 200) continue;
    r.add(tag, std::string(blank == std::string_view::npos ? "" : line.substr(blank + 1)));
  }
  return r;
}

Record Sample() {
  Record r;
  r.mfn = 2;
  r.add(10, "^aParis^bUnesco^c1965");
  r.add(70, "Magalhaes, A.C.");
  r.add(70, "Franco, C.M.");
  r.add(69, "Paper on: <plant physiology><moisture>");
  r.add(50, "20040420");
  r.add(901, "2");
  return r;
}

}  // namespace

void FuzzOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string_view source = input.substr(0, nul);
  std::string_view record_text = nul == std::string_view::npos ? "" : input.substr(nul + 1);

  Format format;
  if (!Format::Compile(source, &format).ok()) return;

  MemoryEnvironment env;
  env.AddRecord("", Sample());
  env.AddRecord("other", Sample());
  env.SetPostings("", "PARIS", {2, 1});
  RunOptions options;
  options.line_width = static_cast<int>(size % 100);
  std::string out;
  for (const Record& record : {ParseRecord(record_text), Sample()}) {
    Status st = format.Run(record, env, out, 4096, options);
    if (st.ok() && out.size() > 4096) std::abort();  // the limit must hold
  }
}

}  // namespace isis::pft
