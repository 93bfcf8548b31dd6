// Converting a full set against the trivia format's own reading and
// writing of it, in one run: export to CSV against a save, import of that
// CSV against a load, and a YAML round trip against a save and a load.
// Prints the ratios after the Google Benchmark table, each time the fastest
// of the runs of its benchmark.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "BenchTriviaSet.h"
#include "ConvertFile.h"
#include "ConvertFormat.h"
#include "TriviaDurableWrite.h"

namespace {

// The set as an export hands it over: the questions, numbered from 1, in
// the window's encoding.
TConvertSet ExportSet(const TqmQuestionList& questions)
{
    TConvertSet set;
    set.encoding = DetectEncoding(questions);
    set.sideEncoding = set.encoding;
    set.name = "bench";
    for (std::size_t i = 0; i < questions.size(); ++i) {
        set.questions.push_back(std::make_unique<TqmTriviaQuestion>(*questions[i]));
        set.lines.push_back(i + 1);
    }
    return set;
}

void Export(const TConvertSet& set, const TConvertFormat& format, const TFileName& path)
{
    TConvertReport report;
    WriteFileDurably(path, format.Write(set, report));
}

TConvertSet Import(const TFileName& path, const std::string& format, TTextEncoding encoding)
{
    TConvertReport report;
    return ReadConvertSet(path, format, encoding, report);
}

void RegisterSaves(const TqmQuestionList& questions, const TFileName& trivia)
{
    auto* save = benchmark::RegisterBenchmark("Save/trivia", [&questions, trivia](benchmark::State& state) {
        for (auto _ : state)
            SaveTrivia(questions, trivia);
    });
    auto* saveLoad = benchmark::RegisterBenchmark("SaveLoad/trivia", [&questions, trivia](benchmark::State& state) {
        TqmQuestionList list;
        for (auto _ : state) {
            SaveTrivia(questions, trivia);
            LoadTrivia(list, trivia, false);
            benchmark::DoNotOptimize(list.data());
            FreeUntimed(state, [&list] { list = TqmQuestionList(); });
        }
    });
    // A large set is saved on two threads: the time of both counts.
    for (auto* saving : {save, saveLoad})
        saving->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

void RegisterConversions(const TConvertSet& set, const TFileName& csv, const TFileName& yaml)
{
    benchmark::RegisterBenchmark("Export/csv", [&set, csv](benchmark::State& state) {
        const std::unique_ptr<TConvertFormat> format = MakeConvertFormat("csv");
        for (auto _ : state)
            Export(set, *format, csv);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Import/csv", [&set, csv](benchmark::State& state) {
        for (auto _ : state) {
            std::optional<TConvertSet> read(Import(csv, "csv", set.encoding));
            benchmark::DoNotOptimize(read->questions.data());
            FreeUntimed(state, [&read] { read.reset(); });
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ExportImport/yaml", [&set, yaml](benchmark::State& state) {
        const std::unique_ptr<TConvertFormat> format = MakeConvertFormat("yaml");
        for (auto _ : state) {
            Export(set, *format, yaml);
            std::optional<TConvertSet> read(Import(yaml, "yaml", set.encoding));
            benchmark::DoNotOptimize(read->questions.data());
            FreeUntimed(state, [&read] { read.reset(); });
        }
    })->Unit(benchmark::kMillisecond);
}

// Each figure is the fastest of five runs, the runs of all the benchmarks
// taken in a random order, so that a moment's load on a shared machine moves
// no ratio. Flags given on the command line come after these and win.
std::vector<char*> ArgumentsWithRepetitions(int argc, char** argv)
{
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments{argv[0], repetitions, interleaving};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    return arguments;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> arguments = ArgumentsWithRepetitions(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    QTemporaryDir dir;
    const auto pathOf = [&dir](const char* name) {
        return QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString();
    };
    const TqmQuestionList questions = MakeBenchQuestions(DefaultBenchQuestions, TqmBenchVariant::Extended);
    const TFileName trivia(pathOf("set.txt"));
    const TFileName csv(pathOf("set.csv"));
    const TFileName yaml(pathOf("set.yaml"));
    SaveTrivia(questions, trivia);
    const TConvertSet set = ExportSet(questions);
    Export(set, *MakeConvertFormat("csv"), csv);
    std::printf("a set of %d questions\n", DefaultBenchQuestions);

    RegisterSaves(questions, trivia);
    RegisterLoad("trivia", trivia.Bytes());
    RegisterConversions(set, csv, yaml);

    // CPU time: others share the machine, and both sides sync their files alike.
    TqmRatioReporter reporter(TqmBenchClock::Cpu, 18);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    reporter.PrintRatio("Export/csv", "Save/trivia", 2);
    reporter.PrintRatio("Import/csv", "Load/trivia", 3);
    reporter.PrintRatio("ExportImport/yaml", "SaveLoad/trivia", 5);
    return 0;
}
