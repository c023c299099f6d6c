#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "common/atomic_file.h"
#include "quillor/operators/operators.h"
#include "quillor/operators/password_hash.h"

namespace quillor::operators {

std::vector<Operator> OperatorTable;
Operator CurrentOperator;

bool Operator::PasswordMatches(std::string_view typed) const {
  return PasswordMatchesField(typed, password_field);
}

std::string OperatorFilePath(const OperatorFileOptions& options) {
  return options.folder + "/" + std::string(kOperatorFileName);
}

std::string Scramble(std::string_view text, std::string_view key) {
  std::string out(text);
  if (key.empty()) return out;
  for (size_t i = 0; i < out.size(); ++i) {
    int code = static_cast<unsigned char>(out[i]) + static_cast<unsigned char>(key[i % key.size()]);
    if (code >= 256) code -= 255;
    out[i] = static_cast<char>(code);
  }
  return out;
}

std::string Unscramble(std::string_view text, std::string_view key) {
  std::string out(text);
  if (key.empty()) return out;
  for (size_t i = 0; i < out.size(); ++i) {
    int code = static_cast<unsigned char>(out[i]) - static_cast<unsigned char>(key[i % key.size()]);
    if (code < 0) code += 255;
    out[i] = static_cast<char>(code);
  }
  return out;
}

namespace {

// The file's lines. Lines end in CR LF; a file without any CR LF (edited elsewhere) is split
// at LF. Splitting only at CR LF keeps a line whose scrambled bytes hold a lone LF whole.
std::vector<std::string> SplitLines(const std::string& content) {
  std::string_view sep = content.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find(sep, start);
    if (end == std::string::npos) end = content.size();
    lines.push_back(content.substr(start, end - start));
    start = end + sep.size();
  }
  return lines;
}

std::optional<Operator> ParseLine(const std::string& plain) {
  size_t percent = plain.find('%');
  if (percent == std::string::npos || plain.size() < percent + 1 + kRightCount) {
    return std::nullopt;
  }
  Operator op;
  op.password_field = plain.substr(0, percent);
  for (int r = 0; r < kRightCount; ++r) op.rights[r] = plain[percent + 1 + r] == '1';
  op.name = plain.substr(percent + 1 + kRightCount);
  return op;
}

std::string PlainLine(const Operator& op) {
  std::string line = op.password_field + "%";
  for (bool granted : op.rights) line += granted ? '1' : '0';
  return line + op.name;
}

// The one write of the operator file: `content` as a whole, owner-only from
// its first byte (hashes are secrets too).
bool WriteOperatorFileContent(const std::string& path, const std::string& content,
                              std::string* error) {
  if (!WriteFileAtomically(path, content, {.mode = 0600})) return true;
  if (error) *error = "No se pudo grabar el archivo de operadores " + path;
  return false;
}

}  // namespace

bool ReadOperatorFile(const OperatorFileOptions& options, std::vector<Operator>& table) {
  table.clear();
  std::ifstream in(OperatorFilePath(options), std::ios::binary);
  if (!in) return false;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  for (const std::string& line : SplitLines(content)) {
    if (static_cast<int>(table.size()) == kMaxOperators) break;
    if (auto op = ParseLine(Unscramble(line, options.key))) table.push_back(std::move(*op));
  }
  return true;
}

std::optional<HashSalt> FileSalt(const std::vector<Operator>& table,
                                 const OperatorFileOptions& options) {
  std::vector<std::pair<HashSalt, int>> counts;  // in order of first line
  for (const Operator& op : table) {
    auto salt = SaltOf(op.password_field);
    if (!salt) continue;
    auto it = std::find_if(counts.begin(), counts.end(),
                           [&](const auto& entry) { return entry.first == *salt; });
    if (it == counts.end())
      counts.emplace_back(*salt, 1);
    else
      ++it->second;
  }
  if (counts.empty()) {
    return NewHashSalt(options.hash_iterations > 0 ? options.hash_iterations
                                                   : kDefaultHashIterations);
  }
  // max_element keeps the first of equal counts: the earliest line's salt wins a tie.
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

std::string NewPasswordField(std::string_view password, const std::vector<Operator>& table,
                             const OperatorFileOptions& options) {
  auto salt = FileSalt(table, options);
  return salt ? HashPassword(password, *salt) : "";
}

bool WriteOperatorFile(const OperatorFileOptions& options, std::vector<Operator>& table,
                       std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  const std::optional<HashSalt> salt = FileSalt(table, options);
  // Every line is made before anything is written, so that a refused line saves nothing.
  std::vector<std::string> hashed(table.size());
  std::string content;
  for (size_t i = 0; i < table.size(); ++i) {
    Operator op = table[i];
    if (!IsPasswordHash(op.password_field)) {
      op.password_field = salt ? HashPassword(op.password_field, *salt) : "";
      if (op.password_field.empty())
        return fail("No se pudo cifrar la clave del operador " + op.name);
    }
    hashed[i] = op.password_field;
    std::string plain = PlainLine(op);
    std::string line = Scramble(plain, options.key);
    if (Unscramble(line, options.key) != plain || line.find("\r\n") != std::string::npos) {
      return fail("El nombre del operador " + op.name + " tiene caracteres no admitidos");
    }
    content += line + "\r\n";
  }
  if (!WriteOperatorFileContent(OperatorFilePath(options), content, error)) return false;
  for (size_t i = 0; i < table.size(); ++i) table[i].password_field = hashed[i];
  return true;
}

}  // namespace quillor::operators
