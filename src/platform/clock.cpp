/*
 * Reads the wall and steady clocks and writes dates and times in the user's own manner. The text
 * functions pick a strftime pattern and pass it with a locale to FormatTime, which rebuilds a tm
 * from the calendar fields and returns UTF-8. Locales are built within each call, so nothing is
 * kept between calls.
 */
#include "platform/clock.h"

#include <langinfo.h>

#include <chrono>
#include <ctime>
#include <string_view>
#include <thread>

#include "platform/code_page.h"
#include "platform/system_locale.h"

namespace zq::platform {
namespace {

constexpr int kFirstYear = 1900;

// A tm counts months from 0 and years from 1900, so 5 March 2024 goes in as month 2 of year 124.
std::string FormatTime(const CalendarTime& time, const char* format, const SystemLocale& locale) {
  std::tm fields{};
  fields.tm_year = time.year - kFirstYear;
  fields.tm_mon = time.month - 1;
  fields.tm_mday = time.day;
  fields.tm_hour = time.hour;
  fields.tm_min = time.minute;
  fields.tm_sec = time.second;
  timegm(&fields);  // Fills in the day of the week, which some date forms show.

  char buffer[200];
  // strftime_l returns 0 when the text does not fit, which gives an empty text instead of the
  // buffer's undefined bytes.
  const std::string_view text(buffer,
                              strftime_l(buffer, sizeof buffer, format, &fields, locale.get()));
  const bool utf8 = std::string_view(nl_langinfo_l(CODESET, locale.get())) == "UTF-8";
  return utf8 ? std::string(text) : LocaleStringToUTF8String(text);
}

// LC_CTYPE goes along with LC_TIME because FormatTime asks this same locale for its CODESET.
SystemLocale UserTimeLocale() { return {LC_TIME_MASK | LC_CTYPE_MASK, ""}; }

}  // namespace

CalendarTime LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm fields{};
  localtime_r(&now, &fields);
  return {fields.tm_year + kFirstYear,
          fields.tm_mon + 1,
          fields.tm_mday,
          fields.tm_hour,
          fields.tm_min,
          fields.tm_sec};
}

double ElapsedSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepMilliseconds(int milliseconds) {
  // Zero or a negative count does not wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string ShortDateText(const CalendarTime& time) {
  const SystemLocale locale = UserTimeLocale();
  // A user who has chosen no locale gets the one form that nobody misreads.
  const bool unchosen = std::string_view(nl_langinfo_l(D_FMT, locale.get())) == "%m/%d/%y";
  // For 5 March 2024 this gives 2024-03-05 in place of 03/05/24.
  return FormatTime(time, unchosen ? "%Y-%m-%d" : "%x", locale);
}

std::string LongDateText(const CalendarTime& time) {
  return FormatTime(time, "%d %B %Y", UserTimeLocale());
}

std::string TimeText(const CalendarTime& time, Seconds seconds) {
  return FormatTime(time, seconds == Seconds::Show ? "%H:%M:%S" : "%H:%M", UserTimeLocale());
}

char ListSeparator() {
  const SystemLocale locale(LC_NUMERIC_MASK, "");
  return *nl_langinfo_l(RADIXCHAR, locale.get()) == ',' ? ';' : ',';
}

}  // namespace zq::platform
