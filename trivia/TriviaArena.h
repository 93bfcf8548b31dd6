// The memory of one load: the records it reads, objects and texts together.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A huge page: one fault maps all of it where the system grants huge pages on
// request, which costs far less than faulting in its 512 small pages.
inline constexpr std::size_t HugePageBytes = 2 * 1024 * 1024;

// size bytes, a multiple of HugePageBytes, mapped at a huge page's bound and
// marked for huge pages; null when the system has no room. Given back with
// munmap.
char* MapHugePages(std::size_t size) noexcept;

// Hands out memory by bumping a pointer through big chunks and frees every
// chunk at once when the last record placed in it is gone. Written here
// because no standard resource frees by a count of its users:
// std::pmr::monotonic_buffer_resource belongs to one owner, while the records
// of a load outlive each other in any order (undo steps, the copy buffer,
// other threads).
//
// Only the owner (the load) allocates and claims; Release may come from any
// thread.
class TqmTriviaArena {
public:
    struct TOwnerRelease {
        void operator()(TqmTriviaArena* arena) const noexcept { arena->ReleaseOwner(); }
    };
    // The hold of the one who places records in the arena.
    using TOwner = std::unique_ptr<TqmTriviaArena, TOwnerRelease>;

    // expectedBytes sizes the chunks: a large file gets chunks of whole huge
    // pages, a small one chunks no bigger than it needs.
    static TOwner Create(std::uint64_t expectedBytes);
    TqmTriviaArena(const TqmTriviaArena&) = delete;
    TqmTriviaArena& operator=(const TqmTriviaArena&) = delete;

    // Room for bytes at a multiple of 8, enough for a record, with spare
    // bytes after it that may be written over until the next allocation;
    // throws std::bad_alloc.
    void* Allocate(std::size_t bytes, std::size_t spare = 0);

    // Adds users, such as a record placed here, by the owner only: counted
    // without an atomic operation a record, and settled when the owner lets go.
    void Claim(std::size_t users) noexcept { claimed_ += users; }
    // A user lets go, from any thread; the arena is freed with its last user.
    void Release() noexcept;

    // Bytes of chunks taken from the system directly rather than from the
    // heap, in every arena alive: for measuring what a loaded set holds.
    static std::size_t MappedBytes() noexcept;

private:
    struct TChunk {
        char* start = nullptr;
        std::size_t size = 0;
        bool mapped = false;
    };
    explicit TqmTriviaArena(bool huge) : huge_(huge) {}
    ~TqmTriviaArena();
    void AddChunk(std::size_t atLeast);
    void ReleaseOwner() noexcept;
    // Gives back the room of the last chunk that was never handed out.
    void Trim() noexcept;

    // While the owner holds the arena, users_ stays above OwnerBias, so that
    // users letting go meanwhile never free it.
    static constexpr std::size_t OwnerBias = std::size_t{1} << (sizeof(std::size_t) * 8 - 2);
    std::atomic<std::size_t> users_{OwnerBias};
    std::size_t claimed_ = 0;
    bool huge_ = false;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::vector<TChunk> chunks_;
};
