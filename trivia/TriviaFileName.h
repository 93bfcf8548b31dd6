// File names, kept apart from the texts of the fields.
#pragma once

#include <string>
#include <utility>

// A file's name as the file system takes it: bytes, which need not be text of
// any encoding. Field texts are shown in a window's encoding; a name is only
// decoded to be shown, and travels as it came.
class TFileName {
public:
    TFileName() = default;
    explicit TFileName(std::string bytes) : bytes_(std::move(bytes)) {}

    const std::string& Bytes() const { return bytes_; }
    bool Empty() const { return bytes_.empty(); }
    // The last part of the name, without its folder.
    TFileName NamePart() const;
    // The name against the current folder, byte for byte; as it is when there
    // is no current folder.
    TFileName Absolute() const;

    bool operator==(const TFileName&) const = default;

private:
    std::string bytes_;
};
