// The formula store, its node pool, expression building and the 24 operators.
#include "game/core/formula.h"

#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/system/random.h"

#include <new>

namespace {

// Builds integer expressions as chains of pool nodes and evaluates them recursively. Build strings
// one node per code behind the formula's root, then AssignDepth links each operand to the next;
// evaluation follows those links, so it has to come after. A node finds its operator in a table,
// and the operator asks the node for its operands' values, which evaluates them in turn. The store
// ties this together: it holds the pool, the value table, the call depth and the node budget. The
// table here gives each operator's operand count and must stay in step with kOperators.
constexpr std::int32_t kArity[kFormulaOperatorCount] = {1, 2, 2, 2, 2, 2, 3, 2, 2, 2, 1, 2,
                                                        2, 2, 2, 2, 2, 2, 2, 0, 0, 1, 1, 2};

// Arithmetic is 32-bit two's complement with wrap-around.
std::int32_t Wrap(std::uint32_t value) { return static_cast<std::int32_t>(value); }
std::uint32_t U(std::int32_t value) { return static_cast<std::uint32_t>(value); }

using Operator = std::int32_t (*)(const FormulaNode& node);

// Every call evaluates the operand anew, so an operator that needs a value twice has to keep it in
// a local.
std::int32_t A(const FormulaNode& n) { return n.OperandValue(0); }
std::int32_t B(const FormulaNode& n) { return n.OperandValue(1); }

std::int32_t OpIdentity(const FormulaNode& n) { return A(n); }
std::int32_t OpAdd(const FormulaNode& n) {
  // The local fixes the order: the first operand is evaluated before the second, which matters
  // when both draw random numbers.
  const std::int32_t a = A(n);
  return Wrap(U(a) + U(B(n)));
}
std::int32_t OpSub(const FormulaNode& n) {
  const std::int32_t a = A(n);
  return Wrap(U(a) - U(B(n)));
}
std::int32_t OpMul(const FormulaNode& n) {
  const std::int32_t a = A(n);
  return Wrap(U(a) * U(B(n)));
}
// Division truncates toward zero; INT_MIN / -1 gives INT_MIN (its wrapped quotient) instead
// of trapping.
std::int32_t OpDiv(const FormulaNode& n) {
  // The divisor comes first: when it is 0 the result is 1 and the dividend is not evaluated, so it
  // spends no node and draws nothing.
  const std::int32_t b = B(n);
  if (b == 0) return 1;
  const std::int32_t a = A(n);
  if (b == -1) return Wrap(0u - U(a));
  return a / b;
}
std::int32_t OpRem(const FormulaNode& n) {
  const std::int32_t b = B(n);
  if (b == 0) return 0;
  const std::int32_t a = A(n);
  // Any remainder by -1 is 0, and returning here keeps INT_MIN % -1, which overflows, from being
  // computed. Otherwise the sign follows the dividend: -7 % 2 gives -1.
  if (b == -1) return 0;
  return a % b;
}
// Only a condition of exactly 1 picks the second operand; 2 or -1 picks the third. The operand not
// picked is not evaluated.
std::int32_t OpSelect(const FormulaNode& n) { return A(n) == 1 ? B(n) : n.OperandValue(2); }
// The second operand is skipped once the first is 0. A missing operand counts as true, because
// FORMULA_NO_VALUE is not 0.
std::int32_t OpAnd(const FormulaNode& n) { return A(n) != 0 && B(n) != 0 ? 1 : 0; }
std::int32_t OpOr(const FormulaNode& n) { return A(n) != 0 || B(n) != 0 ? 1 : 0; }
std::int32_t OpXor(const FormulaNode& n) {
  const std::int32_t a = A(n);
  return a ^ B(n);
}
std::int32_t OpNot(const FormulaNode& n) { return A(n) == 0 ? 1 : 0; }

template <class Compare>
std::int32_t Comparison(const FormulaNode& n, Compare compare) {
  const std::int32_t a = A(n);
  const std::int32_t b = B(n);
  return compare(a, b) ? 1 : 0;
}
std::int32_t OpEq(const FormulaNode& n) {
  return Comparison(n, [](auto a, auto b) { return a == b; });
}
std::int32_t OpNe(const FormulaNode& n) {
  return Comparison(n, [](auto a, auto b) { return a != b; });
}
std::int32_t OpGt(const FormulaNode& n) {
  return Comparison(n, [](auto a, auto b) { return a > b; });
}
std::int32_t OpLt(const FormulaNode& n) {
  return Comparison(n, [](auto a, auto b) { return a < b; });
}
std::int32_t OpGe(const FormulaNode& n) {
  return Comparison(n, [](auto a, auto b) { return a >= b; });
}
std::int32_t OpLe(const FormulaNode& n) {
  return Comparison(n, [](auto a, auto b) { return a <= b; });
}
// The larger and the smaller give the value each operand had: an operand is evaluated
// once, so a random operand draws once and a nested maximum costs twice its operands, not
// three times.
std::int32_t OpMax(const FormulaNode& n) {
  const std::int32_t a = A(n);
  const std::int32_t b = B(n);
  return a < b ? b : a;
}
std::int32_t OpMin(const FormulaNode& n) {
  const std::int32_t a = A(n);
  const std::int32_t b = B(n);
  return a > b ? b : a;
}
std::int32_t OpNoValue(const FormulaNode&) { return FORMULA_NO_VALUE; }
std::int32_t OpZero(const FormulaNode&) { return 0; }
std::int32_t OpCall(const FormulaNode& n) {
  const std::int32_t id = A(n);
  FormulaStore& store = GetFormulaStore();
  const Formula* formula = store.GetFormula(id);
  if (formula == nullptr || formula->IsEmpty()) return 0;
  // Depth 16 is already at the limit, so sixteen nested calls run and the seventeenth gives 0.
  if (store.CallDepth() >= kFormulaCallDepthLimit) {
    store.NoteDepthLimitHit();
    return 0;
  }
  // The raised depth is what tells Evaluate that it runs inside a call and must not restart the
  // budget. Each EnterCall needs its LeaveCall, or later outermost evaluations would pass for
  // nested ones.
  store.EnterCall();
  const std::int32_t value = formula->Evaluate();
  store.LeaveCall();
  return value;
}
std::int32_t OpRandom(const FormulaNode& n) { return RandomInt(A(n)); }
std::int32_t OpRandomByKey(const FormulaNode& n) {
  // The key operand is evaluated before the first one; swapping them would change which draw each
  // gets when both are random.
  const std::int32_t key = B(n);
  return RandomByKey(A(n), U(key));
}

// Indexed by the code without its operator bit: 0x40000006 runs entry 6, OpSelect. Moving an entry
// changes the meaning of the codes in the formula files.
constexpr Operator kOperators[kFormulaOperatorCount] = {
    OpIdentity, OpAdd, OpSub, OpMul,     OpDiv,  OpRem,  OpSelect, OpAnd,
    OpOr,       OpXor, OpNot, OpEq,      OpNe,   OpGt,   OpLt,     OpGe,
    OpLe,       OpMax, OpMin, OpNoValue, OpZero, OpCall, OpRandom, OpRandomByKey,
};

// An array of `count` default-made items from the allocator, with the store's tag; null when
// the allocation fails.
template <class T>
T* NewArray(obgl::IMemoryAllocator& allocator, std::int32_t count) {
  // The count must be positive, since a negative one would turn into a huge size; both Init
  // methods check this first.
  void* block = allocator.Allocate(sizeof(T) * static_cast<std::size_t>(count), kFormulaStoreTag);
  if (block == nullptr) return nullptr;
  T* items = static_cast<T*>(block);
  for (std::int32_t i = 0; i < count; ++i) new (&items[i]) T();
  return items;
}

// The sign is tested first because negative literals have high bits set too: -1 has bit 30 set,
// yet it is a literal.
bool IsOperator(std::int32_t code) { return code >= 0 && (code & kFormulaOperatorBit) != 0; }
bool IsValueOpcode(std::int32_t code) {
  return code >= 0 && (code & kFormulaOperatorBit) == 0 && (code & kFormulaValueBit) != 0;
}

}  // namespace

