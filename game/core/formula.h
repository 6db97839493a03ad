// The formula store of the field battle: 255 numbered integer expressions built from the
// codes of the formula files into nodes of one fixed pool, and their evaluation.
//
// A node holds one signed 32-bit code: a negative code or one of 0..0x1FFFFFFF is a literal,
// 0x40000000 + n is operator n, 0x20000000 + n (bit 30 clear) is value opcode n, which reads
// an argument slot through the installed value table. An expression is stored in prefix
// order as a chain; every node knows its depth, and an operand is found by walking the chain.
#pragma once

#include "engine/core/memory_allocator.h"

#include <climits>
#include <cstdint>

// The code of an unused node, the integer of an empty argument slot and the value of a
// missing operand.
inline constexpr std::int32_t FORMULA_NO_VALUE = INT32_MIN;

inline constexpr std::int32_t kFormulaOperatorBit = 0x40000000;
inline constexpr std::int32_t kFormulaValueBit = 0x20000000;
inline constexpr std::int32_t kFormulaOperatorCount = 24;
inline constexpr std::int32_t kFormulaValueOpcodeCount = 253;
// Operator 20: ends a record of the formula files; never stored.
inline constexpr std::int32_t kFormulaTerminator = kFormulaOperatorBit + 20;

// The sizes the game gives the store.
inline constexpr std::int32_t kFormulaStoreFormulas = 255;
inline constexpr std::int32_t kFormulaStoreNodes = 1024;
// Tag of the store's two arrays.
inline constexpr obgl::S_ALLOCATION_TAG kFormulaStoreTag{43, 0};
// Nested formula calls (operator 21) deeper than this give 0, so a formula that calls
// itself, directly or through a cycle, ends.
inline constexpr std::int32_t kFormulaCallDepthLimit = 16;
// Nodes one evaluation may evaluate, those of the formulas it calls included. The depth
// limit bounds nesting but not work: a formula that calls itself twice per level would
// evaluate 2^16 calls. An evaluation that runs out gives 0.
inline constexpr std::int32_t kFormulaNodeBudget = 1 << 16;

// One value opcode: given the argument slot index its operand evaluated to, the value.
using FormulaValueOpcode = std::int32_t (*)(std::int32_t slot);

struct FormulaNode {
  std::int32_t code = FORMULA_NO_VALUE;
  // Depth in the expression (root 0); -1 while unassigned.
  std::int32_t depth = -1;
  // The following node in prefix order.
  FormulaNode* next = nullptr;
  // The node that follows this node's whole sub-expression in the chain (set when depths
  // are assigned): the next operand of this node's parent, so that the walk from one
  // operand to the next need not visit the nodes in between.
  FormulaNode* after = nullptr;
  // Links of the pool's in-use list (doubly) and free list (poolNext only).
  FormulaNode* poolNext = nullptr;
  FormulaNode* poolPrev = nullptr;
  bool inUse = false;

  // 0 for a literal, the operator's entry of the arity table, 1 for a value opcode (an
  // unknown operator has none).
  std::int32_t GetArity() const;
  // The node's value.
  std::int32_t FormulaEvaluator() const;
  // Operand k (from 0) of this node, or null when the chain has no such node.
  const FormulaNode* Operand(std::int32_t k) const;
  // Value of operand k; FORMULA_NO_VALUE when it is missing.
  std::int32_t OperandValue(std::int32_t k) const;
  // Sets this node's depth and, in order, that of each of its operands below it; returns
  // the node after its sub-expression.
  FormulaNode* AssignDepth(std::int32_t newDepth);
  // Clears the rest of the chain, then this node; pool nodes go back to the pool.
  void ClearChain();
};

// The fixed pool all formulas take their nodes from. A node given back goes to the head of
// the free list and is the next one taken.
class FormulaNodePool {
 public:
  // Frees a previous array and allocates `capacity` nodes, all free in array order.
  bool Init(std::int32_t capacity, obgl::IMemoryAllocator* allocator);
  void Release();
  // Takes the head of the free list and links it at the tail of the in-use list; null when
  // none is free.
  FormulaNode* Take();
  // Unlinks a node from the in-use list and pushes it on the free list; null or a node not
  // in use is ignored.
  void GiveBack(FormulaNode* node);

