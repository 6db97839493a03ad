// The orderings of order lists: the information screens sort their order lists with these
// less-than tests. Each ascending test has a descending variant that swaps its operands;
// ties keep their order in the stable sorts that use them.
#pragma once

class CMeirei;

// By the id of the order's base.
bool MeireiLessByBase(const CMeirei* a, const CMeirei* b);
bool MeireiGreaterByBase(const CMeirei* a, const CMeirei* b);
// An order whose base is a valid record comes before one whose base is not.
bool MeireiLessByBaseSet(const CMeirei* a, const CMeirei* b);
// By registry id.
bool MeireiLessById(const CMeirei* a, const CMeirei* b);
// By the first target: a placed building by its facility kind's id, any other target by
// its record id; an order without targets is never less.
bool MeireiLessByFirstTarget(const CMeirei* a, const CMeirei* b);
bool MeireiGreaterByFirstTarget(const CMeirei* a, const CMeirei* b);
// By the name of the first target's officer, unit commander or clan (byte order); other
// targets have the empty name.
bool MeireiLessByTargetName(const CMeirei* a, const CMeirei* b);
// By kind; equal kinds 0, 1, 2, 6, 7 and 9 by first target, other equal kinds by target
// name.
bool MeireiLessByKind(const CMeirei* a, const CMeirei* b);
bool MeireiGreaterByKind(const CMeirei* a, const CMeirei* b);
