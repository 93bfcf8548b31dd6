// File > Import... and Export...: the report of what changes comes first,
// Cancel changes nothing, an import is one step of Undo (or a load into an
// empty window, in the file's encoding), and an export leaves the window as
// it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QThreadPool>
#include <QUndoStack>

#include "TriviaTestSupport.h"
#include "UiTestSupport.h"
#include "untTriviaConvert.h"

namespace {

const std::vector<std::string> TwoQuestions = {"/Geography/Paris//Capital of France?",
                                               "/History/1789//Year of the Bastille?"};

// Each line gives category, answer and question, as DescribeAll later shows: the first becomes
// category Geography, question "Capital of France?", answer Paris and an empty message.
QString WriteBytes(const QTemporaryDir& dir, const QString& name, const std::string& bytes)
{
    // The bytes are written as given, with no text mode and no encoding, so tests can feed exact
    // byte sequences.
    const QString path = dir.filePath(name);
    QFile file(path);
    // Returns an empty QString when the file cannot be opened, and writes nothing.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

// Reads the file as raw bytes, so exports can be compared byte for byte, "\r\n" line ends
// included; a file that cannot be opened reads as an empty string.
std::string ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// What a run of Import or Export showed in its report window.
struct TReportSeen {
    // Stays false when no report window came up, so tests ASSERT on it before they look at title
    // and text.
    bool shown = false;
    QString title;
    QString text;
};

class ConvertWindowTest : public testing::Test, public EditorFixture {
protected:
    // Triggers item, names path in its file dialog (with filter chosen when
    // given) and answers the report window with its first (go on) or second
    // (Cancel) button.
    TReportSeen Run(QAction& item, const QString& path, bool goOn, const QString& filter = {})
    {
        TReportSeen seen;
        // The report's answerer is made only while the file dialog is being answered, so it is in
        // place for the window that comes after it; it is held out here so it outlives that
        // callback.
        std::unique_ptr<ModalAnswer> report;
        const ModalAnswer dialog([&](QWidget& modal) {
            report = std::make_unique<ModalAnswer>([&](QWidget& shown) {
                // dynamic_cast to a reference throws std::bad_cast if the modal is not the report
                // window, so an unexpected dialog fails the test instead of getting a button
                // clicked.
                auto& window = dynamic_cast<TfrmTriviaConvertReport&>(shown);
                seen = {true, window.windowTitle(), window.memoReport->toPlainText()};
                (goOn ? window.btnAccept : window.btnCancel)->click();
            });
            auto& files = dynamic_cast<QFileDialog&>(modal);
            // An empty filter leaves the dialog's own choice, which lets an import find the format
            // from the file itself.
            if (!filter.isEmpty())
                files.selectNameFilter(filter);
            files.selectFile(path);
            static_cast<QDialog&>(files).accept();
        });
        // Both dialogs are answered from within this call, so seen is filled in when it returns.
        item.trigger();
        EXPECT_TRUE(dialog.Answered());
        return seen;
    }

    QString Csv(const std::string& rows, const QString& name = QStringLiteral("import.csv"))
    {
        return WriteBytes(dir, name, "category,question,answer,difficulty\n" + rows);
    }
};

TEST_F(ConvertWindowTest, AnAcceptedImportAppendsTheQuestionsAsOneStep)
{
    TfrmTriviaFile& window = OpenWindow(TwoQuestions);
    TTriviaDocument& doc = window.Document();
    const TFileName name = doc.FileName();
    const int steps = doc.History().count();
    const QString csv = Csv("Math,2+2?,4,easy\nArt,\"Painter of the\nMona Lisa?\",Leonardo,\n");

    const TReportSeen seen = Run(*window.Import1, csv, true);

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral(" Import import.csv"));
    EXPECT_EQ(seen.text, QStringLiteral("line 2, question 3: the column \"difficulty\" is not held: left out"));
    EXPECT_EQ(DescribeAll(doc.Questions()),
              (std::vector<std::string>{"[Geography] {Capital of France?} <Paris> ()",
                                        "[History] {Year of the Bastille?} <1789> ()", "[Math] {2+2?} <4> ()",
                                        "[Art] {Painter of the\nMona Lisa?} <Leonardo> ()"}));
    // Both rows together add a single undo entry; the one Undo below removes both and returns the
    // window to unmodified.
    EXPECT_EQ(doc.History().count(), steps + 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.FileName() == name);
    // Index 2 is the first appended question, Math, after the window's two at indexes 0 and 1.
    EXPECT_EQ(doc.StoredIndex(), 2);

    doc.Undo();
    EXPECT_EQ(doc.Questions().size(), 2u);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ConvertWindowTest, ACancelledImportChangesNothing)
{
    TfrmTriviaFile& window = OpenWindow(TwoQuestions);
    TTriviaDocument& doc = window.Document();
    const int steps = doc.History().count();
    // A cancelled import must leave StoredIndex exactly as it was.
    const int shown = doc.StoredIndex();

    const TReportSeen seen = Run(*window.Import1, Csv("Math,2+2?,4,\n"), false);

    ASSERT_TRUE(seen.shown);
    // The row's fourth column is empty, so nothing is left out; Cancel is still pressed, and
    // nothing may change.
    EXPECT_EQ(seen.text, QStringLiteral("Nothing changes: every question comes over as it is."));
    EXPECT_EQ(doc.Questions().size(), 2u);
    EXPECT_EQ(doc.History().count(), steps);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.StoredIndex(), shown);
}

