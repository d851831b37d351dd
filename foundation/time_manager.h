// The timer service: one-shot timers that complete at an absolute time (deadlines) or after a delay
// (countdowns), each with an optional handler run on a regular beat while it runs, and repeating
// handlers run every n seconds, milliseconds or minutes. Timers are named by decimal id strings
// ("-1" means nothing was registered). Registrations and removals are recorded at once and applied
// at the start of the next tick; the launcher ticks the service once per frame.
//
// The service also keeps the server time: an offset from the local clock, the server-corrected time
// sampled at the start of each tick (the frame time), and conversions between dates and Unix epoch
// milliseconds. Main thread only; nothing is locked.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>


// Kinds of timer.
struct TimeEventType {
  static constexpr int32_t deadLine = 0;     // one-shot, at an absolute server-corrected time
  static constexpr int32_t countDown = 1;    // one-shot, a delay in seconds after the frame time
  static constexpr int32_t countDownMs = 2;  // one-shot, the same in milliseconds
  static constexpr int32_t sec = 3;          // repeating, every t seconds
  static constexpr int32_t ms = 4;           // repeating, every t milliseconds
  static constexpr int32_t minute = 5;       // repeating, every t minutes
};

// One pending registration.
struct TimeCtrlData {
  int32_t type = TimeEventType::deadLine;
  double deadLine = 0;                       // server-corrected Unix epoch ms (one-shot kinds)
  std::function<void()> completeHandle;      // run once on completion (one-shot kinds)
  std::function<void(int32_t)> everyHandle;  // the beat handler; empty means none
  std::string id;
  double t = 1;  // repeat period in the unit of the kind
};

// A mutable double kept as a table value.
class TimeDoubleData {
 public:
  explicit TimeDoubleData(double v) : value(v) {}
  // 1 when this value is greater, 0 when equal, -1 otherwise (also when either is NaN).
  int CompareTo(const TimeDoubleData& other) const {
    if (value > other.value) return 1;
    if (value == other.value) return 0;
    return -1;
  }
  double value;
};

class TimeManager {
 public:
  using CompleteHandle = std::function<void()>;
  using EveryHandle = std::function<void(int32_t)>;
  // A local date and time (no zone) and a point in universal time, to the millisecond.
  using LocalDateTime = std::chrono::local_time<std::chrono::milliseconds>;
  using UtcDateTime = std::chrono::sys_time<std::chrono::milliseconds>;

  // A service made directly is not the singleton and is never ticked.
  TimeManager();
  TimeManager(const TimeManager&) = delete;
  TimeManager& operator=(const TimeManager&) = delete;

  // The singleton, made on first use. The reference stays valid until DisposeClass.
  static TimeManager& Instance();
  // One tick of the singleton (made when needed). A tick started from inside a tick of the same
  // service fails with std::logic_error: the running passes would lose their footing.
  static void Tick();
  // Clears the singleton and drops it; the next Instance makes a new one. Safe inside a handler:
  // the tick in progress finishes on the dropped service.
  static void DisposeClass();

  // Registrations. Each returns the new timer's id, or "-1" (nothing recorded, no id used up) when
  // the required handler is empty or the deadline is below 0 or not a number.
  // Deadline in Unix epoch seconds.
  std::string SetDeadLine(double deadLine, CompleteHandle completeHandle, EveryHandle everyHandle = nullptr);
  // Deadline in Unix epoch seconds as decimal text; a text that is not a number throws
  // std::invalid_argument and registers nothing.
  std::string SetDeadLineStr(const std::string& deadLineStr, CompleteHandle completeHandle,
                             EveryHandle everyHandle = nullptr);
  // Deadline in Unix epoch milliseconds.
  std::string SetDeadLineMs(double deadLine, CompleteHandle completeHandle, EveryHandle everyHandle = nullptr);
  // `sec` seconds after the frame time (the start of the current tick).
  std::string SetCountDown(double sec, CompleteHandle completeHandle, EveryHandle everyHandle = nullptr);
  // `sec` milliseconds (despite the name) after the frame time; the every handler is on the
  // millisecond beat.
  std::string SetCountDownMs(double sec, CompleteHandle completeHandle, EveryHandle everyHandle = nullptr);
  std::string SetEverySecond(EveryHandle everyHandle);
  std::string SetEverySecondByTime(EveryHandle everyHandle, double t);
  std::string SetEveryMs(EveryHandle everyHandle);
  std::string SetEveryMsByTime(EveryHandle everyHandle, double t);
  std::string SetEveryMinute(EveryHandle everyHandle);
  std::string SetEveryMinuteByTime(EveryHandle everyHandle, double t);

  // Requests the removal of a timer; applied at the next tick, and the passes of a tick in progress
  // skip it from now on. An id that names no timer has no effect.
  void RemoveTime(const std::string& id);
  // Drops every timer, merged or pending; ids start again at "1" and the server offset is gone.
  void Clear();

