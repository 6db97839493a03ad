// The names of the world files and the block that travels with them.
//
// Saves live in cloud storage under flat names ("savedaZVEN%02d.h07", the autosave
// "autosavedaZVEN.h07"); scenarios and the fixed data are plain files under the program
// folder ("SCENARIO_ZV/sceda%02d.h07", "SCENARIO_ZV/fixdata.h07"), scenarios 20..39 come
// from downloadable content with a read key.
//
// The carried block is 42 bytes (five 64-bit values and an int16) the game never
// interprets: loading a scenario or a save copies it from the file's header into the
// program-wide block, every save manager takes a copy when made, and every save header
// writes that copy, so the bytes pass from the scenario into every save of the game.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr std::int32_t kWorldDataVersion = 34;
inline constexpr std::int32_t kAutosaveSlotNumber = 255;
inline constexpr std::int32_t kCarriedBlockBytes = 42;
using CarriedBlock = std::array<std::uint8_t, kCarriedBlockBytes>;

// The program-wide carried block (zeroed at start).
CarriedBlock& GetCarriedBlock();

// "savedaZVEN%02d.h07" for slot n, "autosavedaZVEN.h07" for slot 255.
std::string GetSaveFileName(std::int32_t slot);

// The folder the scenario files are under (Windows form, a trailing separator added when
// missing). Until one is set it is the program's own folder; tests and the demo data set
// theirs. An empty text restores the program folder.
void SetScenarioFolder(const std::string& folder);
std::string GetScenarioFolder();

// The file of scenario n. For 1..19: the path under the scenario folder, every '/' turned
// into '\', and false (a plain file). For 20..39: the downloadable content's path and key,
// true when the content supplied them (flag goes to the content lookup). Outside 1..39 an
// empty name and false.
bool GetScenarioFileName(std::int32_t n, std::string& out, std::uint32_t* keyOut,
                         std::int32_t flag);
std::string GetScenarioFileNameText(std::int32_t n);
// The fixed-data file under the scenario folder.
std::string GetFixDataFileName();
