// The checker under a limit on its address space: a set too large for it is
// reported as out of memory, and the files after it are checked as usual.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <string>
#include <sys/resource.h>

#include "TriviaTestSupport.h"

namespace {

// Well below what the set below needs loaded (some 350 MB), well above what
// the program needs to start and check a small file.
constexpr rlim_t AddressSpace = 200000 * rlim_t{1024};  // ulimit -v 200000

struct TqmRun {
    bool crashed = true;
    int status = -1;
    std::string output;
};

// The program is built without the sanitizers: AddressSanitizer reserves far
// more address space than any limit of this size allows.
TqmRun RunLimited(const std::string& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(QFile::decodeName(QByteArray::fromStdString(folder)));
    process.setChildProcessModifier([] {
        const rlimit limit{AddressSpace, AddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    process.start(QStringLiteral(CHECKER_PLAIN_PROGRAM), arguments);
    process.waitForFinished(300000);
    TqmRun run;
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.status = process.exitCode();
    run.output = process.readAllStandardOutput().toStdString();
    return run;
}

class CheckOutOfMemory : public testing::Test {
protected:
    void SetUp() override
    {
        WriteOneByteAnswers(folder_.Path("big.trivia"));
        WriteBytes(folder_.Path("clean.trivia"), "/Geography/Paris//Capital of France?\r\n");
    }

    TqmTempFolder folder_;
};

TEST_F(CheckOutOfMemory, ReportsTheFileAndGoesOn)
{
    const TqmRun run = RunLimited(folder_.Path(""), {"big.trivia", "clean.trivia"});
    ASSERT_FALSE(run.crashed) << run.output;
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "big.trivia: out of memory: There was not enough memory to check the whole file.\n"
                          "clean.trivia: plain variant, 1 question read\n"
                          "clean.trivia: no problems found\n");
}

TEST_F(CheckOutOfMemory, ReportsTheFileAndGoesOnInJson)
{
    const TqmRun run = RunLimited(folder_.Path(""), {"--json", "big.trivia", "clean.trivia"});
    ASSERT_FALSE(run.crashed) << run.output;
    EXPECT_EQ(run.status, 2);
    const QJsonArray files =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.output)).object().value("files").toArray();
    ASSERT_EQ(files.size(), 2) << run.output;
    EXPECT_EQ(files[0].toObject().value("error"), "There was not enough memory to check the whole file.");
    EXPECT_EQ(files[1].toObject().value("questions"), 1);
    EXPECT_EQ(files[1].toObject().value("error"), QJsonValue());
}

}  // namespace
