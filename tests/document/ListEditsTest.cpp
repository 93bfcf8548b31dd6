// The question list's edits of the set: a text of a question in place, and
// the set in another order; each one step of the history.
#include <QUndoStack>

#include "DocumentFixture.h"

namespace {

using Field = TTriviaDocument::TQuestionField;
using Strings = std::vector<std::string>;

// The texts an edit in place may touch, and the other answers it must keep.
struct TTexts {
    std::string category;
    Strings answers;
    std::string message;
    bool operator==(const TTexts&) const = default;
};

void PrintTo(const TTexts& t, std::ostream* os)
{
    *os << "{" << t.category << " | ";
    for (const std::string& a : t.answers)
        *os << a << ";";
    *os << " | " << t.message << "}";
}

TTexts TextsOf(const TqmTriviaQuestion& q)
{
    return {std::string(q.Category()), Strings(q.Answers().begin(), q.Answers().end()), std::string(q.Message())};
}

const std::vector<TQ> ThreeQuestions = {
    {"Capital of France?", {"Paris"}, "Geography", ""},
    {"Year of the Bastille?", {"1789", "seventeen eighty-nine"}, "History", "July"},
    {"Composer of the Mass in B minor?", {"Bach"}, "Music", ""},
};

struct EditCase {
    const char* name;
    int current;
    int index;
    Field field;
    std::string bytes;
    bool accepted;
    TTexts after;  // of question 1
};

class EditInPlaceTest : public DocumentTest, public testing::WithParamInterface<EditCase> {};

// An accepted edit is one step: stored, shown when it is the window's
// question, marked, and taken back whole by Undo. A refused one changes nothing.
TEST_P(EditInPlaceTest, StoresOneTextAsOneStepOrRefuses)
{
    const EditCase& c = GetParam();
    Fill(ThreeQuestions, c.current);
    const TTexts before = TextsOf(*doc.Questions()[1]);
    const TqmTriviaQuestion* record = doc.Questions()[1].get();

    EXPECT_EQ(doc.EditQuestionText(c.index, c.field, c.bytes), c.accepted);
    EXPECT_EQ(view.beeps, c.accepted ? 0 : 1);
    EXPECT_EQ(TextsOf(*doc.Questions()[1]), c.accepted ? c.after : before);
    EXPECT_EQ(doc.Questions()[1].get(), record);
    EXPECT_EQ(doc.CurrentIndex(), c.current);
    EXPECT_EQ(doc.IsModified(), c.accepted);
    EXPECT_EQ(doc.History().count(), c.accepted ? 1 : 0);
    // The window's fields show the stored question.
    const TTexts shown = TextsOf(*doc.Questions()[static_cast<std::size_t>(c.current)]);
    EXPECT_EQ(view.category, shown.category);
    EXPECT_EQ(view.answer, shown.answers.front());
    EXPECT_EQ(view.message, shown.message);
    if (!c.accepted)
        return;

    doc.Undo();
    EXPECT_EQ(TextsOf(*doc.Questions()[1]), before);
    EXPECT_EQ(view.category, TextsOf(*doc.Questions()[static_cast<std::size_t>(c.current)]).category);
    EXPECT_FALSE(doc.IsModified());
    doc.Redo();
    EXPECT_EQ(TextsOf(*doc.Questions()[1]), c.after);
    EXPECT_EQ(view.message, TextsOf(*doc.Questions()[static_cast<std::size_t>(c.current)]).message);
}

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, EditInPlaceTest, testing::Values(
    EditCase{"CategoryOfAnother", 0, 1, Field::Category, "Revolutions", true, {"Revolutions", {"1789", "seventeen eighty-nine"}, "July"}},
    EditCase{"CategoryOfTheShown", 1, 1, Field::Category, "Revolutions", true, {"Revolutions", {"1789", "seventeen eighty-nine"}, "July"}},
    EditCase{"CategoryBytesAsGiven", 1, 1, Field::Category, " Caf\xE9 \x81", true, {" Caf\xE9 \x81", {"1789", "seventeen eighty-nine"}, "July"}},
    EditCase{"EmptyCategory", 1, 1, Field::Category, "", true, {"", {"1789", "seventeen eighty-nine"}, "July"}},
    EditCase{"FullAnswerKeepsTheOthers", 1, 1, Field::FullAnswer, "1789 AD", true, {"History", {"1789 AD", "seventeen eighty-nine"}, "July"}},
    EditCase{"FullAnswerOfAnother", 2, 1, Field::FullAnswer, "1789 AD", true, {"History", {"1789 AD", "seventeen eighty-nine"}, "July"}},
    EditCase{"MessageOfTheShown", 1, 1, Field::Message, "14 July", true, {"History", {"1789", "seventeen eighty-nine"}, "14 July"}},
    EditCase{"MessageEmptied", 1, 1, Field::Message, "", true, {"History", {"1789", "seventeen eighty-nine"}, ""}},
    EditCase{"BlankFullAnswerRefused", 1, 1, Field::FullAnswer, " \t ", false, {}},
    EditCase{"EmptyFullAnswerRefused", 0, 1, Field::FullAnswer, "", false, {}},
    EditCase{"LineFeedRefused", 1, 1, Field::Category, "Hist\nory", false, {}},
    EditCase{"CarriageReturnRefused", 1, 1, Field::Message, "July\r", false, {}},
    EditCase{"IndexPastTheEndRefused", 1, 3, Field::Category, "X", false, {}},
    EditCase{"NegativeIndexRefused", 1, -1, Field::Category, "X", false, {}}),
    CaseName);
