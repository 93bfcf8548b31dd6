// Loading and saving a full set against plain reading and writing of the same
// bytes, in one run; prints the ratios after the Google Benchmark table, then
// the load and the save against what any loader and any durable save must do,
// and the heap a loaded set holds against its file's size.
#include "BenchSupport.h"
#include "BenchTriviaSet.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 Block = 64 * 1024;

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
    std::vector<char> buffer(Block);
    std::size_t lines = 0;
    for (qint64 got; (got = file.read(buffer.data(), Block)) > 0;) {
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
    constexpr off_t Garbage = off_t{1} << 30;
    {
        QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(Garbage))
            return;
    }
    const long before = PeakRssKiB();
    TqmQuestionList list;
    LoadTrivia(list, TFileName(path), false);
    std::printf("garbage: loading 1 GiB of zero bytes kept %zu questions; peak memory grew by %ld KiB\n", list.size(),
                PeakRssKiB() - before);
    ::unlink(path.c_str());
}

// What any loader must touch: the file read into memory allocated for it,
// and its line ends found. The memory is freed by the caller, untimed.
std::unique_ptr<char[]> ReadFreshFindingLineEnds(const std::string& path, std::size_t& lineEnds)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return nullptr;
    const auto size = static_cast<std::size_t>(info.st_size);
    std::unique_ptr<char[]> bytes(new char[size]);
    std::size_t got = 0;
    for (ssize_t n; got < size && (n = ::read(fd, bytes.get() + got, size - got)) > 0;)
        got += static_cast<std::size_t>(n);
    ::close(fd);
    lineEnds = 0;
    for (const char* at = bytes.get(); const void* hit = std::memchr(at, '\n', bytes.get() + got - at);) {
        ++lineEnds;
        at = static_cast<const char*>(hit) + 1;
    }
    return bytes;
}

// What any durable save must do: the bytes to a new file beside the target,
// synced, renamed over it, and the folder synced so that the name lasts.
void WriteDurably(const std::string& target, const std::string& bytes)
{
    const std::string temporary = target + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
              ::fdatasync(fd) == 0;
    ok = fd >= 0 && ::close(fd) == 0 && ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    const std::string folder = target.substr(0, target.rfind('/') + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dir >= 0 && ::fsync(dir) == 0 && ok;
    if (dir >= 0)
        ::close(dir);
    if (!ok)
        std::fprintf(stderr, "durable write failed\n");
}

// The best time of each piece of work over rounds in which they take turns,
// so that both meet the same load of a shared machine. Each piece returns
// what it built, to be freed outside its time.
using TqmTimedWork = std::function<std::function<void()>()>;

std::vector<double> BestOfInterleaved(int rounds, const std::vector<TqmTimedWork>& works)
{
    std::vector<double> best(works.size(), 1e300);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < works.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            const std::function<void()> release = works[i]();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best[i] = std::min(best[i], took.count());
            release();
            FinishFreeing();
        }
    }
    return best;
}

void PrintGoal(const char* label, double value, double goal)
{
    std::printf("%-70s %6.2fx  (goal: at most %.1fx) %s\n", label, value, goal, value <= goal ? "ok" : "MISSED");
}

#ifdef __GLIBC__
// The heap a loaded set holds, per byte of its file.
double HeapPerFileByte(const std::string& path, std::size_t fileBytes)
{
    const std::size_t before = HeapInUse();
    TqmQuestionList list;
    LoadTrivia(list, TFileName(path), false);
    const std::size_t held = HeapInUse() - before;
    return static_cast<double>(held) / static_cast<double>(fileBytes);
}
#endif

// A set made to cost the most memory per byte: lines of many one-byte answers.
std::string WriteOneByteAnswers(const QTemporaryDir& dir, const char* name, int lines, int answers)
{
    const std::string path = QFile::encodeName(dir.filePath(name)).toStdString();
    std::string line = "/C/";
    for (int i = 0; i < answers; ++i)
        line += "a/";
    line += "/Q\r\n";
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < lines; ++i)
        out << line;
    return path;
}

// The lean core's figures: each against what it cannot do without.
void ReportLeanCore(const QTemporaryDir& dir, const std::string& path, const std::string& bytes,
                    const TqmQuestionList& questions, const std::string& target)
{
    constexpr int Rounds = 15;
    std::printf("\nAgainst what any loader and any durable save must do (best of %d interleaved runs):\n", Rounds);
    const std::vector<double> reads = BestOfInterleaved(
        Rounds, {[&path]() -> std::function<void()> {
                     auto list = std::make_shared<TqmQuestionList>();
                     LoadTrivia(*list, TFileName(path), false);
                     return [list] { list->clear(); };
                 },
                 [&path]() -> std::function<void()> {
                     std::size_t lineEnds = 0;
                     auto held = std::make_shared<std::unique_ptr<char[]>>(ReadFreshFindingLineEnds(path, lineEnds));
                     benchmark::DoNotOptimize(lineEnds);
                     return [held] { held->reset(); };
                 }});
    PrintGoal("LoadTrivia / read into fresh memory, finding the line ends", reads[0] / reads[1], 1.5);
    const std::vector<double> writes = BestOfInterleaved(Rounds, {[&]() -> std::function<void()> {
                                                                      SaveTrivia(questions, TFileName(target));
                                                                      return [] {};
                                                                  },
                                                                  [&]() -> std::function<void()> {
                                                                      WriteDurably(target, bytes);
                                                                      return [] {};
                                                                  }});
    PrintGoal("SaveTrivia / durable write of the same bytes", writes[0] / writes[1], 1.3);
#ifdef __GLIBC__
    PrintGoal("heap after loading / file size (bytes a byte)", HeapPerFileByte(path, bytes.size()), 1.5);
    const std::string crafted = WriteOneByteAnswers(dir, "crafted.txt", 8000, 1000);
    PrintGoal("heap after loading 8,000 lines of 1,000 one-byte answers / file size",
              HeapPerFileByte(crafted, ReadAll(crafted).size()), 4);
    const std::string limit = WriteOneByteAnswers(dir, "limit.txt", MaxTriviaQuestions, (MaxRecordBytes - 6) / 2);
    PrintGoal("heap after loading 65,535 lines of 2,047 bytes / file size",
              HeapPerFileByte(limit, ReadAll(limit).size()), 4);
    ::unlink(crafted.c_str());
    ::unlink(limit.c_str());
#endif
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

    ReportLeanCore(dir, extended.path, extended.bytes, extended.questions, target);
    return 0;
}
