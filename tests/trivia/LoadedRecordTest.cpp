// Records as a load gives them: they share their load's memory, and each
// must stay whole whatever happens to the others, the list or the load.
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

const std::string FirstSet = "/Geography/Paris/Lutetia//Capital of France?\r\n"
                             "/History/1066//Battle of Hastings?\r\n"
                             "/Science/H2O/water//Formula of water?\r\n";
const std::string SecondSet = "/Music/Bach//Who wrote the Goldberg Variations?\r\n"
                              "/Sport/Eleven//Players in a football team?\r\n";

class LoadedRecord : public testing::Test {
protected:
    // The list as the file named name with bytes loads, or appends.
    void Load(const std::string& name, const std::string& bytes, bool append = false)
    {
        const std::string path = folder_.Path(name);
        WriteBytes(path, bytes);
        ASSERT_EQ(LoadTrivia(list_, TFileName(path), append).status, TqmLoadStatus::Whole);
    }
    static std::vector<std::string> Loaded(const std::string& bytes)
    {
        TqmTempFolder folder;
        const std::string path = folder.Path("set.txt");
        WriteBytes(path, bytes);
        TqmQuestionList list;
        LoadTrivia(list, TFileName(path), false);
        return DescribeAll(list);
    }

    TqmTempFolder folder_;
    TqmQuestionList list_;
};

struct EditCase {
    const char* name;
    std::function<void(TqmTriviaQuestion&)> edit;
    std::string expected;  // the edited record, described
};

class EditedRecord : public LoadedRecord, public testing::WithParamInterface<EditCase> {};

// An edit gives the record texts of its own; the records loaded beside it
// keep theirs, and the edited one outlives the others.
TEST_P(EditedRecord, CopiesOutAndLeavesItsNeighboursAlone)
{
    const EditCase& c = GetParam();
    Load("set.txt", FirstSet);
    const std::vector<std::string> before = DescribeAll(list_);
    c.edit(*list_[1]);
    EXPECT_EQ(Describe(*list_[1]), c.expected);
    EXPECT_EQ(Describe(*list_[0]), before[0]);
    EXPECT_EQ(Describe(*list_[2]), before[2]);

    TqmQuestionPtr kept = std::move(list_[1]);
    list_.clear();
    EXPECT_EQ(Describe(*kept), c.expected);
}

const auto Other = MakeQuestion("Other", "Other question?", {"x", "y"}, "a note");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, EditedRecord, testing::Values(
    EditCase{"SetCategory", [](TqmTriviaQuestion& q) { q.SetCategory("Battles of a long name"); }, "[Battles of a long name] {Battle of Hastings?} <1066> ()"},
    EditCase{"SetQuestion", [](TqmTriviaQuestion& q) { q.SetQuestion("Q"); }, "[History] {Q} <1066> ()"},
    EditCase{"SetMessage", [](TqmTriviaQuestion& q) { q.SetMessage("Look at the tapestry"); }, "[History] {Battle of Hastings?} <1066> (Look at the tapestry)"},
    EditCase{"AddAnswer", [](TqmTriviaQuestion& q) { q.AddAnswer("ten sixty-six"); }, "[History] {Battle of Hastings?} <1066> <ten sixty-six> ()"},
    EditCase{"AddOwnAnswer", [](TqmTriviaQuestion& q) { q.AddAnswer(q.Answer(0)); }, "[History] {Battle of Hastings?} <1066> <1066> ()"},
    EditCase{"AssignRecord", [](TqmTriviaQuestion& q) { q.Assign(Other.get()); }, "[Other] {Other question?} <x> <y> (a note)"},
    EditCase{"AssignParts", [](TqmTriviaQuestion& q) { q.Assign(TqmQuestionParts{"C", q.Question(), {}, "m"}); }, "[C] {Battle of Hastings?} (m)"},
    EditCase{"CopyAssign", [](TqmTriviaQuestion& q) { q = *Other; }, "[Other] {Other question?} <x> <y> (a note)"},
    EditCase{"Clear", [](TqmTriviaQuestion& q) { q.Clear(); }, "[] {} ()"}),
    CaseName);
// clang-format on

struct OutliveCase {
    const char* name;
    // Takes records out of the loaded list into kept, and ends the list.
    std::function<void(TqmQuestionList& list, std::vector<TqmTriviaQuestion>& kept)> takeOut;
    std::vector<std::string> expected;  // kept, described
};

class RecordOutlivesItsLoad : public LoadedRecord, public testing::WithParamInterface<OutliveCase> {};