// ---- nodes

std::int32_t FormulaNode::GetArity() const {
  if (IsOperator(code)) {
    const std::int32_t n = code & ~kFormulaOperatorBit;
    // An unknown operator counts as having no operands, so the code after it belongs to the
    // parent. For example, 0x60000000 gives n = 0x20000000, far beyond the table.
    return n < kFormulaOperatorCount ? kArity[n] : 0;
  }
  return IsValueOpcode(code) ? 1 : 0;
}

std::int32_t FormulaNode::FormulaEvaluator() const {
  // Once the evaluation's budget is spent every node gives 0 without looking at its
  // operands, so what is left of the walk ends at once.
  if (!GetFormulaStore().SpendNode()) return 0;
  // This must precede the bit tests, which a literal such as -1 would also pass.
  if (code < 0) return code;
  if ((code & kFormulaOperatorBit) != 0) {
    const std::int32_t n = code & ~kFormulaOperatorBit;
    return n < kFormulaOperatorCount ? kOperators[n](*this) : 0;
  }
  if ((code & kFormulaValueBit) != 0) {
    // The slot operand is evaluated even when no table is installed, so it still spends nodes.
    // With a table, 0x20000005 followed by literal 3 gives table[5](3).
    const std::int32_t slot = OperandValue(0);
    const std::int32_t n = code & ~kFormulaValueBit;
    const FormulaValueOpcode* table = GetFormulaStore().ValueTable();
    if (table == nullptr || n >= kFormulaValueOpcodeCount) return 0;
    return table[n](slot);
  }
  return code;
}

