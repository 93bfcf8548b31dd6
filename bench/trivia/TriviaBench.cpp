// Loading and saving a full set against plain reading and writing of the same
// bytes, in one run; prints the ratios after the Google Benchmark table.
#include "BenchSupport.h"
#include "BenchTriviaSet.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qint64 kBlock = 64 * 1024;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The baseline of loading: the same file in the same blocks, cut into lines.
std::size_t SplitLinesOnly(const std::string& path)
{
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    std::vector<char> buffer(kBlock);
    std::size_t lines = 0;
    for (qint64 got; (got = file.read(buffer.data(), kBlock)) > 0;) {
        const char* at = buffer.data();
        const char* end = at + got;
        while (const void* hit = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
            ++lines;
            at = static_cast<const char*>(hit) + 1;
        }
    }
    return lines;
}

// The baseline of saving: the same bytes written straight to the file, with
// or without waiting for the disk as the safe save does before it replaces.
void WriteRaw(const std::string& path, const std::string& bytes, bool sync)
{
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.flush() || (sync && ::fdatasync(file.handle()) != 0))
        std::fprintf(stderr, "raw write failed\n");
}

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Loading a large file of garbage must not grow memory with the file.
void ReportGarbageMemory(const std::string& path)
{
    constexpr off_t kGarbage = off_t{1} << 30;
    {
        QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(kGarbage))
            return;
    }
    const long before = PeakRssKiB();
    TqmQuestionList list;
    LoadTrivia(list, TFileName(path), false);
    std::printf("garbage: loading 1 GiB of zero bytes kept %zu questions; peak memory grew by %ld KiB\n", list.size(),
                PeakRssKiB() - before);
    ::unlink(path.c_str());
}

struct TqmSetFile {
    std::string path;
    std::string bytes;
    TqmQuestionList questions;
};

TqmSetFile MakeSetFile(const QTemporaryDir& dir, const char* name, TqmBenchVariant variant)
{
    TqmSetFile set;
    set.path = QFile::encodeName(dir.filePath(name)).toStdString();
    set.questions = MakeBenchQuestions(DefaultBenchQuestions, variant);
    SaveTrivia(set.questions, TFileName(set.path));
    set.bytes = ReadAll(set.path);
    std::printf("%s: %zu questions, %zu bytes\n", name, set.questions.size(), set.bytes.size());
    return set;
}

// The load and its baseline.
void RegisterRead(const std::string& name, const TqmSetFile& set)
{
    RegisterLoad(name, set.path);
    benchmark::RegisterBenchmark(("SplitLines/" + name).c_str(), [&set](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(SplitLinesOnly(set.path));
    })->Unit(benchmark::kMillisecond);
}

void RegisterSave(const std::string& name, const TqmSetFile& set, const std::string& target)
{
    benchmark::RegisterBenchmark(("Save/" + name).c_str(), [&set, target](benchmark::State& state) {
        for (auto _ : state)
            SaveTrivia(set.questions, TFileName(target));
    })->Unit(benchmark::kMillisecond);
    for (const bool sync : {false, true}) {
        const std::string label = (sync ? "WriteRawSynced/" : "WriteRaw/") + name;
        benchmark::RegisterBenchmark(label.c_str(), [&set, target, sync](benchmark::State& state) {
            for (auto _ : state)
                WriteRaw(target, set.bytes, sync);
        })->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    const std::string target = QFile::encodeName(dir.filePath("saved.txt")).toStdString();
    ReportGarbageMemory(QFile::encodeName(dir.filePath("garbage.txt")).toStdString());

    const TqmSetFile extended = MakeSetFile(dir, "extended.txt", TqmBenchVariant::Extended);
    const TqmSetFile plain = MakeSetFile(dir, "plain.txt", TqmBenchVariant::Plain);
    const TqmSetFile crowded = MakeSetFile(dir, "crowded.txt", TqmBenchVariant::Crowded);
    RegisterRead("extended", extended);
    RegisterRead("plain", plain);
    RegisterSave("extended", extended, target);
    RegisterSave("crowded", crowded, target);

    // Wall time: saving waits on the disk.
    TqmRatioReporter reporter(TqmBenchClock::Real, 28);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    reporter.PrintRatio("Load/extended", "SplitLines/extended", 5);
    reporter.PrintRatio("Load/plain", "SplitLines/plain", 5);
    reporter.PrintRatio("Save/extended", "WriteRaw/extended", 2);
    reporter.PrintRatio("Save/crowded", "WriteRaw/crowded", 2);
    reporter.PrintRatio("Save/extended", "WriteRawSynced/extended", 2);
    reporter.PrintRatio("Save/crowded", "WriteRawSynced/crowded", 2);
    return 0;
}
