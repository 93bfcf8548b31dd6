// For the test programs that run out of memory on purpose: operator new is
// replaced by one that counts what it holds and fails past a budget. Such a
// program links this library and runs apart from the other tests.
#pragma once

#include <cstddef>

// Bytes and blocks held through operator new now.
std::size_t HeldBytes();
std::size_t HeldBlocks();

// Lets allocations hold only so many bytes more than they held at its start.
class TqmMemoryLimit {
public:
    explicit TqmMemoryLimit(std::size_t bytes);
    ~TqmMemoryLimit();
    TqmMemoryLimit(const TqmMemoryLimit&) = delete;
    TqmMemoryLimit& operator=(const TqmMemoryLimit&) = delete;
};
