// The arena of one load.
#include "TriviaArena.h"

#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Non-huge chunks are rounded up to this unit, so a request of 40000 bytes gets a 65536-byte
// chunk.
constexpr std::size_t SmallChunk = 32 * 1024;  // little left unused at the end of a small set
constexpr std::size_t Alignment = 8;           // enough for a record and its block

// Bytes currently mapped on huge pages by all arenas together; each chunk adds its size when
// mapped and subtracts it when unmapped or trimmed.
std::atomic<std::size_t> gMapped{0};

std::size_t RoundUp(std::size_t bytes, std::size_t unit)
{
    // Rounds up to a multiple of unit, e.g. RoundUp(13, 8) is 16.
    return (bytes + unit - 1) / unit * unit;
}

std::size_t PageSize()
{
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// A chunk of size bytes on huge pages, counted in MappedBytes.
char* MapHugeChunk(std::size_t size)
{
    // Unlike MapHugePages, this throws std::bad_alloc on failure instead of returning null.
    char* const start = MapHugePages(size);
    if (!start)
        throw std::bad_alloc();
    gMapped.fetch_add(size, std::memory_order_relaxed);
    return start;
}

}  // namespace

char* MapHugePages(std::size_t size) noexcept
{
    // More is mapped, and the ends cut off.
    void* mapped = ::mmap(nullptr, size + HugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    char* const raw = static_cast<char*>(mapped);
    // Mapping HugePageBytes extra guarantees that a huge-page boundary with size bytes after it
    // lies inside the mapping.
    char* const start = reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(raw), HugePageBytes));
    if (start != raw)
        ::munmap(raw, static_cast<std::size_t>(start - raw));
    // The tail equals raw + HugePageBytes - start, so it is a whole huge page when raw was already
    // aligned.
    if (const std::size_t tail = static_cast<std::size_t>(raw + size + HugePageBytes - (start + size)); tail > 0)
        ::munmap(start + size, tail);
#ifdef MADV_HUGEPAGE
    ::madvise(start, size, MADV_HUGEPAGE);  // a hint: without it the room works on small pages
#endif
    return start;
}

TqmTriviaArena::TOwner TqmTriviaArena::Create(std::uint64_t expectedBytes)
{
    // Huge pages are used only when the load expects at least one huge page of data.
    return TOwner(new TqmTriviaArena(expectedBytes >= HugePageBytes));
}

TqmTriviaArena::~TqmTriviaArena()
{
    for (const TChunk& chunk : chunks_) {
        if (chunk.mapped) {
            ::munmap(chunk.start, chunk.size);
            gMapped.fetch_sub(chunk.size, std::memory_order_relaxed);
        } else {
            ::operator delete(chunk.start);
        }
    }
}

void TqmTriviaArena::Release() noexcept
{
    // Whichever caller drops the last use deletes the arena.
    if (users_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void TqmTriviaArena::ReleaseOwner() noexcept
{
    // Unsigned arithmetic: the users that let go meanwhile are already subtracted.
    Trim();
    const std::size_t settle = claimed_ - OwnerBias;
    // The sum is taken modulo the size type; a result of zero means no user remains.
    if (users_.fetch_add(settle, std::memory_order_acq_rel) + settle == 0)
        delete this;
}

std::size_t TqmTriviaArena::MappedBytes() noexcept
{
    return gMapped.load(std::memory_order_relaxed);
}

void TqmTriviaArena::AddChunk(std::size_t atLeast)
{
    // Reserving first means push_back cannot throw after the memory is taken, so no chunk can
    // leak.
    chunks_.reserve(chunks_.size() + 1);  // so that the chunk below is never lost
    TChunk chunk;
    if (huge_) {
        chunk.size = RoundUp(atLeast, HugePageBytes);
        chunk.start = MapHugeChunk(chunk.size);
        chunk.mapped = true;
    } else {
        chunk.size = RoundUp(atLeast, SmallChunk);
        chunk.start = static_cast<char*>(::operator new(chunk.size));
    }
    chunks_.push_back(chunk);
    // Whatever was left in the previous chunk is abandoned.
    next_ = chunk.start;
    end_ = chunk.start + chunk.size;
}

void* TqmTriviaArena::Allocate(std::size_t bytes, std::size_t spare)
{
    bytes = RoundUp(bytes, Alignment);
    // The spare bytes must fit but are not consumed, so the next call can use them.
    if (static_cast<std::size_t>(end_ - next_) < bytes + spare)
        AddChunk(bytes + spare);
    void* const room = next_;
    next_ += bytes;
    return room;
}

void TqmTriviaArena::Trim() noexcept
{
    if (chunks_.empty() || !chunks_.back().mapped)
        return;
    TChunk& last = chunks_.back();
    // Used memory is kept to the next page boundary; only whole pages past it are unmapped.
    char* const keep = reinterpret_cast<char*>(RoundUp(reinterpret_cast<std::uintptr_t>(next_), PageSize()));
    if (keep >= last.start + last.size)
        return;
    const std::size_t cut = static_cast<std::size_t>(last.start + last.size - keep);
    if (keep == last.start) {
        ::munmap(last.start, last.size);
        gMapped.fetch_sub(last.size, std::memory_order_relaxed);
        chunks_.pop_back();
    } else {
        ::munmap(keep, cut);
        gMapped.fetch_sub(cut, std::memory_order_relaxed);
        last.size -= cut;
    }
    // With no room left, the next Allocate starts a new chunk and never writes into the unmapped
    // pages.
    next_ = end_ = nullptr;
}
