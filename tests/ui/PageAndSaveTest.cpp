// A set paged through with the keys and saved without an edit comes back
// byte for byte, whatever its texts hold.
#include <gtest/gtest.h>

#include <QAction>
#include <QUndoStack>

#include "TriviaTestSupport.h"
#include "UiTestSupport.h"

namespace {

// Every byte from start on but the line ends and the slash, which stays free
// for the writer's delimiter.
std::string ByteRun(int start)
{
    std::string bytes;
    for (int c = start; c < 256; ++c) {
        if (c != '\n' && c != '\r' && c != '/')
            bytes += static_cast<char>(c);
    }
    return bytes;
}

TqmQuestionList ByteZoo()
{
    TqmQuestionList list;
    list.push_back(MakeQuestion("c", "x\n  \ny", {"a"}));
    list.push_back(MakeQuestion("  ", "Q\n \t", {" ", "b", "\t", "c"}, "m"));
    list.push_back(MakeQuestion(ByteRun(1), ByteRun(1), {ByteRun(32), "\x80\x81\x8d\x8f\x90\x9d"}, ByteRun(33)));
    list.push_back(MakeQuestion("caf\xe9", "\xa0 lead\n\xa0\nend \xa0", {"\xff", "\xa0"}));
    return list;
}

TqmQuestionList Utf8Lines()
{
    TqmQuestionList list;
    list.push_back(MakeQuestion("K\xc3\xa4se", "x\n  \ny \xe2\x82\xac", {"\xc3\xa9", "  "}));
    list.push_back(MakeQuestion("", "\xc2\xa0\n\t\n\xf0\x9f\x98\x80", {"a \xc2\xa0"}, "  \xe2\x80\x9cm\xe2\x80\x9d"));
    return list;
}

struct PagingCase {
    const char* name;
    TqmQuestionList (*make)();
    TTextEncoding encoding;  // as the window detects it
};

void PrintTo(const PagingCase& c, std::ostream* os)
{
    *os << c.name;
}

class PageAndSaveTest : public testing::TestWithParam<PagingCase>, public EditorFixture {};

TEST_P(PageAndSaveTest, PagingThroughAndBackThenSavingKeepsEveryByte)
{
    const TFileName name = FileNameOf(dir.filePath(QStringLiteral("zoo.txt")));
    // Written, read and written again: the bytes the writer gives for the set as the reader reads it.
    TqmQuestionList list = GetParam().make();
    SaveTrivia(list, name);
    ASSERT_EQ(LoadTrivia(list, name, false).status, TqmLoadStatus::Whole);
    SaveTrivia(list, name);
    const std::string saved = ReadBytes(name.Bytes());

    TfrmTriviaFile& window = OpenWindow();
    window.OpenFile(name);
    ASSERT_EQ(window.Document().Encoding(), GetParam().encoding);
    ASSERT_EQ(window.Document().Questions().size(), list.size());
    window.editQuestion->setFocus();
    for (std::size_t i = 0; i < list.size(); ++i)
        PressKey(window, Qt::Key_PageDown);
    for (std::size_t i = 0; i < list.size(); ++i)
        PressKey(window, Qt::Key_PageUp);
    EXPECT_FALSE(window.Document().History().canUndo());
    EXPECT_FALSE(window.Document().IsModified());
    window.Save1->trigger();
    EXPECT_EQ(ReadBytes(name.Bytes()), saved);
}

INSTANTIATE_TEST_SUITE_P(Sets, PageAndSaveTest,
                         testing::Values(PagingCase{"ByteZoo", ByteZoo, TTextEncoding::Windows1252},
                                         PagingCase{"Utf8WithWhitespaceLines", Utf8Lines, TTextEncoding::Utf8}),
                         CaseName);

}  // namespace
