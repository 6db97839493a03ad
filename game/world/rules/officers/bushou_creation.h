// New officers from an officer description, placing officers at bases when a new game is
// set up, the status class of an officer, and the list registrations of officers.
#pragma once

#include <cstdint>
#include <string>

class CBushou;
class CKokujin;
class CKyoten;
class CSenpou;
struct BushouTemplate;

// The officer id range of children created in play.
inline constexpr std::int32_t kChildBushouRange = 6;
// The officer id range of generated tribe heads (ids 2366..2621).
inline constexpr std::int32_t kKokujinLeaderRange = 11;

// Takes the first record of the kind's id range (0..12) that is not valid, takes him off
// every march trail and clears him, fills him from the description and refreshes him; null
// when the range is full or the kind unknown.
CBushou* CreateBushouFromDescription(std::int32_t kind, const BushouTemplate& description);

// Sets the officer's status and places him at the base: serving (7) among its residents of
// category 0 in its corps, a ronin (3) among its ronin (category 2) without a corps.
// Nothing unless both are given.
void PlaceBushou(CBushou* officer, std::int32_t status, CKyoten* base);

// 0 serving, 1 prisoner, 2 ronin, 3 not found; -1 for any other status or no officer.
std::int32_t GetBushouStatusClass(const CBushou* officer);

struct BushouRegistration {
  CBushou* officer = nullptr;
};
// A serving officer standing at a base joins its residents of category 0 and the world's
// officers in play.
void RegisterServingBushou(const BushouRegistration& request);
// An under-age officer whose corps has a clan joins that clan's list of under-age officers.
void RegisterUnderageBushou(const BushouRegistration& request);

// What a new child's description takes from the rules of coming of age (growth type and
// inherited tactic) and from the built-in given-name table; tests install a double. Without
// one the rules' own choices answer (CRuleChildBushouChoices).
class IChildBushouChoices {
 public:
  // The number of entries of the given-name table, and entry i's given name.
  virtual std::int32_t GivenNameCount() = 0;
  virtual std::string GivenName(std::int32_t i) = 0;
  // The growth type and the inherited tactic (null for none) of a new officer filled so far
  // in the description.
  virtual std::int32_t ChooseSeichouType(const BushouTemplate& description) = 0;
  virtual CSenpou* ChooseInheritedSenpou(const CBushou* parent,
                                         const BushouTemplate& description) = 0;

 protected:
  ~IChildBushouChoices() = default;
};
// Installs the choices (null removes them); returns the previous ones.
IChildBushouChoices* SetChildBushouChoices(IChildBushouChoices* choices);

// The tactic a new officer inherits: none unless the father's first tactic is valid; else a
// keyed pick, by the sum of the description's four abilities, among the valid tactics that
// are outside the reserved ids (9, 11..17, 25, 62..64, 70..97), carry no unique flag and are
// not of category 3; none when no tactic qualifies.
CSenpou* ChooseInheritedSenpou(const CBushou* father, const BushouTemplate& description);

// The rules' choices: the growth type by the four abilities (the special flag is a non-zero
// three-valued attribute, the description's grade) and the inherited tactic above. The
// program carries no given-name table, so no given name is drawn.
class CRuleChildBushouChoices final : public IChildBushouChoices {
 public:
  std::int32_t GivenNameCount() override { return 0; }
  std::string GivenName(std::int32_t) override { return {}; }
  std::int32_t ChooseSeichouType(const BushouTemplate& description) override;
  CSenpou* ChooseInheritedSenpou(const CBushou* parent, const BushouTemplate& description) override;
};

// A grown child (15 years old, serving in the parent's corps where the parent stands) of the
// parent, in the first free record of kind 6: the clan founder's family name (else the
// parent's), a given name no living officer bears, one of 32 child faces, abilities from half
// the parent's plus a keyed draw, the parent's personality or another, and his inherited
// attributes. Null for no parent, another kind, or a full range.
CBushou* CreateChildBushou(CBushou* parent, std::int32_t kind);

// A fictional princess of the lord's line, 11 years old and under age, in the first free
// record of kind 4 (ids 1960..2099): his family name, a drawn given name, half his abilities
// plus keyed draws, an affinity near his, his personality or another, his loyalty demand or
// its mirror (at most 9), the inherited tactic and growth type, his corps and place. Null
// for no father or a full range.
CBushou* CreateKakuuHime(CBushou* father);

// A new head for the tribe: a copy of the template officer of its kind (id 2351 + kind),
// named after the tribe (its head-name flag set) or after the map node of its site, serving
// and come of age last year, in the first free record of range 11. He becomes the tribe's
// head; null (the head unchanged) without a template or a free record.
CBushou* CreateKokujinLeader(CKokujin* tribe);
