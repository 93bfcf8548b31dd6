// Every failure point of the reader, the writer and the checker: the Nth
// allocation or the Nth system call of a kind fails, for N = 1, 2, ... until
// the call completes without meeting the failure. Each run ends in a clean
// error or in success, never in a result that passes a part for the whole.
#include "FailingCalls.h"
#include "TriviaCheck.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Far more runs than any call here makes; reaching it means a call that never ends.
constexpr long long RunLimit = 5000;

// Small reads and writes, so that a failing read or write can come in the middle of a file.
constexpr std::size_t Chunk = 32;

struct CallKind {
    const char* name;
    TqmCall kind;
    int error;
};

// Names a case in a failure message.
void PrintTo(const CallKind& kind, std::ostream* out)
{
    *out << kind.name;
}

// clang-format off
const CallKind Allocation{"Allocation", TqmCall::Allocation, ENOMEM};
const CallKind Open{"Open", TqmCall::Open, EIO};
const CallKind Read{"Read", TqmCall::Read, EIO};
const std::vector<CallKind> WriterCalls{
    Allocation,
    Open,
    Read,
    {"Write", TqmCall::Write, ENOSPC},
    {"Fsync", TqmCall::Fsync, EIO},
    {"Fchown", TqmCall::Fchown, EPERM},
    {"Fchmod", TqmCall::Fchmod, EPERM},
    {"Rename", TqmCall::Rename, EIO},
    {"Linkat", TqmCall::Linkat, EIO},
};
// clang-format on

// For N = 1, 2, ...: prepares, runs call with the Nth call of a kind failing,
// and checks the outcome with the failure off, until a run no longer meets
// the failure. Only call runs with the failure on.
// The error a save raised, if any. Copying the error takes no memory, so a
// failing allocation stays inside the save.
std::optional<ETriviaError> SaveCatching(const TqmQuestionList& questions, const TFileName& name)
{
    try {
        SaveTrivia(questions, name);
    } catch (const ETriviaError& raised) {
        return raised;
    }
    return std::nullopt;
}

void EachFailurePoint(const CallKind& kind, const std::function<void()>& prepare, const std::function<void()>& call,
                      const std::function<void(bool failed)>& check)
{
    for (long long nth = 1; nth <= RunLimit; ++nth) {
        SCOPED_TRACE(std::string(kind.name) + " call " + std::to_string(nth) + " fails");
        prepare();
        bool fired = false;
        {
            const TqmFailingCall failing(kind.kind, nth, kind.error);
            call();
            fired = failing.Fired();
        }
        check(fired);
        if (!fired || testing::Test::HasFailure())
            return;
    }
    ADD_FAILURE() << "the call did not complete within " << RunLimit << " failures";
}

// A small extended set with a duplicate, a line that is no question and a
// question Jorvex would reject.
std::string FixtureBytes()
{
    std::string bytes = std::string(TriviaHeader) + "\r\n";
    const auto list = MakeList({*MakeQuestion("Geography", "Capital of France?", {"Paris"}),
                                *MakeQuestion("Geography", "capital of  FRANCE?", {"Paris", "paris"}),
                                *MakeQuestion("Science", "Two\nlines", {"H2O", "water"}, "a message")});
    for (const auto& q : list)
        bytes += FormatTriviaLine(*q, '/') + "\r\n";
    bytes += "this line is no question\r\n";
    bytes += FormatTriviaLine(*MakeQuestion("", "Last", {"A"}), '|') + "\r\n";
    return bytes;
}

TqmQuestionList NewSet(std::size_t count = 8)
{
    TqmQuestionList list;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(MakeQuestion("Category", "New question " + std::to_string(i), {"Answer", "Other"}));
    return list;
}

class LoadFailurePoints : public testing::TestWithParam<CallKind> {};

