/*
 * Replaces a file without ever leaving it half written. A symbolic link is first resolved to its
 * target, and the target must be a regular file or missing. The bytes then go into a fresh hidden
 * file opened with O_EXCL beside the target, which takes the old mode, is synced, and is renamed
 * over the target. Last, the folder is synced so the rename itself lasts. TNewFileName removes the
 * new file on any throw before the rename, and SIGXFSZ is held in ignoreSizeSignal for the whole
 * write.
 */
#include "TriviaDurableWrite.h"

#include "TriviaPosix.h"
#include "TriviaWrite.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void ThrowWriteError(const TFileName& fileName, int error)
{
    throw ETriviaError("Cannot write \"" + fileName.Bytes() + "\": " + ErrnoText(error) + ".");
}

// Only a link is resolved. weakly_canonical follows it, so the later rename lands on the link's
// target and the link stays. On error the name is kept as given, and the rename then replaces the
// link itself.
std::string Target(const std::string& fileName)
{
    std::error_code error;
    const std::filesystem::path path(fileName);
    if (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
        if (!error)
            return resolved.string();
    }
    return fileName;
}

// A fresh hidden name beside target.
std::string FreshName(const std::string& target, std::mt19937& random)
{
    // The name is a dot, at most 200 bytes of the target's name, a dot and six of these 36
    // letters. For example "notes.txt" becomes ".notes.txt.k3x9a0". That makes at most 208 bytes.
    constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
    const std::filesystem::path path(target);
    std::string hidden(1, '.');
    hidden.append(path.filename().string(), 0, 200).push_back('.');
    for (int i = 0; i < 6; ++i)
        hidden += Letters[pick(random)];
    return (path.parent_path() / hidden).string();
}

// Removes the new file unless it was renamed into place.
struct TNewFileName {
    std::string name;
    bool kept = false;
    // name is cleared whenever the open failed, so this never unlinks a file of that name that
    // this call did not create.
    ~TNewFileName()
    {
        if (!name.empty() && !kept)
            ::unlink(name.c_str());
    }
};

}  // namespace

void WriteFileDurably(const TFileName& fileName, std::string_view bytes)
{
    if (!IsUsableFileName(fileName.Bytes()))
        throw ETriviaError("Cannot write \"" + fileName.Bytes() + "\": a file name cannot hold a zero byte.");
    const std::string target = Target(fileName.Bytes());
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        throw ETriviaError("Cannot write \"" + fileName.Bytes() + "\": it is not a regular file.");

    const TqmSignalIgnored ignoreSizeSignal(SIGXFSZ);
    std::mt19937 random(std::random_device{}());
    TNewFileName newName;
    TqmFileDescriptor fd;
    for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
        newName.name = FreshName(target, random);
        fd = TqmFileDescriptor(OpenFile(newName.name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
        // Only EEXIST, a name already taken, earns another try with a new name; any other error
        // ends the write at once.
        if (!fd && errno != EEXIST) {
            const int error = errno;
            newName.name.clear();
            ThrowWriteError(fileName, error);
        }
    }
    // All 100 random names were taken.
    if (!fd) {
        newName.name.clear();
        ThrowWriteError(fileName, EEXIST);
    }
    if (const int error = WriteAll(fd.Get(), bytes.data(), bytes.size()))
        ThrowWriteError(fileName, error);
    // Only an existing file passes its mode on, and & 0777 leaves out the setuid, setgid and
    // sticky bits. A new target keeps 0666 as the umask trims it.
    if (exists && SystemFchmod(fd.Get(), old.st_mode & 0777) != 0)
        ThrowWriteError(fileName, errno);
    // The sync comes before the rename, so the rename never puts a file in place whose bytes are
    // not yet on disk.
    if (SystemFsync(fd.Get()) != 0)
        ThrowWriteError(fileName, errno);
    // Errors that close reports are treated as write errors too.
    if (const int error = fd.Close())
        ThrowWriteError(fileName, error);
    if (SystemRename(newName.name.c_str(), target.c_str()) != 0)
        ThrowWriteError(fileName, errno);
    // After the rename the new name is the target, so unlinking it would delete the saved file.
    newName.kept = true;
    // Syncing the folder makes the rename last. An empty parent means the current folder, and a
    // failure here is ignored because the file is already in place.
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    const TqmFileDescriptor folderFd(
        OpenFile(folder.empty() ? "." : folder.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd)
        SystemFsync(folderFd.Get());
}
