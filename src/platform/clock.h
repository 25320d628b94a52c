// Time, and the user's way of writing it. Texts are UTF-8.
#pragma once

#include <string>

namespace zq::platform {

struct CalendarTime {
  int year = 0;
  int month = 0;  // 1 to 12.
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

CalendarTime LocalTime();

// Seconds on a clock that never goes back; only differences mean anything.
double ElapsedSeconds();

void SleepMilliseconds(int milliseconds);

std::string ShortDateText(const CalendarTime& time);
std::string LongDateText(const CalendarTime& time);

enum class Seconds { Hide, Show };
// Always on the 24-hour clock.
std::string TimeText(const CalendarTime& time, Seconds seconds);

// The character that separates list items in the user's locale: ';' where the decimal mark is a
// comma, else ','.
char ListSeparator();

}  // namespace zq::platform
