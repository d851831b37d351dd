#include "foundation/time_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/console.h"
#include "engine/core/guarded_call.h"
#include "engine/core/time.h"

namespace {

const std::string kNoTimer = "-1";

// A failing handler is reported by its message alone and the pass goes on. A throw of something
// that is no std::exception has no message; the engine calls it "unknown exception", the timer
// service's console line for it is "Unknown exception".
void LogFailure(const std::string& message) {
  engine::Debug::LogError(message == "unknown exception" ? "Unknown exception" : message);
}

// The time left handed to an every handler: taken to single precision, then rounded to the nearest
// integer with halves to the even one. Values beyond the int range saturate; NaN gives 0.
int32_t RoundLeft(double left) {
  double f = static_cast<float>(left);
  if (std::isnan(f)) return 0;
  double lo = std::floor(f);
  double diff = f - lo;
  double r = lo;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(lo, 2.0) != 0)) r = lo + 1;
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// Ids are the decimal text of a counter; only such a text can name a timer.
std::string IdText(uint64_t id) { return std::to_string(id); }
std::optional<uint64_t> IdNumber(const std::string& text) {
  if (text.empty() || text.size() > 19 || text[0] == '0') return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return v;
}

}  // namespace

// One beat: its table, the field holding its base, when it runs and its unit in milliseconds.
struct TimeManager::BeatRule {
  Beat beat;
  double TimeManager::*base;
  bool (*due)(double elapsed);
  double unit;
};

namespace {
bool SecondDue(double e) { return e >= 1000; }
bool MsDue(double e) { return e > 0; }
bool MinuteDue(double e) { return e >= 60000; }
}  // namespace

TimeManager::TimeManager() = default;

std::shared_ptr<TimeManager>& TimeManager::_instance() {
  static std::shared_ptr<TimeManager> instance;
  return instance;
}

TimeManager& TimeManager::Instance() {
  auto& p = _instance();
  if (!p) {
    p = std::make_shared<TimeManager>();
    // The test reset drops the timers of one case before the next.
    engine::Engine::AddTestReset(1, "TimeManager", &TimeManager::DisposeClass);
  }
  return *p;
}

void TimeManager::Tick() {
  Instance();
  // The tick holds the service: a handler may dispose of the singleton while its passes run.
  std::shared_ptr<TimeManager> self = _instance();
  self->OnUpdate();
}

void TimeManager::DisposeClass() {
  std::shared_ptr<TimeManager> old = std::move(_instance());
  _instance().reset();
  if (old) old->Init();
}

void TimeManager::Init() {
  isInit = true;
  ++generation;
  tables = std::make_shared<Tables>();
  delList.clear();
  delSet.clear();
  addList.clear();
  timeId = 0;
  timeDifference = 0;
  lastTime = lastMillisecond = lastMinute = 0;
  isSetServerTime = false;
  frameTime = ServerMs();
}

// ---------------------------------------------------------------- registration

std::string TimeManager::Add(TimeCtrlData data) {
  timeId += 1;
  auto number = static_cast<uint64_t>(timeId);
  data.id = IdText(number);
  std::string id = data.id;
  addList.emplace_back(number, std::move(data));
  return id;
}

std::string TimeManager::AddOneShot(int32_t type, double deadLine, CompleteHandle completeHandle,
                                    EveryHandle everyHandle) {
  InitIfNeeded();
  // A deadline that is not a number would never complete and would feed its every handler nonsense.
  if (!completeHandle || deadLine < 0 || std::isnan(deadLine)) return kNoTimer;
  TimeCtrlData d;
  d.type = type;
  d.deadLine = deadLine;
  d.completeHandle = std::move(completeHandle);
  d.everyHandle = std::move(everyHandle);
  return Add(std::move(d));
}

std::string TimeManager::AddRepeating(int32_t type, EveryHandle everyHandle, double t) {
  InitIfNeeded();
  if (!everyHandle) return kNoTimer;
  TimeCtrlData d;
  d.type = type;
  d.everyHandle = std::move(everyHandle);
  d.t = t;
  return Add(std::move(d));
}

std::string TimeManager::SetDeadLine(double deadLine, CompleteHandle completeHandle, EveryHandle everyHandle) {
  return AddOneShot(TimeEventType::deadLine, deadLine * 1000, std::move(completeHandle), std::move(everyHandle));
}

