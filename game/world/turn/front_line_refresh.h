// Deferred refresh of the front-line flags of map objects. Changes of relations, holdings
// and positions mark the map objects they may affect (flag bit 28); the main-game frame
// works the marks off a few at a time and a reader that finds a mark recomputes at once.
//
// The map objects that carry the flags are the bases: the refresh walks the world's base
// list in order, and a province lists its bases. Army units and tribes use their own flag
// words for other purposes and are left alone.
#pragma once

#include <cstdint>

class CKuni;
class CKyoten;
class CMapObject;
class CSeiryoku;

inline constexpr std::uint32_t kMapObjectFlagRefreshPending = 1u << 28;
inline constexpr std::uint32_t kMapObjectFlagFrontLine0 = 1u << 23;
inline constexpr std::uint32_t kMapObjectFlagFrontLine1 = 1u << 21;

// Marks stale the map objects that a change between two clans, at one map object or in
// one province can affect. flagA, flagB and value are the callers' and are not read.
void MarkRelatedKyotenForRefresh(CSeiryoku* clanA, CSeiryoku* clanB, bool flagA, bool flagB,
                                 std::int32_t value, CMapObject* mapObject, CKuni* province);

// Recomputes up to limit marked map objects in list order (-1: all). True when marked
// objects remain beyond the limit.
bool RefreshPendingMapObjects(std::int32_t limit);

// Recomputes one map object now, marked or not (nothing while refreshing is suspended).
void RefreshMapObjectNow(CMapObject* object);

// While suspended, refreshing leaves every flag as it is. The main-game frame clears it at
// the start of every frame.
void SetMapObjectRefreshSuspended(bool suspended);
bool IsMapObjectRefreshSuspended();

// The front-line test: whether an object hostile to the base's owner (kind 0: by the
// strict hostility test, kind 1: by the wider one) can reach the base within the
// front-line distance. The AI evaluations compute it (ComputeFrontLine); tests of the
// refresh order may install a recording stand-in instead.
class IFrontLineTest {
 public:
  virtual bool IsFrontLine(const CKyoten* base, std::int32_t kind) = 0;

 protected:
  ~IFrontLineTest() = default;
};

// Installs a stand-in (null goes back to the computation); returns the previous one.
IFrontLineTest* SetFrontLineTest(IFrontLineTest* test);
// The stand-in's answer when one is installed, else ComputeFrontLine; false for anything
// but a base.
bool IsFrontLine(const CMapObject* object, std::int32_t kind);
