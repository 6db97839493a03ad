// The save header: building it from the running game and its transfer.
#include "game/save/save_header.h"

#include "game/save/archive.h"
#include "game/save/local_clock.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Copies text into a fixed field, cut to the field's length; the rest stays zero.
template <std::size_t N>
void CopyHeaderText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  if (text == nullptr) return;
  // A text of N or more bytes fills the field and leaves no NUL, so readers must bound their
  // search by the field size. The 15 characters of kMagic leave one zero in the 16-byte field.
  std::memcpy(field, text, std::min(N, std::strlen(text)));
}

std::uint8_t HeaderOptionByte(std::int32_t option) {
  // Only the low 8 bits survive, so an option value of 300 would be stored as 44.
  return static_cast<std::uint8_t>(CSystemConfig::GetInstance().GetOptions().Get(option));
}

// Adds to the totals without clearing them, so the header must be freshly reset, as Build does at
// its start.
void FillHeaderClanFigures(CSaveHeader& header, const CWorld& world, const CSeiryoku& clan) {
  std::int32_t bases = 0;
  std::int32_t castles = 0;
  for (const CKyoten* base : world.GetKyotenList()) {
    if (base->GetSeiryoku() != &clan) continue;
    ++bases;
    if (base->IsHonjou()) ++castles;
  }
  header.castles = static_cast<std::int16_t>(castles);
  // Every base of the clan is counted once: 7 bases with 2 Honjou among them give 2 castles and 5
  // others.
  header.otherBases = static_cast<std::int16_t>(bases - castles);
  header.clanFigure = ClanFigureColumn(&clan);
  // The corps totals: soldiers over the member bases, then the stocks 0, 1, 3 and 2.
  constexpr std::int32_t kStockOfTotal[4] = {0, 1, 3, 2};
  bool first = true;
  for (const CGundan* corps : clan.GetGundanList()) {
    header.clanTotals[0] += corps->SumTotalSoldiers();
    for (std::int32_t i = 0; i < 4; ++i)
      header.clanTotals[i + 1] += corps->GetStock(kStockOfTotal[i]);
    // Only the first corps in the list can name the home base. If it has no headquarters the field
    // stays empty, because the flag is cleared either way.
    if (first) {
      const CKyoten* home = corps->GetHeadquarters();
      if (home != nullptr) CopyHeaderText(header.homeBase, home->GetName());
      first = false;
    }
  }
}

}  // namespace

void CSaveHeader::Build(const SaveHeaderSource& source) {
  *this = CSaveHeader{};
  // Each pointer is taken from the one before, so a null world also makes state and player null,
  // and a player that is not null proves that the world exists.
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  const CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;

  const LocalDateTime now = GetLocalDateTimeNow();
  // Elements 2 and 7 are not assigned and keep the 0 from the reset.
  saveTime[0] = static_cast<std::int16_t>(now.year);
  saveTime[1] = static_cast<std::int16_t>(now.month);
  saveTime[3] = static_cast<std::int16_t>(now.day);
  saveTime[4] = static_cast<std::int16_t>(now.hour);
  saveTime[5] = static_cast<std::int16_t>(now.minute);
  saveTime[6] = static_cast<std::int16_t>(now.second);

  CopyHeaderText(magic, kMagic);
  CopyHeaderText(scenarioTitle, state != nullptr ? state->Title : nullptr);
  CopyHeaderText(comment, source.comment.c_str());

  const CBushou* daimyou = player != nullptr ? player->GetDaimyou() : nullptr;
  // A clan without a daimyou gets an empty name and face -1; with no player clan at all, the
  // header is marked as a demo with crest 255.
  if (player != nullptr) {
    playerCrest = static_cast<std::uint8_t>(player->GetKamon());
    CopyHeaderText(leaderName, daimyou != nullptr ? daimyou->GetName() : nullptr);
    leaderFace = static_cast<std::int16_t>(daimyou != nullptr ? daimyou->kaoId : -1);
  } else {
    playerCrest = 255;
    CopyHeaderText(leaderName, "Demo Play");
    leaderFace = -1;
  }

  for (std::int32_t i = 0; i < kCrestBases; ++i) {
    // The value 255 stands for no crest and is written first, so a base that is skipped or has no
    // owner keeps it.
    crests[i] = 255;
    const CKyoten* base = world != nullptr ? world->GetKyoten(i) : nullptr;
    if (!IsActiveMapObject(base) || !base->IsHonjou()) continue;
    if (const CSeiryoku* owner = base->GetSeiryoku(); owner != nullptr)
      crests[i] = static_cast<std::uint8_t>(owner->GetKamon());
  }

  slot = static_cast<std::uint8_t>(source.slot);
  if (state != nullptr) {
    scenarioNumber = static_cast<std::uint8_t>(state->GetStartType());
    scenarioCategory = static_cast<std::uint8_t>(state->GetPlayMode());
    gameYear = state->GetCurrentDate().year;
    gameMonth = static_cast<std::uint8_t>(state->GetCurrentDate().month);
    gameStateByte = state->GetModeByte();
    // Whole blocks of 365 days are counted and the remainder is dropped: 364 days give 0 and 800
    // give 2.
    yearsPlayed = static_cast<std::int16_t>(
        (state->GetCurrentDate().ToDays() - state->GetStartDate().ToDays()) / 365);
  }
  difficulty = HeaderOptionByte(65);
  headerVersion = kHeaderVersion;
  compressed = 1;
  option5 = HeaderOptionByte(5);
  option6 = HeaderOptionByte(6);
  option29 = HeaderOptionByte(29);
  option9 = HeaderOptionByte(9);
  option8 = HeaderOptionByte(8);
  option39 = HeaderOptionByte(39);
  option45 = HeaderOptionByte(45);
  option63 = HeaderOptionByte(63);
  option60 = HeaderOptionByte(60);
  // Dereferencing world needs no test of its own, since player was reached through it.
  if (player != nullptr) FillHeaderClanFigures(*this, *world, *player);
  carried = source.carried;
}

