// What the candidate tests of the domestic commands ask of every base: the delegation rule
// (the player may hand a base's domestic work to the AI, one flag per kind of work), the
// running orders of a base, and the refusal text written into a caller's reason buffer.
#pragma once

#include <cstdint>
#include <string>

class CKukaku;
class CKyoten;

// The delegation categories of the domestic commands (the game state's delegation flags).
namespace delegation_category {
inline constexpr std::int32_t kDevelopment = 0;
inline constexpr std::int32_t kConstruction = 2;
inline constexpr std::int32_t kRenovation = 3;
inline constexpr std::int32_t kRepair = 4;
inline constexpr std::int32_t kExpansion = 7;
}  // namespace delegation_category

// The base's domestic work was handed to the AI (bit 7 of its flag word).
inline constexpr std::int32_t kKyotenDelegatedBit = 7;
// The message of a base whose work is delegated.
inline constexpr std::int32_t kMsgKyotenDelegated = 17891;

// Writes the whole text of the message into reason when given; answers false so that a
// refusal reads `return RefuseCandidate(id, reason);`.
bool RefuseCandidate(std::int32_t msgId, std::string* reason);

// The delegation rule: with ignoreDelegation nothing is tested (computer clans); with
// playerRequest a delegated base is refused while the category's flag is set (17891); else
// (the AI working for the player) only delegated bases pass, refused without a message.
bool PassesDelegationRule(const CKyoten* base, std::int32_t category, bool ignoreDelegation,
                          bool playerRequest, std::string* reason);
// A delegated base while the category's flag is set: what the corps lists leave out.
bool IsDelegatedFor(const CKyoten* base, std::int32_t category);

// One of the base's running orders (either of its order lists) is of the kind.
bool HasRunningOrderOfKind(const CKyoten* base, std::int32_t kind);
// One of the base's running orders of the kind has the district as its first target.
bool HasRunningOrderOn(const CKyoten* base, std::int32_t kind, const CKukaku* district);
