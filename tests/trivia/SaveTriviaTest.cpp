/*
 * Tests the parts of the writer and SaveTrivia itself: the order of delimiter candidates,
 * ChooseDelimiter, FindWriterBytes, FormatTriviaLine against the faster WriteCommonTriviaLine, and
 * the format version a list needs. It then checks whole saves: the header, large sets split into
 * shares, empty lists, modes and owner, names that are not UTF-8, and symbolic links. The expected
 * bytes show the layout: an optional header line, then one record per question. A record is a
 * delimiter, the category (a space if empty), a delimiter, each non-empty answer followed by a
 * delimiter, one more delimiter, and the question's lines joined by the delimiter. Optionally, two
 * delimiters and the trimmed message follow, and each line ends in CR LF.
 */
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat describes a link itself rather than its target. If it fails, the zeroed struct gives a
// mode of 0.
mode_t FileMode(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode;
}

std::string AllCandidates()
{
    const auto& candidates = DelimiterCandidates();
    return std::string(candidates.begin(), candidates.end());
}

std::string BytesFrom(int first, int last)
{
    std::string text;
    for (int code = first; code <= last; ++code)
        text += static_cast<char>(code);
    return text;
}

// There are 23 punctuation bytes, then 160 to 255 (96 bytes), 119 candidates in all. The unsigned
// char loop variable lets the high bytes compare as 160 to 255 rather than as negative values.
TEST(DelimiterCandidates, PunctuationThenTheHighHalf)
{
    const std::string all = AllCandidates();
    EXPECT_EQ(all, "/\\|~!@$%^&*:;,?{}[]_=-+" + BytesFrom(160, 255));
    for (unsigned char c : all)
        EXPECT_GT(c, 32);
}

// One row for ChooseDelimiter: the four texts of a question and the byte expected, as an int from
// 0 to 255.
struct DelimiterCase {
    const char* name;
    std::string category;
    std::string question;
    std::vector<std::string> answers;
    std::string message;
    int expected;
};

class ChooseDelimiterCases : public testing::TestWithParam<DelimiterCase> {};

TEST_P(ChooseDelimiterCases, Choose)
{
    const DelimiterCase& c = GetParam();
    const auto q = MakeQuestion(c.category, c.question, c.answers, c.message);
    // The cast keeps a high byte such as 160 from comparing as a negative number where char is
    // signed.
    EXPECT_EQ(static_cast<unsigned char>(ChooseDelimiter(*q)), c.expected);
}

// The first candidate found in none of the category, question and answers wins. When all 119 are
// used, the table shows the lowest unused byte above space that is not a candidate: '"' (34), or
// '\'' (39) when 34 and 35 are taken, or 128 when 33 to 127 and 160 to 255 are all used. When no
// byte is left, the result is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseDelimiterCases,
    testing::Values(DelimiterCase{"Empty", "", "", {}, "", '/'},
                    DelimiterCase{"MessageIsNotExamined", "", "Q", {"A"}, "a/b", '/'},
                    DelimiterCase{"SlashInCategory", "AC/DC", "Q", {"A"}, "", '\\'},
                    DelimiterCase{"EachTextCounts", "/", "\\", {"x", "|"}, "", '~'},
                    DelimiterCase{"AllPunctuation", "", "/\\|~!@$%^&*:;,?{}[]_=-+", {"A"}, "", 160},
                    DelimiterCase{"AllButTheLast", "", AllCandidates().substr(0, 118), {"A"}, "", 255},
                    DelimiterCase{"AllCandidatesFallBackToQuote", "", AllCandidates(), {"A"}, "", '"'},
                    DelimiterCase{"FallbackSkipsUsedBytes", AllCandidates(), "\"#Q", {"A"}, "", '\''},
                    DelimiterCase{
                        "FallbackCanBeAHighControlByte", BytesFrom(33, 127), BytesFrom(160, 255), {}, "", 128},
                    DelimiterCase{"NothingFree", BytesFrom(33, 255), "Q", {"A"}, "", 0}),
    CaseName);