TEST_P(LoadFailurePoints, CleanErrorOrTheWholeSet)
{
    TqmTempFolder folder;
    const TFileName name(folder.Path("set.txt"));
    WriteBytes(name.Bytes(), FixtureBytes());
    TqmQuestionList whole;
    ASSERT_EQ(LoadTrivia(whole, name, false).status, TqmLoadStatus::Whole);
    const std::vector<std::string> expected = DescribeAll(whole);
    const std::vector<std::string> before{Describe(*MakeQuestion("", "old", {"a"}))};

    const TqmFileSystemAs small({.chunk = Chunk});
    TqmQuestionList list;
    TqmLoadResult result;
    EachFailurePoint(
        GetParam(), [&] { list = MakeList({*MakeQuestion("", "old", {"a"})}); },
        [&] { result = LoadTrivia(list, name, false); },
        [&](bool failed) {
            const std::vector<std::string> loaded = DescribeAll(list);
            if (result.status == TqmLoadStatus::Whole) {
                EXPECT_EQ(loaded, expected);
                return;
            }
            EXPECT_TRUE(failed);
            EXPECT_NE(result.status, TqmLoadStatus::Missing);
            EXPECT_FALSE(result.problem.empty());
            if (result.status == TqmLoadStatus::NotOpened) {
                EXPECT_EQ(loaded, before);
            } else {
                // What was read is the start of the file, as after any load cut short.
                ASSERT_LE(loaded.size(), expected.size());
                EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), expected.begin()));
            }
        });
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadFailurePoints, testing::Values(Allocation, Open, Read), CaseName);

// The findings of a check, in one comparable text.
std::vector<std::string> Findings(const TqmFileCheck& check)
{
    std::vector<std::string> findings = DescribeAll(check.questions);
    auto add = [&](const std::string& what, std::size_t value) {
        findings.push_back(what + " " + std::to_string(value));
    };
    for (const std::size_t line : check.questionLines)
        add("question line", line);
    for (const std::size_t line : check.notQuestions.lines)
        add("not a question", line);
    add("lines not questions", check.notQuestions.count);
    add("cut lines", check.cutLines.count);
    add("beyond the limit", check.beyondLimit.count);
    for (const auto& group : check.duplicates)
        for (const std::size_t line : group)
            add("duplicate", line);
    for (const auto& question : check.incompatible)
        add("incompatible", question.line);
    findings.push_back("save refusal " + check.saveRefusal);
    add("extended", check.extended);
    return findings;
}

class CheckFailurePoints : public testing::TestWithParam<CallKind> {};

TEST_P(CheckFailurePoints, ReportsAnErrorOrEveryFinding)
{
    TqmTempFolder folder;
    const TFileName name(folder.Path("set.txt"));
    WriteBytes(name.Bytes(), FixtureBytes());
    const TqmFileCheck whole = CheckTriviaFile(name);
    ASSERT_FALSE(whole.Unreadable());
    ASSERT_EQ(whole.duplicates.size(), 1u);
    ASSERT_EQ(whole.notQuestions.count, 1u);
    const std::vector<std::string> expected = Findings(whole);

    const TqmFileSystemAs small({.chunk = Chunk});
    TqmFileCheck check;
    bool thrown = false;
    EachFailurePoint(
        GetParam(), [&] { check = {}; },
        [&] {
            try {
                thrown = false;
                check = CheckTriviaFile(name);
            } catch (...) {
                thrown = true;
            }
        },
        [&](bool) {
            EXPECT_FALSE(thrown) << "the checker would end on it";
            if (!thrown && !check.Unreadable()) {
                EXPECT_EQ(Findings(check), expected);
            }
        });
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckFailurePoints, testing::Values(Allocation, Open, Read), CaseName);

// How the folder of the file lets a save write.
struct SaveWay {
    const char* name;
    TqmFileSystemRules rules;
};

void PrintTo(const SaveWay& way, std::ostream* out)
{
    *out << way.name;
}

constexpr char OldContent[] = "/ /old//kept\r\n";
constexpr mode_t OldMode = 0640;

