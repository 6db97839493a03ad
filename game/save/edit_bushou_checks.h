// The checks the officer editor's pages decide with, kept apart from the screens so that
// they are tested and reused without one: the name and text rules of the name and biography
// pages, the input boxes' normalisation of typed numbers, whether a sheet may be confirmed,
// and whether importable officer files exist for the editor menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CBushou;
class CEditBushouData;
class CSenpou;
class CWorld;
struct EditDataFolders;

namespace edit_name {
// CheckEditName's results.
inline constexpr std::int32_t kValid = -1;
inline constexpr std::int32_t kEmpty = 0;
inline constexpr std::int32_t kBadPair = 1;
inline constexpr std::int32_t kTooLong = 2;
inline constexpr std::int32_t kTooWide = 3;
inline constexpr std::int32_t kMaxChars = 14;
inline constexpr std::int32_t kMaxWidth = 120;
inline constexpr std::int32_t kMeasureSize = 18;
}  // namespace edit_name

// False for an empty text and for one holding 0x20 followed by 0x40 from an even offset.
bool IsValidNameText(std::string_view text);
// Both names as typed: empty, the space and at-sign pair, wider than 120 px at size 18, then
// longer than 14 characters; edit_name::kValid when none applies.
std::int32_t CheckEditName(std::string_view family, std::string_view given);

// A byte the game font draws in running text: line feed, 0x20..0x7E, 0xA1..0xAA, 0xC5..0xD7.
bool IsAllowedTextChar(unsigned char c);
// Every byte of the text passes IsAllowedTextChar.
bool IsAllowedText(std::string_view text);

// How an input box normalises an accepted entry (value kinds of the editor's boxes).
namespace edit_value {
inline constexpr std::int32_t kText = 0;
inline constexpr std::int32_t kLifespan = 4;  // 1..15
inline constexpr std::int32_t kYear = 5;      // 1460..1684
inline constexpr std::int32_t kAge = 6;       // 16..110
inline constexpr std::int32_t kAbilityFirst = 8;
inline constexpr std::int32_t kAbilityLast = 11;  // 1..100
inline constexpr std::int32_t kRange = 12;        // the box's own range
}  // namespace edit_value

// The leading decimal number of a text (optional sign), saturated to int32; 0 when none.
std::int32_t ParseEditNumber(std::string_view text);
// The text an entry becomes: the number clamped to its kind's range printed with "%d", or the
// text unchanged for the text kinds. Kind 12 clamps to [min(low, high), max(low, high)].
std::string FormatEditValue(std::string_view text, std::int32_t kind, std::int32_t low,
                            std::int32_t high);

// The stance of a tenet: 0 PRGS (70 and above), 1 NTRL (40..69), 2 CNSV (below 40); and the
// tenet each stance stores.
std::int32_t EditTenetStance(std::int32_t tenet);
inline constexpr std::int32_t kEditStanceTenets[3] = {75, 50, 25};

// The sheet may be confirmed: both names typed and the record differs from what it started
// from (the reference record, or the world officer in the running game's mode).
bool IsEditSheetComplete(const CEditBushouData& record, const CEditBushouData* reference,
                         const CBushou* worldOfficer);

// An officer file the editor could import: "*.07P" under this edition's EDIT folder, else
// "*.07B" under the base edition's.
bool HasOwnImportFile(const EditDataFolders& folders);
// A previous title's officer file: "*.06B", then "*.06P", under its BUSHOU folder.
bool HasPrevTitleImportFile(const EditDataFolders& folders);

// The birth and death page's years: the birth range, the lifespan range (its low end is 16,
// or the officer's present age in the running game when that is larger) and the coming of
// age, 15 years after the birth.
namespace edit_years {
inline constexpr std::int32_t kFirstBirth = 1460;
inline constexpr std::int32_t kLastBirth = 1684;
inline constexpr std::int32_t kMinLifespan = 16;
inline constexpr std::int32_t kMaxLifespan = 110;
inline constexpr std::int32_t kComingOfAge = 15;
}  // namespace edit_years

// The lowest lifespan the page allows; age is the officer's present age, 0 outside a game.
std::int32_t EditMinLifespan(std::int32_t age);
// The age cell of a scenario starting in startYear: "Dead", "Not Born", "Underage" or the age.
std::string EditAgeText(std::int32_t startYear, std::int32_t birthYear, std::int32_t deathYear);
// A father fits a son born in birthYear when he was older than 15 then and still alive.
bool DoesEditFatherFit(std::int32_t fatherBirth, std::int32_t fatherDeath, std::int32_t birthYear);
// A child no longer fits an officer of this sex and these years: every child of a woman, else
// one born 15 or fewer years after him or after his death year.
bool IsEditChildConflict(bool male, std::int32_t birthYear, std::int32_t deathYear,
                         std::int32_t childBirth);

// The tactics an officer may be given in the editor: every valid tactic of kind 0..2 not
// marked excluded, by kind, then duration and cost, then id.
void ListEditTactics(const CWorld& world, std::vector<CSenpou*>& out);