// The format comes from the file when the chooser leaves it open: a
// spreadsheet's header, tab- or comma-separated, whatever the ending says.
TEST_F(ConvertWindowTest, ASpreadsheetIsKnownByItsHeader)
{
    TfrmTriviaFile& window = OpenWindow(TwoQuestions);
    // The ending is .txt and there is no category column, so the header alone makes the file
    // tab-separated; the comma in "A, B?" stays inside the question.
    const QString tabs = WriteBytes(dir, QStringLiteral("export.txt"), "question\tanswer\tmessage\nA, B?\tC\tm\n");

    const TReportSeen seen = Run(*window.Import1, tabs, true);

    ASSERT_TRUE(seen.shown);
    ASSERT_EQ(window.Document().Questions().size(), 3u);
    // Without a category column the category is empty, shown as "[]", and the message column fills
    // the last field.
    EXPECT_EQ(Describe(*window.Document().Questions()[2]), "[] {A, B?} <C> (m)");
}

// Input that is not of its format is refused whole, with the line it goes wrong on.
TEST_F(ConvertWindowTest, AMalformedFileIsRefusedWithItsLine)
{
    TfrmTriviaFile& window = OpenWindow(TwoQuestions);
    TTriviaDocument& doc = window.Document();
    const int steps = doc.History().count();
    const QString csv = Csv("Math,2+2?,4,\nArt,\"open,x,\n");
    QString error;
    std::unique_ptr<ModalAnswer> box;
    const ModalAnswer dialog([&](QWidget& modal) {
        // As in Run, the message box's answerer is made only while the file dialog is being
        // answered.
        box = std::make_unique<ModalAnswer>([&error](QWidget& shown) {
            auto& message = dynamic_cast<QMessageBox&>(shown);
            error = message.text();
            message.button(QMessageBox::Ok)->click();
        });
        dynamic_cast<QFileDialog&>(modal).selectFile(csv);
        static_cast<QDialog&>(modal).accept();
    });
    window.Import1->trigger();

    // Waits instead of checking at once, since the error box need not be answered by the time
    // trigger returns.
    ASSERT_SOON(!error.isEmpty());
    EXPECT_EQ(
        error,
        QStringLiteral("Could not read \"%1\": line 3: a quoted field opened on this line is never closed").arg(csv));
    EXPECT_EQ(doc.Questions().size(), 2u);
    EXPECT_EQ(doc.History().count(), steps);
    EXPECT_FALSE(doc.IsModified());
}

struct ImportEncodingCase {
    const char* name;
    std::vector<std::string> windowLines;  // empty: a new window
    std::string bytes;                     // of import.csv
    TTextEncoding encoding;                // of the window afterwards
    std::string question;                  // the last question, as Describe shows it
    // The text the report window is expected to hold.
    QString report;
};

class ImportEncodingTest : public testing::TestWithParam<ImportEncodingCase>, public EditorFixture {};

TEST_P(ImportEncodingTest, TextsAreHeldAsTheWindowHoldsThem)
{
    const ImportEncodingCase& c = GetParam();
    // An empty windowLines opens an empty window, where the import is a load instead of an
    // appended step.
    TfrmTriviaFile& window = OpenWindow(c.windowLines);
    // The header has only question and answer, so in every case the last question has an empty
    // category and message.
    const QString path = WriteBytes(dir, QStringLiteral("import.csv"), "question,answer\n" + c.bytes);
    std::unique_ptr<ModalAnswer> report;
    QString text;
    const ModalAnswer dialog([&](QWidget& modal) {
        report = std::make_unique<ModalAnswer>([&](QWidget& shown) {
            auto& form = dynamic_cast<TfrmTriviaConvertReport&>(shown);
            text = form.memoReport->toPlainText();
            form.btnAccept->click();
        });
        dynamic_cast<QFileDialog&>(modal).selectFile(path);
        static_cast<QDialog&>(modal).accept();
    });
    window.Import1->trigger();

    TTriviaDocument& doc = window.Document();
    ASSERT_FALSE(doc.Questions().empty());
    EXPECT_EQ(Describe(*doc.Questions().back()), c.question);
    // A new window takes its encoding from the bytes read; a window that already holds questions
    // keeps its own, and characters it cannot hold are left out.
    EXPECT_EQ(doc.Encoding(), c.encoding);
    EXPECT_EQ(text, c.report);
    if (c.windowLines.empty()) {
        // A load, untitled: Save must ask for a name.
        EXPECT_TRUE(doc.FileName().Empty());
        EXPECT_FALSE(doc.IsModified());
        // The load adds no undo entry.
        EXPECT_EQ(doc.History().count(), 0);
    }
}

constexpr auto U8 = TTextEncoding::Utf8;
constexpr auto W1252 = TTextEncoding::Windows1252;
// The report text when nothing is left out.
const QString NoChange = QStringLiteral("Nothing changes: every question comes over as it is.");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ImportEncodingTest, testing::Values(
    ImportEncodingCase{"NewWindowTakesUtf8", {}, "Snow\xE2\x98\x83man?,caf\xC3\xA9\n", U8, "[] {Snow\xE2\x98\x83man?} <caf\xC3\xA9> ()", NoChange},
    ImportEncodingCase{"NewWindowTakesWindows1252", {}, "Caf\xE9?,\x80\n", W1252, "[] {Caf\xE9?} <\x80> ()", NoChange},
    ImportEncodingCase{"NewWindowOfAsciiIsWindows1252", {}, "Plain?,yes\n", W1252, "[] {Plain?} <yes> ()", NoChange},
    ImportEncodingCase{"Windows1252WindowLeavesOutWhatItCannotHold", TwoQuestions, "Snow\xE2\x98\x83man caf\xC3\xA9?,a\n", W1252, "[] {Snowman caf\xE9?} <a> ()", QStringLiteral("line 2, question 3: characters without a byte in Windows-1252 are left out: \u2603")}
), CaseName);
// clang-format on

TEST_F(ConvertWindowTest, AnExportWritesTheFileAndLeavesTheWindowAsItWas)
{
    TfrmTriviaFile& window = OpenWindow(TwoQuestions);
    TTriviaDocument& doc = window.Document();
    const TFileName name = doc.FileName();
    // The saved file, read now so the end of the test can show the export did not rewrite it.
    const std::string before = ReadBytes(ShownFileName(name));
    // Deleting the current question, Paris at index 0, makes the window modified, so the test can
    // check that an export neither saves nor clears that state.
    doc.DeleteQuestion(false);
    ASSERT_TRUE(doc.IsModified());
    const int steps = doc.History().count();

    // The ending names the format, whatever the chooser says.
    const QString yaml = dir.filePath(QStringLiteral("quiz.yaml"));
    const TReportSeen seen = Run(*window.Export1, yaml, true);

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral(" Export quiz.yaml"));
    // After the delete only the History question remains, so it is question 1, and its category is
    // what this format cannot hold.
    EXPECT_EQ(seen.text, QStringLiteral("question 1: the category \"History\" is not held"));
    // The question becomes the key and the answer a quoted list item; the category is dropped.
    EXPECT_EQ(ReadBytes(yaml), "Year of the Bastille?:\n  - \"1789\"\n");
    EXPECT_TRUE(doc.FileName() == name);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Questions().size(), 1u);
    // An export adds no undo entry.
    EXPECT_EQ(doc.History().count(), steps);
    EXPECT_EQ(ReadBytes(ShownFileName(name)), before);
}