  // `t` is the server's current time in Unix epoch ms; it must be a finite number
  // (std::invalid_argument otherwise).
  void SetServerTime(double t);
  double GetNowTimeMs();   // server-corrected clock, ms
  double GetNowTime();     // server-corrected clock, seconds with a fraction
  double GetFrameTime();   // the server-corrected clock sampled at the start of the last tick
  double GetSysTime();     // local clock, ms
  double GetVexaTime();    // real time since start-up, ms

  // Unix epoch ms of a local date and time (taken in the local zone) or of a universal one.
  static int64_t GetTimeStamp(LocalDateTime dateTime);
  static int64_t GetTimeStamp(UtcDateTime dateTime);
  // Unix epoch ms (truncated toward zero) as a local date and time. Values outside the years 1 to
  // 9999, and NaN, throw std::out_of_range.
  static LocalDateTime TimeStampToDateTime(double timeStamp);
  // The short date (current locale) of a Unix time in whole seconds, given as decimal text. The
  // local zone's offset of 1970-01-01 applies to every date. A text that is not an integer throws
  // std::invalid_argument; a number out of range throws std::out_of_range.
  std::string GetAddTime(const std::string& timeStamp);

 private:
  // Which every-handler table an id is in.
  enum Beat : int8_t { kNoBeat = -1, kSecondBeat = 0, kMillisecondBeat = 1, kMinuteBeat = 2 };

  // What the seven tables hold for one id, side by side: its completion callback (its entry in
  // completeHandles), its every handler and the beat table that holds it (everySecondHandles,
  // everyMillisecondHandles or everyMinuteHandles), and its entries in completeTimes (the deadline),
  // everyHandleTimesMax (the period) and everyHandleTimes (the accumulated beat time). An empty
  // member is an absent entry. Keeping them together lets a pass read a timer's state without a
  // lookup per table.
  struct Entry {
    uint64_t id = 0;
    CompleteHandle completeHandle;
    std::optional<TimeDoubleData> completeTimes;
    EveryHandle everyHandle;
    Beat everyTable = kNoBeat;
    std::optional<double> everyHandleTimesMax;
    std::optional<double> everyHandleTimes;
    bool removed = false;  // a hole left by a removal, until the next compaction
  };

  // A table that the passes walk: the positions in `entries` of the ids it holds, in the order they
  // entered it (a position whose id has left the table is passed over), and how many ids it holds.
  struct WalkedTable {
    std::vector<uint32_t> order;
    std::size_t count = 0;
  };

  // The seven tables. `entries` only grows between compactions (a removed id leaves a hole).
  struct Tables {
    std::vector<Entry> entries;
    std::unordered_map<uint64_t, uint32_t> index;
    WalkedTable completeHandles;
    WalkedTable everySecondHandles;
    WalkedTable everyMillisecondHandles;
    WalkedTable everyMinuteHandles;
    std::size_t holes = 0;

    WalkedTable& EveryHandles(Beat beat);

    uint32_t Enter(uint64_t id);  // the position of the id's entry, made when absent
    void SetComplete(Entry& e, uint32_t at, CompleteHandle fn);
    void SetEvery(Entry& e, uint32_t at, Beat beat, EveryHandle fn);
    void Remove(uint64_t id);
    void Compact();
  };
  struct BeatRule;

  static std::shared_ptr<TimeManager>& _instance();

  void Init();
  void InitIfNeeded() {
    if (!isInit) Init();
  }
  std::string Add(TimeCtrlData data);
  std::string AddOneShot(int32_t type, double deadLine, CompleteHandle completeHandle, EveryHandle everyHandle);
  std::string AddRepeating(int32_t type, EveryHandle everyHandle, double t);
  bool Pending(uint64_t id) const { return !delSet.empty() && delSet.count(id) > 0; }
  void RemoveEverywhere(uint64_t id);

  void OnUpdate();
  void CheckAdd();
  void CheckDel();
  void CheckTime();
  void CheckComplete(double t);
  void CheckSecond(double t, double lt);
  void CheckMs(double t, double lt);
  void CheckMinute(double t, double lt);
  void CheckBeat(const BeatRule& beat, double t, double lt);
  void CheckEvery(Entry& e, double left, double add);

  double LocalMs() const;
  double ServerMs() const { return LocalMs() + timeDifference; }
  static double RealMs();

  std::shared_ptr<Tables> tables;  // absent until the first initialisation; replaced by each one
  // Pending registrations in the order they were made; their ids only grow, so the list stays
  // sorted by id.
  std::vector<std::pair<uint64_t, TimeCtrlData>> addList;
  // Pending removals. Ids are kept as numbers: a text that is not the decimal form of an id we
  // gave out cannot name a timer.
  std::vector<uint64_t> delList;
  std::unordered_set<uint64_t> delSet;  // the ids of delList, for the passes' membership tests
  std::vector<uint64_t> checkCompleteRemoveList;
  double timeDifference = 0;
  double lastTime = 0, lastMillisecond = 0, lastMinute = 0;
  double timeId = 0;
  bool isInit = false;
  bool isSetServerTime = false;
  double frameTime = 0;
  double localFrameTime = 0;
  uint64_t generation = 0;  // counts initialisations, so a pass can tell its tables were replaced
  bool ticking = false;
};