// clang-format on

// The same text again is no step: nothing to undo, nothing marked.
TEST_F(DocumentTest, AnEditInPlaceToTheSameTextIsNoStep)
{
    Fill(ThreeQuestions, 0);
    EXPECT_TRUE(doc.EditQuestionText(1, Field::Message, "July"));
    EXPECT_EQ(doc.History().count(), 0);
    EXPECT_FALSE(doc.IsModified());
}

// Typing not yet stored in the shown question is stored first, as a step of
// its own, and the list's edit keeps it.
TEST_F(DocumentTest, AnEditInPlaceOfTheShownQuestionKeepsItsTyping)
{
    Fill(ThreeQuestions, 1);
    TypeQuestion({"Year the Bastille fell?"});
    ASSERT_TRUE(doc.EditQuestionText(1, Field::Category, "Revolutions"));
    EXPECT_EQ(StoredTexts()[1], "Year the Bastille fell?");
    EXPECT_EQ(view.category, "Revolutions");
    EXPECT_EQ(ShownText(), "Year the Bastille fell?");
    doc.Undo();
    EXPECT_EQ(view.category, "History");
    EXPECT_EQ(StoredTexts()[1], "Year the Bastille fell?");
    doc.Undo();
    EXPECT_EQ(StoredTexts()[1], "Year of the Bastille?");
}

struct ReorderCase {
    const char* name;
    int current;
    bool appendFresh;  // a fresh question the commit drops stands at the end
    std::vector<int> order;
    bool accepted;
    Strings after;
    std::string shown;  // by the window once the order is given, and after Undo
};

class ReorderTest : public DocumentTest, public testing::WithParamInterface<ReorderCase> {};

// The records themselves move, the window keeps showing its question at its
// new place, and Undo puts every question back.
TEST_P(ReorderTest, MovesTheRecordsAsOneStep)
{
    const ReorderCase& c = GetParam();
    FillTexts({"A", "B", "C", "D"}, c.current);
    std::vector<const TqmTriviaQuestion*> records;
    for (const auto& q : doc.Questions())
        records.push_back(q.get());
    if (c.appendFresh)
        doc.AppendQuestion();

    EXPECT_EQ(doc.ReorderQuestions(c.order), c.accepted);
    EXPECT_EQ(StoredTexts(), c.accepted ? c.after : Strings({"A", "B", "C", "D"}));
    for (std::size_t k = 0; k < doc.Questions().size(); ++k)
        EXPECT_EQ(doc.Questions()[k].get(), records[static_cast<std::size_t>(StoredTexts()[k][0] - 'A')]);
    EXPECT_EQ(ShownText(), c.shown);
    EXPECT_EQ(StoredTexts()[static_cast<std::size_t>(doc.CurrentIndex())], c.shown);
    if (!c.accepted) {
        EXPECT_EQ(view.beeps, 1);
        return;
    }
    EXPECT_EQ(doc.History().undoText(), QStringLiteral("reorder the set"));
    EXPECT_TRUE(doc.IsModified());

    doc.Undo();
    EXPECT_EQ(StoredTexts(), Strings({"A", "B", "C", "D"}));
    EXPECT_EQ(ShownText(), c.shown);
    EXPECT_FALSE(doc.IsModified());
    doc.Redo();
    EXPECT_EQ(StoredTexts(), c.after);
    EXPECT_EQ(ShownText(), c.shown);
}

// Tables keep one row a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ReorderTest, testing::Values(
    ReorderCase{"Reversed", 0, false, {3, 2, 1, 0}, true, {"D", "C", "B", "A"}, "A"},
    ReorderCase{"ShownQuestionMoves", 1, false, {2, 0, 3, 1}, true, {"C", "A", "D", "B"}, "B"},
    ReorderCase{"FreshQuestionDropped", 0, true, {4, 3, 2, 1, 0}, true, {"D", "C", "B", "A"}, "D"},
    ReorderCase{"Repeated", 2, false, {0, 1, 1, 3}, false, {}, "C"},
    ReorderCase{"TooFew", 2, false, {1, 0, 2}, false, {}, "C"},
    ReorderCase{"OutOfRange", 2, false, {1, 0, 2, 4}, false, {}, "C"}),
    CaseName);
// clang-format on

// The set's own order again is no step.
TEST_F(DocumentTest, TheSetsOwnOrderIsNoStep)
{
    FillTexts({"A", "B", "C"});
    EXPECT_TRUE(doc.ReorderQuestions({0, 1, 2}));
    EXPECT_EQ(doc.History().count(), 0);
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace
