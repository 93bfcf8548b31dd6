// A long load shows its progress, keeps the program answering and can be
// cancelled.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QMimeData>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>

#include "UiTestSupport.h"
#include "untTriviaList.h"

namespace {

const std::vector<std::string> TwoQuestions = {"/Geography/Paris//Capital of France?",
                                               "/History/1789//Year of the Bastille?"};

// Zeros, read fast but far more of them than a test can wait for; a hole in
// the file takes no disk.
std::string HugeSparseFile(const QTemporaryDir& dir)
{
    constexpr off_t Size = off_t{64} << 30;
    const std::string name = FileNameOf(dir.filePath(QStringLiteral("huge.txt"))).Bytes();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    const bool made = ::ftruncate(fd, Size) == 0;
    ::close(fd);
    return made ? name : std::string();
}

QProgressDialog* VisibleProgress()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(top); progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

class LoadProgressTest : public testing::Test, public EditorFixture {
protected:
    LoadProgressTest()
    {
        clock_.start();
        QObject::connect(&pulse_, &QTimer::timeout, [this] { ++ticks; });
        QObject::connect(&watch_, &QTimer::timeout, [this] { Watch(); });
    }

    // Runs load with the event loop's pulse counted, and cancels through the
    // progress dialog once the program has answered for half a second.
    void RunCancelled(const std::function<void()>& load)
    {
        pulse_.start(20);
        watch_.start(10);
        load();
        watch_.stop();
        pulse_.stop();
    }

    // While the dialog shows, before Cancel: the close and Quit that must not
    // take the window away in the middle of its load.
    std::function<void()> whileLoading;
    int ticks = 0;
    qint64 cancelledAt = -1;
    qint64 endedAt = -1;
    QString boxText;

private:
    void Watch()
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            if (endedAt < 0)
                endedAt = clock_.elapsed();
            boxText = box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        QProgressDialog* progress = VisibleProgress();
        if (!progress || cancelledAt >= 0 || ticks < 25)
            return;
        if (whileLoading)
            std::exchange(whileLoading, nullptr)();
        cancelledAt = clock_.elapsed();
        progress->findChild<QPushButton*>()->click();
    }

    QElapsedTimer clock_;
    QTimer pulse_;
    QTimer watch_;
};

TEST_F(LoadProgressTest, CancelEndsALongLoadSoonAndTheProgramAnswersMeanwhile)
{
    TfrmTriviaFile& window = OpenWindow(TwoQuestions);
    TfrmTriviaFile& other = OpenWindow(TwoQuestions);
    const QPointer<TfrmTriviaFile> loading(&window);
    const std::string huge = HugeSparseFile(dir);
    ASSERT_FALSE(huge.empty());
    window.QuestionList1->trigger();
    ASSERT_NE(window.QuestionList(), nullptr);
    bool closed = true;
    bool listEnabled = true;
    whileLoading = [&] {
        listEnabled = window.QuestionList()->isEnabled();
        closed = window.close();
        other.Quit1->trigger();
    };
    RunCancelled([&] { window.OpenFile(TFileName(huge)); });

    ASSERT_GE(cancelledAt, 0) << "no progress dialog was shown";
    EXPECT_GE(ticks, 25);
    EXPECT_LT(endedAt - cancelledAt, 500);
    EXPECT_FALSE(closed);
    ASSERT_FALSE(loading.isNull());
    EXPECT_EQ(controller.EditorWindowCount(), 2);
    // The list reads the set the load changes: it waits for the load.
    EXPECT_FALSE(listEnabled);
    EXPECT_TRUE(window.QuestionList()->isEnabled());
    // Like any load cut short: untitled, so that Save cannot overwrite the file with less.
    EXPECT_TRUE(window.Document().FileName().Empty());
    EXPECT_FALSE(window.Document().IsModified());
    EXPECT_TRUE(window.Document().Questions().empty());
    EXPECT_TRUE(boxText.contains(QStringLiteral("cancelled"))) << boxText.toStdString();
    EXPECT_FALSE(window.Document().IsBusy());
}

TEST_F(LoadProgressTest, ACancelledAppendKeepsTheNameAndTheSet)
{
    TfrmTriviaFile& window = OpenWindow(TwoQuestions);
    const TFileName name = window.Document().FileName();
    const std::string huge = HugeSparseFile(dir);
    ASSERT_FALSE(huge.empty());
    RunCancelled([&] {
        const ModalAnswer open([&huge](QWidget& modal) {
            auto& dialog = dynamic_cast<QFileDialog&>(modal);
            dialog.selectFile(ShownFileName(TFileName(huge)));
            static_cast<QDialog&>(dialog).accept();
        });
        window.Append1->trigger();
    });

    ASSERT_GE(cancelledAt, 0) << "no progress dialog was shown";
    EXPECT_LT(endedAt - cancelledAt, 500);
    EXPECT_TRUE(window.Document().FileName() == name);
    EXPECT_EQ(window.Document().Questions().size(), 2u);
    EXPECT_TRUE(boxText.contains(QStringLiteral("cancelled"))) << boxText.toStdString();
}

// The files after the first open in windows of their own, each load with its progress.
TEST_F(LoadProgressTest, ALongLoadOfADroppedFileInANewWindowIsCancelledAlike)
{
    TfrmTriviaFile& window = OpenWindow(TwoQuestions);
    const std::string huge = HugeSparseFile(dir);
    ASSERT_FALSE(huge.empty());
    const QString small = WriteSet(dir, {"/Cat/Ans//Dropped?"}, QStringLiteral("small.txt"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(small), QUrl::fromLocalFile(ShownFileName(TFileName(huge)))});
    RunCancelled([&] {
        ASSERT_TRUE(Drop(*window.gbQuestion, data));
        ASSERT_TRUE(QTest::qWaitFor([this] { return endedAt >= 0; }, 60000));
    });

    ASSERT_GE(cancelledAt, 0) << "no progress dialog was shown";
    EXPECT_LT(endedAt - cancelledAt, 500);
    ASSERT_EQ(controller.EditorWindowCount(), 2);
    EXPECT_EQ(window.Document().Questions().size(), 1u);
    TfrmTriviaFile& opened = *controller.EditorWindows[1];
    EXPECT_TRUE(opened.Document().FileName().Empty());
    EXPECT_TRUE(opened.Document().Questions().empty());
    EXPECT_TRUE(boxText.contains(QStringLiteral("cancelled"))) << boxText.toStdString();
}

}  // namespace
