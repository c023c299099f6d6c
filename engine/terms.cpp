#include "engine/terms.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"
#include "engine/messages.h"
#include "engine/records.h"

namespace engine {

std::string TermKey(ISIS_KEY_SIZE, ' ');
std::vector<int32_t> Postings;
int32_t PostingCount = 0;
std::vector<int32_t> HitMfns;

namespace {

// The engine's term record, whose key mirrors TermKey.
IsisTrmRead& Term() {
  static IsisTrmRead term{};
  return term;
}

void PlaceKey(std::string_view key) {
  key = key.substr(0, ISIS_KEY_SIZE);
  TermKey.assign(key);
  TermKey.resize(ISIS_KEY_SIZE, ' ');
  std::memcpy(Term().key, TermKey.data(), ISIS_KEY_SIZE);
  Term().nul = '\0';
}

int32_t ReadMap(WorkArea& area) {
  LastRc = ReportIndexResult(area, IsisTrmReadMap(area.space, 0, &Term()));
  TermKey.assign(Term().key, ISIS_KEY_SIZE);
  return LastRc;
}

int32_t ReadNext(WorkArea& area) {
  LastRc = ReportIndexResult(area, IsisTrmReadNext(area.space, 0, &Term()));
  TermKey.assign(Term().key, ISIS_KEY_SIZE);
  return LastRc;
}

// Postings 1..count of the term last read: `count`, or the engine's error
// (LastRc takes it; Postings is then empty).
int32_t FillPostings(WorkArea& area, int32_t count) {
  std::vector<IsisTrmPosting> postings(static_cast<size_t>(std::max(count, 0)));
  const int32_t copied =
      count > 0 ? IsisTrmPostingMap(area.space, 0, 1, count, postings.data()) : 0;
  Postings.clear();
  if (copied < 0) return LastRc = ReportIndexResult(area, copied);
  for (int32_t k = 0; k < std::min(count, copied); ++k) Postings.push_back(postings[k].mfn);
  return count;
}

// CP1252 upper case: ASCII and accented letters, nothing else.
std::string UpperAnsi(std::string text) {
  for (char& c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) {
      c = static_cast<char>(b - 0x20);
    } else if (b == 0x9A || b == 0x9C || b == 0x9E) {  // š œ ž
      c = static_cast<char>(b - 0x10);
    } else if (b == 0xFF) {  // ÿ
      c = '\x9F';
    }
  }
  return text;
}

}  // namespace

namespace {

// The term after the one in TermKey that has postings (NextTerm's steps 2 to 4).
std::string NextTermFromPlacedKey(WorkArea& area) {
  int32_t rc = ReadMap(area);
  if (rc >= 0) {
    rc = ReadNext(area);
  } else if (rc == ISIS_TRM_NEXT) {
    rc = ReadMap(area);
  }
  while (rc == 0) rc = ReadNext(area);
  Postings.clear();
  PostingCount = rc < 1 ? rc : FillPostings(area, rc);
  if (PostingCount < 1) return {};
  return TermKey;
}

}  // namespace

std::string NextTerm(WorkArea& area, const std::string& key) {
  PlaceKey(NormalizeKey(key));
  return NextTermFromPlacedKey(area);
}

std::string NextTermAfter(WorkArea& area, const std::string& term) {
  PlaceKey(term);
  return NextTermFromPlacedKey(area);
}

std::string FindTerm(WorkArea& area, const std::string& key) {
  PlaceKey(NormalizeKey(UpperAnsi(key)).substr(0, 30));
  int32_t rc = ReadMap(area);
  if (rc == ISIS_TRM_NEXT) rc = ReadMap(area);
  // A term without postings is read again; after 40 repetitions it counts as
  // absent.
  for (int repetition = 1; rc == 0; ++repetition) {
    rc = ReadMap(area);
    if (repetition == 41) rc = ISIS_TRM_END;
  }
  Postings.clear();
  PostingCount = rc < 1 ? rc : FillPostings(area, rc);
  if (PostingCount < 0) return {};
  return TermKey;
}

bool TermExists(WorkArea& area, const std::string& key) {
  PlaceKey(key);
  return ReadMap(area) > 0;
}

namespace {

// Reads the record of posting n (from 1; 0 for the last) of `key`.
int32_t FindRecordByPosting(WorkArea& area, const std::string& key, int n) {
  PlaceKey(key);
  PostingCount = ReadMap(area);
  Postings.clear();
  if (PostingCount < 1) return 0;
  PostingCount = FillPostings(area, PostingCount);
  if (PostingCount < 1) return 0;
  if (n == 0) n = static_cast<int>(Postings.size());
  if (n < 1 || n > static_cast<int>(Postings.size())) return 0;
  CurrentMfn = Postings[static_cast<size_t>(n) - 1];
  ReadRecord(area, CurrentMfn);
  return CurrentMfn;
}

}  // namespace

int32_t FindRecordByKey(WorkArea& area, const std::string& key) {
  return FindRecordByPosting(area, key, 0);
}

int32_t FindRecordByKeyAt(WorkArea& area, const std::string& key, int n) {
  return n < 1 ? 0 : FindRecordByPosting(area, key, n);
}

int32_t CountPostings(WorkArea& area, std::string& key) {
  key = UpperAnsi(key);
  PlaceKey(key);
  return ReadMap(area);
}

int32_t SearchMfns(WorkArea& area, std::string& expression) {
  expression = NormalizeKey(expression);
  HitMfns.clear();
  if (expression.empty()) return 0;
  IsisSrcHeader header{};
  LastRc = ReportIndexResult(area, IsisSrcSearch(area.space, 0, expression.c_str(), &header));
  const int32_t n = LastRc < 0 ? 0 : std::max(header.hits, 0);
  if (n == 0) return 0;
  HitMfns.assign(static_cast<size_t>(n), 0);
  IsisSrcMfnMap(EngineApp, 0, 0, 1, n, HitMfns.data());
  // The engine ends its list with an MFN 0.
  const auto end = std::find(HitMfns.begin(), HitMfns.end(), 0);
  HitMfns.erase(end, HitMfns.end());
  return static_cast<int32_t>(HitMfns.size());
}

bool OpenIsoInput(WorkArea& area, const std::string& file) {
  LastRc = IsisSpaIsoIn(area.space, file.c_str());
  if (LastRc != 0) ShowMessage("No se encontr\xF3 el archivo iso");
  return LastRc == 0;
}

bool ReadIsoRecord(WorkArea& area, int n) {
  for (int i = 0; i < n; ++i) {
    LastRc = IsisRecIsoRead(area.space, 0);
    if (LastRc <= 0) return true;
  }
  return false;
}

void RebuildInvertedFile(WorkArea& area) {
  auto step = [](int32_t rc) {
    LastRc = rc;
    if (rc == ISIS_ERR_LOCKED) ShowMessage("Base bloqueada");
  };
  step(IsisRecLnk(area.space, 1, 9999999));
  step(IsisLnkSort(area.space));
  step(IsisLnkIfLoad(area.space));
  if (LastRc >= 1) {
    ShowMessage("El archivo invertido ha sido creado con " + std::to_string(LastRc) + " claves");
  }
}

}  // namespace engine
