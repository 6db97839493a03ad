// CGameDate: the game's calendar value {year, month, day, hour} on a calendar of
// 12 months of 30 days, with its day and hour counts, checks, text and saved form.
#pragma once

#include <cstddef>
#include <cstdint>

class CArchive;

class CGameDate {
 public:
  static constexpr std::int32_t kDaysPerMonth = 30;
  static constexpr std::int32_t kMonthsPerYear = 12;
  static constexpr std::int32_t kDaysPerYear = kDaysPerMonth * kMonthsPerYear;  // 360
  static constexpr std::int32_t kHoursPerDay = 24;
  static constexpr std::int32_t kHoursPerMonth = kHoursPerDay * kDaysPerMonth;  // 720
  static constexpr std::int32_t kHoursPerYear = kHoursPerDay * kDaysPerYear;    // 8640
  static constexpr std::int32_t kFirstYear = 1400;
  static constexpr std::int32_t kLastYear = 1700;
  // Bytes of the saved form: year (2), month, day, hour.
  static constexpr std::size_t kSavedSize = 5;
  // Length of the longest text of Format, terminator included.
  static constexpr std::size_t kTextSize = 32;

  // Stores the fields; a month or day of 0 becomes 1, spare becomes 0.
  CGameDate& Set(int year, int month, int day, int hour);
  // Copy year, month, day and hour; the spare byte stays.
  CGameDate& Assign(const CGameDate& other);
  CGameDate& Copy(const CGameDate& other) { return Assign(other); }

  // day + (month + year x 12) x 30 - 31: the zero date (year 0, 1/1, hour 0) is day 0.
  std::int32_t ToDays() const;
  // Sets the date of day number n at hour 0. A negative count gives the first day of
  // the year of the truncated division.
  CGameDate& FromDays(std::int32_t n);
  // ToDays() x 24 + hour.
  std::int32_t ToHours() const;
  // Sets the date of hour count h.
  CGameDate& FromHours(std::int32_t h);

  // Writes into result the date n hours after this one; this date is unchanged.
  CGameDate& AddHoursTo(CGameDate& result, std::int32_t n) const;
  // Moves this date n hours back.
  CGameDate& SubtractHours(std::int32_t n);

  bool operator<(const CGameDate& other) const { return ToHours() < other.ToHours(); }
  bool operator<=(const CGameDate& other) const { return ToHours() <= other.ToHours(); }
  bool operator>(const CGameDate& other) const { return ToHours() > other.ToHours(); }
  bool operator>=(const CGameDate& other) const { return ToHours() >= other.ToHours(); }
  // True when a lies after b, compared in hours.
  static bool IsLaterThan(const CGameDate& a, const CGameDate& b) { return a > b; }

  // False for the zero date; otherwise true for 1400..1700, 1..12, 1..30, 0..23.
  bool IsValid() const;

  // "%2d/%2d/%4d, %2d" filled with year, month, day and hour, in the next scratch text
  // buffer (valid until twenty further scratch buffers have been taken).
  const char* Format() const;
  // The same text into a caller's buffer of at least kTextSize bytes (shorter buffers
  // receive a cut, terminated text).
  void FormatInto(char* buffer, std::size_t size) const;

  // Transfers year (2 bytes), month, day and hour (1 byte each); the spare byte is not
  // saved. True when the archive has counted no error.
  bool Serialize(CArchive& archive);

  std::int16_t year = 0;
  std::int8_t month = 1;
  std::int8_t day = 1;
  std::int8_t hour = 0;
  std::uint8_t spare = 0;
};
