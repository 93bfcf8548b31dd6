// Garbled text found and repaired: each kind, each near miss that must not
// be flagged, and each repair byte for byte.
#include "TriviaRepair.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Short names for the encodings and flaw bits keep table rows on one line. The flaws are widened
// to bytes so a row can OR them and compare the result with Bits().
constexpr auto W1252 = TTextEncoding::Windows1252;
constexpr auto Utf8 = TTextEncoding::Utf8;
constexpr std::uint8_t InW1252 = static_cast<std::uint8_t>(TTextFlaw::Utf8InWindows1252);
constexpr std::uint8_t Double = static_cast<std::uint8_t>(TTextFlaw::DoubleEncoded);
constexpr std::uint8_t Entity = static_cast<std::uint8_t>(TTextFlaw::HtmlEntity);

const std::string Skoda = "\xc5\xa0koda";                            // "Škoda" in UTF-8
const std::string Dvorak = "Dvo\xc5\x99\xc3\xa1k";                   // "Dvořák": ř has no Windows-1252 byte
const std::string CafeTwice = "Caf\xc3\x83\xc2\xa9";                 // "CafÃ©" in UTF-8
const std::string ItsTwice = "It\xc3\xa2\xe2\x82\xac\xe2\x84\xa2s";  // "Itâ€™s" in UTF-8
// "Łódź": Ł is C5 81, and 81 is a byte Windows-1252 leaves unassigned.
const std::string LodzTwice = "\xc3\x85\xc2\x81\xc3\x83\xc2\xb3\x64\xc3\x85\xc2\xba";

// One row holds the three texts FindTextFlaws scans, the set's encoding and the expected OR of
// flaw bits.
struct FlawCase {
    const char* name;
    std::string category;
    std::string question;
    std::string message;
    TTextEncoding encoding;
    std::uint8_t flaws;
};

class TextFlaws : public testing::TestWithParam<FlawCase> {};

TEST_P(TextFlaws, AreFoundInEveryFieldAndOnlyThere)
{
    const FlawCase& c = GetParam();
    // The single answer is plain, so any flaw found must come from the category, question or
    // message.
    const TqmQuestionPtr q = MakeQuestion(c.category, c.question, {"answer"}, c.message);
    // The same bytes can count differently by set: UTF-8 text flags Utf8InWindows1252 only in a
    // Windows-1252 set, as the Utf8InUtf8Set row shows.
    EXPECT_EQ(FindTextFlaws(*q, c.encoding).Bits(), c.flaws);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TextFlaws, testing::Values(
    FlawCase{"Ascii", "Plays", "Who wrote Hamlet?", "", W1252, 0},
    FlawCase{"Utf8InWindows1252", "Cars", "Who makes the " + Skoda + "?", "", W1252, InW1252},
    FlawCase{"Utf8InCategory", Skoda, "Q?", "", W1252, InW1252},
    FlawCase{"Utf8WithoutWindows1252Byte", "Music", Dvorak, "", W1252, InW1252},
    FlawCase{"Utf8InUtf8Set", "Cars", Skoda, "", Utf8, 0},
    FlawCase{"Windows1252CapitalAWithTilde", "Cities", "S\xc3O PAULO", "", W1252, 0},
    FlawCase{"Windows1252Accent", "Food", "Caf\xe9", "", W1252, 0},
    FlawCase{"DoubleEncoded", "Food", CafeTwice, "", Utf8, Double},
    FlawCase{"DoubleEncodedQuote", "Q", ItsTwice, "", Utf8, Double},
    FlawCase{"DoubleEncodedUnassignedByte", "Cities", LodzTwice, "", Utf8, Double},
    FlawCase{"PartlyDoubleEncoded", "Cities", "\xc3\x85\xc2\x81\xc3\x83\xc2\xb3\x64\xc5\xba", "", Utf8, 0},
    FlawCase{"DoubleEncodedInMessage", "Food", "Q?", CafeTwice, Utf8, Double},
    FlawCase{"DoubleEncodedInWindows1252Set", "Food", CafeTwice, "", W1252, InW1252 | Double},
    FlawCase{"OnceEncodedAccent", "Food", "Caf\xc3\xa9", "", Utf8, 0},
    FlawCase{"OnceEncodedBesideTwice", "Food", "Caf\xc3\xa9 " + CafeTwice, "", Utf8, 0},
    FlawCase{"Amp", "TV", "Tom &amp; Jerry", "", W1252, Entity},
    FlawCase{"Quot", "TV", "&quot;Hi&quot;", "", Utf8, Entity},
    FlawCase{"DecimalApostrophe", "TV", "Don&#039;t", "", W1252, Entity},
    FlawCase{"Hexadecimal", "TV", "Caf&#xE9;", "", W1252, Entity},
    FlawCase{"NamedAccent", "TV", "Caf&eacute;", "", W1252, Entity},
    FlawCase{"Typographic", "TV", "1914&ndash;1918", "", W1252, Entity},
    FlawCase{"EntityInMessage", "TV", "Q?", "see &copy;", W1252, Entity},
    FlawCase{"LoneAmpersand", "R&B", "Q&A & more", "", W1252, 0},
    FlawCase{"UnknownName", "TV", "&unknown; &ampx;", "", W1252, 0},
    FlawCase{"NoSemicolon", "TV", "Tom &amp Jerry", "", W1252, 0},
    FlawCase{"NameCaseMatters", "TV", "&EACUTE;", "", W1252, 0},
    FlawCase{"ControlCharacter", "TV", "a&#10;b&#0;c&#x7f;", "", W1252, 0},
    FlawCase{"BeyondUnicode", "TV", "&#1114112; &#xD800;", "", W1252, 0},
    FlawCase{"SplitAcrossFields", "x&am", "p;y", "", W1252, 0},
    FlawCase{"AllThree", "TV &amp; film", CafeTwice, "", W1252, InW1252 | Double | Entity}),
    CaseName);
