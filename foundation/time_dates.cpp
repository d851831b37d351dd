// Date conversions of the timer service: local and universal dates to Unix epoch milliseconds and
// back, and the short date text of a Unix time. The local zone is the process's (TZ), re-read on
// every call so that a change of zone takes effect.
#include <cctype>
#include <limits>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "foundation/time_manager.h"

namespace {

using namespace std::chrono;

// Unix epoch milliseconds of 0001-01-01 and of the last millisecond of 9999-12-31 (universal time):
// the range of dates the scripts can hold.
constexpr int64_t kMinMs = -62135596800000;
constexpr int64_t kMaxMs = 253402300799999;

// The local zone's offset from universal time at the given instant, in seconds.
long LocalOffsetAt(int64_t unixSeconds) {
  tzset();
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) throw std::out_of_range("the time is outside the local calendar");
  return local.tm_gmtoff;
}

std::tm CalendarFields(sys_seconds when) {
  auto day = floor<days>(when);
  year_month_day ymd{day};
  hh_mm_ss<seconds> hms{when - day};
  std::tm tm{};
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  tm.tm_hour = static_cast<int>(hms.hours().count());
  tm.tm_min = static_cast<int>(hms.minutes().count());
  tm.tm_sec = static_cast<int>(hms.seconds().count());
  tm.tm_wday = static_cast<int>(weekday{day}.c_encoding());
  tm.tm_yday = static_cast<int>((day - sys_days{ymd.year() / January / 1}).count());
  tm.tm_isdst = -1;
  return tm;
}

// A whole number as the scripts write it: optional white space around an optional sign and digits.
int64_t ParseWhole(const std::string& text) {
  const char* b = text.data();
  const char* e = b + text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
  bool negative = false;
  if (b < e && (*b == '+' || *b == '-')) negative = *b++ == '-';
  if (b == e || !std::isdigit(static_cast<unsigned char>(*b))) {
    throw std::invalid_argument("\"" + text + "\" is not a whole number");
  }
  // Read the digits as a negative number so that the most negative value fits too.
  int64_t v = 0;
  for (const char* p = b; p < e; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) throw std::invalid_argument("\"" + text + "\" is not a whole number");
    int digit = *p - '0';
    if (v < (std::numeric_limits<int64_t>::min() + digit) / 10) throw std::out_of_range("\"" + text + "\" is too large");
    v = v * 10 - digit;
  }
  if (!negative) {
    if (v == std::numeric_limits<int64_t>::min()) throw std::out_of_range("\"" + text + "\" is too large");
    v = -v;
  }
  return v;
}

}  // namespace

int64_t TimeManager::GetTimeStamp(UtcDateTime dateTime) { return dateTime.time_since_epoch().count(); }

int64_t TimeManager::GetTimeStamp(LocalDateTime dateTime) {
  auto wholeSeconds = floor<seconds>(dateTime);
  int64_t millis = (dateTime - wholeSeconds).count();
  std::tm tm = CalendarFields(sys_seconds{wholeSeconds.time_since_epoch()});
  tm.tm_wday = -1;  // mktime fills it in on success; -1 is also a valid result, so test this instead
  tzset();
  std::time_t t = std::mktime(&tm);
  if (tm.tm_wday == -1) throw std::out_of_range("the date is outside the local calendar");
  return static_cast<int64_t>(t) * 1000 + millis;
}

TimeManager::LocalDateTime TimeManager::TimeStampToDateTime(double timeStamp) {
  if (!(timeStamp >= static_cast<double>(kMinMs) && timeStamp < static_cast<double>(kMaxMs) + 1)) {
    throw std::out_of_range("the time stamp is outside the years 1 to 9999");
  }
  auto ms = static_cast<int64_t>(timeStamp);  // toward zero
  int64_t secs = floor<seconds>(milliseconds{ms}).count();
  long offset = LocalOffsetAt(secs);
  return LocalDateTime{milliseconds{ms + static_cast<int64_t>(offset) * 1000}};
}

std::string TimeManager::GetAddTime(const std::string& timeStamp) {
  // The seconds as 100-nanosecond units, by appending seven zeros to the text.
  int64_t units = ParseWhole(timeStamp + "0000000");
  int64_t localSeconds = units / 10000000 + LocalOffsetAt(0);
  if (localSeconds < kMinMs / 1000 || localSeconds > kMaxMs / 1000) {
    throw std::out_of_range("the time stamp is outside the years 1 to 9999");
  }
  std::tm tm = CalendarFields(sys_seconds{seconds{localSeconds}});
  std::ostringstream out;
  try {
    out.imbue(std::locale(""));
  } catch (const std::runtime_error&) {
    out.imbue(std::locale::classic());  // the environment names a locale this system lacks
  }
  out << std::put_time(&tm, "%x");
  return out.str();
}