class SaveFailurePoints : public testing::TestWithParam<SaveWay> {
protected:
    void SetUp() override
    {
        // The bytes of a save that meets no failure.
        const std::string path = scratch_.Path("set.txt");
        SaveTrivia(newSet_, TFileName(path));
        newContent_ = ReadBytes(path);
    }

    void PutOldFile()
    {
        WriteBytes(path_, OldContent);
        EXPECT_EQ(::chmod(path_.c_str(), OldMode), 0);
    }

    // The folder holds the file alone, with its mode and the given content.
    void ExpectFileAlone(const std::string& content)
    {
        EXPECT_EQ(ReadBytes(path_), content);
        const std::vector<std::string> listing = FolderListing(folder_.Path(""));
        ASSERT_EQ(listing.size(), 1u) << testing::PrintToString(listing);
        EXPECT_TRUE(listing[0].starts_with("set.txt ")) << listing[0];
        struct stat info {};
        ::stat(path_.c_str(), &info);
        EXPECT_EQ(info.st_mode & 07777, OldMode);
    }

    // Saves questions over the old file at each failure point of kind, and
    // hands check the error the save raised, if any.
    void EachSaveFailure(const CallKind& kind, const TqmQuestionList& questions,
                         const std::function<void(const std::optional<ETriviaError>&)>& check)
    {
        const TFileName name(path_);
        std::optional<ETriviaError> error;
        EachFailurePoint(
            kind,
            [&] {
                error.reset();
                PutOldFile();
            },
            [&] { error = SaveCatching(questions, name); }, [&](bool) { check(error); });
    }

    TqmTempFolder scratch_;
    TqmTempFolder folder_;
    std::string path_ = folder_.Path("set.txt");
    TqmQuestionList newSet_ = NewSet();
    std::string newContent_;
};

TEST_P(SaveFailurePoints, OldFileUntouchedOrTheNewContentWhole)
{
    const TqmFileSystemAs rules(GetParam().rules);
    for (const CallKind& kind : WriterCalls) {
        EachSaveFailure(kind, newSet_, [&](const std::optional<ETriviaError>& error) {
            if (!error) {
                ExpectFileAlone(newContent_);
            } else {
                const std::string message = error->what();
                EXPECT_NE(message.find("Cannot save \"" + path_ + "\": "), std::string::npos) << message;
                ExpectFileAlone(OldContent);
            }
        });
        if (HasFailure())
            return;
    }
}

// A set made on two threads, share by share, written at full size.
TEST_P(SaveFailurePoints, LargeSetOldFileUntouchedOrTheNewContentWhole)
{
    const TqmQuestionList large = NewSet(3 * WriterShareQuestions + 1);
    const std::string scratch = scratch_.Path("large.txt");
    SaveTrivia(large, TFileName(scratch));
    const std::string largeContent = ReadBytes(scratch);
    TqmFileSystemRules rules = GetParam().rules;
    rules.chunk = 0;
    const TqmFileSystemAs fileSystem(rules);
    for (const CallKind& kind : {Allocation, CallKind{"Write", TqmCall::Write, ENOSPC}}) {
        EachSaveFailure(kind, large, [&](const std::optional<ETriviaError>& error) {
            ExpectFileAlone(error ? OldContent : largeContent);
        });
        if (HasFailure())
            return;
    }
}

// A set whose lines fill more than one block of the writer before its
// last question, which cannot be written.
TqmQuestionList RefusedAfterOneBlock()
{
    TqmQuestionList list;
    for (int i = 0; i < 30000; ++i)
        list.push_back(MakeQuestion("Category", "Question number " + std::to_string(i), {"Answer", "Other"}));
    list.push_back(MakeQuestion("Category", "Last", {"two\nlines"}));
    return list;
}

