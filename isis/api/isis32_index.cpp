// The inverted file of a space: opening, record updates, terms, search and
// the full inversion.
#include <algorithm>
#include <cstring>

#include "common/kill_point.h"
#include "isis/api/environment.h"
#include "isis/api/handle_support.h"
#include "isis/api/paths.h"
#include "isis/index/search.h"

using isis::api::Guard;
using isis::api::Registry;
using isis::api::Space;
using isis::api::WithBuffer;
using isis::api::WithIndex;
using isis::api::WithMaster;
using isis::api::WithSpace;

namespace isis::api {

int32_t CountOrCode(const Status& status, int64_t count) {
  if (!status.ok()) return ResultCode(status);
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

namespace {

// The key of a term record: up to its NUL or its 31 bytes, trailing blanks
// dropped.
std::string KeyOf(const IsisTrmRead& term) {
  std::string key(term.key, strnlen(term.key, ISIS_KEY_SIZE));
  key.erase(key.find_last_not_of(' ') + 1);
  return key;
}

// Leaves `text` in the term record, padded with blanks.
void PutKey(IsisTrmRead& term, std::string_view text) {
  std::memset(term.key, ' ', ISIS_KEY_SIZE);
  std::memcpy(term.key, text.data(), std::min<size_t>(text.size(), ISIS_KEY_SIZE));
  term.nul = '\0';
}

// The result of a term read: the posting count, ISIS_TRM_NEXT, ISIS_TRM_END
// or the error. The space remembers the term found.
int32_t Answer(Space& s, const Status& status, const index::TermRead& read, IsisTrmRead& term) {
  term.postings = 0;
  if (!status.ok() || read.outcome == index::TermRead::kNoTermAfter) {
    s.last_term.clear();
    return status.ok() ? ISIS_TRM_END : ResultCode(status);
  }
  s.last_term = read.term;
  PutKey(term, read.term);
  if (read.outcome == index::TermRead::kAbsent) return ISIS_TRM_NEXT;
  const int32_t count = CountOrCode(status, read.postings);
  term.postings = count;
  return count;
}

// Empties `file`; a damaged one is replaced by an empty one, as a rebuild
// without records does.
Status EmptyIndex(index::InvertedFile& file) {
  Status st = file.Clear();
  if (st.code() != StatusCode::kIndexError) return st;
  index::IndexBuilder builder(file);
  st = builder.Begin();
  return st.ok() ? builder.Load() : st;
}

// Indexes the stored record `mfn` and then takes its pending mark off. A
// version another desk wrote while this one was being indexed is indexed
// again, so that whichever update commits last is of the current version.
// The mark goes only once the update committed; when taking it off fails,
// the record is indexed all the same and the next opening indexes it again.
Status IndexStoredRecord(Space& s, int64_t mfn) {
  XrfPointer now;
  Status st = s.mf->Locate(mfn, &now);
  int64_t indexed = -1;
  while (st.ok() && now.position != indexed) {
    indexed = now.position;
    Record record;
    st = s.mf->Read(mfn, record);
    if (st.ok()) st = index::IndexRecord(*s.inv, s.update_extractor, s.fst, s.path, record, *s.env);
    if (st.ok()) st = s.mf->Locate(mfn, &now);
  }
  KillPoint("index-update:committed");
  if (st.ok() && now.pending) s.mf->ClearPending(mfn, now.position).IgnoreError();
  return st;
}

// The versions marked pending among MFNs first..last (last 0: all).
Status PendingVersions(const MasterFile& mf, int64_t first, int64_t last,
                       std::vector<MasterFile::Version>* versions) {
  Status st = mf.PendingVersions(versions);
  std::erase_if(*versions, [&](const MasterFile::Version& v) {
    return v.first < first || (last > 0 && v.first > last);
  });
  return st;
}

// The FST of the space, read afresh.
int32_t LoadFst(Space& s, index::KeyExtractor& extractor) {
  if (s.fst.empty()) return ISIS_ERR_FORMAT;
  return ResultCode(index::KeyExtractor::Load(s.fst, s.path, &extractor));
}

}  // namespace

void BringPendingUpToDate(Space& s) {
  if (s.pending_checked || !s.mf || !s.mf->writable() || !s.inv || s.fst.empty() ||
      !s.index_follows_writes) {
    return;
  }
  s.pending_checked = true;
  std::vector<int64_t> pending;
  if (!s.mf->PendingMfns(&pending).ok()) return;
  for (int64_t mfn : pending) {
    if (!IndexStoredRecord(s, mfn).ok()) return;
  }
}

}  // namespace isis::api

extern "C" {

int32_t IsisSpaIf(int32_t space, const char* path) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (path == nullptr || *path == '\0') return ISIS_ERR_ARGUMENT;
    s.builder.reset();
    s.inv.reset();
    s.last_term.clear();
    const std::string db = isis::api::DatabasePath(path);
    const isis::Status st = isis::index::InvertedFile::Open(db, &s.inv);
    if (st.code() == isis::StatusCode::kIndexError) {
      // Kept for the full inversion that replaces it; its calls give the error.
      isis::index::InvertedFile::OpenForRebuild(db, &s.inv).IgnoreError();
    }
    if (st.ok()) isis::api::BringPendingUpToDate(s);
    return isis::api::ResultCode(st);
  });
}

