// The question list on a full set of 65,535 questions, each figure against a
// baseline measured in the same run:
// - opening the list (its window shown and painted) against the document's load;
// - one keystroke in the filter box against the document's search miss;
// - the duplicate and problem columns against the same search miss;
// - sorting the list by category against the same search miss;
// - Replace all of a word in a tenth of the questions against the search miss;
// - the heap the open list adds per question: the list on the full set
//   against the list on a set of one question.
// Runs on Qt's offscreen platform; nothing is shown.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <numeric>
#include <optional>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include "BenchSupport.h"
#include "BenchTriviaSet.h"
#include "BenchView.h"
#include "OffscreenApplication.h"
#include "TriviaDocument.h"
#include "TriviaListFacts.h"
#include "TriviaListModel.h"
#include "TriviaReplace.h"
#include "TriviaSimilarWatch.h"
#include "TriviaSpellWatch.h"
#include "untTriviaEditor.h"
#include "untTriviaFile.h"
#include "untTriviaList.h"

namespace {

std::string& SetPath()
{
    static std::string path;
    return path;
}

std::string& OneQuestionPath()
{
    static std::string path;
    return path;
}

struct TLoadedDocument {
    TLoadedDocument() { document.Load1Click(); }
    TBenchView view{true, TFileName(SetPath())};
    TCopyBuffer clip;
    TTriviaDocument document{view, clip};
};

// An editor window holding the full set, as the user opens the list from.
struct TEditorWithSet {
    explicit TEditorWithSet(const std::string& path = SetPath()) : window(*controller.NewEditorWindow(nullptr))
    {
        window.OpenFile(TFileName(path));
        QApplication::processEvents();
    }
    TfrmTriviaList& OpenList()
    {
        TfrmTriviaList& list = *window.OpenQuestionList();
        list.repaint();
        QApplication::processEvents();
        return list;
    }
    TfrmTriviaEditor controller;
    TfrmTriviaFile& window;
};

void BM_DocumentLoad(benchmark::State& state)
{
    TLoadedDocument loaded;
    for (auto _ : state) {
        loaded.document.Load1Click();
        FreeUntimed(state, [&loaded] { loaded.document.New1Click(); });
    }
}
BENCHMARK(BM_DocumentLoad)->Unit(benchmark::kMillisecond);

void BM_SearchMiss(benchmark::State& state)
{
    TLoadedDocument loaded;
    RunSearchMisses(state, loaded.document);
}
BENCHMARK(BM_SearchMiss)->Unit(benchmark::kMillisecond);

// ---- Replace all ----

// Every tenth question gets a word of its own, which Replace all then
// replaces in its four texts; the step is undone, untimed, for the next round.
constexpr const char* ReplacedWord = "zebrafish";

void BM_ReplaceAll(benchmark::State& state)
{
    TLoadedDocument loaded;
    TTriviaDocument& document = loaded.document;
    for (std::size_t i = 0; i < document.Questions().size(); i += 10) {
        TqmTriviaQuestion& q = *document.Questions()[i];
        q.SetQuestion(std::string(q.Question()) + " " + ReplacedWord);
    }
    // The fields show the stored question again, so that no commit takes it back.
    document.ShowQuestion(document.CurrentIndex());
    TReplaceSettings settings;
    settings.FindText = QString::fromLatin1(ReplacedWord);
    settings.Replacement = QStringLiteral("seahorse");
    std::vector<int> scope(document.Questions().size());
    std::iota(scope.begin(), scope.end(), 0);
    for (auto _ : state) {
        const TTriviaReplacer replacer(settings, document.Encoding());
        TReplaceAllResult result = ReplaceInQuestions(replacer, document.Questions(), scope);
        if (result.Changes.size() != (document.Questions().size() + 9) / 10) {
            state.SkipWithError("the word was not replaced in every tenth question");
            break;
        }
        document.ReplaceQuestions(std::move(result.Changes), "replace");
        FreeUntimed(state, [&document] { document.Undo(); });
    }
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

void BM_OpenList(benchmark::State& state)
{
    TEditorWithSet editor;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&editor.OpenList());
        FreeUntimed(state, [&editor] { delete editor.window.QuestionList(); });
    }
}
BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond);

