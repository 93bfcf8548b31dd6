/*
 * Replaces the global operator new and delete with versions that go through malloc and free and
 * count the usable bytes and blocks they hold. A TqmMemoryLimit sets a ceiling relative to the
 * bytes held at its construction, and Allocate throws std::bad_alloc for any request that would
 * pass it. Its destructor sets the limit back to 0, which means no limit.
 */
#include "MemoryBudget.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::size_t gHeld = 0;    // bytes held through operator new
std::size_t gBlocks = 0;  // blocks held through operator new
std::size_t gLimit = 0;   // 0: no limit

void* Allocate(std::size_t size)
{
    // The check adds the requested size, but gHeld grows by the usable size, which can be larger.
    // With a limit of 1000 and 900 held, a request of 100 passes and one of 101 throws.
    if (gLimit != 0 && gHeld + size > gLimit)
        throw std::bad_alloc();
    // malloc(0) may return null, so a zero-size new asks for one byte and does not throw.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    gHeld += ::malloc_usable_size(block);
    ++gBlocks;
    return block;
}

void Free(void* block) noexcept
{
    if (!block)
        return;
    gHeld -= ::malloc_usable_size(block);
    --gBlocks;
    std::free(block);
}

}  // namespace

std::size_t HeldBytes()
{
    return gHeld;
}

std::size_t HeldBlocks()
{
    return gBlocks;
}

TqmMemoryLimit::TqmMemoryLimit(std::size_t bytes)
{
    gLimit = gHeld + bytes;
}

TqmMemoryLimit::~TqmMemoryLimit()
{
    gLimit = 0;
}

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* block) noexcept
{
    Free(block);
}
void operator delete[](void* block) noexcept
{
    Free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Free(block);
}
