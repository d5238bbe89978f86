// Memory blocks of the host's allocator (SP Blocks and AI Block suites), counted as live objects.
#include <cstdlib>

#include "../src/HostImpl.h"

namespace edgehost {
namespace {

// Blocks are addresses the plug-in writes into, so they are real memory; the registry only counts
// them and catches a block freed twice.
struct BlockEntry {
  std::size_t id;   // registry id
  std::size_t size; // bytes asked for
};

struct LiveBlocks {
  std::map<const void*, BlockEntry> entries; // by address
  // What the plug-in never gave back (or the host refused to release) goes with the host.
  ~LiveBlocks() {
    for (const auto& entry : entries) std::free(const_cast<void*>(entry.first));
  }
};

std::map<const void*, BlockEntry>& Blocks() {
  return Host::current().extension<LiveBlocks>().entries;
}

// A new block of at least one byte, given back through `block`.
SPErr NewBlock(size_t size, void** block) {
  if (block == nullptr) return kBadParameterErr;
  void* memory = std::malloc(size ? size : 1);
  if (memory != nullptr)
    Blocks()[memory] = {
        reinterpret_cast<std::size_t>(NewObject(kBlockKind, std::make_shared<std::size_t>(size))), size};
  *block = memory;
  return memory ? kNoErr : kOutOfMemoryErr;
}

SPErr ReleaseBlock(void* block) {
  if (block == nullptr) return kNoErr;
  auto it = Blocks().find(block);
  if (it == Blocks().end()) return kStaleHandleErr;
  DisposeObject(reinterpret_cast<void*>(it->second.id), kBlockKind);
  Blocks().erase(it);
  std::free(block);
  return kNoErr;
}

SPErr AllocateBlock(size_t size, const char*, void** block) {
  EDGEHOST_ENTER(kSPBlocksSuite, 0);
  return NewBlock(size, block);
}

SPErr FreeBlock(void* block) {
  EDGEHOST_ENTER(kSPBlocksSuite, 1);
  return ReleaseBlock(block);
}

SPErr ReallocateBlock(void* block, size_t newSize, const char* name, void** newBlock) {
  EDGEHOST_ENTER(kSPBlocksSuite, 2);
  if (newBlock == nullptr) return kBadParameterErr;
  if (block == nullptr) return AllocateBlock(newSize, name, newBlock);
  auto it = Blocks().find(block);
  if (it == Blocks().end()) return kStaleHandleErr;
  void* memory = std::realloc(block, newSize ? newSize : 1);
  if (memory == nullptr) return kOutOfMemoryErr;
  std::size_t id = it->second.id;
  Blocks().erase(it);
  Blocks()[memory] = {id, newSize};
  *newBlock = memory;
  return kNoErr;
}

AIErr AllocateAIBlock(size_t size, void** block) {
  EDGEHOST_ENTER(kAIBlockSuite, 0);
  return NewBlock(size, block);
}

AIErr DisposeAIBlock(void* block) {
  EDGEHOST_ENTER(kAIBlockSuite, 1);
  return ReleaseBlock(block);
}

} // namespace

std::optional<std::size_t> HostBlockSize(const void* block) {
  auto it = Blocks().find(block);
  if (it == Blocks().end()) return std::nullopt;
  return it->second.size;
}

} // namespace edgehost

EDGEHOST_SUITE(AIBlockSuite, kAIBlockSuite) {
  suite.AllocateBlock = edgehost::AllocateAIBlock;
  suite.DisposeBlock = edgehost::DisposeAIBlock;
}

EDGEHOST_SUITE(SPBlocksSuite, kSPBlocksSuite) {
  suite.AllocateBlock = edgehost::AllocateBlock;
  suite.FreeBlock = edgehost::FreeBlock;
  suite.ReallocateBlock = edgehost::ReallocateBlock;
}