  std::int32_t InUseCount() const { return inUse_; }
  std::int32_t FreeCount() const { return capacity_ - inUse_; }
  std::int32_t Capacity() const { return capacity_; }

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
  FormulaNode* nodes_ = nullptr;
  FormulaNode* head_ = nullptr;
  FormulaNode* tail_ = nullptr;
  FormulaNode* freeHead_ = nullptr;
  std::int32_t inUse_ = 0;
  std::int32_t capacity_ = 0;
};

// One numbered formula: its root node (operator 0 once built) heads the chain.
class Formula {
 public:
  // Builds the expression of `count` codes after the root. False, with the formula left
  // empty and a line in the process log, when the pool has fewer free nodes than codes.
  bool Build(const std::int32_t* codes, std::int32_t count);
  // 0 when the formula has no node. Evaluated outside any call, it starts a new node
  // budget and gives 0 when the budget runs out; a call that hits the depth limit or a
  // spent budget is written to the process log, once per evaluation.
  std::int32_t Evaluate() const;
  void Clear() { root_.ClearChain(); }
  bool IsEmpty() const { return root_.next == nullptr; }
  const FormulaNode& Root() const { return root_; }

 private:
  FormulaNode root_;
};

class FormulaStore {
 public:
  FormulaStore() = default;
  ~FormulaStore() { Release(); }
  FormulaStore(const FormulaStore&) = delete;
  FormulaStore& operator=(const FormulaStore&) = delete;

  // Releases any previous arrays, then makes `formulaCount` empty formulas and a pool of
  // `nodeCount` nodes from the allocator (tag 43). False when an allocation fails or a count
  // is not positive.
  bool Init(std::int32_t formulaCount, std::int32_t nodeCount, obgl::IMemoryAllocator* allocator);
  // Clears every formula and frees both arrays; the store is empty again.
  void Release();

  // Value of formula id; 0 for an id (taken as unsigned) at or above the size.
  std::int32_t Evaluate(std::int32_t id);
  // Formula id, or null for an id outside the store.
  Formula* GetFormula(std::int32_t id);
  std::int32_t Size() const { return size_; }
  FormulaNodePool& Nodes() { return nodes_; }

  // The value opcodes (kFormulaValueOpcodeCount entries); null leaves every one at 0.
  void SetValueTable(const FormulaValueOpcode* table) { valueTable_ = table; }
  const FormulaValueOpcode* ValueTable() const { return valueTable_; }

  // Nesting of formula calls through operator 21.
  std::int32_t CallDepth() const { return callDepth_; }
  void EnterCall() { ++callDepth_; }
  void LeaveCall() { --callDepth_; }

  // The work of the evaluation under way (see kFormulaNodeBudget).
  void BeginEvaluation() {
    nodesSpent_ = 0;
    budgetSpent_ = false;
    depthLimitHit_ = false;
  }
  // Takes one node from the budget; false once it is spent.
  bool SpendNode() {
    if (nodesSpent_ >= kFormulaNodeBudget) {
      budgetSpent_ = true;
      return false;
    }
    ++nodesSpent_;
    return true;
  }
  // Whether a node was refused since the evaluation began.
  bool BudgetSpent() const { return budgetSpent_; }
  void NoteDepthLimitHit() { depthLimitHit_ = true; }
  bool DepthLimitHit() const { return depthLimitHit_; }
  // Number of a formula of the store, -1 for one outside it.
  std::int32_t IdOf(const Formula* formula) const;

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
  Formula* formulas_ = nullptr;
  std::int32_t size_ = 0;
  FormulaNodePool nodes_;
  const FormulaValueOpcode* valueTable_ = nullptr;
  std::int32_t callDepth_ = 0;
  std::int32_t nodesSpent_ = 0;
  bool budgetSpent_ = false;
  bool depthLimitHit_ = false;
};

FormulaStore& GetFormulaStore();
