// The weather of the 12 map regions: a state drawn per region from a table of
// percentages by season and region, and the rainy and snowy draws each region counts.
#pragma once

#include <cstdint>

// Weather states of a region.
enum class WeatherState : std::int32_t { Clear = 0, Cloudy = 1, Rain = 2, Snow = 3 };

// Draws a new state for every region of the world's region table, in table order, and
// counts a rainy or snowy draw. The main game calls it at hours 0 and 10 of days 10, 20
// and 30.
void UpdateWeather();

// Clears the rain counts, then the snow counts, of every region; the states stay.
void ResetWeather();

// The state a draw r (0..99) gives a region in a season; -1 outside the table.
std::int32_t WeatherStateForDraw(std::int32_t season, std::int32_t region, std::int32_t draw);
