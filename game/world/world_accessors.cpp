// Accessors of the world's record tables.
#include "game/world/world_accessors.h"

#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

// Turns ids into records and answers small questions about the world and its districts. The plain
// record accessors hand the id straight to LookupRecord, while the GetValid forms go through this
// template, which also drops a record that fails IsValidRecord. The game-state accessors start
// from GetWorld on each call, and the Transfer functions share one helper that reports the
// archive's error state.
template <class T>
T* GetRecordIfValid(std::int32_t id) {
  T* record = LookupRecord<T>(id);
  return IsValidRecord(record) ? record : nullptr;
}

// The result comes from the archive's error count, not from this transfer alone, so an error
// already counted before the call also gives false.
template <class T>
bool TransferOneScalar(CArchive& archive, T& value) {
  archive.Transfer(value);
  return archive.GetErrorCount() == 0;
}

}  // namespace

// These plain lookups make no validity test, so a non-null result does not prove that the record
// passes IsValidRecord.
CBushou* GetBushou(std::int32_t id) { return LookupRecord<CBushou>(id); }
CKyoten* GetKyoten(std::int32_t id) { return LookupRecord<CKyoten>(id); }
CSeiryoku* GetSeiryoku(std::int32_t id) { return LookupRecord<CSeiryoku>(id); }
CSeiryoku* GetValidSeiryoku(std::int32_t id) { return GetRecordIfValid<CSeiryoku>(id); }
CShisetsu* GetShisetsu(std::int32_t id) { return LookupRecord<CShisetsu>(id); }
CSeisaku* GetSeisaku(std::int32_t id) { return LookupRecord<CSeisaku>(id); }
CSenpou* GetSenpou(std::int32_t id) { return LookupRecord<CSenpou>(id); }
CSenpouGroup* GetSenpouGroup(std::int32_t id) { return LookupRecord<CSenpouGroup>(id); }
CSenpouKouka* GetSenpouKouka(std::int32_t id) { return LookupRecord<CSenpouKouka>(id); }
CTokusei* GetTokusei(std::int32_t id) { return LookupRecord<CTokusei>(id); }
CQuest* GetQuest(std::int32_t id) { return LookupRecord<CQuest>(id); }
CKokujin* GetKokujin(std::int32_t id) { return LookupRecord<CKokujin>(id); }
CKuni* GetValidKuni(std::int32_t id) { return GetRecordIfValid<CKuni>(id); }
CRengou* GetValidRengou(std::int32_t id) { return GetRecordIfValid<CRengou>(id); }

CGameState* GetGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

CSeiryoku* GetPlayerSeiryoku() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState()->GetPlayerSeiryoku() : nullptr;
}

CMapCell* GetMapCell(std::int32_t) { return nullptr; }

bool TestKukaku(const CKukaku* kukaku) { return kukaku != nullptr && kukaku->IsValid(); }

// A null district gives the same 0 as a district at level 0; a caller that must tell them apart
// has to test the pointer itself.
std::int32_t GetKukakuLevel(const CKukaku* kukaku, std::int32_t attribute) {
  return kukaku != nullptr ? kukaku->GetCapacityLevel(attribute) : 0;
}

// At level 2 the result is 3 times the parameter; a null district counts as level 0 and so gives 1
// times the parameter, not 0.
std::int32_t GetKukakuThreshold(const CKukaku* kukaku, std::int32_t attribute) {
  return (GetKukakuLevel(kukaku, attribute) + 1) * GetParam(ParamId::NAISEI_H07_SHISETSU_IKICHI);
}

bool TransferU8(CArchive& archive, std::uint8_t& value) {
  return TransferOneScalar(archive, value);
}
bool TransferU16(CArchive& archive, std::uint16_t& value) {
  return TransferOneScalar(archive, value);
}
bool TransferU32(CArchive& archive, std::uint32_t& value) {
  return TransferOneScalar(archive, value);
}