TEST_F(ConvertWindowTest, AnExportTakesTheChosenFormatAndCancelWritesNothing)
{
    TfrmTriviaFile& window = OpenWindow(TwoQuestions);
    const QString csv = dir.filePath(QStringLiteral("sheet"));
    // The first filter of ConvertNameFilters(false); the bytes written below show it is CSV.
    const QString csvFilter = ConvertNameFilters(false).at(0);

    // The path has no ending, so the chosen filter decides the format and adds ".csv"; after
    // Cancel neither name may exist.
    const TReportSeen cancelled = Run(*window.Export1, csv, false, csvFilter);
    ASSERT_TRUE(cancelled.shown);
    EXPECT_FALSE(QFile::exists(csv + QStringLiteral(".csv")));
    EXPECT_FALSE(QFile::exists(csv));

    const TReportSeen seen = Run(*window.Export1, csv, true, csvFilter);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, QStringLiteral("Nothing changes: every question comes over as it is."));
    // CSV export writes these leading bytes, a header with a message column, "\r\n" line ends, and
    // empty message fields.
    EXPECT_EQ(ReadBytes(csv + QStringLiteral(".csv")), "\xEF\xBB\xBF"
                                                       "category,question,answer,message\r\n"
                                                       "Geography,Capital of France?,Paris,\r\n"
                                                       "History,Year of the Bastille?,1789,\r\n");
    // The window was never modified, and the export must leave it that way.
    EXPECT_FALSE(window.Document().IsModified());
}

// Holds the only thread that work away from the window runs on, so that
// such work waits until Release and its progress dialog shows.
class TPoolGate {
public:
    // Keeps the pool's thread limit so it can be restored, then lets a single thread be taken by a
    // task that blocks; work started after it waits in the queue.
    TPoolGate() : saved_(Pool().maxThreadCount())
    {
        Pool().setMaxThreadCount(1);
        // The task waits on the semaphore until Release gives it its one permit.
        Pool().start([this] { open_.acquire(); });
    }
    ~TPoolGate()
    {
        // Releasing here too ends the blocking task before the limit is restored, even when a test
        // returns early on a failed ASSERT.
        Release();
        Pool().setMaxThreadCount(saved_);
    }
    TPoolGate(const TPoolGate&) = delete;
    TPoolGate& operator=(const TPoolGate&) = delete;

    // Lets the work through and waits until all of it has ended.
    void Release()
    {
        // std::exchange makes the permit go out once, so calling Release from the test and then
        // from the destructor does not add a second one; the wait and event processing still run
        // each time.
        if (!std::exchange(released_, true))
            open_.release();
        Pool().waitForDone();
        // Lets events posted by the finished work reach the window before the test checks it.
        QCoreApplication::processEvents();
    }

private:
    static QThreadPool& Pool() { return AsideThreads(); }

    int saved_;
    QSemaphore open_;
    bool released_ = false;
};

// Returns the first visible top-level progress dialog, or nullptr; tests use the null result to
// check that none is left open.
QProgressDialog* VisibleProgress()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(top); progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

// Import and Export while their work runs away from the window: the window
// answers, the set's commands are refused, and Cancel drops the work.
class ConvertProgressTest : public ConvertWindowTest {
protected:
    ConvertProgressTest()
    {
        // A timeout can only fire while the event loop turns, so ticks counts how long the program
        // stayed responsive, one per 20 ms.
        QObject::connect(&pulse_, &QTimer::timeout, [this] { ++ticks; });
        // watch_ polls every 10 ms for the report window and the progress dialog.
        QObject::connect(&watch_, &QTimer::timeout, [this] { Watch(); });
    }

    // Runs command with the event loop's pulse counted; once the progress
    // dialog shows and the program has answered for half a second more,
    // runs whileWorking, then Cancel (or lets the work go on when release
    // is given: it is called instead).
    void RunWatched(const std::function<void()>& command)
    {
        // At 20 ms per tick, 25 ticks make the half second that Watch waits before acting on the
        // progress dialog.
        pulse_.start(20);
        watch_.start(10);
        // The command runs its own modal loops, in which both timers keep firing; they are stopped
        // only after it returns.
        command();
        watch_.stop();
        pulse_.stop();
    }

    // Names path in the file dialog; the report window that may follow is
    // answered with its first (go on) or second (Cancel) button, after
    // beforeAnswer.
    std::unique_ptr<ModalAnswer> NameFile(const QString& path, bool goOn, std::function<void()> beforeAnswer = {})
    {
        // Kept for Watch, which answers the report window itself from its timer instead of through
        // ModalAnswer.
        reportGoOn_ = goOn;
        beforeAnswer_ = std::move(beforeAnswer);
        // Only the file dialog is answered through the returned object; the caller keeps it alive
        // while the command runs.
        return std::make_unique<ModalAnswer>([path](QWidget& modal) {
            auto& files = dynamic_cast<QFileDialog&>(modal);
            files.selectFile(path);
            static_cast<QDialog&>(files).accept();
        });
    }

    std::function<void()> whileWorking;
    std::function<void()> release;
    int ticks = 0;
    // Set once each run, so every dialog is acted on only once.
    bool progressShown = false;
    bool reportShown = false;

private:
    void Watch()
    {
        // The report window is handled first, and the return leaves the progress check for a later
        // timeout.
        if (auto* report = qobject_cast<TfrmTriviaConvertReport*>(QApplication::activeModalWidget());
            report && report->isVisible() && !reportShown) {
            reportShown = true;
            if (beforeAnswer_)
                beforeAnswer_();
            (reportGoOn_ ? report->btnAccept : report->btnCancel)->click();
            return;
        }
        QProgressDialog* progress = VisibleProgress();
        // Acts once, and only when a progress dialog is visible and at least 25 ticks (half a
        // second) have gone by.
        if (!progress || progressShown || ticks < 25)
            return;
        progressShown = true;
        if (whileWorking)
            whileWorking();
        // When release is set the work is let through instead of cancelled.
        if (release)
            release();
        else
            progress->findChild<QPushButton*>()->click();
    }

    QTimer pulse_;
    QTimer watch_;
    bool reportGoOn_ = true;
    std::function<void()> beforeAnswer_;
};

struct ImportProgressCase {
    const char* name;
    std::vector<std::string> windowLines;  // empty: a new window
    bool cancel;
    std::vector<std::string> questions;  // afterwards, as DescribeAll shows them
};

class ImportProgressTest : public ConvertProgressTest, public testing::WithParamInterface<ImportProgressCase> {};

TEST_P(ImportProgressTest, TheWindowAnswersWhileTheFileIsReadAndCancelChangesNothing)
{
    const ImportProgressCase& c = GetParam();
    TfrmTriviaFile& window = OpenWindow(c.windowLines);
    TTriviaDocument& doc = window.Document();
    const TFileName name = doc.FileName();
    const int steps = doc.History().count();
    const QString csv = Csv("Math,2+2?,4,\n");
    // Made before the trigger, so reading the file waits behind the blocking task and the progress
    // dialog has time to show.
    TPoolGate gate;
    bool busy = false;
    bool closed = true;
    std::size_t countWhileReading = 0;
    // While the file is read, the window must report busy, a delete followed by Undo must leave
    // the count as it was, and close must return false.
    whileWorking = [&] {
        busy = doc.IsBusy();
        doc.DeleteQuestion(false);
        doc.Undo();
        closed = window.close();
        countWhileReading = doc.Questions().size();
    };
    // In the cancel cases release stays empty, so Watch clicks Cancel instead.
    if (!c.cancel)
        release = [&] { gate.Release(); };
    const auto files = NameFile(csv, true);
    RunWatched([&] { window.Import1->trigger(); });
    // Ends the blocking task after a Cancel too; after a release it only waits again.
    gate.Release();

    ASSERT_TRUE(progressShown) << "no progress dialog was shown";
    EXPECT_GE(ticks, 25);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window.isVisible());
    // Equal to the window's starting count, so the delete and Undo tried during reading changed
    // nothing.
    EXPECT_EQ(countWhileReading, c.windowLines.size());
    EXPECT_EQ(reportShown, !c.cancel);
    EXPECT_EQ(DescribeAll(doc.Questions()), c.questions);
    // A load into an empty window stays unmodified with no undo entry; only an import into a set
    // marks the window modified and adds one entry.
    EXPECT_EQ(doc.IsModified(), !c.cancel && !c.windowLines.empty());
    EXPECT_EQ(doc.History().count(), steps + (!c.cancel && !c.windowLines.empty() ? 1 : 0));
    // A load leaves the window untitled.
    EXPECT_TRUE(doc.FileName() == (c.windowLines.empty() ? TFileName() : name));
    EXPECT_FALSE(doc.IsBusy());
    EXPECT_EQ(VisibleProgress(), nullptr);
}