const FormulaNode* FormulaNode::Operand(std::int32_t k) const {
  // The first operand is simply the next node; later ones are reached through the after links. k
  // has to stay below the arity, because the last operand's after link leads out of this
  // sub-expression.
  const FormulaNode* operand = next;
  for (std::int32_t i = 0; i < k && operand != nullptr; ++i) operand = operand->after;
  return operand;
}

std::int32_t FormulaNode::OperandValue(std::int32_t k) const {
  const FormulaNode* operand = Operand(k);
  return operand != nullptr ? operand->FormulaEvaluator() : FORMULA_NO_VALUE;
}

// For 2 + 3 * 4 the chain is add, 2, mul, 3, 4. Under the root the add gets depth 1, the 2 and the
// mul depth 2, the 3 and 4 depth 3, and the after link of the 2 points to the mul. Codes left over
// behind a complete expression keep depth -1 and are never evaluated.
FormulaNode* FormulaNode::AssignDepth(std::int32_t newDepth) {
  depth = newDepth;
  FormulaNode* cursor = next;
  const std::int32_t arity = GetArity();
  for (std::int32_t i = 0; i < arity && cursor != nullptr; ++i)
    cursor = cursor->AssignDepth(depth + 1);
  // A node without operands ends its own sub-expression.
  after = arity == 0 ? next : cursor;
  return after;
}

void FormulaNode::ClearChain() {
  // Every node after this one is cleared, then this one (iteratively, so a long chain needs
  // no deep recursion). The nodes go back to the pool from this end of the chain, which
  // only decides which free nodes later builds take.
  FormulaNodePool& pool = GetFormulaStore().Nodes();
  const auto clear = [&pool](FormulaNode* cleared) {
    // GiveBack reuses poolNext for the free list, so the reset below leaves the pool links alone.
    // A formula's root is not in use and is only reset.
    pool.GiveBack(cleared);
    cleared->code = FORMULA_NO_VALUE;
    cleared->depth = -1;
    cleared->next = nullptr;
    cleared->after = nullptr;
  };
  for (FormulaNode* node = next; node != nullptr;) {
    // Read before clear, which sets next to null.
    FormulaNode* following = node->next;
    clear(node);
    node = following;
  }
  clear(this);
}

// ---- pool

bool FormulaNodePool::Init(std::int32_t capacity, obgl::IMemoryAllocator* allocator) {
  Release();
  if (capacity <= 0 || allocator == nullptr) return false;
  nodes_ = NewArray<FormulaNode>(*allocator, capacity);
  if (nodes_ == nullptr) return false;
  // The last node keeps its null poolNext, which ends the free list.
  for (std::int32_t i = 0; i + 1 < capacity; ++i) nodes_[i].poolNext = &nodes_[i + 1];
  allocator_ = allocator;
  freeHead_ = nodes_;
  capacity_ = capacity;
  return true;
}

// Every node pointer taken from the pool is invalid after this. Resetting all members makes a
// second call harmless.
void FormulaNodePool::Release() {
  if (nodes_ != nullptr && allocator_ != nullptr) allocator_->Free(nodes_);
  *this = FormulaNodePool();
}

FormulaNode* FormulaNodePool::Take() {
  FormulaNode* node = freeHead_;
  if (node == nullptr) return nullptr;
  freeHead_ = node->poolNext;
  node->poolNext = nullptr;
  // The old tail becomes this node's predecessor, so GiveBack can later unlink it without a
  // search.
  node->poolPrev = tail_;
  if (tail_ != nullptr)
    tail_->poolNext = node;
  else
    head_ = node;
  tail_ = node;
  node->inUse = true;
  ++inUse_;
  return node;
}

void FormulaNodePool::GiveBack(FormulaNode* node) {
  // The inUse test keeps a node from entering the free list twice, which would tie the list into a
  // loop and hand the same node to two formulas.
  if (node == nullptr || !node->inUse) return;
  if (node->poolPrev != nullptr)
    node->poolPrev->poolNext = node->poolNext;
  else
    head_ = node->poolNext;
  if (node->poolNext != nullptr)
    node->poolNext->poolPrev = node->poolPrev;
  else
    tail_ = node->poolPrev;
  node->poolPrev = nullptr;
  node->poolNext = freeHead_;
  node->inUse = false;
  freeHead_ = node;
  --inUse_;
}

