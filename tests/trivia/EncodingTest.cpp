/*
 * Tests the encoding helpers: the Windows-1252 byte-to-character map in both directions, UTF-8
 * validity, choosing between the two encodings for a question list, and transcoding. The map is
 * checked against a table built here from the published one, then round-tripped through Transcode
 * over all 256 bytes. Detection cases build questions with MakeQuestion and vary only their text
 * fields, so any change in the result comes from the bytes alone.
 */
#include "TriviaEncoding.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The published Windows-1252 table for 0x80 to 0x9F; every other byte is the
// character of its own number, and so are the five bytes the table leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D).
// clang-format off
constexpr char32_t Published80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

char32_t PublishedWindows1252(int byte)
{
    // Inside 0x80 to 0x9F the byte indexes the table from 0x80 (0x93 gives entry 19); every other
    // byte stands for itself.
    return byte >= 0x80 && byte <= 0x9F ? Published80To9F[byte - 0x80] : static_cast<char32_t>(byte);
}

TEST(Windows1252, EveryByteHasOneCharacterAndBack)
{
    // Each character goes in once; if two bytes mapped to one character, the second insert would
    // fail, so 256 successful inserts prove the map is one-to-one.
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = Windows1252ToChar(static_cast<unsigned char>(byte));
        EXPECT_EQ(c, PublishedWindows1252(byte)) << "byte " << byte;
        // The reverse map is checked on the published character and, two lines down, on the
        // helper's own result, so each direction is held to the table and to the other.
        EXPECT_EQ(CharToWindows1252(PublishedWindows1252(byte)), byte);
        EXPECT_TRUE(seen.insert(c).second) << "byte " << byte;
        EXPECT_EQ(CharToWindows1252(c), byte);
    }
}

// One byte and the character it maps to, checked both ways.
struct CharCase {
    int byte;
    char32_t c;
};

class Windows1252Chars : public testing::TestWithParam<CharCase> {};

TEST_P(Windows1252Chars, Maps)
{
    EXPECT_EQ(Windows1252ToChar(static_cast<unsigned char>(GetParam().byte)), GetParam().c);
    EXPECT_EQ(CharToWindows1252(GetParam().c), GetParam().byte);
}

// Besides table entries, the cases cover the unassigned bytes, which map to their own numbers, and
// the bytes on either side of the block.
INSTANTIATE_TEST_SUITE_P(Table, Windows1252Chars,
                         testing::Values(CharCase{0x80, U'€'}, CharCase{0x93, U'“'}, CharCase{0x94, U'”'},
                                         CharCase{0x96, U'–'}, CharCase{0x85, U'…'}, CharCase{0x9F, U'Ÿ'},
                                         CharCase{0x81, 0x81}, CharCase{0x8D, 0x8D}, CharCase{0x8F, 0x8F},
                                         CharCase{0x90, 0x90}, CharCase{0x9D, 0x9D}, CharCase{0xA0, 0xA0},
                                         CharCase{0x7F, 0x7F}, CharCase{0xFF, U'ÿ'}));

TEST(Windows1252, CharactersWithoutAByte)
{
    // 0x80 and 0x9F as characters have no byte, because those byte values stand for other
    // characters; 0x100 lies past the single-byte range. -1 is the answer for a character with no
    // byte.
    for (const char32_t c : {char32_t{0x80}, char32_t{0x9F}, U'ř', U'😀', char32_t{0x100}})
        EXPECT_EQ(CharToWindows1252(c), -1) << static_cast<unsigned>(c);
}

struct Utf8Case {
    std::string bytes;
    bool valid;
};

class Utf8Validity : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validity, Checks)
{
    EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().valid);
}

// Each invalid case sits just past the edge of a rule: the shortest overlong forms for each
// length, the ends of the surrogate range and the first value above the top. The valid neighbours
// beside them keep the edges from being drawn too wide. A leading byte-order mark is still valid
// UTF-8.
INSTANTIATE_TEST_SUITE_P(Table, Utf8Validity,
                         testing::Values(Utf8Case{"plain ascii", true}, Utf8Case{"Dvo\xc5\x99\xc3\xa1k", true},
                                         Utf8Case{"\xe2\x82\xac", true}, Utf8Case{"\xf0\x9f\x98\x80", true},
                                         Utf8Case{"\xef\xbb\xbfwith a mark", true}, Utf8Case{"\xf4\x8f\xbf\xbf", true},
                                         Utf8Case{"\x80", false},              // a lone continuation byte
                                         Utf8Case{"caf\xe9", false},           // Windows-1252
                                         Utf8Case{"\xe2\x82", false},          // cut short
                                         Utf8Case{"\xc0\xaf", false},          // overlong slash
                                         Utf8Case{"\xe0\x80\xaf", false},      // overlong slash, three bytes
                                         Utf8Case{"\xe0\x82\x80", false},      // overlong U+0080
                                         Utf8Case{"\xe0\x9f\xbf", false},      // overlong U+07FF
                                         Utf8Case{"\xe0\xa0\x80", true},       // U+0800, the first three-byte one
                                         Utf8Case{"\xf0\x80\x80\xaf", false},  // overlong slash, four bytes
                                         Utf8Case{"\xed\xa0\x80", false},      // a surrogate
                                         Utf8Case{"\xed\xbf\xbf", false},      // the last surrogate
                                         Utf8Case{"\xed\x9f\xbf", true},       // U+D7FF, just below them
                                         Utf8Case{"\xf4\x90\x80\x80", false},  // above U+10FFFF
                                         Utf8Case{"\xf5\x80\x80\x80", false}));

