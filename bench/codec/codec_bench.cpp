// Costs of the command forms and message codecs, each beside its baseline:
// - ProtocolForm::GetForm on a cached id against a plain hash-map lookup;
// - encode + decode of the small example message and of a 1,000-record group against a memcpy of the
//   same number of bytes;
// - parsing form texts of growing length (linear).
// The console sink is silenced: the receive log line is still formatted, but not written out.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/console.h"
#include "foundation/protocol_form.h"
#include "net/socket_data_convertor.h"
#include "net/socket_data_convertor_pkg.h"

namespace {

// These ids are the keys under which Setup stores the form texts. A benchmark must pair each id
// with values of the matching shape, ExampleValues with 513 and GroupValues with 514.
constexpr int kExample = 513;
constexpr int kGroup = 514;
constexpr int kRecords = 1000;

// Runs at the start of every benchmark that uses the forms, so none depends on what an earlier one
// left in ProtocolForm's static state. The library may call a benchmark function several times
// while it settles the iteration count, so this has to be repeatable.
void Setup() {
  // A static's initializer runs once per process, so the silent sink is installed on the first
  // call and stays for the later ones.
  static bool quiet = [] {
    engine::Console::SetSink([](engine::LogType, const std::string&) {});
    return true;
  }();
  (void)quiet;
  ProtocolForm::ResetForTests();
  ProtocolForm::DicRaw = {{{kExample, "S-U-[I-F]-B"}, {kGroup, "[I-F]"}}};
}

SocketValueList ExampleValues() {
  // The items follow "S-U-[I-F]-B" in order and type: -2 for S, "ok" for U, a list of two int and
  // float records for the group, true for B.
  return SocketValueList{int16_t(-2), "ok",
                         SocketValueList{SocketValueList{int32_t(1), 1.5f}, SocketValueList{int32_t(256), -2.0f}},
                         true};
}

SocketValueList GroupValues() {
  SocketValueList records;
  for (int i = 0; i < kRecords; ++i) records.push_back(SocketValueList{int32_t(i), float(i) * 0.5f});
  // The form "[I-F]" has a single entry, so the outer list holds one item, the whole group, and
  // not 1,000 items.
  return SocketValueList{SocketValue(std::move(records))};
}

void BM_GetFormCached(benchmark::State& state) {
  Setup();
  // Fills the cache before timing starts, so the loop measures the lookup and not the first parse.
  ProtocolForm::GetForm(kExample);
  int p = kExample;
  for (auto _ : state) {
    // Makes the compiler assume p may have changed, so it can't fold the id or move the lookup out
    // of the loop.
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(ProtocolForm::GetForm(p));
  }
}
BENCHMARK(BM_GetFormCached);

void BM_MapLookupBaseline(benchmark::State& state) {
  std::unordered_map<int, ParsedForm> map;
  map[kExample] = ParsedForm{FormEntry::Token("S")};
  map[kGroup] = ParsedForm{FormEntry::Token("I")};
  int p = kExample;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    auto it = map.find(p);
    benchmark::DoNotOptimize(it == map.end() ? nullptr : &it->second);
  }
}
BENCHMARK(BM_MapLookupBaseline);

