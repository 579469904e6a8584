// The choice of the JSON reader: a listing of 10,000 realistic clusters
// (every field, VLANs with subnets, add-ons; 9 MiB), fed in the 8 KiB
// pieces a streamed answer arrives in, to
// - RapidJSON's reader, pulling the pieces through a small stream, and
// - yajl, the Debian library that takes pieces pushed one by one,
// both into a handler that only counts the events, so the figure is the
// reader's own cost; and then the decoder of the plug-in (RapidJSON's
// reader behind its own input: UTF-8 repair, positions, bounds) into the
// records, whole and limited to a table's fields; and the decoder's skip of
// the nested values a table does not show. yajl is measured when its
// headers are installed (libyajl-dev); the plug-in does not use it.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <rapidjson/reader.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#if __has_include(<yajl/yajl_parse.h>)
#include <yajl/yajl_parse.h>
#define CS_BENCH_YAJL 1
#endif

#include "fakes/piece_source.h"
#include "model/records.h"
#include "sdk/json/codec.h"
#include "sdk/json/plain_scan.h"

namespace {

constexpr size_t kPiece = 8 * 1024;

const std::string& listing() {
  static const std::string text = [] {
    std::vector<model::Cluster> clusters(10000);
    for (size_t i = 0; i < clusters.size(); ++i) {
      model::Cluster& c = clusters[i];
      c.ID = fmt::format("{:032x}", i);
      c.Name = fmt::format("bench-{:06d}", i);
      c.Region = "us-south";
      c.DataCenter = c.Location = "dal10";
      c.ServerURL = "https://c1.master.localhost:31001";
      c.State = "normal";
      c.CreatedDate = "2026-10-02T14:03:11+0000";
      c.ModifiedDate = "2026-12-01T09:12:40+0000";
      c.WorkerCount = 3;
      c.IsPaid = true;
      c.MasterKubeVersion = "1.9.7_1510";
      c.TargetVersion = "1.9.7";
      c.IngressHostname = c.Name + ".us-south.containers.velmora.example";
      c.IngressSecretName = c.Name;
      c.Addons = {{"kube-dns", true}, {"dashboard", true}};
      c.Vlans = {
          {"2234947", {{"1602829", {"203.0.113.2", "203.0.113.3"}, true, false, "203.0.113.0/29"}}},
          {"2234945",
           {{"1602830", {"10.176.12.2", "10.176.12.3"}, false, false, "10.176.12.0/29"},
            {"1602831", {}, false, true, "172.20.0.0/24"}}}};
    }
    std::ostringstream out;
    sdk::json::Write(out, clusters);
    return out.str();
  }();
  return text;
}

// RapidJSON's reader over the pieces of a PieceSource.
class PullStream {
 public:
  using Ch = char;
  explicit PullStream(sdk::ByteSource& source) : source_(source) {}
  Ch Peek() { return at_ == end_ && !next() ? '\0' : *at_; }
  Ch Take() { return at_ == end_ && !next() ? '\0' : *at_++; }
  size_t Tell() const { return 0; }
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  size_t PutEnd(Ch*) { return 0; }

 private:
  bool next() {
    auto piece = source_.Next();
    if (!piece.ok() || piece->empty()) return false;
    at_ = piece->data();
    end_ = at_ + piece->size();
    return true;
  }
  sdk::ByteSource& source_;
  const char* at_ = nullptr;
  const char* end_ = nullptr;
};

struct Counter : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Counter> {
  size_t events = 0;
  bool Default() {
    ++events;
    return true;
  }
};

void BM_RapidJSONReaderInPieces(benchmark::State& state) {
  const std::string& text = listing();
  for (auto _ : state) {
    fakes::PieceSource source(text, {kPiece});
    PullStream stream(source);
    Counter counter;
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag;
    if (reader.Parse<kFlags>(stream, counter).IsError()) state.SkipWithError("not parsed");
    benchmark::DoNotOptimize(counter.events);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RapidJSONReaderInPieces)->Unit(benchmark::kMillisecond);

#ifdef CS_BENCH_YAJL
int countNull(void* events) { return ++*static_cast<size_t*>(events), 1; }
int countBoolean(void* events, int) { return ++*static_cast<size_t*>(events), 1; }
int countNumber(void* events, const char*, size_t) { return ++*static_cast<size_t*>(events), 1; }
int countString(void* events, const unsigned char*, size_t) {
  return ++*static_cast<size_t*>(events), 1;
}
int countBracket(void* events) { return ++*static_cast<size_t*>(events), 1; }

void BM_YajlInPieces(benchmark::State& state) {
  const std::string& text = listing();
  // Numbers as text, as the decoder would need them to tell integers apart.
  const yajl_callbacks callbacks = {countNull,    countBoolean, nullptr,      nullptr,
                                    countNumber,  countString,  countBracket, countString,
                                    countBracket, countBracket, countBracket};
  for (auto _ : state) {
    size_t events = 0;
    yajl_handle parser = yajl_alloc(&callbacks, nullptr, &events);
    fakes::PieceSource source(text, {kPiece});
    bool ok = true;
    for (auto piece = source.Next(); ok && piece.ok() && !piece->empty(); piece = source.Next()) {
      ok = yajl_parse(parser, reinterpret_cast<const unsigned char*>(piece->data()),
                      piece->size()) == yajl_status_ok;
    }
    ok = ok && yajl_complete_parse(parser) == yajl_status_ok;
    yajl_free(parser);
    if (!ok) state.SkipWithError("not parsed");
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_YajlInPieces)->Unit(benchmark::kMillisecond);
#endif

void BM_DecodeRecordsInPieces(benchmark::State& state) {
  const std::string& text = listing();
  // A table's kind of field set: a few short fields of each record.
  static const sdk::json::FieldSet table = {"name", "id", "state", "workerCount"};
  for (auto _ : state) {
    fakes::PieceSource source(text, {kPiece});
    std::vector<model::Cluster> clusters;
    if (!sdk::json::DecodeFrom(source, clusters, state.range(0) ? &table : nullptr).ok()) {
      state.SkipWithError("not decoded");
    }
    benchmark::DoNotOptimize(clusters.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeRecordsInPieces)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("table")
    ->Unit(benchmark::kMillisecond);

// The skip of the nested values a table passes over: each record's add-ons
// and VLANs, each within the rest of the listing, as within the decoder's
// slice of the text.
void BM_SkipNestedValues(benchmark::State& state) {
  const std::string& text = listing();
  std::vector<size_t> starts;
  size_t bytes = 0;
  for (const std::string_view key : {"\"addons\":", "\"vlans\":"}) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      starts.push_back(at + key.size());
    }
  }
  const char* const end = text.data() + text.size();
  for (const size_t start : starts) {
    bytes += static_cast<size_t>(sdk::json::SkipPlainValue(text.data() + start, end) -
                                 (text.data() + start));
  }
  for (auto _ : state) {
    for (const size_t start : starts) {
      const char* const after = sdk::json::SkipPlainValue(text.data() + start, end);
      if (after == nullptr) state.SkipWithError("not plain");
      benchmark::DoNotOptimize(after);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SkipNestedValues)->Unit(benchmark::kMicrosecond);

}  // namespace