int32_t IsisSpaIfCreate(int32_t space) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (s.path.empty()) return ISIS_ERR_NO_DB;
    if (!s.inv) {
      if (isis::Status st = isis::index::InvertedFile::OpenForRebuild(s.path, &s.inv); !st.ok()) {
        return isis::api::ResultCode(st);
      }
    }
    s.last_term.clear();
    return isis::api::ResultCode(isis::api::EmptyIndex(*s.inv));
  });
}

int32_t IsisRecIfUpdate(int32_t space, int32_t mfn) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (!s.mf) return ISIS_ERR_NO_DB;
    if (!s.inv) return ISIS_ERR_NO_IF;
    if (s.fst.empty()) return ISIS_ERR_FORMAT;
    return isis::api::ResultCode(isis::api::IndexStoredRecord(s, mfn));
  });
}

int32_t IsisSpaIfOnWrite(int32_t space, int32_t on) {
  return WithSpace(space, [&](Space& s) {
    s.index_follows_writes = on != 0;
    return ISIS_OK;
  });
}

int32_t IsisTrmReadMap(int32_t space, int32_t rec, IsisTrmRead* term) {
  if (rec != 0 || term == nullptr) return ISIS_ERR_ARGUMENT;
  return WithIndex(space, [&](Space& s) {
    isis::index::TermRead read;
    const isis::Status st = s.inv->Read(isis::api::KeyOf(*term), &read);
    return isis::api::Answer(s, st, read, *term);
  });
}

int32_t IsisTrmReadNext(int32_t space, int32_t rec, IsisTrmRead* term) {
  if (rec != 0 || term == nullptr) return ISIS_ERR_ARGUMENT;
  return WithIndex(space, [&](Space& s) -> int32_t {
    if (s.last_term.empty()) return ISIS_TRM_END;
    isis::index::TermRead read;
    const isis::Status st = s.inv->Next(s.last_term, &read);
    return isis::api::Answer(s, st, read, *term);
  });
}

int32_t IsisTrmPostingMap(int32_t space, int32_t rec, int32_t first, int32_t count,
                          IsisTrmPosting* postings) {
  if (rec != 0 || first < 1 || count < 0 || (count > 0 && postings == nullptr)) {
    return ISIS_ERR_ARGUMENT;
  }
  return WithIndex(space, [&](Space& s) -> int32_t {
    if (s.last_term.empty()) return 0;
    std::vector<isis::index::Posting> all;
    if (isis::Status st = s.inv->Postings(s.last_term, &all); !st.ok()) {
      s.last_term.clear();
      return isis::api::ResultCode(st);
    }
    int32_t copied = 0;
    for (int64_t k = first - 1; k < static_cast<int64_t>(all.size()) && copied < count; ++k) {
      const isis::index::Posting& p = all[static_cast<size_t>(k)];
      postings[copied++] = {static_cast<int32_t>(k + 1), static_cast<int32_t>(p.mfn), p.tag, p.occ,
                            p.cnt};
    }
    return copied;
  });
}