void BM_FilterKeystroke(benchmark::State& state)
{
    TEditorWithSet editor;
    TfrmTriviaList& list = editor.OpenList();
    // "wonderlan" is not in the set either, so every keystroke between the two
    // makes the filter look at every field of every question.
    list.editFilter->setText(QString::fromStdString(BenchMissingText));
    for (auto _ : state) {
        if (list.editFilter->text().size() == static_cast<qsizetype>(BenchMissingText.size()))
            list.editFilter->backspace();
        else
            list.editFilter->insert(QStringLiteral("d"));
        list.repaint();
        if (list.Model().rowCount() != 0) {
            state.SkipWithError("the filter text occurs in the set");
            break;
        }
    }
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_ProblemColumns(benchmark::State& state)
{
    TLoadedDocument loaded;
    TTriviaProblems problems;
    for (auto _ : state) {
        problems.Recompute(loaded.document.Questions());
        benchmark::DoNotOptimize(problems.HasProblem(0));
    }
}
BENCHMARK(BM_ProblemColumns)->Unit(benchmark::kMillisecond);

void BM_CategoryCounts(benchmark::State& state)
{
    TLoadedDocument loaded;
    for (auto _ : state)
        benchmark::DoNotOptimize(CountCategories(loaded.document.Questions()).size());
}
BENCHMARK(BM_CategoryCounts)->Unit(benchmark::kMillisecond);

// ---- Sorting the list ----

// The whole list sorted by its category column, as a header click sorts it;
// giving back the set's order between the runs is not timed.
void BM_SortByCategory(benchmark::State& state)
{
    TLoadedDocument loaded;
    TTriviaListModel model(loaded.document);
    for (auto _ : state) {
        model.sort(TTriviaListModel::ColCategory, Qt::AscendingOrder);
        benchmark::DoNotOptimize(model.QuestionAt(0));
        FreeUntimed(state, [&model] { model.sort(-1); });
    }
}
BENCHMARK(BM_SortByCategory)->Unit(benchmark::kMillisecond);

// ---- end of sorting the list ----

// The heap an open list holds: window, models, columns and view; with a
// filter that every question passes, its rows too.
double ListHeap(const std::string& path, bool filtered)
{
    TEditorWithSet editor(path);
    const std::size_t before = HeapInUse();
    TfrmTriviaList& list = editor.OpenList();
    if (filtered) {
        list.editFilter->setText(QStringLiteral(" "));
        list.repaint();
    }
    // The similar search's and the spell check's copies of the texts are
    // gone once their results are in: what stays is what the list holds.
    const auto* spelling = list.findChild<TSpellWatch*>();
    while (editor.window.SimilarWatch().Searching() || (spelling && !spelling->Result())) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    // A result arrives before its worker has let go of the job and its
    // copies: some runs counted a copy of the set's texts.
    QThreadPool::globalInstance()->waitForDone();
    const std::size_t after = HeapInUse();
    return static_cast<double>(after) - static_cast<double>(before);
}

void BM_ListMemory(benchmark::State& state)
{
    const bool filtered = state.range(0) != 0;
    // Qt fills its shared caches (style pixmaps, glyphs) the first time a
    // window of the kind is painted, whatever the set: a list opened and
    // closed first keeps that from landing in whichever set is measured first.
    ListHeap(OneQuestionPath(), filtered);
    for (auto _ : state) {
        const double full = ListHeap(SetPath(), filtered);
        const double one = ListHeap(OneQuestionPath(), filtered);
        const std::string prefix = filtered ? "filtered_" : "";
        state.counters[prefix + "added_per_question"] = (full - one) / (DefaultBenchQuestions - 1);
        state.counters[prefix + "held_per_question"] = full / DefaultBenchQuestions;
    }
}
BENCHMARK(BM_ListMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The heap the question list adds, from the counters of BM_ListMemory.
void PrintMemory(const TqmRatioReporter& reporter)
{
    const auto print = [&reporter](const char* label, const std::string& counter, double goal) {
        const std::optional<double> bytes = reporter.Counter(counter);
        if (!bytes)
            return;
        if (goal <= 0) {
            std::printf("%-48s %6.1f   (for information)\n", label, *bytes);
            return;
        }
        std::printf("%-48s %6.1f   (goal: under %.0f) %s\n", label, *bytes, goal, *bytes < goal ? "ok" : "MISSED");
    };
    std::printf("\nHeap the question list adds, bytes per question (full set against one question):\n");
    print("no filter", "added_per_question", 24);
    print("a filter every question passes", "filtered_added_per_question", 24);
    print("all the open list holds / questions", "held_per_question", 0);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const TOffscreenApplication app(argv[0]);
    QTemporaryDir dir;
    SetPath() = dir.filePath(QStringLiteral("full.txt")).toStdString();
    WriteBenchSet(SetPath());
    OneQuestionPath() = dir.filePath(QStringLiteral("one.txt")).toStdString();
    WriteBenchSet(OneQuestionPath(), 1);

    // CPU time: others share the machine.
    TqmRatioReporter reporter(TqmBenchClock::Cpu, 48);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (same run, %d questions):\n", DefaultBenchQuestions);
    reporter.PrintLabelledRatio("opening the list / the document's load", "BM_OpenList", "BM_DocumentLoad", 3.0);
    reporter.PrintLabelledRatio("one filter keystroke / one search miss", "BM_FilterKeystroke", "BM_SearchMiss", 2.0);
    reporter.PrintLabelledRatio("duplicate and problem columns / one search miss", "BM_ProblemColumns", "BM_SearchMiss",
                                2.0);
    reporter.PrintLabelledRatio("category counts / one search miss", "BM_CategoryCounts", "BM_SearchMiss", 0);
    reporter.PrintLabelledRatio("sorting the list by category / one search miss", "BM_SortByCategory", "BM_SearchMiss",
                                3.0);
    reporter.PrintLabelledRatio("Replace all of a word in 10% of questions / one search miss", "BM_ReplaceAll",
                                "BM_SearchMiss", 3.0);
    PrintMemory(reporter);
    benchmark::Shutdown();
    return 0;
}
