// Writing a converted file: the old file replaced whole, its mode kept, a
// symbolic link kept as a link, and nothing left behind on failure.
#include "TriviaDurableWrite.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(DurableWrite, ReplacesTheFileKeepingItsModeAndLink)
{
    TqmTempFolder folder;
    const std::string target = folder.Path("set.csv");
    WriteBytes(target, "old bytes that are longer");
    ::chmod(target.c_str(), 0640);
    // The link's target is the relative name "set.csv", so it resolves inside the scratch folder.
    const std::string link = MakeLink("set.csv", folder.Path("link.csv"));
    ASSERT_FALSE(link.empty());

    // The write goes through the link, not to the target's name.
    WriteFileDurably(TFileName(link), "new");

    EXPECT_TRUE(fs::is_symlink(link));
    // The new bytes are shorter than the old, so an equal read also shows that nothing of the old
    // content is left at the end.
    EXPECT_EQ(ReadBytes(target), "new");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Only the target and the link remain, so no temporary file is left behind.
    EXPECT_EQ(FolderListing(folder.Path("")).size(), 2u);
}

// A write that must be refused: a target under the scratch folder and the reason its message must
// end with.
struct RefusedCase {
    const char* name;
    std::string target;  // under the scratch folder
    std::string message;
};

class DurableWriteRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(DurableWriteRefused, LeavesTheFolderAsItWas)
{
    const RefusedCase& c = GetParam();
    TqmTempFolder folder;
    fs::create_directory(folder.Path("folder"));
    // The listing is taken after "folder" is made, so a refused write must leave that and
    // everything else as they were.
    const std::vector<std::string> before = FolderListing(folder.Path(""));
    const std::string target = folder.Path(c.target);
    try {
        WriteFileDurably(TFileName(target), "bytes");
        ADD_FAILURE() << "written";
    } catch (const ETriviaError& error) {
        // The message names the target by the full path it was given.
        EXPECT_EQ(error.what(), "Cannot write \"" + target + "\": " + c.message);
    }
    EXPECT_EQ(FolderListing(folder.Path("")), before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, DurableWriteRefused, testing::Values(
    RefusedCase{"AFolder", "folder", "it is not a regular file."},
    RefusedCase{"NoSuchFolder", "missing/set.csv", "No such file or directory."}
), CaseName);
// clang-format on

}  // namespace
