// Step 31 of the month-start turn: the running diplomatic-budget orders (order kind 11)
// whose purpose is reached or has become impossible end.
#pragma once

class CMeirei;
class MonthTurn;

// The end test of a diplomatic-budget order, which belongs to the diplomacy rules: true at
// once when the order's envoy, its target clan or the player's clan is missing; otherwise
// the envoy gains experience and, when the target's attitude, the relation, the friendship
// or the coalition test settles the matter, the result is logged and the order ends.
class IGaikouYosanEndTest {
 public:
  virtual bool CheckGaikouYosanEnd(CMeirei* order) = 0;

 protected:
  ~IGaikouYosanEndTest() = default;
};

// The installed test, or null while the diplomacy rules have none (no order ends then).
IGaikouYosanEndTest* GetGaikouYosanEndTest();
// Installs a test (null removes it); returns the previous one.
IGaikouYosanEndTest* SetGaikouYosanEndTest(IGaikouYosanEndTest* test);

// Collects, in registry order, every kind-11 order whose end test holds, then aborts and
// finishes each. Returns true.
bool MonthStepGaikouYosanEnd(MonthTurn& turn);