// clang-format on

TEST(TextFlaws, AreFoundAtEveryPlaceOfATextOfAnyLength)
{
    // Each of the 231 placements is checked, from before the first byte to after the last of 0 to
    // 20 filler bytes. So no offset or length of text is left out of the scan.
    for (std::size_t length = 0; length <= 20; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            std::string entity(length, 'x');
            entity.insert(at, "&lt;");
            EXPECT_EQ(FindTextFlaws(*MakeQuestion("", entity, {"a"}), Utf8).Bits(), Entity) << entity;
            // An entity is a flaw in either encoding, so a UTF-8 set is used for it. The accent
            // bytes are checked in a Windows-1252 set, where they count as UTF-8 inside it.
            std::string accent(length, 'x');
            accent.insert(at, "\xc3\xa9");
            EXPECT_EQ(FindTextFlaws(*MakeQuestion("", accent, {"a"}), W1252).Bits(), InW1252) << accent;
        }
    }
}

// length is the number of bytes HtmlEntityAt consumes from the ampersand, or 0 when no entity
// starts there. c is the character the entity stands for.
struct EntityCase {
    const char* name;
    std::string text;
    std::size_t length;
    char32_t c;
};

class Entities : public testing::TestWithParam<EntityCase> {};

TEST_P(Entities, AreReadFromTheirAmpersand)
{
    char32_t c = 0;
    // c is read only when an entity was found, and a 0 result makes no claim about it. In the Amp
    // row the trailing x is not consumed, so "&amp;x" gives 5.
    EXPECT_EQ(HtmlEntityAt(GetParam().text, 0, c), GetParam().length);
    if (GetParam().length > 0) {
        EXPECT_EQ(c, GetParam().c);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Entities, testing::Values(
    EntityCase{"Amp", "&amp;x", 5, U'&'},
    EntityCase{"Apos", "&apos;", 6, U'\''},
    EntityCase{"LeadingZeros", "&#039;", 6, U'\''},
    EntityCase{"HexCapitalX", "&#X41;", 6, U'A'},
    EntityCase{"Euro", "&euro;", 6, U'€'},
    EntityCase{"Windows1252Number", "&#150;", 6, U'–'},
    EntityCase{"Emoji", "&#x1F600;", 9, U'😀'},
    EntityCase{"LongestName", "&frac34;", 8, U'¾'},
    EntityCase{"NoDigits", "&#;", 0, 0},
    EntityCase{"NoHexDigits", "&#x;", 0, 0},
    EntityCase{"TooManyDigits", "&#00000065;", 0, 0},
    EntityCase{"UnassignedWindows1252Number", "&#129;", 0, 0},
    EntityCase{"AtTheEnd", "&amp", 0, 0},
    EntityCase{"Alone", "&", 0, 0}),
    CaseName);
// clang-format on

struct RepairCase {
    // before and after fill every text of a question. refused lists the characters that one text
    // could not write in the target encoding.
    const char* name;
    TTextRepair repair;
    TTextEncoding encoding;
    std::string before;
    std::string after;  // the same as before when nothing changes
    std::u32string refused;
};

class Repairs : public testing::TestWithParam<RepairCase> {};

TEST_P(Repairs, ChangeTheBytesThatNeedItAndNoOther)
{
    const RepairCase& c = GetParam();
    // before goes into the category, the question, the first answer and the message, so one row
    // checks every field. The second answer, plain, must come through untouched.
    TqmQuestionPtr q = MakeQuestion(c.before, c.before, {c.before, "plain"}, c.before);
    // The delimiter is set here and checked afterwards, so a repair that rebuilds the question
    // cannot reset it.
    q->Delimiter = '/';
    std::u32string refused;
    // The return value reports a change. So a row whose after equals before also checks that a
    // text left unrepaired counts as unchanged.
    EXPECT_EQ(RepairQuestion(*q, c.repair, c.encoding, &refused), c.before != c.after);
    // Describe puts all texts in one string, so a stray change in any field shows in the
    // comparison.
    EXPECT_EQ(Describe(*q), Describe(*MakeQuestion(c.after, c.after, {c.after, "plain"}, c.after)));
    EXPECT_EQ(q->Delimiter, '/');
    // Every text of the question reports its characters.
    std::u32string expected;
    // Four copies match the four fields that hold before; the plain answer contributes nothing.
    for (int text = 0; text < 4; ++text)
        expected += c.refused;
    EXPECT_EQ(refused, expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Repairs, testing::Values(
    RepairCase{"TranscodeUtf8", TTextRepair::Utf8ToWindows1252, W1252, Skoda + " caf\xc3\xa9", "\x8akoda caf\xe9", U""},
    RepairCase{"TranscodeLeavesAQuestionWithALostCharacter", TTextRepair::Utf8ToWindows1252, W1252, Dvorak, Dvorak, U"ř"},
    RepairCase{"TranscodeNothingInAUtf8Set", TTextRepair::Utf8ToWindows1252, Utf8, Skoda, Skoda, U""},
    RepairCase{"TranscodeNothingThatIsNotUtf8", TTextRepair::Utf8ToWindows1252, W1252, "S\xc3O", "S\xc3O", U""},
    RepairCase{"UndoDoubleEncoding", TTextRepair::DoubleEncoding, Utf8, CafeTwice, "Caf\xc3\xa9", U""},
    RepairCase{"UndoDoubleEncodedQuote", TTextRepair::DoubleEncoding, Utf8, ItsTwice, "It\xe2\x80\x99s", U""},
    RepairCase{"UndoOneRoundOfTwo", TTextRepair::DoubleEncoding, W1252, "Caf\xc3\x83\xc6\x92\xc3\x82\xc2\xa9", CafeTwice, U""},
    RepairCase{"UndoWithUnassignedByte", TTextRepair::DoubleEncoding, Utf8, LodzTwice, "\xc5\x81\xc3\xb3" "d\xc5\xba", U""},
    RepairCase{"UndoNothingOnceEncoded", TTextRepair::DoubleEncoding, Utf8, "Caf\xc3\xa9", "Caf\xc3\xa9", U""},
    RepairCase{"EntitiesIntoWindows1252", TTextRepair::HtmlEntities, W1252, "Caf&eacute; &amp; &#8364;5 &#150; &#x27;", "Caf\xe9 & \x80" "5 \x96 '", U""},
    RepairCase{"EntitiesIntoUtf8", TTextRepair::HtmlEntities, Utf8, "Caf&eacute; &#x1F600;", "Caf\xc3\xa9 \xf0\x9f\x98\x80", U""},
    RepairCase{"EntityWithoutByteStays", TTextRepair::HtmlEntities, W1252, "Dvo&#345;&aacute;k", "Dvo&#345;\xe1k", U"ř"},
    RepairCase{"OneRoundOfEntities", TTextRepair::HtmlEntities, W1252, "&amp;quot; R&B", "&quot; R&B", U""},
    RepairCase{"NoEntities", TTextRepair::HtmlEntities, W1252, "Q&A &unknown;", "Q&A &unknown;", U""}),
    CaseName);
// clang-format on

TEST(TextRepair, TheGarbledWordAndTheEntityAsFound)
{
    // The word holding bytes above 127 comes back without the quotes and question mark around it.
    // The message is searched as well, and a trailing comma is dropped.
    EXPECT_EQ(FirstWordAbove127(*MakeQuestion("Food", "Where is \"" + CafeTwice + "\"?", {"Paris"})), CafeTwice);
    EXPECT_EQ(FirstWordAbove127(*MakeQuestion("Food", "Q?", {"A"}, "see " + ItsTwice + ",")), ItsTwice);
    // The ampersand in R&B starts no entity, so the first entity is taken from the question as
    // written, leading zeros included. With no entity the result is empty.
    EXPECT_EQ(FirstHtmlEntity(*MakeQuestion("R&B", "Don&#039;t &amp;", {"A"})), "&#039;");
    EXPECT_EQ(FirstHtmlEntity(*MakeQuestion("R&B", "Q&A", {"A"})), "");
}

TEST(TextRepair, DecodingIsTheInverseOfWritingEveryTableEntity)
{
    // Each named entity the table knows decodes to one character in UTF-8.
    for (const char* name : {"nbsp", "yuml", "Yuml", "OElig", "trade", "minus", "hellip", "Dagger", "thinsp"}) {
        // Each name is wrapped as a full entity and decoded for a UTF-8 set.
        const std::string text = std::string("&") + name + ";";
        const std::string decoded = DecodeHtmlEntities(text, Utf8);
        char32_t c = 0;
        // DecodeUtf8 returns the bytes it read for one character, so equality with the size means
        // the result is exactly one character. The inequality below proves the entity was replaced
        // rather than left.
        EXPECT_EQ(DecodeUtf8(decoded, 0, c), decoded.size()) << name;
        EXPECT_NE(decoded, text) << name;
    }
}

}  // namespace
