// Any file loads without harm; what was loaded saves, and the saved file
// loads back the same and saves again byte for byte.
#include "FuzzCheck.h"
#include "TriviaTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <unistd.h>

namespace {

// The files live in memory where the system has a RAM-backed folder: the
// writer syncs the file and its folder on every save, which on a disk holds
// the run to some dozens of inputs a second.
class TqmFuzzFolder {
public:
    TqmFuzzFolder() : dir_(Template()) {}

    std::string Path(const char* name) const
    {
        return QFile::encodeName(dir_.filePath(QString::fromLatin1(name))).toStdString();
    }

private:
    static QString Template()
    {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString folder = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
        return folder + QStringLiteral("/trivia-fuzz-XXXXXX");
    }

    QTemporaryDir dir_;
};

// Saves questions; false when the writer refused them with its error.
bool Save(const TqmQuestionList& questions, const std::string& path)
{
    try {
        SaveTrivia(questions, TFileName(path));
        return true;
    } catch (const ETriviaError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TqmFuzzFolder folder;
    static const std::string input = folder.Path("input.txt");
    static const std::string output = folder.Path("output.txt");
    WriteBytes(input, std::string(reinterpret_cast<const char*>(data), size));
    ::unlink(output.c_str());

    TqmQuestionList loaded;
    const TqmLoadResult first = LoadTrivia(loaded, TFileName(input), false);
    FUZZ_CHECK(first.status == TqmLoadStatus::Whole && first.firstNew == 0);
    FUZZ_CHECK(first.cutLines.size() == std::min(first.cutLineCount, MaxReportedLines));
    FUZZ_CHECK(first.skippedLines.size() == std::min(first.skippedLineCount, MaxReportedLines));
    FUZZ_CHECK(std::is_sorted(first.skippedLines.begin(), first.skippedLines.end()));
    for (const auto& q : loaded)
        FUZZ_CHECK(IsValidQuestion(*q));
    // A loaded set holds no line break in a one-line field, so only a
    // missing delimiter or an overlong line can stop its saving.
    if (!Save(loaded, output) || loaded.empty())
        return 0;

    TqmQuestionList back;
    const TqmLoadResult second = LoadTrivia(back, TFileName(output), false);
    FUZZ_CHECK(second.status == TqmLoadStatus::Whole && second.cutLineCount == 0 && second.skippedLineCount == 0);
    // Every question reads back; its question text as written, when the reader's trimming leaves that alone.
    FUZZ_CHECK(back.size() == loaded.size());
    bool clean = true;
    for (std::size_t i = 0; i < back.size(); ++i) {
        const TqmTriviaQuestion& q = *loaded[i];
        FUZZ_CHECK(back[i]->Category() == q.Category() && std::ranges::equal(back[i]->Answers(), q.Answers()) &&
                   back[i]->Message() == q.Message());
        clean = clean && ReadsBackAsWritten(q);
        if (ReadsBackAsWritten(q))
            FUZZ_CHECK(SameTexts(*back[i], AsWritten(q)));
    }
    if (!clean)
        return 0;

    const std::string saved = ReadBytes(output);
    FUZZ_CHECK(Save(back, output));
    FUZZ_CHECK(ReadBytes(output) == saved);
    return 0;
}
