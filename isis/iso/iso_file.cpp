// ISO files: framing records in a byte stream, and writing them out.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/atomic_file.h"
#include "isis/iso/iso2709.h"

namespace isis {
namespace {

constexpr size_t kBlockSize = 1 << 20;
constexpr size_t kLineLength = 80;  // the ISIS layout's lines
constexpr char kMarcRecordEnd = 0x1D;
constexpr char kIsisEnd = '#';
constexpr size_t kMinRecord = kIsoLeaderLength + 2;  // leader, directory end, record end

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
// Bytes that may sit between records: line breaks, padding, DOS end of file.
bool IsFiller(char c) { return IsLineBreak(c) || c == ' ' || c == '\0' || c == 0x1A; }

int64_t ParseLength(std::string_view digits) {
  int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

// The file's bytes in a sliding window. In a line-broken file (the ISIS
// layout) the line breaks are dropped as blocks come in, so that records are
// contiguous either way.
struct IsoReader::Input {
  std::FILE* file = nullptr;
  std::string buffer;
  size_t pos = 0;  // next unread byte
  bool eof = false;
  bool failed = false;
  bool line_broken = false;
  bool isis_layout = false;  // resynchronise on "##" rather than 1D

  ~Input() {
    if (file != nullptr) std::fclose(file);
  }

  size_t available() const { return buffer.size() - pos; }

  // Reads until `n` bytes are available or the file ends.
  void Ensure(size_t n) {
    while (available() < n && !eof && !failed) {
      buffer.erase(0, pos);
      pos = 0;
      size_t old = buffer.size();
      buffer.resize(old + std::max(kBlockSize, n));
      size_t got = std::fread(buffer.data() + old, 1, buffer.size() - old, file);
      if (got < buffer.size() - old) {
        if (std::ferror(file)) failed = true;
        eof = true;
      }
      auto end = buffer.begin() + static_cast<std::ptrdiff_t>(old + got);
      if (line_broken)
        end = std::remove_if(buffer.begin() + static_cast<std::ptrdiff_t>(old), end, IsLineBreak);
      buffer.erase(end, buffer.end());
    }
  }

  // A file is line-broken when its first record, as its length gives it,
  // holds a line break (a record of 80 characters or more), or is followed
  // by one at once.
  void DetectLineBreaks() {
    Ensure(kLineLength + 2);
    int64_t length = available() >= 5 ? ParseLength(std::string_view(buffer).substr(pos, 5)) : -1;
    if (length < 0) return;
    std::string_view head = std::string_view(buffer).substr(
        pos,
        std::min(available(), static_cast<size_t>(std::min<int64_t>(length, kLineLength)) + 1));
    if (std::any_of(head.begin(), head.end(), IsLineBreak)) {
      line_broken = true;
      isis_layout = true;
      std::string rest = buffer.substr(pos);
      rest.erase(std::remove_if(rest.begin(), rest.end(), IsLineBreak), rest.end());
      buffer = std::move(rest);
      pos = 0;
    }
  }

  // Skips to just after the next record terminator at or after `from`
  // (1D, or "##" in ISIS files), or to the end of the file.
  void Resynchronise(size_t from) {
    pos += from;
    std::string_view terminator = isis_layout ? "##" : "\x1d";
    while (true) {
      size_t found = std::string_view(buffer).find(terminator, pos);
      if (found != std::string_view::npos) {
        pos = found + terminator.size();
        return;
      }
      pos = buffer.size() - std::min(buffer.size() - pos, terminator.size() - 1);
      if (eof || failed) {
        pos = buffer.size();
        return;
      }
      Ensure(available() + kBlockSize);
    }
  }
};

IsoReader::IsoReader() = default;
IsoReader::~IsoReader() = default;

Status IsoReader::Open(const std::string& path, const IsoOptions& options) {
  Close();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return Status(StatusCode::kNoDatabase, "ISO file " + path + " not found");
  }
  auto input = std::make_unique<Input>();
  input->file = std::fopen(path.c_str(), "rb");
  if (input->file == nullptr) {
    return Status(StatusCode::kIoError, "cannot open " + path + ": " + std::strerror(errno));
  }
  input->DetectLineBreaks();
  input_ = std::move(input);
  options_ = options;
  records_met_ = 0;
  return Status::Ok();
}

void IsoReader::OpenBytes(std::string bytes, const IsoOptions& options) {
  Close();
  auto input = std::make_unique<Input>();
  input->buffer = std::move(bytes);
  input->eof = true;
  input->DetectLineBreaks();
  input_ = std::move(input);
  options_ = options;
  records_met_ = 0;
}

void IsoReader::Close() {
  input_.reset();
  leader_.clear();
  message_.clear();
}

bool IsoReader::is_open() const { return input_ != nullptr; }

IsoReadResult IsoReader::Next(Record& record) {
  message_.clear();
  if (!input_) {
    record.fields.clear();
    return IsoReadResult::kEnded;
  }
  Input& in = *input_;
  while (true) {
    in.Ensure(1);
    if (in.available() == 0 || !IsFiller(in.buffer[in.pos])) break;
    ++in.pos;
  }
  if (in.failed) {
    message_ = "read error after record " + std::to_string(records_met_);
    input_.reset();  // the error ends the input
    record.fields.clear();
    return IsoReadResult::kError;
  }
  if (in.available() == 0) {
    record.fields.clear();
    return IsoReadResult::kEnded;
  }

  ++records_met_;
  auto skip = [this, &record](const std::string& why) {
    record.fields.clear();
    message_ = "record " + std::to_string(records_met_) + ": " + why;
    return IsoReadResult::kSkipped;
  };
  in.Ensure(kMinRecord);
  std::string_view window = std::string_view(in.buffer).substr(in.pos);
  int64_t length = window.size() >= 5 ? ParseLength(window.substr(0, 5)) : -1;
  if (length < static_cast<int64_t>(kMinRecord)) {
    in.Resynchronise(1);
    return skip(length < 0 ? "record length is not a number" : "record too short");
  }
  in.Ensure(static_cast<size_t>(length));
  window = std::string_view(in.buffer).substr(in.pos);
  if (window.size() < static_cast<size_t>(length)) {
    in.pos = in.buffer.size();
    return skip("the file ends inside the record");
  }
  std::string_view bytes = window.substr(0, static_cast<size_t>(length));
  if (bytes.back() != kMarcRecordEnd && bytes.back() != kIsisEnd) {
    in.Resynchronise(1);
    return skip("record length " + std::to_string(length) + " does not end at a record terminator");
  }
  Status s = DecodeIsoRecord(bytes, options_, record, leader_);
  in.pos += bytes.size();
  if (!s.ok()) return skip(s.message());
  in.isis_layout = bytes.back() == kIsisEnd;
  return IsoReadResult::kRecord;
}

// A writer dropped without Close has no caller left to hear of a failed
// flush; a replacing one leaves the file it replaces alone.
IsoWriter::~IsoWriter() {
  if (replaces_.empty()) {
    Close().IgnoreError();
  } else {
    Discard();
  }
}

namespace {

Status WriteError(const std::string& path, int err) {
  return Status(err == ENOSPC ? StatusCode::kNoSpace : StatusCode::kIoError,
                "cannot write " + path + ": " + std::strerror(err));
}

}  // namespace

void IsoWriter::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!replaces_.empty()) std::remove(path_.c_str());
  replaces_.clear();
}

// errno is kept for the caller when the file cannot be opened.
Status IsoWriter::OpenWith(const std::string& path, const char* mode, const IsoOptions& options) {
  if (!replaces_.empty()) {
    Discard();
  } else if (Status s = Close(); !s.ok()) {
    return s;
  }
  file_ = std::fopen(path.c_str(), mode);
  if (file_ == nullptr) {
    const int err = errno;
    Status s(StatusCode::kIoError, "cannot open " + path + ": " + std::strerror(err));
    errno = err;
    return s;
  }
  std::setvbuf(file_, nullptr, _IOFBF, kBlockSize);
  options_ = options;
  path_ = path;
  return Status::Ok();
}

Status IsoWriter::Create(const std::string& path, const IsoOptions& options) {
  return OpenWith(path, "wb", options);
}

Status IsoWriter::OpenAppend(const std::string& path, const IsoOptions& options) {
  return OpenWith(path, "ab", options);
}

Status IsoWriter::CreateReplacing(const std::string& path, const IsoOptions& options) {
  Status s;
  do {
    s = OpenWith(TemporaryNameBeside(path), "wbx", options);
  } while (!s.ok() && errno == EEXIST);
  if (s.ok()) replaces_ = path;
  return s;
}

Status IsoWriter::Write(const Record& record, std::string_view leader) {
  if (file_ == nullptr) return Status(StatusCode::kInvalidArgument, "no ISO output open");
  if (Status s = EncodeIsoRecord(record, leader, options_, encoded_); !s.ok()) return s;
  bool ok = true;
  if (options_.layout == IsoLayout::kIsis) {
    for (size_t at = 0; at < encoded_.size() && ok; at += kLineLength) {
      size_t n = std::min(kLineLength, encoded_.size() - at);
      ok = std::fwrite(encoded_.data() + at, 1, n, file_) == n && std::fputs("\r\n", file_) >= 0;
    }
  } else {
    ok = std::fwrite(encoded_.data(), 1, encoded_.size(), file_) == encoded_.size();
  }
  if (!ok) return WriteError(path_, errno);
  return Status::Ok();
}

// A replacing writer flushes its file to disk before it takes the place of
// the old one, so that a crash leaves the old file or the whole new one.
Status IsoWriter::Close() {
  if (file_ == nullptr) return Status::Ok();
  const std::string target = replaces_.empty() ? path_ : replaces_;
  int err = 0;
  if (std::fflush(file_) != 0 || (!replaces_.empty() && ::fsync(fileno(file_)) != 0)) err = errno;
  if (std::fclose(file_) != 0 && err == 0) err = errno;
  file_ = nullptr;
  if (err == 0 && !replaces_.empty()) {
    std::error_code ec = MoveIntoPlace(path_, replaces_);
    err = ec.value();
    replaces_.clear();
  }
  if (err != 0) {
    Discard();
    return WriteError(target, err);
  }
  return Status::Ok();
}

}  // namespace isis