// One row for FindWriterBytes: the text, a range [linesFrom, linesTo) and the bytes expected to be
// found. The rows show that an LF inside the range counts as lf and one outside it as strayLf.
struct WriterBytesCase {
    const char* name;
    std::string text;
    std::size_t linesFrom;
    std::size_t linesTo;
    std::string expected;  // the names of the bytes found, in the order of TqmWriterBytes
};

// The names are always built in the same field order, so one string compares the whole result.
std::string Found(const TqmWriterBytes& bytes)
{
    std::string names;
    for (const auto& [found, name] :
         {std::pair{bytes.slash, "slash "}, std::pair{bytes.backslash, "backslash "}, std::pair{bytes.cr, "cr "},
          std::pair{bytes.lf, "lf "}, std::pair{bytes.strayLf, "strayLf "}})
        if (found)
            names += name;
    return names;
}

std::string Filler(std::size_t size)
{
    return std::string(size, 'x');
}

class WriterBytesCases : public testing::TestWithParam<WriterBytesCase> {};

TEST_P(WriterBytesCases, Find)
{
    const WriterBytesCase& c = GetParam();
    // In "ab\ncd" the LF is at index 2. A range of 2 to 4 holds it. Ranges 3 to 5 and 0 to 2 leave
    // it out, so the end of the range is excluded.
    EXPECT_EQ(Found(FindWriterBytes(c.text, c.linesFrom, c.linesTo)), c.expected);
}

// Short texts and long ones take different paths; a long one's last bytes
// are looked at in a block that overlaps the one before.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, WriterBytesCases,
    testing::Values(
        WriterBytesCase{"Empty", "", 0, 0, ""},
        WriterBytesCase{"ShortHoldsEach", "a/b\\c\rd", 0, 0, "slash backslash cr "},
        WriterBytesCase{"ShortLfAtTheLinesStart", "ab\ncd", 2, 4, "lf "},
        WriterBytesCase{"ShortLfJustBeforeTheLines", "ab\ncd", 3, 5, "strayLf "},
        WriterBytesCase{"ShortLfJustAfterTheLines", "ab\ncd", 0, 2, "strayLf "},
        WriterBytesCase{"LongEachInTheFirstBlock", "/\\\r" + Filler(37), 0, 0, "slash backslash cr "},
        WriterBytesCase{"LongSlashAsTheLastByte", Filler(40) + "/", 0, 0, "slash "},
        WriterBytesCase{"LongBackslashEndingTwoBlocks", Filler(31) + "\\", 0, 0, "backslash "},
        WriterBytesCase{"LongLfInTheLines", Filler(17) + "\n" + Filler(20), 16, 20, "lf "},
        WriterBytesCase{"LongLfAfterTheLinesInTheLastBytes", Filler(16) + "\n" + Filler(20) + "\n", 16, 20, "lf strayLf "},
        WriterBytesCase{"LongLfJustBeforeTheLines", Filler(15) + "\n" + Filler(20), 16, 30, "strayLf "},
        WriterBytesCase{"LongNoneOfThem", Filler(47), 0, 47, ""}),
    CaseName);
// clang-format on

struct LineCase {
    // One row comparing a question with the exact line FormatTriviaLine makes for it, using the
    // delimiter ChooseDelimiter picks.
    const char* name;
    std::string category;
    std::string question;
    std::vector<std::string> answers;
    std::string message;
    std::string line;
};

class FormatLineCases : public testing::TestWithParam<LineCase> {};

TEST_P(FormatLineCases, Format)
{
    const LineCase& c = GetParam();
    const auto q = MakeQuestion(c.category, c.question, c.answers, c.message);
    EXPECT_EQ(FormatTriviaLine(*q, ChooseDelimiter(*q)), c.line);
}

