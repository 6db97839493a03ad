// The region weather draw and the spring reset of the counts.
#include "game/world/turn/weather.h"

#include "game/world/bases/chihou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <array>

namespace {

// Gives each region its weather from the season and a keyed random draw, by way of a percentage
// table checked at compile time. UpdateWeather takes the season from the game state,
// WeatherStateForDraw turns the draw into a state, and the result is stored on the region, with
// rain and snow also counted there. The counts grow with each update until ResetWeather sets them
// to 0. Regions the world does not have are skipped, and without a world nothing happens.
constexpr std::int32_t kWeatherSeasons = 4;
constexpr std::int32_t kWeatherRegions = 12;
// The column number is stored as the region's weather and compared with WeatherState::Rain and
// Snow, so columns and enum must keep the same order.
constexpr std::int32_t kWeatherStates = 4;
// RandomKeyed's range and period: a region's draw holds for 30 elapsed days.
constexpr std::int32_t kWeatherDrawRange = 100;
constexpr std::int32_t kWeatherDrawPeriod = 30;

using WeatherRow = std::array<std::int32_t, kWeatherStates>;

// Percentages of clear, cloudy, rain and snow by season (rows) and region (columns).
constexpr WeatherRow kSpring{50, 30, 20, 0};
constexpr WeatherRow kSummerDry{40, 40, 20, 0};
constexpr WeatherRow kSummerWet{30, 30, 40, 0};
constexpr WeatherRow kAutumnCloudy{30, 40, 30, 0};
constexpr WeatherRow kAutumnClear{40, 30, 30, 0};
constexpr WeatherRow kWinterSnowy{20, 20, 20, 40};
constexpr WeatherRow kWinterSome{30, 40, 20, 10};
constexpr WeatherRow kWinterMild{30, 40, 30, 0};

// The first index is the value of GetSeason and the second the region id, so moving a row or an
// entry changes which region gets which climate.
constexpr std::array<std::array<WeatherRow, kWeatherRegions>, kWeatherSeasons> kWeatherTable{{
    {kSpring, kSpring, kSpring, kSpring, kSpring, kSpring, kSpring, kSpring, kSpring, kSpring,
     kSpring, kSpring},
    {kSummerDry, kSummerDry, kSummerDry, kSummerWet, kSummerDry, kSummerWet, kSummerWet, kSummerWet,
     kSummerWet, kSummerWet, kSummerWet, kSummerWet},
    {kAutumnCloudy, kAutumnCloudy, kAutumnCloudy, kAutumnClear, kAutumnCloudy, kAutumnCloudy,
     kAutumnClear, kAutumnClear, kAutumnClear, kAutumnClear, kAutumnClear, kAutumnClear},
    {kWinterSnowy, kWinterSnowy, kWinterSnowy, kWinterSome, kWinterSnowy, kWinterSnowy, kWinterSome,
     kWinterSome, kWinterMild, kWinterMild, kWinterMild, kWinterMild},
}};

constexpr bool WeatherRowsSumTo100() {
  for (const auto& season : kWeatherTable) {
    for (const WeatherRow& row : season) {
      if (row[0] + row[1] + row[2] + row[3] != 100) return false;
    }
  }
  return true;
}
// A row adding up to less than 100 would leave some draws without a state, and one above 100 would
// cut off its last states.
static_assert(WeatherRowsSumTo100());

template <class F>
void ForEachWeatherRegion(F&& f) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (std::int32_t id = 0; id < kWeatherRegions; ++id) {
    if (CChihou* region = world->GetChihou(id)) f(id, *region);
  }
}

}  // namespace

// Walks the running sum of the row. For {30, 30, 40, 0} the bounds are 30, 60, 100 and 100: draw
// 59 gives state 1, draws 60 to 99 give state 2, and state 3 can't come up. A season or region
// outside the table, or a draw of 100 or more, gives -1.
std::int32_t WeatherStateForDraw(std::int32_t season, std::int32_t region, std::int32_t draw) {
  if (season < 0 || season >= kWeatherSeasons || region < 0 || region >= kWeatherRegions) return -1;
  const WeatherRow& row =
      kWeatherTable[static_cast<std::size_t>(season)][static_cast<std::size_t>(region)];
  std::int32_t bound = 0;
  for (std::int32_t state = 0; state < kWeatherStates; ++state) {
    bound += row[static_cast<std::size_t>(state)];
    if (draw < bound) return state;
  }
  return -1;
}

void UpdateWeather() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return;
  const std::int32_t season = state->GetSeason();
  ForEachWeatherRegion([season](std::int32_t id, CChihou& region) {
    // The region id is part of the key, so regions can differ within the same period.
    const std::int32_t draw = RandomKeyed(kWeatherDrawRange, kWeatherDrawPeriod, id, 0, 0, 0);
    const std::int32_t weather = WeatherStateForDraw(season, id, draw);
    // Leaves only this region as it was; the loop goes on with the next one.
    if (weather < 0) return;
    region.SetWeather(weather);
    // Counts once per call, even when the draw has not changed since the last update, so the
    // counts depend on how often UpdateWeather runs.
    if (weather == static_cast<std::int32_t>(WeatherState::Rain)) region.AddRainCount(1);
    if (weather == static_cast<std::int32_t>(WeatherState::Snow)) region.AddSnowCount(1);
  });
}

// Clears the counts only; the regions keep their current weather.
void ResetWeather() {
  ForEachWeatherRegion([](std::int32_t, CChihou& region) { region.SetRainCount(0); });
  ForEachWeatherRegion([](std::int32_t, CChihou& region) { region.SetSnowCount(0); });
}