int32_t IsisSrcSearch(int32_t space, int32_t rec, const char* expression, IsisSrcHeader* header) {
  if (rec != 0 || expression == nullptr || header == nullptr) return ISIS_ERR_ARGUMENT;
  return WithIndex(space, [&](Space& s) -> int32_t {
    isis::api::Application* app = Registry::Get().app(s.app);
    if (app == nullptr) return ISIS_ERR_HANDLE;
    app->latest_hits.clear();
    *header = {1, 0};
    std::vector<uint32_t> mfns;
    const isis::Status st = isis::index::Search(*s.inv, expression, &mfns);
    if (!st.ok()) return isis::api::ResultCode(st);
    app->latest_hits.assign(mfns.begin(), mfns.end());
    header->hits = static_cast<int32_t>(app->latest_hits.size());
    return header->hits;
  });
}

int32_t IsisSrcMfnMap(int32_t app, int32_t rec, int32_t search, int32_t first, int32_t count,
                      int32_t* mfns) {
  if (rec != 0 || search != 0 || first < 1 || count < 0 || (count > 0 && mfns == nullptr)) {
    return ISIS_ERR_ARGUMENT;
  }
  return Guard([&]() -> int32_t {
    isis::api::Application* a = Registry::Get().app(app);
    if (a == nullptr) return ISIS_ERR_HANDLE;
    int32_t copied = 0;
    for (int32_t k = 0; k < count; ++k) {
      const size_t hit = static_cast<size_t>(first - 1) + static_cast<size_t>(k);
      mfns[k] = hit < a->latest_hits.size() ? static_cast<int32_t>(a->latest_hits[hit]) : 0;
      if (mfns[k] != 0) ++copied;
    }
    return copied;
  });
}

int32_t IsisRecLnk(int32_t space, int32_t first, int32_t last) {
  return WithMaster(space, [&](Space& s) -> int32_t {
    if (!s.inv) return ISIS_ERR_NO_IF;
    s.builder = std::make_unique<isis::index::IndexBuilder>(*s.inv);
    s.link_extractor = std::make_unique<isis::index::KeyExtractor>();
    s.link_error = 0;
    if (int32_t rc = isis::api::LoadFst(s, *s.link_extractor); rc < 0) {
      s.builder.reset();
      s.link_error = rc;
      return rc;
    }
    // A refused Begin keeps the builder, so that the next two steps report
    // the lock as well.
    if (isis::Status st = s.builder->Begin(); !st.ok()) return isis::api::ResultCode(st);
    const int64_t to = last >= s.mf->NextMfn() ? 0 : last;
    isis::Status st = isis::api::PendingVersions(*s.mf, std::max(first, 1), to, &s.link_pending);
    if (st.ok()) st = s.builder->Link(*s.mf, *s.link_extractor, *s.env, std::max(first, 1), to);
    return isis::api::CountOrCode(st, s.builder->postings());
  });
}

int32_t IsisLnkSort(int32_t space) {
  return WithIndex(space, [&](Space& s) -> int32_t {
    if (!s.builder) return s.link_error < 0 ? s.link_error : ISIS_ERR_ARGUMENT;
    int64_t keys = 0;
    const isis::Status st = s.builder->Sort(&keys);
    return isis::api::CountOrCode(st, keys);
  });
}

int32_t IsisLnkIfLoad(int32_t space) {
  return WithIndex(space, [&](Space& s) -> int32_t {
    if (!s.builder) return s.link_error < 0 ? s.link_error : ISIS_ERR_ARGUMENT;
    int64_t keys = 0;
    const isis::Status st = s.builder->Load(&keys);
    s.builder.reset();
    s.link_extractor.reset();
    s.last_term.clear();
    // Left for the next opening when this fails.
    if (st.ok() && s.mf && s.mf->writable()) s.mf->ClearPending(s.link_pending).IgnoreError();
    s.link_pending.clear();
    return isis::api::CountOrCode(st, keys);
  });
}

}  // extern "C"
