// Memory blocks of the host's allocator, counted as live objects.
#include <cstdlib>

#include "../src/HostImpl.h"

namespace edgehost {
namespace {

// Blocks are addresses the plug-in writes into, so they are real memory; the registry only counts
// them and catches a block freed twice.
std::map<void*, std::size_t>& Blocks()
{
  return Host::current().extension<std::map<void*, std::size_t>>();
}


SPErr AllocateBlock(size_t size, const char*, void** block)
{
  EDGEHOST_ENTER(kSPBlocksSuite, 0);
  if (block == nullptr)
    return kBadParameterErr;
  void* memory = std::malloc(size ? size : 1);
  if (memory == nullptr)
    return kOutOfMemoryErr;
  Blocks()[memory] = reinterpret_cast<std::size_t>(NewObject(kBlockKind, std::make_shared<std::size_t>(size)));
  *block = memory;
  return kNoErr;
}

SPErr FreeBlock(void* block)
{
  EDGEHOST_ENTER(kSPBlocksSuite, 1);
  if (block == nullptr)
    return kNoErr;
  auto it = Blocks().find(block);
  if (it == Blocks().end())
    return kStaleHandleErr;
  DisposeObject(reinterpret_cast<void*>(it->second), kBlockKind);
  Blocks().erase(it);
  std::free(block);
  return kNoErr;
}

SPErr ReallocateBlock(void* block, size_t newSize, const char* name, void** newBlock)
{
  EDGEHOST_ENTER(kSPBlocksSuite, 2);
  if (newBlock == nullptr)
    return kBadParameterErr;
  if (block == nullptr)
    return AllocateBlock(newSize, name, newBlock);
  auto it = Blocks().find(block);
  if (it == Blocks().end())
    return kStaleHandleErr;
  void* memory = std::realloc(block, newSize ? newSize : 1);
  if (memory == nullptr)
    return kOutOfMemoryErr;
  std::size_t id = it->second;
  Blocks().erase(it);
  Blocks()[memory] = id;
  *newBlock = memory;
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(SPBlocksSuite, kSPBlocksSuite)
{
  suite.AllocateBlock = edgehost::AllocateBlock;
  suite.FreeBlock = edgehost::FreeBlock;
  suite.ReallocateBlock = edgehost::ReallocateBlock;
}