// Whatever leaves the list, by pointer, by move or by swapping texts, stays
// readable once the list and every other record of its load are gone.
TEST_P(RecordOutlivesItsLoad, StaysReadable)
{
    const OutliveCase& c = GetParam();
    Load("set.txt", FirstSet);
    std::vector<TqmTriviaQuestion> kept;
    kept.reserve(4);
    c.takeOut(list_, kept);
    EXPECT_EQ(DescribeAll(list_), std::vector<std::string>{});
    std::vector<std::string> described;
    for (const TqmTriviaQuestion& q : kept)
        described.push_back(Describe(q));
    EXPECT_EQ(described, c.expected);
}

const std::string Paris = "[Geography] {Capital of France?} <Paris> <Lutetia> ()";
const std::string Hastings = "[History] {Battle of Hastings?} <1066> ()";
const std::string Water = "[Science] {Formula of water?} <H2O> <water> ()";
const std::string Empty = "[] {} ()";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RecordOutlivesItsLoad, testing::Values(
    OutliveCase{"Pointer", [](TqmQuestionList& list, std::vector<TqmTriviaQuestion>& kept) {
        TqmQuestionPtr last = std::move(list.back());
        list.clear();
        kept.push_back(*last); }, {Water}},
    OutliveCase{"MoveConstructed", [](TqmQuestionList& list, std::vector<TqmTriviaQuestion>& kept) {
        kept.push_back(std::move(*list[1]));
        kept.push_back(*list[1]);  // what is left in the list
        list.clear(); }, {Hastings, Empty}},
    OutliveCase{"MoveAssigned", [](TqmQuestionList& list, std::vector<TqmTriviaQuestion>& kept) {
        kept.push_back(*MakeQuestion("Old", "Old?", {"o"}));
        kept[0] = std::move(*list[0]);
        list.clear(); }, {Paris}},
    OutliveCase{"SwapTextsWithOwnRecord", [](TqmQuestionList& list, std::vector<TqmTriviaQuestion>& kept) {
        kept.push_back(*MakeQuestion("Own", "Own?", {"o"}));
        kept[0].SwapTexts(*list[2]);
        kept.push_back(*list[2]);  // the own texts, now in a loaded record
        list.clear(); }, {Water, "[Own] {Own?} <o> ()"}},
    OutliveCase{"SwapTextsBetweenLoadedRecords", [](TqmQuestionList& list, std::vector<TqmTriviaQuestion>& kept) {
        list[0]->SwapTexts(*list[2]);
        TqmQuestionPtr first = std::move(list[0]);
        list.clear();
        kept.push_back(std::move(*first)); }, {Water}}),
    CaseName);
// clang-format on

// A record whose texts went to a record made elsewhere can go first: its
// load's memory stays while the other record holds those texts.
TEST_F(LoadedRecord, SwappedTextsOutliveTheRecordTheyCameFrom)
{
    Load("set.txt", FirstSet);
    auto own = MakeQuestion("Own", "Own?", {"o"});
    own->SwapTexts(*list_[0]);
    list_.clear();
    EXPECT_EQ(Describe(*own), Paris);
    own->SwapTexts(*own);
    own->SetCategory("Cities");
    EXPECT_EQ(Describe(*own), "[Cities] {Capital of France?} <Paris> <Lutetia> ()");
}

// An append reads into memory of its own: either load's records outlive the
// other's.
TEST_F(LoadedRecord, AppendedRecordsOutliveTheLoadBeforeAndTheOtherWayRound)
{
    for (const bool dropFirstLoad : {true, false}) {
        SCOPED_TRACE(dropFirstLoad ? "first load dropped" : "append dropped");
        Load("first.txt", FirstSet);
        Load("second.txt", SecondSet, true);
        const std::vector<std::string> all = DescribeAll(list_);
        ASSERT_EQ(all.size(), 5u);
        const auto firstEnd = list_.begin() + 3;
        if (dropFirstLoad)
            list_.erase(list_.begin(), firstEnd);
        else
            list_.erase(firstEnd, list_.end());
        const std::vector<std::string> expected = dropFirstLoad
                                                      ? std::vector<std::string>(all.begin() + 3, all.end())
                                                      : std::vector<std::string>(all.begin(), all.begin() + 3);
        EXPECT_EQ(DescribeAll(list_), expected);
        EXPECT_EQ(DescribeAll(list_), dropFirstLoad ? Loaded(SecondSet) : Loaded(FirstSet));
    }
}

// Loaded records and records made by new live in one list and leave it the
// same way.
TEST_F(LoadedRecord, SharesTheListWithRecordsMadeByNew)
{
    Load("set.txt", FirstSet);
    list_.insert(list_.begin() + 1, MakeQuestion("New", "New?", {"n"}));
    list_.push_back(std::make_unique<TqmTriviaQuestion>(*list_[0]));
    list_.erase(list_.begin());
    EXPECT_EQ(DescribeAll(list_), (std::vector<std::string>{"[New] {New?} <n> ()", Hastings, Water, Paris}));
}

}  // namespace
