// The formula argument slots and the value opcode table.
#include "game/world/formula_values.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_kinship.h"

#include <algorithm>
#include <array>

namespace {

// The shared input of the opcodes: an opcode gets just a slot number and reads the slot here, so a
// caller must fill the slots before it evaluates a formula. A slot that refers to a running order
// keeps one count of its handle until the slot is released or overwritten.
FormulaArg gFormulaArgs[kFormulaArgCount];
// Turns slot references into the objects the opcodes read. It is not owned here. While it is null,
// the map object, army unit, base and field-battle opcodes give 0, but opcodes 0 to 2 and officers
// held directly as kind 1 still work.
IFormulaObjects* gObjects = nullptr;

// Gives a pointer to the live slot, not a copy, and null for a slot number outside the array. The
// helpers below rely on that null to turn a bad slot number into a plain 0.
const CEntityRef* SlotRef(std::int32_t slot) {
  if (slot < 0 || slot >= kFormulaArgCount) return nullptr;
  return &gFormulaArgs[slot].ref;
}

// The pattern shared by the With... helpers: resolve the slot, run the reader on the object, and
// cast its result, so a bool becomes 0 or 1. A bad slot, no installed provider and no matching
// object each give 0, which a formula cannot tell from a real value of 0.
template <class F>
std::int32_t WithMapObject(std::int32_t slot, F read) {
  const CEntityRef* ref = SlotRef(slot);
  const IFormulaMapObject* object =
      ref && gObjects ? gObjects->GetMapObjectOrNetwork(*ref) : nullptr;
  return object != nullptr ? static_cast<std::int32_t>(read(*object)) : 0;
}
// Which references count as a unit is decided by the provider's GetUsableUnit; no kind is tested
// here.
template <class F>
std::int32_t WithUnit(std::int32_t slot, F read) {
  const CEntityRef* ref = SlotRef(slot);
  const IFormulaButai* unit = ref && gObjects ? gObjects->GetUsableUnit(*ref) : nullptr;
  return unit != nullptr ? static_cast<std::int32_t>(read(*unit)) : 0;
}
template <class F>
std::int32_t WithKyoten(std::int32_t slot, F read) {
  const CEntityRef* ref = SlotRef(slot);
  const IFormulaKyoten* base = ref && gObjects ? gObjects->GetKyoten(*ref) : nullptr;
  return base != nullptr ? static_cast<std::int32_t>(read(*base)) : 0;
}
// Unlike the unit and base helpers, this one checks the kind itself, so a reference that is not of
// kind 16 gives 0 without the provider being asked.
template <class F>
std::int32_t WithKaisen(std::int32_t slot, F read) {
  const CEntityRef* ref = SlotRef(slot);
  if (ref == nullptr || ref->GetKind() != EntityKind::BattleUnit || gObjects == nullptr) return 0;
  const IFormulaKaisenButai* unit = gObjects->GetKaisenButai(*ref);
  return unit != nullptr ? static_cast<std::int32_t>(read(*unit)) : 0;
}
// Finds the officer a slot speaks of: the one held directly (kind 1), or the one the provider
// names for a field-battle unit (kind 16). Other kinds, such as a base or an army unit, give null
// even if an officer is connected with them. The direct case uses the raw read, so no validity
// test is applied.
const CBushou* SlotBushou(std::int32_t slot) {
  const CEntityRef* ref = SlotRef(slot);
  if (ref == nullptr) return nullptr;
  if (ref->GetKind() == EntityKind::Bushou) return ref->GetBushouRaw();
  if (ref->GetKind() == EntityKind::BattleUnit && gObjects != nullptr)
    return gObjects->GetBattleUnitBushou(*ref);
  return nullptr;
}
template <class F>
std::int32_t WithBushou(std::int32_t slot, F read) {
  const CBushou* bushou = SlotBushou(slot);
  return bushou != nullptr ? static_cast<std::int32_t>(read(*bushou)) : 0;
}

// Widens the word to 64 bits, so one helper serves the flag words of units, bases and field-battle
// units. The bit must be 0..63. For example, Bit(0x30, 4) is true and Bit(0x30, 6) is false.
constexpr bool Bit(std::uint64_t word, int bit) { return ((word >> bit) & 1u) != 0; }

// ---- army unit helpers

std::int32_t CurrentType(const IFormulaButai& u) { return u.GetAction(u.GetActionTop()).type; }
// Searches the stack from entry 0 up to the current one. GetActionTop is an index, not a count, so
// the loop includes it: top 2 reads entries 0, 1 and 2. The cap of 7 limits the search to eight
// entries, and a negative top finds nothing.
bool AnyAction(const IFormulaButai& u, std::int32_t type) {
  const std::int32_t top = std::min(u.GetActionTop(), 7);
  for (std::int32_t i = 0; i <= top; ++i)
    if (u.GetAction(i).type == type) return true;
  return false;
}
// Tests for kind 3 alone; a target that is an army unit (kind 4) or a tribe (kind 15) gives false.
bool CurrentTargetsBase(const IFormulaButai& u) {
  return u.GetAction(u.GetActionTop()).targetKind == EntityKind::Kyoten;
}
// The state bits that make a unit not free, together 0x400430. ChainTest refuses a unit with one
// of them set, and opcode 22 reports that none is set, so a change here alters opcodes 20, 21 and
// 22 together.
constexpr std::uint32_t kBlockedBits = (1u << 4) | (1u << 5) | (1u << 10) | (1u << 22);

// The chain test of opcodes 20 and 21: follow merge-group leaders while the unit is free
// and has a type-6 action; the group's lead decides. The walk is bounded by the stack of
// possible leaders so that a registry cycle cannot hold it.
std::int32_t ChainTest(const IFormulaButai& start) {
  const IFormulaButai* unit = &start;
  for (int step = 0; step < 64 && unit != nullptr; ++step) {
    // Both tests apply to each unit on the way up, not just to the lead, so one blocked member, or
    // one without a type-6 action, makes the whole result 0.
    if ((unit->GetStateFlags() & kBlockedBits) != 0) return 0;
    if (!AnyAction(*unit, 6)) return 0;
    const IFormulaButai* leader = unit->GetGroupLeader();
    // The walk ends at a unit with state bit 11, at one that is its own leader, or at one with no
    // leader. Bit 11 wins even when a different leader is known.
    if (Bit(unit->GetStateFlags(), 11) || leader == unit || leader == nullptr) {
      // The lead has a type-6 action somewhere in its stack, but the current one decides. With 6
      // below and a type 4 aimed at a base on top the result is 1; with the type 4 aimed at an
      // army unit it is 0.
      const std::int32_t type = CurrentType(*unit);
      return type == 6 || type == 7 || (type == 4 && CurrentTargetsBase(*unit)) ? 1 : 0;
    }
    unit = leader;
  }
  // Reached when 64 steps found no lead, as when two units name each other as leader.
  return 0;
}

// The filler for opcode numbers that have no reader, so that calling one gives 0.
std::int32_t Zero(std::int32_t) { return 0; }

// The bit number is a template argument because a table entry is a plain function that receives
// nothing but the slot. Each instance is therefore a separate function that can be stored
// directly; the other small templates below work the same way.
template <int BitNumber>
std::int32_t UnitStateBit(std::int32_t s) {
  return WithUnit(s, [](const IFormulaButai& u) { return Bit(u.GetStateFlags(), BitNumber); });
}
template <int BitNumber>
std::int32_t UnitSecondBit(std::int32_t s) {
  return WithUnit(s, [](const IFormulaButai& u) { return Bit(u.GetSecondFlags(), BitNumber); });
}
// Looks at the top of the action stack alone. An action of the wanted type that waits below the
// current one does not count; UnitAny finds it.
template <int Type>
std::int32_t UnitCurrentIs(std::int32_t s) {
  return WithUnit(s, [](const IFormulaButai& u) { return CurrentType(u) == Type; });
}
template <int Type>
std::int32_t UnitAny(std::int32_t s) {
  return WithUnit(s, [](const IFormulaButai& u) { return AnyAction(u, Type); });
}
template <int A, int B>
std::int32_t UnitCurrentIsEither(std::int32_t s) {
  return WithUnit(s, [](const IFormulaButai& u) {
    const auto t = CurrentType(u);
    return t == A || t == B;
  });
}
template <int A, int B>
std::int32_t UnitAnyEither(std::int32_t s) {
  return WithUnit(s, [](const IFormulaButai& u) { return AnyAction(u, A) || AnyAction(u, B); });
}
// A missing unit gives 0 here for each mode, 0 included. Opcode 65 can therefore tell a unit in
// mode 0 (result 1) from no unit (result 0), which opcode 64 cannot, as it gives 0 for both.
template <int Mode>
std::int32_t UnitModeIs(std::int32_t s) {
  return WithUnit(s, [](const IFormulaButai& u) { return u.GetMode() == Mode; });
}
template <int Which>
std::int32_t UnitCounter(std::int32_t s) {
  return WithUnit(s, [](const IFormulaButai& u) { return u.GetCounterByte(Which); });
}

// ---- base helpers

template <int BitNumber>
std::int32_t BaseBit(std::int32_t s) {
  return WithKyoten(s, [](const IFormulaKyoten& b) { return Bit(b.GetFlags(), BitNumber); });
}
template <int Index>
std::int32_t BaseValue16(std::int32_t s) {
  return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetValue16(Index); });
}
template <int Index>
std::int32_t BaseValueAfterMax(std::int32_t s) {
  return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetValueAfterMaxTaikyuu(Index); });
}

// ---- officer helpers

template <std::uint64_t Shift, std::uint64_t Width>
std::int32_t BushouField(std::int32_t s) {
  return WithBushou(s, [](const CBushou& b) {
    // Cuts Width bits out of the flag word, starting at bit Shift. With <11, 3> and flags 0x2800,
    // the shift leaves 5 and the mask 7 keeps 5. Fields reach as far as bit 48, so narrowing to 32
    // bits has to come after the shift and the mask.
    return static_cast<std::int32_t>((b.flags >> Shift) & ((1ULL << Width) - 1));
  });
}
// Ignores the slot, so the constant comes back even when the slot is empty or out of range.
template <std::int32_t Constant>
std::int32_t ConstantOf(std::int32_t) {
  return Constant;
}

// The comparison is with whoever GetDaimyou returns for the officer; with no such lord the answer
// is false, and IsKin is not called.
bool IsKinOfCorpsLord(const CBushou& b) {
  const CBushou* lord = b.GetDaimyou();
  return lord != nullptr && CBushou::IsKin(&b, lord);
}

// ---- field-battle unit helpers

template <int BitNumber>
std::int32_t KaisenBit(std::int32_t s) {
  return WithKaisen(s, [](const IFormulaKaisenButai& k) { return Bit(k.GetFlags(), BitNumber); });
}
template <int Which>
std::int32_t KaisenCounter(std::int32_t s) {
  return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetSoldierCounter(Which); });
}
template <int Which>
std::int32_t KaisenDerived(std::int32_t s) {
  return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetDerivedValue(Which); });
}
// The dot product of the unit's heading with the vector from its position to its target: positive
// when the target lies ahead, negative when behind, 0 when it is square to the side or already
// reached. Heading (0, 1) at (5, 5) with target (7, 2) gives 0*2 + 1*(-3) = -3. The values are
// widened before subtracting and multiplying, since 32-bit arithmetic could overflow on large
// coordinates.
std::int64_t HeadingDot(const IFormulaKaisenButai& k) {
  return static_cast<std::int64_t>(k.GetHeadingX()) *
             (static_cast<std::int64_t>(k.GetTargetX()) - k.GetX()) +
         static_cast<std::int64_t>(k.GetHeadingY()) *
             (static_cast<std::int64_t>(k.GetTargetY()) - k.GetY());
}
// The test is strict, so a dot product of 0 counts neither as away here nor as towards in opcode
// 218.
std::int32_t KaisenAway(std::int32_t s) {
  return WithKaisen(s, [](const IFormulaKaisenButai& k) { return HeadingDot(k) < 0; });
}
std::int32_t KaisenSecondCountdown(std::int32_t s) {
  return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetCountdown(1) > 0; });
}
std::int32_t KaisenDerived7(std::int32_t s) { return KaisenDerived<7>(s); }
std::int32_t KaisenClass(std::int32_t s) {
  return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetClassValue(); });
}

using Table = std::array<FormulaValueOpcode, kFormulaValueOpcodeCount>;

// Fills opcodes 0 to 8, which read the slot itself or its map object. Like the other Fill
// functions it runs at compile time, so its entries must be functions or lambdas without captures.
constexpr void FillGroupA(Table& t) {
  // Reads the slot's plain number, not its reference. A bad slot gives FORMULA_NO_VALUE instead of
  // 0, the same answer as a slot that has just been reset.
  t[0] = [](std::int32_t s) {
    return s >= 0 && s < kFormulaArgCount ? gFormulaArgs[s].value : FORMULA_NO_VALUE;
  };
  // A bad slot gives -1, since 0 can be a real id. GetId gives -1 as well when the reference fails
  // its validity test.
  t[1] = [](std::int32_t s) {
    const CEntityRef* r = SlotRef(s);
    return r != nullptr ? r->GetId() : -1;
  };
  // A slot number out of range counts as empty, and so does a reference to a running order that
  // has since been deleted.
  t[2] = [](std::int32_t s) {
    const CEntityRef* r = SlotRef(s);
    return r == nullptr || r->IsEmpty() ? 1 : 0;
  };
  t[3] = [](std::int32_t s) {
    return WithMapObject(s, [](const IFormulaMapObject& o) { return o.IsPlayerClan(); });
  };
  t[4] = [](std::int32_t s) {
    return WithMapObject(s, [](const IFormulaMapObject& o) { return o.IsPlayerLordCorps(); });
  };
  t[5] = [](std::int32_t s) {
    return WithMapObject(s, [](const IFormulaMapObject& o) { return o.IsTribeValue(); });
  };
  t[6] = [](std::int32_t s) {
    return WithMapObject(s, [](const IFormulaMapObject& o) { return o.IsInKaisen(); });
  };
  t[7] = [](std::int32_t s) {
    return WithMapObject(s, [](const IFormulaMapObject& o) { return o.GetSoldiers(); });
  };
  t[8] = [](std::int32_t s) {
    return WithMapObject(s, [](const IFormulaMapObject& o) { return o.HasDestination(); });
  };
}

// Fills opcodes 9 to 73, which read an army unit; they give 0 when the slot yields no usable unit.
constexpr void FillGroupB(Table& t) {
  t[9] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return CurrentType(u); });
  };
  t[10] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GetAction(u.GetActionTop()).value; });
  };
  t[11] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GetMaxSoldiers(); });
  };
  t[12] = UnitStateBit<28>;
  t[13] = UnitStateBit<29>;
  t[14] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GetCreationByte(); });
  };
  t[15] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GetByteBeforeMode(); });
  };
  t[16] = UnitSecondBit<0>;
  t[17] = UnitSecondBit<1>;
  // State bits 18 and 22 and a current action of type 3 count for any unit. Bit 2 of the second
  // word counts only outside the player lord's corps, so a unit of that corps with nothing but
  // this bit set gives 0.
  t[18] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) {
      const std::uint32_t f = u.GetStateFlags();
      if (Bit(f, 18) || CurrentType(u) == 3 || Bit(f, 22)) return 1;
      if (u.IsPlayerLordCorps()) return 0;
      return Bit(u.GetSecondFlags(), 2) ? 1 : 0;
    });
  };
  // The corps exception covers bit 3 of the second word alone; state bit 24 gives 1 for the player
  // lord's corps too.
  t[19] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) {
      return (!u.IsPlayerLordCorps() && Bit(u.GetSecondFlags(), 3)) || Bit(u.GetStateFlags(), 24);
    });
  };
  t[20] = [](std::int32_t s) { return WithUnit(s, ChainTest); };
  // Copies the entry just stored, so this line has to stay after the one for opcode 20.
  t[21] = t[20];
  t[22] = [](std::int32_t s) {
    return WithUnit(s,
                    [](const IFormulaButai& u) { return (u.GetStateFlags() & kBlockedBits) == 0; });
  };
  t[23] = UnitStateBit<3>;
  t[24] = UnitStateBit<4>;
  t[25] = UnitStateBit<6>;
  t[26] = UnitStateBit<7>;
  t[27] = UnitStateBit<8>;
  t[28] = UnitStateBit<9>;
  t[29] = UnitStateBit<10>;
  t[30] = UnitStateBit<22>;
  t[31] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) {
      return Bit(u.GetStateFlags(), 5) || Bit(u.GetStateFlags(), 22);
    });
  };
  t[32] = UnitSecondBit<4>;
  // Opcodes 33 and 34 read the same bits as 16 and 17, so a change to the meaning of these bits
  // touches both pairs.
  t[33] = UnitSecondBit<0>;
  t[34] = UnitSecondBit<1>;
  t[35] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GetValueAfterDelay(); });
  };
  t[36] = UnitCurrentIs<1>;
  t[37] = UnitCurrentIs<2>;
  t[38] = UnitCurrentIs<3>;
  t[39] = UnitCurrentIs<4>;
  t[40] = UnitCurrentIs<5>;
  t[41] = UnitCurrentIs<6>;
  t[42] = UnitCurrentIs<7>;
  t[43] = UnitCurrentIs<8>;
  t[44] = UnitCurrentIsEither<2, 3>;
  t[45] = UnitCurrentIsEither<4, 5>;
  t[46] = UnitCurrentIsEither<6, 7>;
  t[47] = UnitCurrentIs<8>;
  // Looks at this unit's own current action and never follows the group, which is what sets it
  // apart from opcode 20.
  t[48] = [](std::int32_t s) {
    return WithUnit(
        s, [](const IFormulaButai& u) { return CurrentType(u) == 4 && CurrentTargetsBase(u); });
  };
  // Opcodes 49 to 56 search the stack. For a unit with type 6 below a current type 4, opcode 53
  // gives 1 while opcode 41 gives 0 and opcode 39 gives 1.
  t[49] = UnitAny<2>;
  t[50] = UnitAny<3>;
  t[51] = UnitAny<4>;
  t[52] = UnitAny<5>;
  t[53] = UnitAny<6>;
  t[54] = UnitAny<8>;
  t[55] = UnitAnyEither<2, 3>;
  t[56] = UnitAnyEither<4, 5>;
  // The type test comes first, so the tracked unit is looked up just for current actions of type 2
  // or 3.
  t[57] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) {
      const auto type = CurrentType(u);
      return (type == 2 || type == 3) && u.HasFriendlyTrackedUnit();
    });
  };
  t[58] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.IsObjectiveActive(); });
  };
  t[59] = UnitCounter<0>;
  t[60] = UnitCounter<1>;
  t[61] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GetByteAfterNibbles(); });
  };
  // Here and in opcode 63 a 0 may be index 0 or may mean that there is no unit; opcode 2 can tell
  // whether the slot is empty.
  t[62] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GetRoadIndex(); });
  };
  t[63] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GetGraphNodeIndex(); });
  };
  t[64] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GetMode(); });
  };
  t[65] = UnitModeIs<0>;
  t[66] = UnitModeIs<1>;
  t[67] = UnitModeIs<2>;
  t[68] = UnitStateBit<11>;
  // One byte packs two values: this opcode gives the low four bits as a number, and opcode 70
  // tells whether the high four are nonzero. For 0x35 they give 5 and 1, for 0x05 they give 5 and
  // 0.
  t[69] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GetNibbleByte() & 0x0F; });
  };
  t[70] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return (u.GetNibbleByte() >> 4) != 0; });
  };
  t[71] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GroupTest(); });
  };
  t[72] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GroupSoldiers(); });
  };
  t[73] = [](std::int32_t s) {
    return WithUnit(s, [](const IFormulaButai& u) { return u.GroupTousotsu(); });
  };
}

// Fills opcodes 74 to 122, which read a base. Numbers 82 to 84 are not assigned and keep the Zero
// filler.
constexpr void FillGroupC(Table& t) {
  t[74] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetMaxTaikyuu(); });
  };
  // The building is checked before its durability is read, so a base without a main building gives
  // 0.
  t[75] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) {
      return b.HasMainBuilding() ? b.GetMainBuildingDurability() : 0;
    });
  };
  t[76] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetResidentCount(); });
  };
  t[77] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetUnitCount(); });
  };
  t[78] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.IsHonjou(); });
  };
  // Adds as unsigned because overflow in a signed sum is undefined behaviour in C++; the unsigned
  // sum wraps instead.
  t[79] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) {
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(b.GetSoldiers()) +
                                       static_cast<std::uint32_t>(b.GetUnitMaxSoldiersSum()));
    });
  };
  t[80] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetSoldiers(); });
  };
  t[81] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetUnitMaxSoldiersSum(); });
  };
  // This and opcode 86 can't both be 1. Both are 0 when the main building is in a state other than
  // 1 or 2, or when there is none.
  t[85] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) {
      return b.HasMainBuilding() && b.GetMainBuildingState() == 2;
    });
  };
  t[86] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) {
      return b.HasMainBuilding() && b.GetMainBuildingState() == 1;
    });
  };
  t[87] = BaseBit<5>;
  t[88] = BaseBit<6>;
  t[89] = BaseBit<1>;
  t[90] = BaseBit<20>;
  t[91] = BaseBit<2>;
  t[92] = BaseBit<3>;
  t[93] = BaseBit<4>;
  // The limit itself does not count: 15 gives 0 and 16 gives 1.
  t[94] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetDevelopmentByte() > 15; });
  };
  t[95] = BaseBit<8>;
  t[96] = BaseBit<9>;
  t[97] = BaseBit<10>;
  t[98] = BaseBit<11>;
  t[99] = BaseBit<12>;
  t[100] = BaseBit<13>;
  t[101] = BaseBit<14>;
  // Bits 15 and 16 are reported together here, as are 17 and 18 in opcode 103; no opcode reads one
  // of the four on its own.
  t[102] = [](std::int32_t s) {
    return WithKyoten(
        s, [](const IFormulaKyoten& b) { return Bit(b.GetFlags(), 15) || Bit(b.GetFlags(), 16); });
  };
  t[103] = [](std::int32_t s) {
    return WithKyoten(
        s, [](const IFormulaKyoten& b) { return Bit(b.GetFlags(), 17) || Bit(b.GetFlags(), 18); });
  };
  t[104] = BaseBit<19>;
  t[105] = BaseBit<26>;
  t[106] = BaseBit<27>;
  t[107] = BaseBit<29>;
  t[108] = BaseValue16<0>;
  t[109] = BaseValue16<1>;
  t[110] = BaseValue16<2>;
  t[111] = BaseValue16<3>;
  t[112] = BaseValue16<4>;
  t[113] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetCappedValue(); });
  };
  t[114] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetValue32(); });
  };
  t[115] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetByteBeforeDevelopment(); });
  };
  t[116] = BaseValueAfterMax<0>;
  t[117] = BaseValueAfterMax<1>;
  // Keeps the low two bits, so the result is 0..3; a stored 5 reads as 1.
  t[118] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetCastleLevel() & 3; });
  };
  t[119] = [](std::int32_t s) {
    return WithKyoten(s, [](const IFormulaKyoten& b) { return b.GetValueBeforeDevelopment(); });
  };
  t[120] = BaseBit<21>;
  t[121] = BaseBit<22>;
  t[122] = BaseBit<23>;
}

// Fills opcodes 123 to 201, which read an officer through SlotBushou. Numbers 133 to 136, 155,
// 156, 190 and 191 keep the Zero filler.
constexpr void FillGroupD(Table& t) {
  t[123] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.birthYear; });
  };
  t[124] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.debutYear; });
  };
  t[125] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.deathYear; });
  };
  t[126] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.GetJoinYear(); });
  };
  t[127] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.GetServiceYears(); });
  };
  t[128] = [](std::int32_t s) { return WithBushou(s, [](const CBushou& b) { return b.giri; }); };
  // Each ability can be read in four ways: the stored base value (129 to 132), the points gained
  // from experience (137 to 140), the sum of these two (141 to 144), and the officer class's own
  // getter (145 to 148).
  t[129] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.tousotsu; });
  };
  t[130] = [](std::int32_t s) { return WithBushou(s, [](const CBushou& b) { return b.buyuu; }); };
  t[131] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.chiryaku; });
  };
  t[132] = [](std::int32_t s) { return WithBushou(s, [](const CBushou& b) { return b.seiji; }); };
  // A hundred experience make one point, and the division drops the rest: 250 gives 2, 99 gives 0.
  // Opcode 195 gives the undivided 250.
  t[137] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.tousotsuExp / 100; });
  };
  t[138] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.buyuuExp / 100; });
  };
  t[139] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.chiryakuExp / 100; });
  };
  t[140] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.seijiExp / 100; });
  };
  // The division comes before the addition, so a base value of 70 with 250 experience gives 72.
  t[141] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.tousotsuExp / 100 + b.tousotsu; });
  };
  t[142] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.buyuuExp / 100 + b.buyuu; });
  };
  t[143] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.chiryakuExp / 100 + b.chiryaku; });
  };
  t[144] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.seijiExp / 100 + b.seiji; });
  };
  t[145] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.GetTousotsu(); });
  };
  t[146] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.GetBuyuu(); });
  };
  t[147] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.GetChiryaku(); });
  };
  t[148] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.GetSeiji(); });
  };
  t[149] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsAbilityGrowthNotice(); });
  };
  t[150] = [](std::int32_t s) { return WithBushou(s, [](const CBushou& b) { return b.lineage; }); };
  t[151] = [](std::int32_t s) { return WithBushou(s, [](const CBushou& b) { return b.aishou; }); };
  // Gives 100 for any slot, even an empty one, where the neighbouring officer opcodes give 0.
  t[152] = ConstantOf<100>;
  t[153] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.CalcRankScore(b.chuuseiFactors); });
  };
  t[154] = ConstantOf<10>;
  t[157] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.GetAgeIfBorn(); });
  };
  t[158] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.GetAge(); });
  };
  t[159] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return static_cast<std::int32_t>(b.status); });
  };
  t[160] = BushouField<11, 3>;
  t[161] = BushouField<7, 4>;
  t[162] = BushouField<5, 2>;
  t[163] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsJoushu(); });
  };
  t[164] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsKaihatsuBushou(); });
  };
  t[165] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsDaimyou(); });
  };
  t[166] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsGundanchou(); });
  };
  t[167] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsPlayerClan(); });
  };
  t[168] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsInPlayerLordCorps(); });
  };
  t[169] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsGeneral(); });
  };
  // Narrower than opcode 169: a general who is also a daimyou or a gundanchou gives 1 there and 0
  // here.
  t[170] = [](std::int32_t s) {
    return WithBushou(
        s, [](const CBushou& b) { return b.IsGeneral() && !b.IsDaimyou() && !b.IsGundanchou(); });
  };
  t[171] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsNotBorn(); });
  };
  t[172] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsUnderage(); });
  };
  t[173] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsNotFound(); });
  };
  t[174] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsRonin(); });
  };
  t[175] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsPrisoner(); });
  };
  t[176] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsHostage(); });
  };
  t[177] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsHime(); });
  };
  t[178] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.IsGone(); });
  };
  t[179] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.HasSpouse(); });
  };
  t[180] = BushouField<0, 1>;
  t[181] = BushouField<1, 1>;
  t[182] = BushouField<2, 1>;
  t[183] = BushouField<45, 2>;
  t[184] = [](std::int32_t s) { return WithBushou(s, IsKinOfCorpsLord); };
  // Reduces the two-bit field at bits 47 and 48 to a yes or no, so the stored values 1, 2 and 3
  // become 1; opcode 183 returns its two-bit field unchanged.
  t[185] = [](std::int32_t s) { return BushouField<47, 2>(s) != 0 ? 1 : 0; };
  t[186] = BushouField<19, 3>;
  t[187] = BushouField<22, 1>;
  t[188] = BushouField<23, 1>;
  t[189] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.GetLocationUnitObject(); });
  };
  t[192] = BushouField<3, 1>;
  t[193] = BushouField<14, 5>;
  t[194] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.tokuseiProfile; });
  };
  t[195] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.tousotsuExp; });
  };
  t[196] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.buyuuExp; });
  };
  t[197] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.chiryakuExp; });
  };
  t[198] = [](std::int32_t s) {
    return WithBushou(s, [](const CBushou& b) { return b.seijiExp; });
  };
  t[199] = BushouField<29, 3>;
  t[200] = BushouField<32, 4>;
  t[201] = BushouField<36, 5>;
}

