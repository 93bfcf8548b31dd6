// A load that runs out of address space ends with the error box, the set as
// far as the load got and untitled, and the program running.
#include <gtest/gtest.h>

#include <QProcess>

#include <string>
#include <sys/resource.h>

#include "TriviaTestSupport.h"
#include "qmTrivia.h"

namespace {

// ulimit -v 300000: the probe starts, but the crafted set does not fit.
constexpr rlim_t AddressSpace = 300000 * rlim_t{1024};

TEST(LoadUnderLimit, EndsWithTheErrorBoxOrTheWholeSetAndTheProgramRunning)
{
    const TqmTempFolder dir;
    const std::string path = dir.Path("crafted.txt");
    WriteOneByteAnswers(path);
    QProcess probe;
    // The probe is built without the sanitizers, whose reservations no limit of this size allows.
    probe.setChildProcessModifier([] {
        const rlimit limit{AddressSpace, AddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    probe.start(QStringLiteral(LOAD_PROBE_PROGRAM), {QString::fromStdString(path)});
    ASSERT_TRUE(probe.waitForFinished(300000));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0);
    const std::string output = probe.readAllStandardOutput().toStdString();
    const bool whole = output.starts_with("questions " + std::to_string(MaxTriviaQuestions) + "\ntitle  crafted.txt\n");
    if (!whole) {
        EXPECT_NE(output.find("\ntitle  untitled\n"), std::string::npos) << output;
        EXPECT_NE(output.find("\nerror "), std::string::npos) << output;
    } else {
        EXPECT_EQ(output.find("\nerror "), std::string::npos) << output;
    }
}

}  // namespace