// ---- formulas

bool Formula::Build(const std::int32_t* codes, std::int32_t count) {
  FormulaNodePool& pool = GetFormulaStore().Nodes();
  if (count <= 0 || codes == nullptr) return true;
  // Checked before any node is taken, so Take cannot return null in the loop below and no
  // half-built chain is left behind.
  if (pool.FreeCount() < count) {
    CProcessLog::Instance().Printf("formula: %d codes but %d free nodes; formula left empty", count,
                                   pool.FreeCount());
    return false;
  }
  // The formula has to be cleared before a build: the root's link is overwritten here, and nodes
  // still chained to it would stay in use with nothing leading to them.
  FormulaNode* previous = &root_;
  for (std::int32_t i = 0; i < count; ++i) {
    FormulaNode* node = pool.Take();
    node->code = codes[i];
    node->depth = -1;
    node->next = nullptr;
    node->after = nullptr;
    previous->next = node;
    previous = node;
  }
  // Operator 0 passes on its single operand, the whole expression. Clear resets the root's code,
  // so each build sets it again.
  root_.code = kFormulaOperatorBit;
  root_.AssignDepth(0);
  return true;
}

std::int32_t Formula::Evaluate() const {
  if (root_.next == nullptr) return 0;
  FormulaStore& store = GetFormulaStore();
  // A formula called by another one shares its caller's budget.
  if (store.CallDepth() > 0) return root_.FormulaEvaluator();
  store.BeginEvaluation();
  const std::int32_t value = root_.FormulaEvaluator();
  // Reaching the depth limit is only logged; the value computed with those zeros still stands.
  if (store.DepthLimitHit()) {
    CProcessLog::Instance().Printf("formula %d: calls nested deeper than %d gave 0",
                                   store.IdOf(this), kFormulaCallDepthLimit);
  }
  // A value from a cut-short walk is meaningless, since refused nodes give 0 and a division by
  // such a 0 gives 1. Using exactly the whole budget is fine: the flag is set only when a node is
  // refused.
  if (store.BudgetSpent()) {
    CProcessLog::Instance().Printf("formula %d: evaluation stopped after %d nodes; it gives 0",
                                   store.IdOf(this), kFormulaNodeBudget);
    return 0;
  }
  return value;
}

// ---- store

bool FormulaStore::Init(std::int32_t formulaCount, std::int32_t nodeCount,
                        obgl::IMemoryAllocator* allocator) {
  Release();
  if (formulaCount <= 0 || allocator == nullptr) return false;
  formulas_ = NewArray<Formula>(*allocator, formulaCount);
  if (formulas_ == nullptr) return false;
  // Set before the pool is made, so that Release can free the formula array if the pool fails. The
  // allocator must outlive both arrays.
  allocator_ = allocator;
  size_ = formulaCount;
  if (!nodes_.Init(nodeCount, allocator)) {
    Release();
    return false;
  }
  return true;
}

void FormulaStore::Release() {
  // The whole node array goes, so the chains are dropped with it rather than given back
  // node by node.
  for (std::int32_t i = 0; i < size_; ++i) formulas_[i].~Formula();
  if (formulas_ != nullptr && allocator_ != nullptr) allocator_->Free(formulas_);
  formulas_ = nullptr;
  size_ = 0;
  allocator_ = nullptr;
  nodes_.Release();
  // The value table is not reset, so it stays installed across a new Init.
  callDepth_ = 0;
  BeginEvaluation();
}

std::int32_t FormulaStore::IdOf(const Formula* formula) const {
  if (formulas_ == nullptr || formula < formulas_ || formula >= formulas_ + size_) return -1;
  return static_cast<std::int32_t>(formula - formulas_);
}

Formula* FormulaStore::GetFormula(std::int32_t id) {
  // A negative id turns into a large unsigned number, so one comparison rejects both ends, and an
  // empty store rejects every id. OpCall relies on this for ids computed by a formula.
  if (static_cast<std::uint32_t>(id) >= static_cast<std::uint32_t>(size_)) return nullptr;
  return &formulas_[id];
}

std::int32_t FormulaStore::Evaluate(std::int32_t id) {
  const Formula* formula = GetFormula(id);
  return formula != nullptr ? formula->Evaluate() : 0;
}

FormulaStore& GetFormulaStore() {
  static FormulaStore store;
  return store;
}