namespace {
// A decimal number as the scripts write it: optional white space around an optional sign, digits
// with an optional fraction and exponent (or "Infinity"/"NaN").
double ParseNumber(const std::string& text) {
  const char* b = text.data();
  const char* e = b + text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
  bool negative = false;
  if (b < e && (*b == '+' || *b == '-')) negative = *b++ == '-';
  std::string body(b, e);
  std::size_t used = 0;
  double v = 0;
  bool ok = !body.empty() && body[0] != '+' && body[0] != '-' && !std::isspace(static_cast<unsigned char>(body[0]));
  if (ok) {
    try {
      v = std::stod(body, &used);
    } catch (const std::out_of_range&) {
      v = std::numeric_limits<double>::infinity();
      used = body.size();
    } catch (const std::invalid_argument&) {
      ok = false;
    }
  }
  // Hexadecimal forms are not decimal numbers.
  if (!ok || used != body.size() || body.find_first_of("xX") != std::string::npos) {
    throw std::invalid_argument("\"" + text + "\" is not a number");
  }
  return negative ? -v : v;
}
}  // namespace

std::string TimeManager::SetDeadLineStr(const std::string& deadLineStr, CompleteHandle completeHandle,
                                        EveryHandle everyHandle) {
  double seconds = ParseNumber(deadLineStr);
  return SetDeadLine(seconds, std::move(completeHandle), std::move(everyHandle));
}

std::string TimeManager::SetDeadLineMs(double deadLine, CompleteHandle completeHandle, EveryHandle everyHandle) {
  return AddOneShot(TimeEventType::deadLine, deadLine, std::move(completeHandle), std::move(everyHandle));
}

std::string TimeManager::SetCountDown(double sec, CompleteHandle completeHandle, EveryHandle everyHandle) {
  InitIfNeeded();
  return AddOneShot(TimeEventType::countDown, frameTime + sec * 1000, std::move(completeHandle),
                    std::move(everyHandle));
}

std::string TimeManager::SetCountDownMs(double sec, CompleteHandle completeHandle, EveryHandle everyHandle) {
  InitIfNeeded();
  return AddOneShot(TimeEventType::countDownMs, frameTime + sec, std::move(completeHandle), std::move(everyHandle));
}

std::string TimeManager::SetEverySecond(EveryHandle everyHandle) {
  return AddRepeating(TimeEventType::sec, std::move(everyHandle), 1);
}
std::string TimeManager::SetEverySecondByTime(EveryHandle everyHandle, double t) {
  return AddRepeating(TimeEventType::sec, std::move(everyHandle), t);
}
std::string TimeManager::SetEveryMs(EveryHandle everyHandle) {
  return AddRepeating(TimeEventType::ms, std::move(everyHandle), 1);
}
std::string TimeManager::SetEveryMsByTime(EveryHandle everyHandle, double t) {
  return AddRepeating(TimeEventType::ms, std::move(everyHandle), t);
}
std::string TimeManager::SetEveryMinute(EveryHandle everyHandle) {
  return AddRepeating(TimeEventType::minute, std::move(everyHandle), 1);
}
std::string TimeManager::SetEveryMinuteByTime(EveryHandle everyHandle, double t) {
  return AddRepeating(TimeEventType::minute, std::move(everyHandle), t);
}

// ---------------------------------------------------------------- removal and reset

void TimeManager::RemoveTime(const std::string& id) {
  std::optional<uint64_t> number = IdNumber(id);
  if (!number) return;  // "-1" and every other text that is not an id name no timer
  delList.push_back(*number);
  delSet.insert(*number);
}

void TimeManager::Clear() { Init(); }

void TimeManager::RemoveEverywhere(uint64_t id) {
  if (std::shared_ptr<Tables> tb = tables) tb->Remove(id);
  // Pending registrations are sorted by id.
  auto it = std::lower_bound(addList.begin(), addList.end(), id,
                             [](const auto& entry, uint64_t key) { return entry.first < key; });
  if (it != addList.end() && it->first == id) addList.erase(it);
}

// ---------------------------------------------------------------- the tables

uint32_t TimeManager::Tables::Enter(uint64_t id) {
  auto [it, added] = index.try_emplace(id, static_cast<uint32_t>(entries.size()));
  if (added) {
    entries.emplace_back();
    entries.back().id = id;
  }
  return it->second;
}

TimeManager::WalkedTable& TimeManager::Tables::EveryHandles(Beat beat) {
  switch (beat) {
    case kSecondBeat: return everySecondHandles;
    case kMillisecondBeat: return everyMillisecondHandles;
    default: return everyMinuteHandles;
  }
}

void TimeManager::Tables::SetComplete(Entry& e, uint32_t at, CompleteHandle fn) {
  if (!e.completeHandle) {
    completeHandles.order.push_back(at);
    ++completeHandles.count;
  }
  e.completeHandle = std::move(fn);
}