TEST_P(SaveFailurePoints, RefusedSetLeavesTheFolderAsItWasAndSaysWhy)
{
    const TqmQuestionList list = RefusedAfterOneBlock();
    const std::string refusal = TriviaSaveRefusal(list);
    ASSERT_NE(refusal.find("question 30001 "), std::string::npos) << refusal;
    const TqmFileSystemAs rules(GetParam().rules);
    // A failing write is not what the message names: the refused question comes first.
    for (const bool writeFails : {false, true}) {
        SCOPED_TRACE(writeFails ? "the first write fails" : "no call fails");
        PutOldFile();
        std::optional<TqmFailingCall> failing;
        if (writeFails)
            failing.emplace(TqmCall::Write, 1, ENOSPC);
        std::string message;
        try {
            SaveTrivia(list, TFileName(path_));
        } catch (const ETriviaError& error) {
            message = error.what();
        }
        EXPECT_EQ(message, "Cannot save \"" + path_ + "\": " + refusal);
        ExpectFileAlone(OldContent);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SaveFailurePoints, testing::Values(
    SaveWay{"ThroughAnUnnamedFile", {.chunk = Chunk}},
    SaveWay{"ThroughANamedFile", {.unnamedFiles = false, .chunk = Chunk}},
    SaveWay{"InPlace", {.unnamedFiles = false, .newFiles = false, .chunk = Chunk}}),
    CaseName);
// clang-format on

class KilledSave : public SaveFailurePoints {
protected:
    // Saves in a child killed at its Nth system call; the kind of that call,
    // or nothing when the save made fewer calls and ended.
    std::optional<TqmCall> SaveKilledAt(long long nth, TqmFileSystemRules rules = {.chunk = Chunk})
    {
        int channel[2];
        if (::pipe(channel) != 0) {
            ADD_FAILURE() << "no pipe";
            return {};
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(channel[0]);
            const TqmFileSystemAs fileSystem(rules);
            KillAtSystemCall(nth, channel[1]);
            try {
                SaveTrivia(newSet_, TFileName(path_));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(channel[1]);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        char kind = 0;
        const bool reported = ::read(channel[0], &kind, 1) == 1;
        ::close(channel[0]);
        if (!reported) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            return {};
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        return static_cast<TqmCall>(kind);
    }
};

TEST_F(KilledSave, AtAnySystemCallLeavesOneWholeFileAndNoOther)
{
    for (long long nth = 1; nth <= RunLimit; ++nth) {
        SCOPED_TRACE("killed at system call " + std::to_string(nth));
        PutOldFile();
        const std::optional<TqmCall> killedAt = SaveKilledAt(nth);
        if (!killedAt) {
            ExpectFileAlone(newContent_);
            return;
        }
        const std::string content = ReadBytes(path_);
        EXPECT_TRUE(content == OldContent || content == newContent_) << content;
        if (*killedAt == TqmCall::Rename) {
            // The one window left: the new file has its name, the rename has not happened.
            std::vector<std::string> listing = FolderListing(folder_.Path(""));
            ASSERT_EQ(listing.size(), 2u);
            EXPECT_TRUE(listing[0].starts_with(".set.txt.") && listing[0].ends_with(" bytes " + newContent_))
                << listing[0];
            for (const std::string& entry : listing)
                if (entry.starts_with(".set.txt."))
                    ::unlink(folder_.Path(entry.substr(0, entry.find(' '))).c_str());
        }
        ExpectFileAlone(content);
        if (HasFailure())
            return;
    }
    ADD_FAILURE() << "the save did not complete within " << RunLimit << " system calls";
}

TEST_F(KilledSave, WithoutUnnamedFilesLeavesTheNamedNewFile)
{
    // The limit of a file system without unnamed files: the new file has its
    // name while it is written. Its creation is the first call, its first write the second.
    PutOldFile();
    EXPECT_EQ(SaveKilledAt(2, {.unnamedFiles = false}), TqmCall::Write);
    const std::vector<std::string> listing = FolderListing(folder_.Path(""));
    ASSERT_EQ(listing.size(), 2u);
    EXPECT_TRUE(listing[0].starts_with(".set.txt.")) << listing[0];
    EXPECT_EQ(ReadBytes(path_), OldContent);
}

}  // namespace
