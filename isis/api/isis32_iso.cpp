// ISO 2709 input and output of a space.
#include "isis/api/handle_support.h"
#include "isis/api/paths.h"

using isis::api::Space;
using isis::api::WithBuffer;
using isis::api::WithSpace;

extern "C" {

int32_t IsisSpaIsoIn(int32_t space, const char* file) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (file == nullptr) return ISIS_ERR_ARGUMENT;
    s.iso_in.reset();
    const std::string path = isis::api::FindAnyCase(isis::api::SlashPath(file));
    if (path.empty()) return ISIS_ERR_NOT_FOUND;
    auto reader = std::make_unique<isis::IsoReader>();
    if (isis::Status st = reader->Open(path); !st.ok()) return isis::api::ResultCode(st);
    s.iso_in = std::move(reader);
    return ISIS_OK;
  });
}

int32_t IsisRecIsoRead(int32_t space, int32_t rec) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (!s.iso_in) return ISIS_ERR_NO_ISO;
    isis::Record record;
    while (true) {
      switch (s.iso_in->Next(record)) {
        case isis::IsoReadResult::kRecord:
          record.mfn = 0;
          s.buffer = std::move(record);
          s.stored_leader.reset();
          return 1;
        case isis::IsoReadResult::kSkipped:
          continue;  // a malformed record is passed over
        case isis::IsoReadResult::kEnded:
          return 0;
        case isis::IsoReadResult::kError:
          return ISIS_ERR_IO;
      }
    }
  });
}

int32_t IsisSpaIsoOut(int32_t space, const char* file) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (file == nullptr || *file == '\0') return ISIS_ERR_ARGUMENT;
    s.iso_out.reset();
    s.iso_out_path = isis::api::SlashPath(file);
    return ISIS_OK;
  });
}

int32_t IsisSpaIsoOutCreate(int32_t space) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (s.iso_out_path.empty()) return ISIS_ERR_NO_ISO;
    auto writer = std::make_unique<isis::IsoWriter>();
    if (isis::Status st = writer->Create(s.iso_out_path); !st.ok()) {
      return isis::api::ResultCode(st);
    }
    s.iso_out = std::move(writer);
    return ISIS_OK;
  });
}

int32_t IsisRecIsoWrite(int32_t space, int32_t rec) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (s.iso_out_path.empty()) return ISIS_ERR_NO_ISO;
    if (!s.iso_out) {
      auto writer = std::make_unique<isis::IsoWriter>();
      if (isis::Status st = writer->OpenAppend(s.iso_out_path); !st.ok()) {
        return isis::api::ResultCode(st);
      }
      s.iso_out = std::move(writer);
    }
    // Closed after every record, so that the file is whole whenever the
    // program hands it on; the next record reopens it to append.
    isis::Status st = s.iso_out->Write(s.buffer);
    isis::Status closed = s.iso_out->Close();
    s.iso_out.reset();
    return isis::api::ResultCode(st.ok() ? closed : st);
  });
}

}  // extern "C"