// As the table shows, a slash in " Geo/Pol " switches the line to backslashes. The spaces inside
// texts are written as stored, and empty answers leave no field. A message is trimmed, and a blank
// one gets no "//" part. Empty question lines are dropped, while a line of one space is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatLineCases,
    testing::Values(
        LineCase{"WorkedExample",
                 "Science",
                 "What is\nthe formula?",
                 {"H2O", "water"},
                 "Think chemistry",
                 "/Science/H2O/water//What is/the formula?//Think chemistry"},
        LineCase{"EmptyCategoryIsASpace", "", "Capital?", {"Paris"}, "", "/ /Paris//Capital?"},
        LineCase{"TextsAsStoredEmptyAnswersLeftOut", " Geo/Pol ", "Q ", {"", " a ", ""}, "", "\\ Geo/Pol \\ a \\\\Q "},
        LineCase{"MessageTrimmedBlankOneLeftOut", "C", "Q", {"A"}, " \t ", "/C/A//Q"},
        LineCase{"MessageWrittenTrimmed", "C", "Q", {"A"}, "  see / here ", "/C/A//Q//see / here"},
        // Two delimiters in a row would end the question early.
        LineCase{"EmptyLinesLeftOut", "C", "\none\n\n\ntwo\n", {"A"}, "", "/C/A//one/two"},
        LineCase{"BlankLinesKept", "C", "one\n \ntwo", {"A"}, "", "/C/A//one/ /two"}),
    CaseName);

// One row for WriteCommonTriviaLine: the texts of a question, and whether the fast writer produces
// a line for it at all.
struct CommonLineCase {
    const char* name;
    std::string category;
    std::string question;
    std::vector<std::string> answers;
    std::string message;
    bool common;  // written without a search before it
};

// n bytes, counting up from first.
std::string Run(std::size_t n, char first = 'a')
{
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += static_cast<char>(first + i % 26);
    return text;
}

class CommonLineCases : public testing::TestWithParam<CommonLineCase> {};

