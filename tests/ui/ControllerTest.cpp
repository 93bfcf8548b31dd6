// The hidden controller: where windows open, and when the program ends.
#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "TriviaTestSupport.h"
#include "UiTestSupport.h"

namespace {

// The fixture supplies the controller, dir and OpenWindow used by the tests below.
class ControllerTest : public testing::Test, public EditorFixture {};

TEST_F(ControllerTest, TheFirstWindowOpensAtTheDesktopCentre)
{
    TfrmTriviaFile& window = OpenWindow();
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // Placed before the first showing, when the frame is not yet known.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    // The frame is added after placement, so the frame centre may be off by half the frame's width
    // and height. The test allows 2 more pixels of slack.
    EXPECT_LE((window.frameGeometry().center() - centre).manhattanLength(), (frame.width() + frame.height()) / 2 + 2);
}

TEST_F(ControllerTest, NewEditorOpensEighteenPixelsRightOfAndBelowItsSource)
{
    TfrmTriviaFile& first = OpenWindow();
    // A new window is placed 18 pixels right of and below the window whose action opened it. So
    // 100, 50 gives 118, 68, and opening from that second window gives 136, 86.
    first.move(100, 50);
    first.NewEditor1->trigger();
    // ASSERT, because back() is read next and needs the new window.
    ASSERT_EQ(controller.EditorWindowCount(), 2);
    TfrmTriviaFile& second = *controller.EditorWindows.back();
    EXPECT_EQ(second.pos(), QPoint(118, 68));

    second.NewEditor1->trigger();
    ASSERT_EQ(controller.EditorWindowCount(), 3);
    EXPECT_EQ(controller.EditorWindows.back()->pos(), QPoint(136, 86));
}

// The go-to and find dialogs open near the desktop centre wherever the window
// stands; the compatibility dialog opens centred over its window.
TEST_F(ControllerTest, DialogsOpenAtTheDesktopCentreOrOverTheirWindow)
{
    TfrmTriviaFile& window = OpenWindow({"/Cat/Ans//Question?"});
    window.move(20, 30);
    const QPoint desktop = QGuiApplication::primaryScreen()->geometry().center();
    // Taken after the move and before any dialog opens, as the centre the third dialog must match.
    const QPoint over = window.frameGeometry().center();
    struct TPlacement {
        std::function<void()> open;
        QPoint centre;
    };
    const TPlacement placements[] = {{[&] { window.SpeedButton9->click(); }, desktop},
                                     {[&] { window.SpeedButton10->click(); }, desktop},
                                     {[&] { window.SpeedButton11->click(); }, over}};
    for (const TPlacement& placement : placements) {
        QPoint shownAt;
        // The handler records where the modal dialog stands and closes it, so the click returns
        // and the next placement can run.
        const ModalAnswer answer([&shownAt](QWidget& modal) {
            shownAt = modal.frameGeometry().center();
            modal.close();
        });
        placement.open();
        // Fails when the click showed no modal dialog.
        ASSERT_TRUE(answer.Answered());
        // Allows 24 pixels of slack in the summed x and y distance.
        EXPECT_LE((shownAt - placement.centre).manhattanLength(), 24) << shownAt.x() << "," << shownAt.y();
    }
}

TEST_F(ControllerTest, ClosingWindowsEndsTheProgramWithTheLastOne)
{
    QSignalSpy closed(&controller, &TfrmTriviaEditor::Closed);
    std::vector<QPointer<TfrmTriviaFile>> windows;
    for (int i = 0; i < 3; ++i) {
        windows.emplace_back(&OpenWindow({"/Cat/Ans//Question " + std::to_string(i) + "?"}));
        // Each window is changed, so closing it asks for confirmation.
        windows.back()->SetCategoryText("changed");
    }

    for (int i = 0; i < 2; ++i) {
        // The answer object lives for one round only, so it answers just that close.
        std::unique_ptr<ModalAnswer> ok(AnswerConfirm(true));
        EXPECT_TRUE(windows[i]->close());
        // The window goes only after close returns, so the test waits for the pointer to clear.
        ASSERT_SOON(windows[i].isNull());
        EXPECT_EQ(controller.EditorWindowCount(), 2 - i);
        EXPECT_EQ(closed.count(), 0);
    }

    {
        // Declining keeps the window open and the program running.
        std::unique_ptr<ModalAnswer> no(AnswerConfirm(false));
        EXPECT_FALSE(windows[2]->close());
        EXPECT_TRUE(no->Answered());
        EXPECT_TRUE(windows[2]->isVisible());
        EXPECT_EQ(closed.count(), 0);
    }
    std::unique_ptr<ModalAnswer> ok(AnswerConfirm(true));
    // Closing the last window through its Close action emits Closed once.
    windows[2]->Close1->trigger();
    EXPECT_EQ(closed.count(), 1);
    // The last window is only hidden; it goes when the program ends.
    EXPECT_FALSE(windows[2].isNull());
    EXPECT_FALSE(windows[2]->isVisible());
    EXPECT_EQ(controller.EditorWindowCount(), 1);
}

TEST_F(ControllerTest, AWindowDestroyedWithoutClosingLeavesTheList)
{
    OpenWindow();
    TfrmTriviaFile& second = OpenWindow();
    QSignalSpy closed(&controller, &TfrmTriviaEditor::Closed);
    // Deleting a window directly, without closing it, must still drop it from the list and must
    // not end the program.
    delete &second;
    EXPECT_EQ(controller.EditorWindowCount(), 1);
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(ControllerTest, StartOpensOneWindowPerFileOnceTheLoopRuns)
{
    const QString first = WriteSet(dir, {"/Cat/Ans//First?"}, QStringLiteral("first.txt"));
    const QString second = WriteSet(dir, {"/Cat/Ans//Second?", "/Cat/Ans//Third?"}, QStringLiteral("second.txt"));
    controller.Start({FileNameOf(first), FileNameOf(second)});
    // Start only queues the opening; the windows appear once the event loop runs.
    EXPECT_EQ(controller.EditorWindowCount(), 0);
    ASSERT_EQ_SOON(controller.EditorWindowCount(), 2);
    // Each title is the file name after a space.
    EXPECT_EQ(controller.EditorWindows[0]->windowTitle(), QStringLiteral(" first.txt"));
    EXPECT_EQ(controller.EditorWindows[1]->windowTitle(), QStringLiteral(" second.txt"));
    EXPECT_EQ(controller.EditorWindows[1]->Document().Questions().size(), 2u);
    // A freshly loaded file does not count as modified.
    EXPECT_FALSE(controller.EditorWindows[1]->Document().IsModified());
}

// A name from the command line is bytes, not necessarily text of any encoding.
TEST_F(ControllerTest, ANameThatIsNoTextLoadsAndSavesUnderItsOwnBytes)
{
    // The byte in the name goes into the path as it is, with no text conversion.
    const std::string path = FileNameOf(dir.path()).Bytes() + "/caf\xE9.txt";
    WriteBytes(path, "/Cat/Ans//First?\r\n/Cat/Ans//Second?\r\n");
    controller.Start({TFileName(path)});
    ASSERT_EQ_SOON(controller.EditorWindowCount(), 1);
    TfrmTriviaFile& window = *controller.EditorWindows[0];
    EXPECT_EQ(window.Document().FileName().Bytes(), path);
    EXPECT_EQ(window.Document().Questions().size(), 2u);
    // The title shows the replacement character for the byte, while FileName keeps the original
    // bytes.
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" caf\uFFFD.txt"));