// Fills opcodes 202 to 252 without a gap. They need a kind 16 reference and an installed provider,
// and give 0 without either.
constexpr void FillGroupE(Table& t) {
  t[202] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetSide(); });
  };
  t[203] = KaisenBit<1>;
  t[204] = KaisenBit<2>;
  t[205] = KaisenBit<3>;
  t[206] = KaisenBit<4>;
  t[207] = KaisenBit<5>;
  t[208] = KaisenBit<6>;
  t[209] = KaisenBit<10>;
  t[210] = KaisenBit<11>;
  t[211] = KaisenBit<12>;
  t[212] = KaisenBit<22>;
  t[213] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) {
      return Bit(k.GetFlags(), 3) || Bit(k.GetFlags(), 4);
    });
  };
  // A unit of side 0 gives 0 whatever its bit 5 says; opcode 207 reads the same bit for both
  // cases.
  t[214] = [](std::int32_t s) {
    return WithKaisen(
        s, [](const IFormulaKaisenButai& k) { return k.GetSide() != 0 && Bit(k.GetFlags(), 5); });
  };
  t[215] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.IsReady(); });
  };
  // Any state but 1 gives 1. A missing unit still gives 0, because WithKaisen answers before the
  // comparison is made.
  t[216] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetPlacementState() != 1; });
  };
  // Needs both coordinates to match exactly. A unit that passes has a dot product of 0, so opcodes
  // 218 and 219 are both 0 for it.
  t[217] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) {
      return k.GetX() == k.GetTargetX() && k.GetY() == k.GetTargetY();
    });
  };
  t[218] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return HeadingDot(k) > 0; });
  };
  t[219] = KaisenAway;
  t[220] = KaisenAway;
  t[221] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetBattleUnitValue(); });
  };
  t[222] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetBattleUnitListSum(); });
  };
  t[223] = KaisenCounter<0>;
  t[224] = KaisenCounter<2>;
  t[225] = KaisenCounter<3>;
  t[226] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetLossThreshold(); });
  };
  // Passes counter 0 as the current value, the loss threshold as the lower end and counter 3 as
  // the upper end of the scale.
  t[227] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) {
      return FormulaLossRatio(k.GetSoldierCounter(0), k.GetLossThreshold(), k.GetSoldierCounter(3));
    });
  };
  t[228] = KaisenCounter<4>;
  t[229] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.IsWeak(); });
  };
  t[230] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetSubUnitCount(); });
  };
  t[231] = KaisenDerived<1>;
  t[232] = KaisenDerived<2>;
  t[233] = KaisenDerived<3>;
  t[234] = KaisenDerived<4>;
  t[235] = KaisenDerived<5>;
  t[236] = KaisenDerived<6>;
  // Four opcode numbers share one reader and so always agree; the named function gives the loop
  // something to store.
  for (int n = 237; n <= 240; ++n) t[n] = KaisenDerived7;
  t[241] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetCountdown(0) > 0; });
  };
  t[242] = KaisenSecondCountdown;
  t[243] = KaisenSecondCountdown;
  t[244] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.IsTacticAvailable(68); });
  };
  t[245] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.IsTacticAvailable(69); });
  };
  t[246] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetValue16(0) != 0; });
  };
  t[247] = KaisenClass;
  t[248] = KaisenClass;
  t[249] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetValue16(1) != 0; });
  };
  t[250] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) { return k.GetValue32() != 0; });
  };
  // The union of opcodes 213 and 250, so a change to either condition belongs here as well.
  t[251] = [](std::int32_t s) {
    return WithKaisen(s, [](const IFormulaKaisenButai& k) {
      return Bit(k.GetFlags(), 3) || Bit(k.GetFlags(), 4) || k.GetValue32() != 0;
    });
  };
  t[252] = KaisenBit<18>;
}