void TimeManager::Tables::SetEvery(Entry& e, uint32_t at, Beat beat, EveryHandle fn) {
  if (e.everyTable != beat) {
    if (e.everyTable != kNoBeat) --EveryHandles(e.everyTable).count;  // its old position is skipped from now on
    WalkedTable& table = EveryHandles(beat);
    table.order.push_back(at);
    ++table.count;
    e.everyTable = beat;
  }
  e.everyHandle = std::move(fn);
}

void TimeManager::Tables::Remove(uint64_t id) {
  auto it = index.find(id);
  if (it == index.end()) return;
  // The handlers are destroyed last, when the bookkeeping is done: what they hold may call back.
  Entry gone = std::move(entries[it->second]);
  entries[it->second] = Entry{};
  entries[it->second].removed = true;
  index.erase(it);
  if (gone.completeHandle) --completeHandles.count;
  if (gone.everyTable != kNoBeat) --EveryHandles(gone.everyTable).count;
  if (++holes > 64 && holes > index.size()) Compact();
}

// Drops the holes. Positions change, so this never runs while a pass walks the tables.
void TimeManager::Tables::Compact() {
  std::vector<uint32_t> moved(entries.size(), UINT32_MAX);
  uint32_t out = 0;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (entries[i].removed) continue;
    if (out != i) entries[out] = std::move(entries[i]);
    moved[i] = out;
    index[entries[out].id] = out;
    ++out;
  }
  entries.resize(out);
  holes = 0;
  auto remap = [&](WalkedTable& table, auto member) {
    std::size_t kept = 0;
    for (uint32_t at : table.order) {
      uint32_t to = moved[at];
      if (to != UINT32_MAX && member(entries[to])) table.order[kept++] = to;
    }
    table.order.resize(kept);
  };
  remap(completeHandles, [](const Entry& e) { return static_cast<bool>(e.completeHandle); });
  for (Beat b : {kSecondBeat, kMillisecondBeat, kMinuteBeat}) {
    remap(EveryHandles(b), [b](const Entry& e) { return e.everyTable == b; });
  }
}

// ---------------------------------------------------------------- clocks

double TimeManager::LocalMs() const { return static_cast<double>(engine::Time::UnixMs()); }

double TimeManager::RealMs() {
  // Single precision as the engine reports it, scaled in single precision.
  return static_cast<double>(engine::Time::realtimeSinceStartup() * 1000.0f);
}

void TimeManager::SetServerTime(double t) {
  if (!std::isfinite(t)) throw std::invalid_argument("SetServerTime: the server time is not a finite number");
  InitIfNeeded();
  if (!isSetServerTime) {
    lastTime = lastMillisecond = lastMinute = 0;
    isSetServerTime = true;
  }
  timeDifference = t - LocalMs();
  frameTime = ServerMs();
}

double TimeManager::GetNowTimeMs() {
  InitIfNeeded();
  return ServerMs();
}

double TimeManager::GetNowTime() {
  InitIfNeeded();
  return ServerMs() / 1000;
}

double TimeManager::GetFrameTime() {
  InitIfNeeded();
  return frameTime;
}

double TimeManager::GetSysTime() { return LocalMs(); }

double TimeManager::GetVexaTime() { return RealMs(); }

// ---------------------------------------------------------------- the tick

void TimeManager::OnUpdate() {
  if (ticking) throw std::logic_error("TimeManager.Tick was called from inside a tick of the same service");
  ticking = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{ticking};
  CheckAdd();
  CheckDel();
  CheckTime();
}

void TimeManager::CheckAdd() {
  if (addList.empty()) return;
  InitIfNeeded();
  Tables& tb = *tables;
  tb.index.reserve(tb.index.size() + addList.size());
  for (auto& [id, d] : addList) {
    const uint32_t at = tb.Enter(id);
    Entry& e = tb.entries[at];
    switch (d.type) {
      case TimeEventType::deadLine:
      case TimeEventType::countDown:
      case TimeEventType::countDownMs:
        tb.SetComplete(e, at, std::move(d.completeHandle));
        e.completeTimes = TimeDoubleData(d.deadLine);
        if (d.everyHandle) {
          tb.SetEvery(e, at, d.type == TimeEventType::countDownMs ? kMillisecondBeat : kSecondBeat,
                      std::move(d.everyHandle));
        }
        break;
      case TimeEventType::sec:
      case TimeEventType::ms:
      case TimeEventType::minute:
        tb.SetEvery(e, at,
                    d.type == TimeEventType::sec  ? kSecondBeat
                    : d.type == TimeEventType::ms ? kMillisecondBeat
                                                  : kMinuteBeat,
                    std::move(d.everyHandle));
        e.everyHandleTimes = 0.0;
        e.everyHandleTimesMax = d.t;
        break;
      default:
        break;
    }
  }
  addList.clear();
}

