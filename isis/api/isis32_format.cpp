// Display formats and the FST of a space.
#include <filesystem>

#include "isis/api/environment.h"
#include "isis/api/handle_support.h"
#include "isis/api/paths.h"

using isis::api::CopyOut;
using isis::api::Space;
using isis::api::WithBuffer;
using isis::api::WithSpace;

namespace {

// The file an "@" source names: the path itself, or with ".pft" added when it
// has no extension; found whatever the case of its name.
std::string FormatFile(std::string_view name) {
  const std::string path = isis::api::SlashPath(name);
  if (std::string found = isis::api::FindAnyCase(path); !found.empty()) return found;
  if (std::filesystem::path(path).extension().empty()) {
    return isis::api::FindAnyCase(path + ".pft");
  }
  return {};
}

}  // namespace

extern "C" {

int32_t IsisSpaPft(int32_t space, const char* format) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (format == nullptr) return ISIS_ERR_ARGUMENT;
    // The old format is dropped before anything can fail, so an empty, missing or uncompilable
    // source leaves the space with no format, and IsisRecFormat then answers ISIS_ERR_FORMAT.
    s.format = isis::pft::Format();
    s.has_format = false;
    std::string source = format;
    if (source.empty()) return ISIS_OK;
    if (source[0] == '@') {
      const std::string file = FormatFile(std::string_view(source).substr(1));
      if (file.empty()) return ISIS_ERR_NOT_FOUND;
      // The found file name replaces the given one, keeping the "@" in front.
      source = "@" + file;
    }
    isis::pft::CompileOptions options;
    // Files the format names are looked for in the folder of the space's database path.
    options.base_folder = std::filesystem::path(s.path).parent_path().string();
    isis::pft::Format compiled;
    if (!isis::pft::Format::Compile(source, &compiled, options).ok()) return ISIS_ERR_FORMAT;
    s.format = std::move(compiled);
    s.has_format = true;
    return ISIS_OK;
  });
}

int32_t IsisRecFormat(int32_t space, int32_t rec, char* buffer, int32_t size) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    // The size counts the closing NUL, so the format may produce at most size-1 bytes; a size of 1
    // allows only an empty result.
    if (buffer == nullptr || size < 1) return ISIS_ERR_ARGUMENT;
    if (!s.has_format) return ISIS_ERR_FORMAT;
    std::string out;
    if (!s.format.Run(s.buffer, *s.env, out, static_cast<size_t>(size - 1)).ok()) {
      // The caller's buffer still holds a valid empty string after a failed run.
      buffer[0] = '\0';
      return ISIS_ERR_FORMAT;
    }
    return CopyOut(out, buffer, size);
  });
}

int32_t IsisSpaFst(int32_t space, const char* fst) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (fst == nullptr) return ISIS_ERR_ARGUMENT;
    std::string source = fst;
    // Unlike a format, an FST file gets no ".pft" added, and a lone "@" is kept as the text
    // itself.
    if (source.size() > 1 && source[0] == '@') {
      const std::string file = isis::api::FindAnyCase(isis::api::SlashPath(source.substr(1)));
      if (file.empty()) return ISIS_ERR_NOT_FOUND;  // the space keeps the FST it had
      source = "@" + file;
    }
    s.fst = std::move(source);
    // A new FST may let records marked pending be indexed now, through IndexStoredRecord.
    isis::api::BringPendingUpToDate(s);
    return ISIS_OK;
  });
}

}  // extern "C"