    window.SetCategoryText("Changed");
    window.Save1->trigger();
    // Saving writes the changed category and keeps the second line and the CR LF ends as they were
    // loaded.
    EXPECT_EQ(ReadBytes(path), "/Changed/Ans//First?\r\n/Cat/Ans//Second?\r\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FileNameOf(dir.path()).Bytes()))
        names.push_back(entry.path().filename().string());
    // The folder holds only the original name, so saving wrote no second file under a converted
    // name.
    EXPECT_EQ(names, std::vector<std::string>{"caf\xE9.txt"});
    // QTemporaryDir cannot name it to remove it.
    std::filesystem::remove(path);
}

// A controller whose windows fail while they are being shown.
class TFailingController : public TfrmTriviaEditor {
public:
    bool fail = false;
    QPointer<TfrmTriviaFile> failed;

protected:
    // When fail is set, the window is recorded and showing it throws. This lets the tests see what
    // the controller does with a window that could not be shown.
    void ShowEditorWindow(TfrmTriviaFile& window, TfrmTriviaFile* source) override
    {
        if (!fail)
            return TfrmTriviaEditor::ShowEditorWindow(window, source);
        failed = &window;
        throw std::runtime_error("cannot show");
    }
};

TEST(ControllerFailureTest, ANewEditorThatFailsLeavesNoHalfMadeWindow)
{
    TFailingController controller;
    TfrmTriviaFile& first = *controller.NewEditorWindow(nullptr);
    controller.fail = true;
    // The exception stays inside the controller. The failed window is destroyed, so no half-made
    // window stays in the list or alive.
    EXPECT_NO_THROW(first.NewEditor1->trigger());
    EXPECT_EQ(controller.EditorWindowCount(), 1);
    EXPECT_TRUE(controller.failed.isNull());
    // An open that fails returns nullptr.
    EXPECT_EQ(controller.NewEditorWindow(&first), nullptr);
}

TEST(ControllerFailureTest, AStartThatOpensNoWindowEndsTheProgram)
{
    TFailingController controller;
    controller.fail = true;
    QSignalSpy closed(&controller, &TfrmTriviaEditor::Closed);
    // The path names no file, and every window fails to show. Start must still end the program by
    // emitting Closed, with no window left.
    controller.Start({TFileName("/no/such/file.txt")});
    ASSERT_EQ_SOON(closed.count(), 1);
    EXPECT_EQ(controller.EditorWindowCount(), 0);
}

TEST_F(ControllerTest, StartWithoutFilesOpensOneEmptyWindow)
{
    // With no files, Start opens one empty window, titled as having no file loaded.
    controller.Start({});
    ASSERT_EQ_SOON(controller.EditorWindowCount(), 1);
    EXPECT_EQ(controller.EditorWindows[0]->windowTitle(), QStringLiteral(" no file loaded"));
}

}  // namespace
