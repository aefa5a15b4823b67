// LFQueue: a lock-free first-in-first-out queue of 16-byte items, with
// separate head and tail words and one dummy node.
#include <cstring>

#include "core/src/libraries/lf/lfcommon.h"

namespace {

using namespace lf_detail;

// Node: {next, item}. A free node is linked through its item area so that
// its next word keeps its counter while it waits for reuse: an enqueuer that
// still holds an old view of this node then fails its swap.
struct QueueNode {
  HeadWord next;
  volatile LONG64 item[2];
};
static_assert(sizeof(QueueNode) == 32);

constexpr std::size_t kFreeLink = offsetof(QueueNode, item);
constexpr LONG kMaxQueueNodes = 0x3fffffe;

}  // namespace

struct LFQueue {
  HeadWord freeNodes;
  HeadWord tail;
  HeadWord head;
  HeadWord chunks;
  LONG nodesPerChunk;
  volatile LONG nodesLeft;  // -1: no limit
  volatile DWORD tag;
  void* raw;
  LFAllocator* allocator;
};

namespace {

LFQueue* checked(LFQueue* q) { return q && tag_is(&q->tag, LF_TAG_QUEUE) ? q : nullptr; }

QueueNode* take_node(LFQueue* q) {
  if (void* n = list_pop(&q->freeNodes, kFreeLink)) return static_cast<QueueNode*>(n);
  const int count = nodes_reserve(&q->nodesLeft, q->nodesPerChunk);
  if (count == 0) return nullptr;
  auto* nodes = static_cast<QueueNode*>(chunk_alloc(q->allocator, &q->chunks, sizeof(QueueNode), count));
  if (!nodes) {
    plat::sys::InterlockedExchange(&q->nodesLeft, 0);
    return nullptr;
  }
  std::memset(static_cast<void*>(nodes), 0, sizeof(QueueNode) * static_cast<std::size_t>(count));
  for (int i = count - 1; i > 0; --i) list_push(&q->freeNodes, &nodes[i], kFreeLink);
  return &nodes[0];
}

// Clears the node's next address, advancing its counter.
void reset_next(QueueNode* node) {
  for (;;) {
    const HeadValue n = head_read(&node->next);
    if (head_swap(&node->next, n, 0)) return;
  }
}

bool same(HeadValue a, HeadValue b) { return a.node == b.node && a.count == b.count; }

}  // namespace

LFQueue* lf_queue_create(int nodesPerChunk, int maxNodes, const LFAllocator* allocator) {
  if (!allocator_valid(allocator)) return nullptr;
  void* raw = nullptr;
  LFAllocator* copy = nullptr;
  auto* q = static_cast<LFQueue*>(record_alloc(allocator, sizeof(LFQueue), &raw, &copy));
  if (!q) return nullptr;
  q->raw = raw;
  q->allocator = copy;
  q->nodesPerChunk = clamp_per_chunk(nodesPerChunk);
  if (maxNodes <= 0) {
    q->nodesLeft = -1;
  } else {
    q->nodesLeft = maxNodes < kMaxQueueNodes ? maxNodes : kMaxQueueNodes;
    if (q->nodesLeft < q->nodesPerChunk) q->nodesPerChunk = q->nodesLeft;
  }
  QueueNode* dummy = take_node(q);
  if (!dummy) {
    chunks_free_all(copy, &q->chunks);
    aligned_free(allocator, raw);
    return nullptr;
  }
  reset_next(dummy);
  const auto d = reinterpret_cast<LONG64>(dummy);
  q->head.node = d;
  q->tail.node = d;
  tag_set(&q->tag, LF_TAG_QUEUE);
  return q;
}

LFQueue* LFQueueCreateEx(int nodesPerChunk, int maxNodes, void* allocatorContext, DWORD alignment,
                         LFAllocateFunction allocate, LFFreeFunction free) {
  const LFAllocator a{alignment, allocatorContext, allocate, free};
  return lf_queue_create(nodesPerChunk, maxNodes, &a);
}

int LFQueuePut(LFQueue* queue, const void* item) {
  LFQueue* q = checked(queue);
  if (!q || !item) return 0;
  QueueNode* node = take_node(q);
  if (!node) return 0;
  LONG64 words[2];
  std::memcpy(words, item, sizeof words);
  plat::sys::WriteNoFence64(&node->item[0], words[0]);
  plat::sys::WriteNoFence64(&node->item[1], words[1]);
  reset_next(node);
  const auto n = reinterpret_cast<UINT_PTR>(node);
  HeadValue tail;
  for (;;) {
    tail = head_read(&q->tail);
    auto* last = reinterpret_cast<QueueNode*>(tail.node);
    const HeadValue next = head_read(&last->next);
    if (!same(tail, head_read(&q->tail))) continue;
    if (next.node) {
      head_swap(&q->tail, tail, next.node);  // help a put that stopped half-way
      continue;
    }
    if (head_swap(&last->next, next, n)) break;
  }
  // A failure means another thread already moved the tail on.
  head_swap(&q->tail, tail, n);
  return 1;
}

DWORD LFQueueGet(LFQueue* queue, void* item) {
  LFQueue* q = checked(queue);
  if (!q || !item) return ERROR_INVALID_PARAMETER;
  HeadValue head;
  LONG64 words[2];
  for (;;) {
    head = head_read(&q->head);
    const HeadValue tail = head_read(&q->tail);
    auto* first = reinterpret_cast<QueueNode*>(head.node);
    const HeadValue next = head_read(&first->next);
    if (!same(head, head_read(&q->head))) continue;
    if (head.node == tail.node) {
      if (!next.node) return LF_WAIT_TIMEOUT;
      head_swap(&q->tail, tail, next.node);
      continue;
    }
    if (!next.node) continue;
    // Read before the swap: once the head moves, the node may be reused.
    auto* successor = reinterpret_cast<QueueNode*>(next.node);
    words[0] = plat::sys::ReadNoFence64(&successor->item[0]);
    words[1] = plat::sys::ReadNoFence64(&successor->item[1]);
    if (head_swap(&q->head, head, next.node)) break;
  }
  std::memcpy(item, words, sizeof words);
  list_push(&q->freeNodes, reinterpret_cast<void*>(head.node), kFreeLink);
  return 0;
}

int LFQueueDestroy(LFQueue* queue) {
  if (!queue || !tag_clear(&queue->tag, LF_TAG_QUEUE)) return 1;
  LFAllocator allocator{};
  const LFAllocator* a = nullptr;
  if (queue->allocator) {
    allocator = *queue->allocator;
    a = &allocator;
  }
  chunks_free_all(a, &queue->chunks);
  aligned_free(a, queue->raw);
  return 1;
}