constexpr Table BuildTable() {
  Table table{};
  // Table{} starts with null pointers, so the filler goes in first; otherwise calling an
  // unassigned number would go through a null pointer. The groups cover separate ranges, so their
  // order among themselves does not matter.
  for (FormulaValueOpcode& entry : table) entry = Zero;
  FillGroupA(table);
  FillGroupB(table);
  FillGroupC(table);
  FillGroupD(table);
  FillGroupE(table);
  return table;
}

// Built at compile time, so it is complete before any dynamic initialiser runs, and the pointers
// handed out below stay valid for the whole run.
constexpr Table kValueTable = BuildTable();

}  // namespace

// Gives the first of kFormulaArgCount writable slots; what a caller stores is seen by the next
// opcode call.
FormulaArg* GetFormulaArgs() { return gFormulaArgs; }

void ResetFormulaArgs() {
  for (FormulaArg& arg : gFormulaArgs) {
    // Release, not Clear: it gives back the handle count of a running order, which Clear would
    // drop without returning. Afterwards opcode 2 gives 1 for the slot and opcode 0 gives
    // FORMULA_NO_VALUE.
    arg.ref.Release();
    arg.value = FORMULA_NO_VALUE;
  }
}

// Returns the earlier provider so that a caller can put it back later. Just the pointer is kept,
// so the object must stay alive while it is installed; null uninstalls it.
IFormulaObjects* SetFormulaObjects(IFormulaObjects* objects) {
  IFormulaObjects* previous = gObjects;
  gObjects = objects;
  return previous;
}

const FormulaValueOpcode* GetFormulaValueTable() { return kValueTable.data(); }

void InstallFormulaValueTable() { GetFormulaStore().SetValueTable(kValueTable.data()); }

// Places c on a line that is 1024 at the threshold t and 0 at i. With i = 1000 and t = 200, c =
// 600 gives 1024 + (200 - 600) * 1024 / 800 = 512.
std::int32_t FormulaLossRatio(std::int32_t c, std::int32_t t, std::int32_t i) {
  const std::int64_t span = static_cast<std::int64_t>(i) - t;
  // With both ends equal there is no line to divide by, so the result becomes a step: full at or
  // below the threshold, 0 above it.
  if (span == 0) return c <= t ? 1024 : 0;
  // Multiplies before dividing, as the other order would cut most fractions to 0. The 64-bit
  // operands hold the product for any 32-bit input.
  const std::int64_t ratio = 1024 + (static_cast<std::int64_t>(t) - c) * 1024 / span;
  // Values beyond the ends are cut off: with i = 1000 and t = 200, c = 100 works out as 1152 and
  // gives 1024, while c = 1100 works out as -128 and gives 0.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(ratio, 0, 1024));
}
