#include "ConvertRoom.h"

#include "TriviaArena.h"

#include <algorithm>

#include <sys/mman.h>

void TConvertRoomFree::operator()(char* room) const
{
    if (mapped > 0)
        ::munmap(room, mapped);
    else
        delete[] room;
}

char* TConvertRoom::Room(std::size_t more)
{
    if (size_ + more > capacity_) {
        const std::size_t capacity = std::max(size_ + more, 2 * capacity_);
        // Megabytes are mapped on their own at a huge page's bounds and marked
        // for huge pages: reading into fresh small pages costs a fault a page,
        // more than the reading.
        std::size_t length = capacity;
        std::unique_ptr<char[], TConvertRoomFree> larger;
        if (capacity >= HugePageBytes) {
            length = (capacity + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
            if (char* const start = MapHugePages(length))
                larger = std::unique_ptr<char[], TConvertRoomFree>(start, TConvertRoomFree{length});
        }
        if (!larger) {
            length = capacity;
            larger = std::unique_ptr<char[], TConvertRoomFree>(new char[capacity], TConvertRoomFree{});
        }
        std::copy_n(room_.get(), size_, larger.get());
        room_ = std::move(larger);
        capacity_ = length;
    }
    return room_.get() + size_;
}

void TConvertRoom::Append(std::string_view bytes)
{
    std::copy(bytes.begin(), bytes.end(), Room(bytes.size()));
    Grow(bytes.size());
}

void TConvertRoom::Drop(std::size_t count)
{
    std::copy(room_.get() + count, room_.get() + size_, room_.get());
    size_ -= count;
}
