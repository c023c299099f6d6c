#include "isis/pft/format.h"

#include <ctime>

#include "isis/pft/ast.h"
#include "isis/pft/interpreter.h"
#include "isis/pft/parser.h"

namespace isis::pft {
namespace {

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

const std::shared_ptr<const Program>& EmptyProgram() {
  static const std::shared_ptr<const Program> empty = std::make_shared<Program>();
  return empty;
}

}  // namespace

std::string Environment::Variable(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

std::tm Environment::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

Format::Format() : program_(EmptyProgram()) {}

Status Format::Compile(std::string_view source, Format* out, const CompileOptions& options) {
  auto program = std::make_shared<Program>();
  std::string folder;
  std::string_view trimmed = Trim(source);
  if (!trimmed.empty() && trimmed[0] == '@') {
    // The whole source names a file (which may hold blanks in its path).
    std::string name(Trim(trimmed.substr(1)));
    if (name.empty()) return FormatError("file name expected after '@'");
    if (!LoadFormatFile(name, "", options, &program->source, &folder)) {
      return FormatError("format file not found: " + name);
    }
  } else {
    program->source.assign(source);
  }
  Status st = ParseFormat(program->source, folder, options, program.get());
  if (!st.ok()) return st;
  out->program_ = std::move(program);
  return st;
}

Status Format::Run(const Record& record, Environment& env, std::string& out, size_t limit,
                   const RunOptions& options) const {
  return RunProgram(*program_, record, env, out, limit, options);
}

bool Format::empty() const { return program_->items.empty(); }

const std::string& Format::source() const { return program_->source; }

}  // namespace isis::pft
