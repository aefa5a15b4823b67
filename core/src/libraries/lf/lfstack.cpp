// LFStack: a lock-free stack of pointer-sized values.
#include "core/src/libraries/lf/lfcommon.h"

namespace {

using namespace lf_detail;

// Node: {link, value}.
struct StackNode {
  volatile LONG64 link;
  volatile LONG64 value;
};

// Nodes left for a stack with a limit; more cannot be counted in the field.
constexpr LONG kMaxStackNodes = 0x7fffffe;

}  // namespace

struct LFStack {
  HeadWord freeNodes;
  HeadWord items;
  HeadWord chunks;
  LONG nodesPerChunk;
  volatile LONG nodesLeft;  // -1: no limit
  volatile DWORD tag;
  void* raw;
  LFAllocator* allocator;  // the copy behind the record, or null
};

namespace {

LFStack* checked(LFStack* s) { return s && tag_is(&s->tag, LF_TAG_STACK) ? s : nullptr; }

StackNode* take_node(LFStack* s) {
  if (void* n = list_pop(&s->freeNodes, offsetof(StackNode, link))) return static_cast<StackNode*>(n);
  const int count = nodes_reserve(&s->nodesLeft, s->nodesPerChunk);
  if (count == 0) return nullptr;
  auto* nodes = static_cast<StackNode*>(chunk_alloc(s->allocator, &s->chunks, sizeof(StackNode), count));
  if (!nodes) {
    // A heap that failed once is not asked again: the stack keeps what it has.
    plat::sys::InterlockedExchange(&s->nodesLeft, 0);
    return nullptr;
  }
  // Pushed from the end, so the spare nodes are handed out in address order.
  for (int i = count - 1; i > 0; --i) list_push(&s->freeNodes, &nodes[i], offsetof(StackNode, link));
  return &nodes[0];
}

}  // namespace

LFStack* lf_stack_create(int nodesPerChunk, int maxNodes, const LFAllocator* allocator) {
  if (!allocator_valid(allocator)) return nullptr;
  void* raw = nullptr;
  LFAllocator* copy = nullptr;
  auto* s = static_cast<LFStack*>(record_alloc(allocator, sizeof(LFStack), &raw, &copy));
  if (!s) return nullptr;
  s->raw = raw;
  s->allocator = copy;
  s->nodesPerChunk = clamp_per_chunk(nodesPerChunk);
  if (maxNodes <= 0) {
    s->nodesLeft = -1;
  } else {
    s->nodesLeft = maxNodes < kMaxStackNodes ? maxNodes : kMaxStackNodes;
    if (s->nodesLeft < s->nodesPerChunk) s->nodesPerChunk = s->nodesLeft;
  }
  tag_set(&s->tag, LF_TAG_STACK);
  return s;
}

LFStack* LFStackCreate(int nodesPerChunk, int maxNodes) {
  return lf_stack_create(nodesPerChunk, maxNodes, nullptr);
}

int LFStackPush(LFStack* stack, void* value) {
  LFStack* s = checked(stack);
  if (!s || !value) return 0;
  StackNode* node = take_node(s);
  if (!node) return 0;
  plat::sys::WriteNoFence64(&node->value, static_cast<LONG64>(reinterpret_cast<UINT_PTR>(value)));
  list_push(&s->items, node, offsetof(StackNode, link));
  return 1;
}

void* LFStackPop(LFStack* stack) {
  LFStack* s = checked(stack);
  if (!s) return nullptr;
  auto* node = static_cast<StackNode*>(list_pop(&s->items, offsetof(StackNode, link)));
  if (!node) return nullptr;
  void* value = reinterpret_cast<void*>(static_cast<UINT_PTR>(plat::sys::ReadNoFence64(&node->value)));
  list_push(&s->freeNodes, node, offsetof(StackNode, link));
  return value;
}

int LFStackDestroy(LFStack* stack) {
  if (!stack || !tag_clear(&stack->tag, LF_TAG_STACK)) return 1;
  LFAllocator allocator{};
  const LFAllocator* a = nullptr;
  if (stack->allocator) {
    allocator = *stack->allocator;
    a = &allocator;
  }
  chunks_free_all(a, &stack->chunks);
  aligned_free(a, stack->raw);
  return 1;
}
