// The program's start and its memory, each against a baseline of the same run:
// - the time from starting the program to its first editor window being
//   mapped, against a minimal Qt program that shows one empty window, and
//   for information against one whose window shows a label under a menu bar;
// - the heap the 65,535-question set holds once loaded into a window,
//   against the size of its file, beyond what the empty window holds.
// The programs start on an X display (a private Xvfb when none is set);
// a window counts as shown when the X server maps it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "BenchTriviaSet.h"
#include "MapWatch.h"
#include "OffscreenApplication.h"
#include "TriviaDocument.h"
#include "untTriviaEditor.h"
#include "untTriviaFile.h"

namespace {

std::string BesideThisProgram(const char* name)
{
    return QFileInfo(QStringLiteral("/proc/self/exe"))
               .canonicalFilePath()
               .section(QLatin1Char('/'), 0, -2)
               .toStdString() +
           "/" + name;
}

// One connection for the whole run: Xvfb resets when its last client leaves.
TMapWatch& Watch()
{
    static TMapWatch watch;
    return watch;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The programs start in turns, so that all meet the same load of a shared
// machine. The ratios compare the fastest starts, which other work on the
// machine can only slow down; the medians are for information.
void BM_Startup(benchmark::State& state)
{
    TMapWatch& watch = Watch();
    if (!watch.Ready()) {
        state.SkipWithError("no X display");
        return;
    }
    enum { Empty, Editor, Text, Programs };
    const std::string programs[Programs] = {BesideThisProgram("ui_empty_window"), QUEMBAR_TRIVIA_PROGRAM,
                                            BesideThisProgram("ui_text_window")};
    std::vector<double> times[Programs];
    for (auto _ : state) {
        for (int i = 0; i < Programs; ++i) {
            const double seconds = watch.TimeToFirstMap(programs[i]);
            if (seconds < 0) {
                state.SkipWithError("a window was not shown");
                return;
            }
            times[i].push_back(seconds * 1000);
        }
        state.SetIterationTime(times[Editor].back() / 1000);
    }
    double fastest[Programs];
    for (int i = 0; i < Programs; ++i)
        fastest[i] = *std::min_element(times[i].begin(), times[i].end());
    state.counters["empty_window_ms"] = fastest[Empty];
    state.counters["text_window_ms"] = fastest[Text];
    state.counters["editor_ms"] = fastest[Editor];
    state.counters["ratio"] = fastest[Editor] / fastest[Empty];
    state.counters["median_ratio"] = Median(times[Editor]) / Median(times[Empty]);
    state.counters["text_window_ratio"] = fastest[Text] / fastest[Empty];
    state.counters["editor_over_text_window"] = fastest[Editor] / fastest[Text];
}
BENCHMARK(BM_Startup)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

long ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Loads the full set into a shown window; the counters are bytes held per file byte.
void BM_MemoryFullSet(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("full.txt")).toStdString();
    WriteBenchSet(path);
    const double fileBytes = static_cast<double>(QFileInfo(QString::fromStdString(path)).size());
    double heapPerByte = 0;
    double residentPerByte = 0;
    for (auto _ : state) {
        TfrmTriviaEditor controller;
        TfrmTriviaFile* window = controller.NewEditorWindow(nullptr);
        QApplication::processEvents();
        const std::size_t heapBefore = HeapInUse();
        const long residentBefore = ResidentBytes();
        window->OpenFile(TFileName(path));
        QApplication::processEvents();
        heapPerByte = static_cast<double>(HeapInUse() - heapBefore) / fileBytes;
        residentPerByte = static_cast<double>(ResidentBytes() - residentBefore) / fileBytes;
        if (window->Document().Questions().size() != static_cast<std::size_t>(DefaultBenchQuestions))
            state.SkipWithError("the set did not load in full");
    }
    state.counters["file_bytes"] = fileBytes;
    state.counters["heap_per_file_byte"] = heapPerByte;
    state.counters["rss_per_file_byte"] = residentPerByte;
}
BENCHMARK(BM_MemoryFullSet)->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintRatio(const char* label, double ratio, double goal)
{
    std::printf("%-52s %6.2fx  (goal: under %.1fx) %s\n", label, ratio, goal, ratio < goal ? "ok" : "MISSED");
}

// The ratios from the counters of the runs.
void PrintRatios(const TqmRatioReporter& reporter)
{
    std::printf("\nRatios (same run):\n");
    if (const std::optional<double> startup = reporter.Counter("ratio"))
        PrintRatio("startup to first window / empty Qt window (fastest)", *startup, 1.3);
    if (const std::optional<double> median = reporter.Counter("median_ratio"))
        reporter.PrintInformation("the same, medians", *median);
    if (const std::optional<double> text = reporter.Counter("text_window_ratio"))
        reporter.PrintInformation("a label under a menu bar / empty Qt window", *text);
    if (const std::optional<double> over = reporter.Counter("editor_over_text_window"))
        reporter.PrintInformation("the editor / a label under a menu bar", *over);
    if (const std::optional<double> heap = reporter.Counter("heap_per_file_byte"))
        PrintRatio("heap held by the 65535-question set / file bytes", *heap, 4.0);
    if (const std::optional<double> rss = reporter.Counter("rss_per_file_byte"))
        reporter.PrintInformation("resident growth / file bytes", *rss);
}

// Without a display the whole run moves under a private Xvfb.
void EnsureDisplay(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return;
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1024x768x24 -noreset")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::perror("xvfb-run");
}

}  // namespace

int main(int argc, char** argv)
{
    EnsureDisplay(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // This process's own window needs no screen; the started programs use the display.
    const TOffscreenApplication app(argv[0]);
    // Only the counters are used; the clock does not matter.
    TqmRatioReporter reporter(TqmBenchClock::Cpu, 52);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
