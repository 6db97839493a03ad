// The texts information-list columns show: the fixed words and marks shared by every table,
// numbers, and composed texts bounded to one scratch buffer.
#pragma once

#include <cstdint>

inline constexpr const char* EMPTY_TEXT = "";
// Not applicable or not disclosed.
inline constexpr const char* DASH_TEXT = "-";
// The name of a record that is not shown (an officer whose list word lacks a shown bit).
inline constexpr const char* NEW_TEXT = "New";
// Order data of another clan's officer that is not disclosed.
inline constexpr const char* QUERY_TEXT = "?";
// One byte each of the game font: a circle, a double circle and a cross.
inline constexpr const char* MARK_TEXT = "\xCC";
inline constexpr const char* DOUBLE_MARK_TEXT = "\xCE";
inline constexpr const char* CROSS_TEXT = "\xC6";

// The largest text a column composes: one scratch buffer less its terminator.
inline constexpr std::int32_t kColumnTextLimit = 2047;

// value in the next scratch buffer: "%2d", "%3d" or "%5d" for widths 2, 3 and 5, else "%d".
const char* ColumnNumberText(std::int32_t value, std::int32_t width);
// -1 for every record: the value of columns whose order the comparators alone carry.
std::int32_t ColumnNoValue(void* record);

// printf-style into the next scratch buffer, at most kColumnTextLimit bytes; a longer result is
// cut before the character that would cross the limit, never inside a double-byte character.
const char* ComposeColumnText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The bytes of text's whole characters within its first limit bytes (a lead byte whose trail
// byte is missing or beyond the limit is not counted).
std::int32_t WholeCharacterLength(const char* text, std::int32_t limit);
