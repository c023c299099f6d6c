// The ISIS record model shared by every part of the engine: a record is
// addressed by its MFN, is active or logically deleted, and holds fields as
// (tag, occurrence text) in stored order. Text is stored bytes (CP850 for our
// databases); the model never converts it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace isis {

struct Field {
  int tag = 0;
  std::string value;
};

enum class RecordStatus : int { Active = 0, Deleted = 1 };

class Record {
 public:
  int64_t mfn = 0;
  RecordStatus status = RecordStatus::Active;
  std::vector<Field> fields;  // stored order; occurrences of a tag are numbered from 1

  bool deleted() const { return status == RecordStatus::Deleted; }

  // Number of occurrences of `tag`.
  int occurrences(int tag) const;
  // Occurrence `occ` (from 1) of `tag`, or nullptr when absent.
  const std::string* occurrence(int tag, int occ) const;
  // All occurrences of `tag`, in stored order.
  std::vector<std::string_view> values(int tag) const;

  void add(int tag, std::string value) { fields.push_back({tag, std::move(value)}); }
  // Removes every occurrence of `tag`.
  void remove(int tag);
  void clear() { fields.clear(); }
};

// A record whose field values point into a buffer someone else owns (a
// master-file scanner's): valid only as long as that buffer.
struct FieldView {
  int tag = 0;
  std::string_view value;
};

struct RecordView {
  int64_t mfn = 0;
  RecordStatus status = RecordStatus::Active;
  std::vector<FieldView> fields;

  bool deleted() const { return status == RecordStatus::Deleted; }
  // An owning copy, into `record` (its storage reused).
  void CopyTo(Record& record) const;
};

}  // namespace isis
