// CGameDate: conversions between dates and day or hour counts, checks, text and the
// saved form.
#include "game/world/turn/game_date.h"

#include <cstdio>

#include "game/save/archive.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

// The counts are 32-bit signed values; sums that leave the range wrap as they would in
// 32-bit arithmetic rather than overflow.
std::int32_t Wrap32(std::int64_t value) { return static_cast<std::int32_t>(value); }

// Integer division truncates toward zero, so a negative count leaves a negative remainder: -1 /
// 360 is 0 with -1 left over, which this turns into 0.
std::int32_t NotNegative(std::int32_t value) { return value < 0 ? 0 : value; }

}  // namespace

// The values are narrowed without a range check; IsValid is the test for a date that came from
// outside.
CGameDate& CGameDate::Set(int newYear, int newMonth, int newDay, int newHour) {
  year = static_cast<std::int16_t>(newYear);
  month = static_cast<std::int8_t>(newMonth == 0 ? 1 : newMonth);
  day = static_cast<std::int8_t>(newDay == 0 ? 1 : newDay);
  hour = static_cast<std::int8_t>(newHour);
  spare = 0;
  return *this;
}

CGameDate& CGameDate::Assign(const CGameDate& other) {
  year = other.year;
  month = other.month;
  day = other.day;
  hour = other.hour;
  return *this;
}

// Year 1560, month 3, day 5 gives 5 + (3 + 18720) x 30 - 31 = 561664. The hour plays no part.
std::int32_t CGameDate::ToDays() const {
  return day + (month + year * kMonthsPerYear) * kDaysPerMonth - 31;
}

// Undoes ToDays: 561664 / 360 is 1560 with 64 left, then 64 / 30 + 1 is month 3 and 64 - 60 + 1 is
// day 5.
CGameDate& CGameDate::FromDays(std::int32_t n) {
  const std::int32_t years = n / kDaysPerYear;
  const std::int32_t rest = NotNegative(n - years * kDaysPerYear);
  year = static_cast<std::int16_t>(years);
  month = static_cast<std::int8_t>(rest / kDaysPerMonth + 1);
  day = static_cast<std::int8_t>(NotNegative(rest - (rest / kDaysPerMonth) * kDaysPerMonth) + 1);
  hour = 0;
  return *this;
}

std::int32_t CGameDate::ToHours() const { return ToDays() * kHoursPerDay + hour; }

CGameDate& CGameDate::FromHours(std::int32_t h) {
  const std::int32_t years = h / kHoursPerYear;
  const std::int32_t inYear = NotNegative(h - years * kHoursPerYear);
  const std::int32_t months = inYear / kHoursPerMonth;
  const std::int32_t inMonth = NotNegative(inYear - months * kHoursPerMonth);
  const std::int32_t days = inMonth / kHoursPerDay;
  const std::int32_t inDay = NotNegative(inMonth - days * kHoursPerDay);
  year = static_cast<std::int16_t>(years);
  month = static_cast<std::int8_t>(months + 1);
  day = static_cast<std::int8_t>(days + 1);
  hour = static_cast<std::int8_t>(inDay);
  return *this;
}

// The sum is complete before FromHours writes, so result may be this same date.
CGameDate& CGameDate::AddHoursTo(CGameDate& result, std::int32_t n) const {
  return result.FromHours(Wrap32(std::int64_t{ToHours()} + n));
}

// Borrows through every field: 1560/1/1 hour 0 less 2 hours is 1559/12/30 hour 22. The 64-bit
// difference cannot overflow for any n.
CGameDate& CGameDate::SubtractHours(std::int32_t n) {
  return FromHours(Wrap32(std::int64_t{ToHours()} - n));
}

bool CGameDate::IsValid() const {
  if (year == 0 && month == 1 && day == 1 && hour == 0) {
    return false;
  }
  return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= kMonthsPerYear &&
         day >= 1 && day <= kDaysPerMonth && hour >= 0 && hour <= 23;
}

const char* CGameDate::Format() const {
  char* buffer = GetScratchText();
  FormatInto(buffer, TextBufferRing::kChars);
  return buffer;
}

void CGameDate::FormatInto(char* buffer, std::size_t size) const {
  if (size == 0) {
    return;
  }
  std::snprintf(buffer, size, "%2d/%2d/%4d, %2d", year, month, day, hour);
}

// The order of the four transfers is the saved layout, for loading as well as saving.
bool CGameDate::Serialize(CArchive& archive) {
  archive.Transfer(year);
  archive.Transfer(month);
  archive.Transfer(day);
  archive.Transfer(hour);
  return archive.GetErrorCount() == 0;
}
