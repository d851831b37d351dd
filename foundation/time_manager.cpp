#include "foundation/time_manager.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/core/console.h"
#include "engine/core/time.h"

namespace {

const std::string kNoTimer = "-1";

// A failing handler is reported by its message alone and the pass goes on.
void LogFailure() {
  try {
    throw;
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
  } catch (...) {
    engine::Debug::LogError("Unknown exception");
  }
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

std::string IdText(double id) { return std::to_string(static_cast<int64_t>(id)); }

}  // namespace

// One beat: its table, the field holding its base, when it runs and its unit in milliseconds.
struct TimeManager::Beat {
  TimeTable<EveryHandle> Tables::*table;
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
  if (!p) p = std::make_shared<TimeManager>();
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
  addList.Clear();
  timeId = 0;
  timeDifference = 0;
  lastTime = lastMillisecond = lastMinute = 0;
  isSetServerTime = false;
  frameTime = ServerMs();
}

// ---------------------------------------------------------------- registration

std::string TimeManager::Add(TimeCtrlData data) {
  timeId += 1;
  data.id = IdText(timeId);
  std::string id = data.id;
  addList.Set(id, std::move(data));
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
  delList.push_back(id);
  delSet.insert(id);
}

void TimeManager::Clear() { Init(); }

void TimeManager::RemoveEverywhere(const std::string& id) {
  if (tables) {
    Tables& tb = *tables;
    tb.completeHandles.Remove(id);
    tb.completeTimes.erase(id);
    tb.everySecondHandles.Remove(id);
    tb.everyMillisecondHandles.Remove(id);
    tb.everyMinuteHandles.Remove(id);
    tb.everyHandleTimesMax.erase(id);
    tb.everyHandleTimes.erase(id);
  }
  addList.Remove(id);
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
  for (std::size_t i = 0; i < addList.slotCount(); ++i) {
    auto& slot = addList.slot(i);
    if (!slot.value) continue;
    TimeCtrlData& d = *slot.value;
    const std::string& id = slot.id;
    switch (d.type) {
      case TimeEventType::deadLine:
      case TimeEventType::countDown:
      case TimeEventType::countDownMs:
        tb.completeHandles.Set(id, std::move(d.completeHandle));
        tb.completeTimes.insert_or_assign(id, TimeDoubleData(d.deadLine));
        if (d.everyHandle) {
          auto& every = d.type == TimeEventType::countDownMs ? tb.everyMillisecondHandles : tb.everySecondHandles;
          every.Set(id, std::move(d.everyHandle));
        }
        break;
      case TimeEventType::sec:
      case TimeEventType::ms:
      case TimeEventType::minute: {
        auto& every = d.type == TimeEventType::sec  ? tb.everySecondHandles
                      : d.type == TimeEventType::ms ? tb.everyMillisecondHandles
                                                    : tb.everyMinuteHandles;
        every.Set(id, std::move(d.everyHandle));
        tb.everyHandleTimes.insert_or_assign(id, 0.0);
        tb.everyHandleTimesMax.insert_or_assign(id, d.t);
        break;
      }
      default:
        break;
    }
  }
  addList.Clear();
}

void TimeManager::CheckDel() {
  if (delList.empty()) return;
  std::vector<std::string> ids;
  ids.swap(delList);
  delSet.clear();
  for (const std::string& id : ids) RemoveEverywhere(id);
}

void TimeManager::CheckTime() {
  InitIfNeeded();
  frameTime = ServerMs();
  localFrameTime = RealMs();
  CheckComplete(frameTime);
  static const Beat kSecond{&Tables::everySecondHandles, &TimeManager::lastTime, SecondDue, 1000};
  static const Beat kMs{&Tables::everyMillisecondHandles, &TimeManager::lastMillisecond, MsDue, 1};
  static const Beat kMinute{&Tables::everyMinuteHandles, &TimeManager::lastMinute, MinuteDue, 60000};
  const double t = frameTime, lt = localFrameTime;
  CheckBeat(kSecond, t, lt);
  CheckBeat(kMs, t, lt);
  CheckBeat(kMinute, t, lt);
}

void TimeManager::CheckComplete(double t) {
  // The walk keeps the tables it started with alive; a Clear inside a callback replaces `tables`,
  // and the lookups below then see the new, empty ones.
  std::shared_ptr<Tables> walked = tables;
  if (!walked || walked->completeHandles.empty()) return;
  checkCompleteRemoveList.clear();
  const uint64_t startGeneration = generation;
  TimeTable<CompleteHandle>& handles = walked->completeHandles;
  const std::size_t n = handles.slotCount();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& slot = handles.slot(i);
    if (!slot.value) continue;
    try {
      if (Pending(slot.id)) continue;
      auto due = tables->completeTimes.find(slot.id);
      if (due == tables->completeTimes.end()) continue;
      if (t > due->second.value) {
        checkCompleteRemoveList.push_back(slot.id);
        (*slot.value)();
      }
    } catch (...) {
      LogFailure();
    }
  }
  // After a Clear (or DisposeClass) inside a callback the completed ids belong to tables that are
  // gone; ids given out since then may repeat them, and must not be removed in their place.
  if (generation != startGeneration) return;
  for (const std::string& id : checkCompleteRemoveList) RemoveEverywhere(id);
}

void TimeManager::CheckBeat(const Beat& beat, double t, double lt) {
  std::shared_ptr<Tables> walked = tables;
  if (!walked) return;
  TimeTable<EveryHandle>& handles = (*walked).*beat.table;
  if (handles.empty()) return;
  double& base = this->*beat.base;
  const double e = lt - base;
  if (!beat.due(e)) return;
  const double add = e / beat.unit;
  const std::size_t n = handles.slotCount();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& slot = handles.slot(i);
    if (!slot.value) continue;
    if (Pending(slot.id)) continue;
    try {
      auto due = tables->completeTimes.find(slot.id);
      double left = due == tables->completeTimes.end() ? 0 : (due->second.value - t) / beat.unit;
      CheckEvery(slot.id, *slot.value, left, add);
    } catch (...) {
      LogFailure();
    }
  }
  base = lt;
}

void TimeManager::CheckEvery(const std::string& id, const EveryHandle& handler, double left, double add) {
  Tables& tb = *tables;
  auto accIt = tb.everyHandleTimes.find(id);
  double acc = accIt == tb.everyHandleTimes.end() ? 0 : accIt->second;
  auto periodIt = tb.everyHandleTimesMax.find(id);
  double period = periodIt == tb.everyHandleTimesMax.end() ? 1 : periodIt->second;
  acc += add;
  if (acc >= period) {
    // The next accumulation starts from 0; what went beyond the period is dropped.
    if (accIt != tb.everyHandleTimes.end()) tb.everyHandleTimes.erase(accIt);
    handler(RoundLeft(left));
  } else if (accIt != tb.everyHandleTimes.end()) {
    accIt->second = acc;
  } else {
    tb.everyHandleTimes.emplace(id, acc);
  }
}