TEST_P(CommonLineCases, TheWriterLineOrNone)
{
    const CommonLineCase& c = GetParam();
    const auto q = MakeQuestion(c.category, c.question, c.answers, c.message);
    // Exactly the room promised, so that a byte written past it is caught.
    const auto room = std::make_unique<char[]>(MaxRecordBytes);
    // A null result means the fast writer gave up on this question. A line it does write must
    // equal FormatTriviaLine's, and the question must pass TriviaQuestionRefusal. In the length
    // rows, "LongestCounted" has 1 + (MaxRecordBytes - 9) + 1 text bytes. With the six delimiters
    // counted, that makes MaxRecordBytes - 1, which is accepted, although the real line "/C/A//"
    // plus the question is two bytes shorter. One more byte counts as MaxRecordBytes and gets no
    // line.
    const char* const end = WriteCommonTriviaLine(room.get(), *q);
    ASSERT_EQ(end != nullptr, c.common);
    if (end) {
        EXPECT_EQ(std::string_view(room.get(), static_cast<std::size_t>(end - room.get())),
                  FormatTriviaLine(*q, ChooseDelimiter(*q)));
        EXPECT_EQ(TriviaQuestionRefusal(*q, 0), "");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, CommonLineCases, testing::Values(
    CommonLineCase{"OneByteTexts", "C", "Q", {"A"}, "", true},
    CommonLineCase{"EmptyCategoryIsASpace", "", "Q", {"A"}, "", true},
    CommonLineCase{"EmptyAnswersLeftOut", "C", "Q", {"", "a", ""}, "", true},
    CommonLineCase{"TwoAndThreeBytes", "ab", "abc", {"ab", "abc"}, "", true},
    CommonLineCase{"FourToSevenBytes", Run(4), Run(7), {Run(5), Run(6)}, Run(7), true},
    CommonLineCase{"EightToFifteenBytes", Run(8), Run(15), {Run(9), Run(14)}, Run(15), true},
    CommonLineCase{"SixteenBytesAndMore", Run(16), Run(33), {Run(17), Run(32), Run(31)}, Run(48), true},
    CommonLineCase{"BackslashesStayCommon", "a\\b", "\\", {"\\"}, "", true},
    CommonLineCase{"SlashInTheMessageStaysCommon", "C", "Q", {"A"}, "  see / here ", true},
    CommonLineCase{"BlankMessageLeftOut", "C", "Q", {"A"}, " \t ", true},
    CommonLineCase{"SlashInAShortCategoryTakesTheSecond", "a/b", "Q", {"A"}, "", true},
    CommonLineCase{"SlashesInLongTextsTakeTheSecond", Run(20) + "/", Run(40) + "/", {"a/b"}, "", true},
    CommonLineCase{"BothInShortTexts", "a/b", "\\", {"A"}, "", false},
    CommonLineCase{"SlashFirstOfLongTexts", "/" + Run(20), "Q", {"A\\"}, "", false},
    CommonLineCase{"SlashLastOfTheLastAnswer", Run(20) + "\\", Run(20), {"A", Run(20) + "/"}, "", false},
    CommonLineCase{"BackslashLastOfTheLastAnswer", Run(20) + "/", Run(20), {"A", Run(20) + "\\"}, "", false},
    CommonLineCase{"BothInTheMiddleOfALongQuestion", "C", Run(40) + "/\\" + Run(40), {"A"}, "", false},
    CommonLineCase{"LfInAShortQuestion", "C", "a\nb", {"A"}, "", false},
    CommonLineCase{"LfInALongQuestion", "C", Run(30) + "\n" + Run(30), {"A"}, "", false},
    CommonLineCase{"CrInAnAnswer", Run(20), "Q", {"A", "b\r"}, "", false},
    CommonLineCase{"LfInTheMessage", "C", "Q", {"A"}, "see\nhere", false},
    // Trimmed from the line, and still a line break in the message.
    CommonLineCase{"CrEndingTheMessage", "C", "Q", {"A"}, "see\r", false},
    CommonLineCase{"LfEndingALongMessage", "C", "Q", {"A"}, Run(40) + "\n", false},
    // The length counted: six delimiters at most, one an answer, every byte of the texts.
    CommonLineCase{"LongestCounted", "C", Run(MaxRecordBytes - 9), {"A"}, "", true},
    CommonLineCase{"OneByteLongerCounted", "C", Run(MaxRecordBytes - 8), {"A"}, "", false}),
    CaseName);
// clang-format on

// The version numbers of the file format.
static_assert(static_cast<int>(TqmFormatVersion::Empty) == 0 && static_cast<int>(TqmFormatVersion::Plain) == 1 &&
              static_cast<int>(TqmFormatVersion::Extended) == 2);
using enum TqmFormatVersion;

// One row of the format version table: the questions to save and the version the list needs.
struct VersionCase {
    const char* name;
    std::vector<TqmTriviaQuestion> questions;
    TqmFormatVersion version;
};

// Every question gets the single answer "A". The empty default category is written as a space.
TqmTriviaQuestion Q(std::string question, std::string message = {}, std::string category = {})
{
    return *MakeQuestion(std::move(category), std::move(question), {"A"}, std::move(message));
}

class FormatVersionCases : public testing::TestWithParam<VersionCase> {};

TEST_P(FormatVersionCases, Version)
{
    TqmQuestionList list;
    for (const TqmTriviaQuestion& q : GetParam().questions)
        list.push_back(std::make_unique<TqmTriviaQuestion>(q));
    EXPECT_EQ(FormatVersion(list), GetParam().version);
}

// As the table shows, a multi-line question or a message with text anywhere in the list makes it
// Extended, and so does an empty line between two lines. LFs only at the ends of a question do
// not. A DEL counts only in a question, not in a category. A question holding the header text
// (here in other letter case) counts only when it is the first record.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatVersionCases,
    testing::Values(VersionCase{"Empty", {}, Empty}, VersionCase{"OneLineQuestions", {Q("a"), Q("b", "  ")}, Plain},
                    VersionCase{"MultiLineAnywhere", {Q("a"), Q("b\nc")}, Extended},
                    VersionCase{"MessageAnywhere", {Q("a"), Q("b", "hint")}, Extended},
                    // A plain file would read the DEL back as a line break.
                    VersionCase{"DelInAQuestion",
                                {Q("a\x7f"
                                   "b")},
                                Extended},
                    VersionCase{"DelInACategory", {Q("a", "", "\x7f")}, Plain},
                    // A plain file would take that record for the header and drop it.
                    VersionCase{"FirstRecordHoldsTheHeader", {Q("Who wrote Quembar Trivia?")}, Extended},
                    VersionCase{"LaterRecordHoldsTheHeader", {Q("a"), Q("quembar trivia")}, Plain},
                    VersionCase{"LineBreaksAtTheEndsAlone", {Q("a\n"), Q("\n\nb")}, Plain},
                    VersionCase{"EmptyLineBetweenTwoLines", {Q("a\n\nb")}, Extended}),
    CaseName);