// The caller builds the values once, before the loop, so their construction is not timed. The byte
// rate counts the message once per round trip, though it is both written and read, which keeps it
// comparable with one memcpy of that size.
template <class Codec>
void RoundTrip(benchmark::State& state, int p, const SocketValueList& values) {
  Setup();
  size_t bytes = 0;
  for (auto _ : state) {
    auto message = Codec::DataToByte(p, values);
    int got = 0;
    auto back = Codec::ByteToData(*message, got);
    bytes = message->size();
    benchmark::DoNotOptimize(back);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}

template <class Codec>
void Encode(benchmark::State& state, int p, const SocketValueList& values) {
  Setup();
  size_t bytes = 0;
  for (auto _ : state) {
    auto message = Codec::DataToByte(p, values);
    bytes = message->size();
    benchmark::DoNotOptimize(message);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

template <class Codec>
void Decode(benchmark::State& state, int p, const SocketValueList& values) {
  Setup();
  // Encoded once ahead of the loop, so only decoding is timed.
  const std::vector<uint8_t> message = *Codec::DataToByte(p, values);
  for (auto _ : state) {
    int got = 0;
    auto back = Codec::ByteToData(message, got);
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message.size()));
}

// memcpy of n bytes into a fresh buffer of the same size, as the codecs return a fresh array.
void MemcpyBaseline(benchmark::State& state, size_t n) {
  std::vector<uint8_t> src(n, 0x5A);
  for (auto _ : state) {
    // The vector zeroes its bytes before the copy overwrites them, so the baseline pays for an
    // allocation and a fill as well as the memcpy.
    std::vector<uint8_t> dst(src.size());
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_WsExampleRoundTrip(benchmark::State& s) { RoundTrip<SocketDataConvertor>(s, kExample, ExampleValues()); }
void BM_PkgExampleRoundTrip(benchmark::State& s) { RoundTrip<SocketDataConvertorPkg>(s, kExample, ExampleValues()); }
// The 33 is written by hand, not derived from ExampleValues. After changing the example, compare
// it with the "bytes" counter of the round trips.
void BM_MemcpyExample(benchmark::State& s) { MemcpyBaseline(s, 33); }
void BM_WsGroupRoundTrip(benchmark::State& s) { RoundTrip<SocketDataConvertor>(s, kGroup, GroupValues()); }
void BM_PkgGroupRoundTrip(benchmark::State& s) { RoundTrip<SocketDataConvertorPkg>(s, kGroup, GroupValues()); }
void BM_WsGroupEncode(benchmark::State& s) { Encode<SocketDataConvertor>(s, kGroup, GroupValues()); }
void BM_WsGroupDecode(benchmark::State& s) { Decode<SocketDataConvertor>(s, kGroup, GroupValues()); }
void BM_PkgGroupEncode(benchmark::State& s) { Encode<SocketDataConvertorPkg>(s, kGroup, GroupValues()); }
void BM_PkgGroupDecode(benchmark::State& s) { Decode<SocketDataConvertorPkg>(s, kGroup, GroupValues()); }
// Each record is a four-byte int and a four-byte float, so this copies 4 + 4 + 1000 * 8 = 8008
// bytes.
void BM_MemcpyGroup(benchmark::State& s) { MemcpyBaseline(s, 4 + 4 + kRecords * 8); }
BENCHMARK(BM_WsExampleRoundTrip);
BENCHMARK(BM_PkgExampleRoundTrip);
BENCHMARK(BM_MemcpyExample);
BENCHMARK(BM_WsGroupRoundTrip);
BENCHMARK(BM_PkgGroupRoundTrip);
BENCHMARK(BM_WsGroupEncode);
BENCHMARK(BM_WsGroupDecode);
BENCHMARK(BM_PkgGroupEncode);
BENCHMARK(BM_PkgGroupDecode);
BENCHMARK(BM_MemcpyGroup);

// Form texts of n items (every tenth a group), parsed from scratch.
void BM_ParseFormText(benchmark::State& state) {
  Setup();
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) {
    if (i) text += '-';
    // Ten items take 24 characters with their dashes, so n = 100 gives 239 (no leading dash). The
    // text grows in proportion to n, which the linear fit relies on.
    text += (i % 10 == 9) ? "[I-F]" : "U";
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Without this reset every pass after the first would find the form cached. It stays outside
    // the timing together with storing the text again.
    ProtocolForm::ResetForTests();
    ProtocolForm::DicRaw = {{{1, text}}};
    state.ResumeTiming();
    benchmark::DoNotOptimize(ProtocolForm::GetForm(1));
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Runs n = 100, 1,000, 10,000 and 100,000. The multiplier has to be set before Range, which uses
// it to pick the sizes between the ends.
BENCHMARK(BM_ParseFormText)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
