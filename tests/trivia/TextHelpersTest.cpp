/*
 * Tests the byte-level text helpers SplitFirst, ReplaceAll, Trim, TrimView and LowerAscii against
 * tables of inputs and their exact results. Further tests walk a delimited list by repeated
 * SplitFirst calls. Others pass one variable as both input and output, which the helpers must
 * allow.
 */
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    std::string data;
    std::string separator;
    bool trim;
    std::string head;
    std::string rest;
};

class SplitFirstCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitFirstCases, Split)
{
    const SplitCase& c = GetParam();
    // Both outputs start stale, so each case proves they are overwritten, even with an empty
    // string when the separator is missing.
    std::string head = "stale";
    std::string rest = "stale";
    SplitFirst(c.data, c.separator, c.trim, head, rest);
    EXPECT_EQ(head, c.head);
    EXPECT_EQ(rest, c.rest);
}

// A missing or empty separator puts the whole data, trimmed if asked, in head and leaves rest
// empty. The split is at the first hit, so "a///b" on "//" leaves "/b".
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFirstCases,
    testing::Values(SplitCase{"a/b/c", "/", false, "a", "b/c"}, SplitCase{" a / b ", "/", true, "a", "b"},
                    SplitCase{"abc", "//", false, "abc", ""}, SplitCase{"abc", "//", true, "abc", ""},
                    SplitCase{"a/", "/", false, "a", ""}, SplitCase{"/", "/", false, "", ""},
                    SplitCase{" abc\t", "/", true, "abc", ""},  // trimmed without a hit
                    SplitCase{" abc ", "/", false, " abc ", ""},
                    SplitCase{"a/b", "", false, "a/b", ""},  // an empty separator is never found
                    SplitCase{" / b", "/", true, "", "b"}, SplitCase{"x\x7f/\x80y", "/", true, "x\x7f", "\x80y"},
                    SplitCase{"a///b", "//", false, "a", "/b"}));

// Each call takes the next piece and keeps the remainder in the same variable, and the loop ends
// when rest is empty. As the a/ case shows, a trailing separator would therefore give no empty
// last piece.
TEST(SplitFirst, WalksADelimitedListWithEmptyPieces)
{
    std::string rest = " a / / b /c";
    std::vector<std::string> pieces;
    while (!rest.empty()) {
        std::string piece;
        SplitFirst(rest, "/", true, piece, rest);
        pieces.push_back(piece);
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "", "b", "c"}));
}

TEST(SplitFirst, SameVariableInAndOut)
{
    std::string line = "head/middle/tail";
    std::string head;
    // An input is also an output here, so SplitFirst must read data and separator before it
    // assigns either result.
    SplitFirst(line, "/", false, head, line);
    EXPECT_EQ(head, "head");
    EXPECT_EQ(line, "middle/tail");

    std::string rest;
    SplitFirst(line, "/", false, line, rest);
    EXPECT_EQ(line, "middle");
    EXPECT_EQ(rest, "tail");

    std::string sep = "/";
    std::string data = "x/y";
    // Here even the separator shares a variable with head, and data with rest.
    SplitFirst(data, sep, false, sep, data);
    EXPECT_EQ(sep, "x");
    EXPECT_EQ(data, "y");
}

struct ReplaceCase {
    std::string data;
    std::string pattern;
    std::string replacement;
    std::string result;
};

class ReplaceAllCases : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllCases, Replace)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.data, c.pattern, c.replacement), c.result);
}

// Matches are replaced left to right without overlap, and inserted text is not searched again. So
// "aaa" with "aa" gives "ba", and an empty pattern changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllCases,
                         testing::Values(ReplaceCase{"a/b/", "/", "\n", "a\nb\n"}, ReplaceCase{"//", "/", "x", "xx"},
                                         ReplaceCase{"abc", "", "x", "abc"}, ReplaceCase{"abc", "z", "x", "abc"},
                                         ReplaceCase{"aaa", "aa", "b", "ba"},     // no overlaps
                                         ReplaceCase{"aXa", "a", "aa", "aaXaa"},  // never searched again
                                         ReplaceCase{"AbA", "a", "x", "AbA"},     // case-sensitive
                                         ReplaceCase{"a/b", "/", "", "ab"}));

TEST(ReplaceAll, SameVariableInAndOut)
{
    std::string text = "a/b";
    // The replacement is the text itself: "a/b" with its "/" replaced by "a/b" gives "a" + "a/b" +
    // "b", that is "aa/bb".
    text = ReplaceAll(text, "/", text);
    EXPECT_EQ(text, "aa/bb");
}

TEST(Trim, RemovesControlBytesAndSpacesOnly)
{
    // The length 12 is given so that the trailing NUL byte is part of the string. Bytes at or
    // below space go from both ends, while the inner space stays.
    EXPECT_EQ(Trim(std::string("\x01\t \r\n x y\x1f \0", 12)), "x y");
    // The literal is split because \x7fa would read as one hex escape. DEL and bytes above 127
    // count as text, not space.
    EXPECT_EQ(Trim("\x7f"
                   "a\x80"),
              "\x7f"
              "a\x80");
    EXPECT_EQ(Trim(" \xa0 "), "\xa0");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(TrimView("  a  "), "a");
}

TEST(LowerAscii, ChangesOnlyAToZ)
{
    // The neighbours of A, Z, a and z and the two bytes above 127 must come out unchanged.
    EXPECT_EQ(LowerAscii("AZaz@[`{ \xc4\xd6"), "azaz@[`{ \xc4\xd6");
}

}  // namespace