class SaveTriviaTest : public testing::Test {
protected:
    TqmTempFolder folder_;
    std::string path_ = folder_.Path("set.txt");
};

TEST_F(SaveTriviaTest, ExtendedSetWritesTheHeaderAndADelimiterPerLine)
{
    // The first question has two lines and a message, which makes the whole file extended and puts
    // the header first. "AC/DC" takes backslashes on its own line, while the other lines keep '/'.
    const auto list = MakeList({*MakeQuestion("Science", "What is\nthe formula?", {"H2O", "water"}, "Think chemistry"),
                                *MakeQuestion("AC/DC", "Year?", {"1973"}), Q("Plain")});
    SaveTrivia(list, TFileName(path_));
    EXPECT_EQ(ReadBytes(path_), "quembar trivia\r\n"
                                "/Science/H2O/water//What is/the formula?//Think chemistry\r\n"
                                "\\AC/DC\\1973\\\\Year?\r\n"
                                "/ /A//Plain\r\n");
}

// A set of count questions whose lines take about lineBytes each. Every
// question names its index, every third needs the second delimiter, and
// with messages every one needs the extended variant.
TqmQuestionList NumberedSet(std::size_t count, std::size_t lineBytes, bool messages)
{
    // Every third question gets " a/b", so its line must use a backslash. The text is padded with
    // 'q' to lineBytes - 20 bytes but never cut. Each question and answer carries its index, so a
    // line out of order or repeated would not match.
    TqmQuestionList list;
    for (std::size_t i = 0; i < count; ++i) {
        std::string question = "Question " + std::to_string(i) + (i % 3 == 0 ? " a/b" : "");
        question.resize(std::max(question.size(), lineBytes - 20), 'q');
        list.push_back(MakeQuestion("Cat", question, {"A" + std::to_string(i)}, messages ? "M" : ""));
    }
    return list;
}

struct LargeSetCase {
    const char* name;
    std::size_t count;
    std::size_t lineBytes;
    bool extended;
};

class LargeSetLayouts : public SaveTriviaTest, public testing::WithParamInterface<LargeSetCase> {};

TEST_P(LargeSetLayouts, EveryLineOnceInTheOrderOfTheQuestions)
{
    const LargeSetCase& c = GetParam();
    const TqmQuestionList list = NumberedSet(c.count, c.lineBytes, c.extended);
    // The expected file is built line by line from FormatTriviaLine. Only extended sets get the
    // header line.
    std::string expected = c.extended ? std::string(TriviaHeader) + "\r\n" : std::string();
    for (const auto& q : list)
        expected += FormatTriviaLine(*q, ChooseDelimiter(*q)) + "\r\n";

    SaveTrivia(list, TFileName(path_));
    const std::string saved = ReadBytes(path_);
    ASSERT_EQ(saved.size(), expected.size());
    // Not compared by EXPECT_EQ, which would print megabytes.
    const auto [at, _] = std::mismatch(saved.begin(), saved.end(), expected.begin());
    EXPECT_EQ(at, saved.end()) << "first difference at byte " << at - saved.begin();
}

// A share of the writer is WriterShareQuestions questions; its block holds a
// megabyte, which a share of long lines outgrows.
constexpr std::size_t Share = WriterShareQuestions;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, LargeSetLayouts, testing::Values(
    LargeSetCase{"OneShare", Share, 60, false},
    LargeSetCase{"OneQuestionPastAShare", Share + 1, 60, false},
    LargeSetCase{"TwoSharesExtended", 2 * Share, 60, true},
    LargeSetCase{"ManySharesExtended", 10 * Share + 7, 60, true},
    LargeSetCase{"SharesLargerThanABlock", 3 * Share + 5, 700, false},
    LargeSetCase{"LinesOfTheLongestLength", Share + 3, MaxRecordBytes, true}),
    CaseName);
// clang-format on