// Each entry in categories becomes the category of one question with a fixed question and answer.
struct DetectCase {
    const char* name;
    std::vector<std::string> categories;
    TTextEncoding expected;
};

class Detection : public testing::TestWithParam<DetectCase> {};

TEST_P(Detection, Detects)
{
    TqmQuestionList list;
    for (const std::string& category : GetParam().categories)
        list.push_back(MakeQuestion(category, "Q?", {"A"}));
    EXPECT_EQ(DetectEncoding(list), GetParam().expected);
}

// Windows-1252 is the answer for an empty list and for plain ASCII, and one invalid field among
// valid UTF-8 ones turns the whole list to Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Table, Detection,
    testing::Values(DetectCase{"Empty", {}, TTextEncoding::Windows1252},
                    DetectCase{"Ascii", {"Geography", "Music"}, TTextEncoding::Windows1252},
                    DetectCase{"Utf8", {"Music", "Dvo\xc5\x99\xc3\xa1k"}, TTextEncoding::Utf8},
                    DetectCase{"MarkFirst", {"\xef\xbb\xbfMusic", "Art"}, TTextEncoding::Utf8},
                    DetectCase{"OneInvalid", {"Dvo\xc5\x99\xc3\xa1k", "caf\xe9"}, TTextEncoding::Windows1252},
                    DetectCase{"Overlong", {"\xc0\xaf"}, TTextEncoding::Windows1252}),
    CaseName);

// Answers after the first and the message count too: a later answer decides UTF-8, then a second
// question's message turns the list back, and FirstNonUtf8Question names that second question by
// its index, 1.
TEST(Detection, LooksAtEveryField)
{
    TqmQuestionList list;
    list.push_back(MakeQuestion("C", "Q?", {"A", "caf\xc3\xa9"}));
    EXPECT_EQ(DetectEncoding(list), TTextEncoding::Utf8);
    list.push_back(MakeQuestion("C", "Q?", {"A"}, "caf\xe9"));
    EXPECT_EQ(DetectEncoding(list), TTextEncoding::Windows1252);
    EXPECT_EQ(FirstNonUtf8Question(list), 1);
}

TEST(Transcode, EveryWindows1252ByteThroughUtf8AndBack)
{
    // Holds each byte from 0 to 255 once, NUL included, so the round trip covers the whole map.
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string utf8 = Transcode(all, TTextEncoding::Windows1252, TTextEncoding::Utf8);
    EXPECT_TRUE(IsValidUtf8(utf8));
    // Collects the characters the target cannot hold; it stays empty here because every character
    // came from a Windows-1252 byte.
    std::u32string refused;
    EXPECT_EQ(Transcode(utf8, TTextEncoding::Utf8, TTextEncoding::Windows1252, &refused), all);
    EXPECT_TRUE(refused.empty());
}

TEST(Transcode, CharactersWithoutAByteAreReportedNotReplaced)
{
    std::u32string refused;
    const std::string out = Transcode("Dvo\xc5\x99\xc3\xa1k \xe2\x82\xac \xf0\x9f\x98\x80", TTextEncoding::Utf8,
                                      TTextEncoding::Windows1252, &refused);
    // The characters with a byte are converted, each refused one is dropped with nothing put in
    // its place, and the spaces around them stay; the refused list keeps them in input order.
    EXPECT_EQ(out, "Dvo\xe1k \x80 ");
    EXPECT_EQ(refused, U"ř😀");
}

TEST(Transcode, InvalidUtf8BytesStayAsTheyAre)
{
    // Bytes that are not valid UTF-8 pass through unchanged; no refused list is passed here.
    EXPECT_EQ(Transcode("a\xff"
                        "b",
                        TTextEncoding::Utf8, TTextEncoding::Windows1252),
              "a\xff"
              "b");
}

}  // namespace