const std::vector<std::string> TwoDescribed = {"[Geography] {Capital of France?} <Paris> ()",
                                               "[History] {Year of the Bastille?} <1789> ()"};
const std::vector<std::string> ThreeDescribed = {"[Geography] {Capital of France?} <Paris> ()",
                                                 "[History] {Year of the Bastille?} <1789> ()", "[Math] {2+2?} <4> ()"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ImportProgressTest, testing::Values(
    ImportProgressCase{"CancelledIntoASet", TwoQuestions, true, TwoDescribed},
    ImportProgressCase{"CancelledIntoAnEmptyWindow", {}, true, {}},
    ImportProgressCase{"FinishedIntoASet", TwoQuestions, false, ThreeDescribed},
    ImportProgressCase{"FinishedIntoAnEmptyWindow", {}, false, {"[Math] {2+2?} <4> ()"}}
), CaseName);
// clang-format on

struct ExportProgressCase {
    const char* name;
    bool whileWriting;  // else while the set is put in the format
    bool cancel;
};

class ExportProgressTest : public ConvertProgressTest, public testing::WithParamInterface<ExportProgressCase> {};

TEST_P(ExportProgressTest, TheWindowAnswersWhileTheFileIsMadeAndCancelWritesNothing)
{
    const ExportProgressCase& c = GetParam();
    TfrmTriviaFile& window = OpenWindow(TwoQuestions);
    TTriviaDocument& doc = window.Document();
    const int steps = doc.History().count();
    const QString csv = dir.filePath(QStringLiteral("sheet.csv"));
    // Made either before the trigger, to hold back the formatting, or just before the report is
    // answered, to hold back only the writing.
    std::unique_ptr<TPoolGate> gate;
    bool busy = false;
    bool closed = true;
    whileWorking = [&] {
        busy = doc.IsBusy();
        doc.DeleteQuestion(false);
        closed = window.close();
    };
    if (!c.cancel)
        release = [&] { gate->Release(); };
    if (!c.whileWriting)
        gate = std::make_unique<TPoolGate>();
    // beforeAnswer runs just before the report's button is clicked, so in the writing cases the
    // gate holds only the write that follows.
    const auto files = NameFile(csv, true, [&] {
        if (c.whileWriting)
            gate = std::make_unique<TPoolGate>();
    });
    RunWatched([&] { window.Export1->trigger(); });
    // In the writing cases the gate exists only if the report window was shown.
    ASSERT_NE(gate, nullptr);
    gate->Release();

    ASSERT_TRUE(progressShown) << "no progress dialog was shown";
    EXPECT_GE(ticks, 25);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(closed);
    // A Cancel during formatting comes before the report, so none is shown; writing starts only
    // after the report is accepted.
    EXPECT_EQ(reportShown, c.whileWriting || !c.cancel);
    if (c.cancel) {
        EXPECT_FALSE(QFile::exists(csv));
        // Nor a new file beside it that the write left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("sheet")), QStringList());
    } else {
        EXPECT_EQ(ReadBytes(csv), "\xEF\xBB\xBF"
                                  "category,question,answer,message\r\n"
                                  "Geography,Capital of France?,Paris,\r\n"
                                  "History,Year of the Bastille?,1789,\r\n");
    }
    // The delete tried during the work was refused: both questions remain and no undo entry was
    // added.
    EXPECT_EQ(DescribeAll(doc.Questions()), TwoDescribed);
    EXPECT_EQ(doc.History().count(), steps);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.IsBusy());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ExportProgressTest, testing::Values(
    ExportProgressCase{"CancelledWhileFormatting", false, true},
    ExportProgressCase{"CancelledWhileWriting", true, true},
    ExportProgressCase{"FinishedAfterFormatting", false, false},
    ExportProgressCase{"FinishedAfterWriting", true, false}
), CaseName);
// clang-format on

}  // namespace