TEST_F(SaveTriviaTest, OneLineSetIsPlainAndReadsBack)
{
    // No message and single-line questions make the file plain, with no header line. The loaded
    // records report DEL as their delimiter.
    auto list = MakeList({Q("Capital of France?", "", "Geography"), Q("was two lines")});
    SaveTrivia(list, TFileName(path_));
    EXPECT_EQ(ReadBytes(path_), "/Geography/A//Capital of France?\r\n/ /A//was two lines\r\n");

    TqmQuestionList back;
    LoadTrivia(back, TFileName(path_), false);
    EXPECT_EQ(DescribeAll(back), DescribeAll(list));
    EXPECT_EQ(back[0]->Delimiter, '\x7f');
}

TEST_F(SaveTriviaTest, OneLineSetsAPlainFileWouldSpoilReadBack)
{
    // A DEL would come back as a line break; a first record holding the
    // header would be taken for it and dropped.
    for (const std::string& question : {std::string("a\x7f"
                                                    "b"),
                                        std::string("Who wrote Quembar Trivia?")}) {
        // Both lists must read back unchanged. That only works if the writer picks the extended
        // format for them.
        const auto list = MakeList({Q(question), Q("second")});
        SaveTrivia(list, TFileName(path_));
        TqmQuestionList back;
        LoadTrivia(back, TFileName(path_), false);
        EXPECT_EQ(DescribeAll(back), DescribeAll(list));
    }
}

TEST_F(SaveTriviaTest, EmptyListTouchesNothing)
{
    // With nothing to save, no file is made, and an existing one keeps its bytes.
    SaveTrivia({}, TFileName(path_));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path_)));

    WriteBytes(path_, "old");
    SaveTrivia({}, TFileName(path_));
    EXPECT_EQ(ReadBytes(path_), "old");
}