void TimeManager::CheckDel() {
  if (delList.empty()) return;
  std::vector<uint64_t> ids;
  ids.swap(delList);
  delSet.clear();
  for (uint64_t id : ids) RemoveEverywhere(id);
}

void TimeManager::CheckTime() {
  InitIfNeeded();
  frameTime = ServerMs();
  localFrameTime = RealMs();
  CheckComplete(frameTime);
  const double t = frameTime, lt = localFrameTime;
  CheckSecond(t, lt);
  CheckMs(t, lt);
  CheckMinute(t, lt);
}

void TimeManager::CheckSecond(double t, double lt) {
  static const BeatRule kSecond{kSecondBeat, &TimeManager::lastTime, SecondDue, 1000};
  CheckBeat(kSecond, t, lt);
}

void TimeManager::CheckMs(double t, double lt) {
  static const BeatRule kMs{kMillisecondBeat, &TimeManager::lastMillisecond, MsDue, 1};
  CheckBeat(kMs, t, lt);
}

void TimeManager::CheckMinute(double t, double lt) {
  static const BeatRule kMinute{kMinuteBeat, &TimeManager::lastMinute, MinuteDue, 60000};
  CheckBeat(kMinute, t, lt);
}

// The passes walk the entries they started with: they hold the tables, and nothing adds to or
// compacts the tables while a pass runs (merges and removals happen between passes). A handler
// that calls Clear replaces `tables` by new, empty ones; the pass then goes on over its own entries
// but finds none of them in the new tables: no deadline, no period, no accumulation.

void TimeManager::CheckComplete(double t) {
  std::shared_ptr<Tables> walked = tables;
  if (!walked || walked->completeHandles.count == 0) return;
  checkCompleteRemoveList.clear();
  const uint64_t startGeneration = generation;
  const std::size_t n = walked->completeHandles.order.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = walked->entries[walked->completeHandles.order[i]];
    if (!e.completeHandle) continue;  // left the table
    if (generation != startGeneration) break;  // replaced tables hold no deadlines yet
    if (Pending(e.id)) continue;
    if (!e.completeTimes) continue;
    if (t > e.completeTimes->value) {
      checkCompleteRemoveList.push_back(e.id);
      engine::GuardedCallReport([&] { e.completeHandle(); }, LogFailure);
    }
  }
  // After a Clear (or DisposeClass) inside a callback the completed ids belong to tables that are
  // gone; ids given out since then may repeat them, and must not be removed in their place.
  if (generation != startGeneration) return;
  for (uint64_t id : checkCompleteRemoveList) RemoveEverywhere(id);
}

void TimeManager::CheckBeat(const BeatRule& beat, double t, double lt) {
  std::shared_ptr<Tables> walked = tables;
  if (!walked || walked->EveryHandles(beat.beat).count == 0) return;
  double& base = this->*beat.base;
  const double e = lt - base;
  if (!beat.due(e)) return;
  const double add = e / beat.unit;
  const uint64_t startGeneration = generation;
  const std::vector<uint32_t>& order = walked->EveryHandles(beat.beat).order;
  const std::size_t n = order.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& entry = walked->entries[order[i]];
    if (entry.everyTable != beat.beat) continue;  // left the table
    if (Pending(entry.id)) continue;
    engine::GuardedCallReport(
        [&] {
          if (generation == startGeneration) {
            double left = entry.completeTimes ? (entry.completeTimes->value - t) / beat.unit : 0;
            CheckEvery(entry, left, add);
          } else if (add >= 1) {
            // Cleared meanwhile: no deadline (0 left), no accumulation and the period 1. An
            // accumulation below 1 is not kept: it would only leak into a later timer of the same id.
            entry.everyHandle(0);
          }
        },
        LogFailure);
  }
  base = lt;
}

void TimeManager::CheckEvery(Entry& e, double left, double add) {
  double acc = e.everyHandleTimes.value_or(0) + add;
  double period = e.everyHandleTimesMax.value_or(1);
  if (acc >= period) {
    // The next accumulation starts from 0; what went beyond the period is dropped.
    e.everyHandleTimes.reset();
    e.everyHandle(RoundLeft(left));
  } else {
    e.everyHandleTimes = acc;
  }
}