// The order of these calls is the file layout, and the reserved bytes hold their places in it. The
// five arrays at the start take 225 bytes, which puts reserved229 at offset 229 after the 4-byte
// data version. Inserting, removing or resizing a field moves all later offsets and breaks
// kBodyOffset. The members fileName and refusal are left out on purpose, as they are not part of
// the record.
bool CSaveHeader::Serialize(CArchive& archive) {
  archive.TransferArray(magic);
  archive.TransferArray(leaderName);
  archive.TransferArray(scenarioTitle);
  archive.TransferArray(comment);
  archive.TransferArray(crests);
  archive.Transfer(reserved229);
  archive.TransferArray(saveTime);
  archive.Transfer(gameYear);
  archive.Transfer(slot);
  archive.Transfer(scenarioNumber);
  archive.Transfer(gameMonth);
  archive.Transfer(difficulty);
  archive.Transfer(playerCrest);
  archive.Transfer(scenarioCategory);
  archive.Transfer(headerVersion);
  archive.Transfer(compressed);
  archive.Transfer(reserved256);
  archive.Transfer(option5);
  archive.Transfer(option6);
  archive.Transfer(option29);
  archive.Transfer(option9);
  archive.Transfer(option8);
  archive.Transfer(leaderFace);
  archive.Transfer(option39);
  archive.Transfer(option45);
  archive.Transfer(strategyScreen);
  archive.Transfer(reserved267);
  archive.Transfer(option63);
  archive.Transfer(option60);
  archive.Transfer(gameStateByte);
  archive.Transfer(reserved271);
  archive.Transfer(clanStrength);
  archive.Transfer(yearsPlayed);
  archive.Transfer(castles);
  archive.Transfer(otherBases);
  archive.Transfer(clanFigure);
  archive.TransferArray(clanTotals);
  archive.TransferArray(homeBase);
  archive.Transfer(carried.data(), kCarriedBlockBytes);
  return archive.IsHealthy();
}

std::string DescribeLaterSaveVersion(std::int32_t dataVersion, const CSaveHeader& header) {
  // Either version alone is enough for a refusal: a header version of 34 passes this test, while
  // 35 gives a reason even if the data version is known.
  if (dataVersion <= kWorldDataVersion && header.IsOldVersion()) return {};
  // The magic comes from the file and may fill its field without a NUL, so its length is bounded
  // by the field size.
  std::string text(header.magic, strnlen(header.magic, sizeof header.magic));
  // Bytes outside printable ASCII become question marks to keep the message readable. Bytes of
  // 0x80 and above are caught by the first comparison where char is signed and by the second where
  // it is unsigned.
  for (char& c : text)
    if (c < 0x20 || c > 0x7E) c = '?';
  return "a save of a later version of the game (data version " + std::to_string(dataVersion) +
         ", header version " + std::to_string(header.headerVersion) + ", \"" + text +
         "\"); this version reads saves of data version " + std::to_string(kWorldDataVersion) +
         " and header versions below " + std::to_string(CSaveHeader::kLaterHeaderVersion);
}