TEST_F(SaveTriviaTest, ReplacingKeepsThePermissions)
{
    // Each mode is set on the old file, and the replaced file must carry exactly that mode. This
    // includes 0606, whose write bit for others a usual umask would clear on a new file.
    for (const mode_t mode : {0640, 0606, 0755}) {
        WriteBytes(path_, "old");
        ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
        SaveTrivia(MakeList({Q("new")}), TFileName(path_));
        EXPECT_EQ(ReadBytes(path_), "/ /A//new\r\n");
        struct stat info {};
        ASSERT_EQ(::stat(path_.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

TEST_F(SaveTriviaTest, TwoDelsInARowReadBackAsTheFieldsShowThem)
{
    // The empty line between them is not shown, and is not written either.
    WriteBytes(path_, "/C/A//one\x7f\x7ftwo\r\n");
    TqmQuestionList loaded;
    LoadTrivia(loaded, TFileName(path_), false);
    ASSERT_EQ(DescribeAll(loaded), std::vector<std::string>{Describe(*MakeQuestion("C", "one\n\ntwo", {"A"}))});

    SaveTrivia(loaded, TFileName(path_));
    const std::string saved = ReadBytes(path_);
    EXPECT_EQ(saved, "quembar trivia\r\n/C/A//one/two\r\n");
    TqmQuestionList back;
    LoadTrivia(back, TFileName(path_), false);
    EXPECT_EQ(DescribeAll(back), std::vector<std::string>{Describe(*MakeQuestion("C", "one\ntwo", {"A"}))});
    SaveTrivia(back, TFileName(path_));
    EXPECT_EQ(ReadBytes(path_), saved);
}

TEST_F(SaveTriviaTest, ReturnsTheStampOfTheFileWritten)
{
    // The stamp describes the file just written: 11 bytes, "/ /A//new" plus CR LF. It equals what
    // FileStampOf reads afterwards.
    const TqmFileStamp stamp = SaveTrivia(MakeList({Q("new")}), TFileName(path_));
    EXPECT_TRUE(stamp.exists);
    EXPECT_EQ(stamp.size, 11);
    EXPECT_EQ(stamp, FileStampOf(TFileName(path_)));
    // An empty list writes nothing and tells the file as it is.
    EXPECT_EQ(SaveTrivia({}, TFileName(path_)), stamp);
}

TEST_F(SaveTriviaTest, ReplacingKeepsEveryModeBitAndTheOwner)
{
    // The special bits are set-group-id (02644), sticky (01644) and both set-id bits (06755).
    // chmod comes after chown because changing the owner can clear the set-id bits.
    const bool root = ::geteuid() == 0;
    // Another user and group where root can give them.
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    for (const mode_t mode : {02644, 01644, 06755, 0600}) {
        WriteBytes(path_, "old");
        ASSERT_EQ(::chown(path_.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
        SaveTrivia(MakeList({Q("new")}), TFileName(path_));
        struct stat info {};
        ASSERT_EQ(::stat(path_.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(info.st_uid, owner);
        EXPECT_EQ(info.st_gid, group);
        EXPECT_EQ(ReadBytes(path_), "/ /A//new\r\n");
    }
}

TEST_F(SaveTriviaTest, NameThatIsNoUtf8SavesAndLoadsUnderTheSameBytes)
{
    const std::string folder = folder_.Path("");
    // The name holds bytes that are not valid UTF-8. Saving it twice checks that both making the
    // file and replacing it keep exactly those bytes. The listing must then show one entry with
    // that name, its mode and its content.
    const std::string name = "set \xff\xfe\xc3(.txt";
    const std::string path = folder + "/" + name;
    const auto list = MakeList({Q("first"), Q("second")});
    SaveTrivia(list, TFileName(path));
    SaveTrivia(list, TFileName(path));  // replacing it, too, keeps the name
    ASSERT_EQ(FolderListing(folder),
              std::vector<std::string>{name + " mode " + std::to_string(FileMode(path)) + " bytes " + ReadBytes(path)});
    TqmQuestionList back;
    const TqmLoadResult result = LoadTrivia(back, TFileName(path), false);
    EXPECT_EQ(result.status, TqmLoadStatus::Whole);
    EXPECT_EQ(DescribeAll(back), DescribeAll(list));
    // The folder's own removal cannot spell the name.
    ::unlink(path.c_str());
}

TEST_F(SaveTriviaTest, SavingThroughALinkUpdatesItsTarget)
{
    // path_ is a link to target.txt. After the save it must still be a link, and target.txt must
    // hold the new content.
    const std::string target = folder_.Path("target.txt");
    WriteBytes(target, "old");
    ASSERT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(path_)));

    SaveTrivia(MakeList({Q("new")}), TFileName(path_));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path_)).isSymLink());
    EXPECT_EQ(ReadBytes(target), "/ /A//new\r\n");
}

struct LinkCase {
    const char* name;
    std::string link;    // made in the folder
    std::string points;  // what the link holds
    std::string target;  // the file that gets the content, in the folder
    std::string other;   // a further link in the chain, or empty
    std::string otherPoints;
};

class SaveThroughLinks : public SaveTriviaTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(SaveThroughLinks, TheLinksStayAndTheirTargetGetsTheContent)
{
    const LinkCase& c = GetParam();
    // The "sub" folder is made for every case, so links can point into it or out of it.
    ASSERT_EQ(::mkdir(folder_.Path("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(c.points.c_str(), folder_.Path(c.link).c_str()), 0);
    if (!c.other.empty()) {
        ASSERT_EQ(::symlink(c.otherPoints.c_str(), folder_.Path(c.other).c_str()), 0);
    }
    // The rows show that a relative link is resolved from the folder that holds it, that a chain
    // of links is followed to its end, and that a link to a file that does not exist yet gets that
    // file made.
    SaveTrivia(MakeList({Q("new")}), TFileName(folder_.Path(c.link)));
    EXPECT_EQ(ReadBytes(folder_.Path(c.target)), "/ /A//new\r\n");
    // The loop checks both the first link and any further one in the chain. An empty name, where
    // there is no further link, is skipped.
    for (const std::string& link : {c.link, c.other}) {
        struct stat info {};
        if (!link.empty()) {
            ASSERT_EQ(::lstat(folder_.Path(link).c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveThroughLinks,
    testing::Values(LinkCase{"RelativeFromAFolder", "sub/link", "../target.txt", "target.txt", "", ""},
                    LinkCase{"Chain", "first", "sub/second", "sub/target.txt", "sub/second", "target.txt"},
                    LinkCase{"DanglingLinkMakesItsTarget", "link", "sub/new.txt", "sub/new.txt", "", ""}),
    CaseName);

}  // namespace
