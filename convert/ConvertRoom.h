// Room for the bytes of an input, read into it and not filled before.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// Frees a room's bytes, mapped on their own or not.
struct TConvertRoomFree {
    std::size_t mapped = 0;  // the length of the mapping, 0 when allocated
    void operator()(char* room) const;
};

// Bytes read and not yet taken, in room that grows as more is read and is
// never filled before it is read into: a file of megabytes would be written
// twice, once with zeros, in a std::string.
class TConvertRoom {
public:
    std::string_view View() const { return {room_.get(), size_}; }
    std::size_t Size() const { return size_; }
    std::size_t Capacity() const { return capacity_; }
    // Room for at least more bytes after those held, which stay.
    char* Room(std::size_t more);
    // The next added bytes of the room now hold bytes.
    void Grow(std::size_t added) { size_ += added; }
    void Append(std::string_view bytes);
    // Drops the first count bytes.
    void Drop(std::size_t count);

private:
    std::unique_ptr<char[], TConvertRoomFree> room_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
