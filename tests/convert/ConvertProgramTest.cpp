// The converter program on small files: what it writes, what it reports on
// standard error and its exit status.
#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TriviaTestSupport.h"

namespace {

// Runs the program named by CONVERTER_PROGRAM on folder; the cases pass relative names such as
// "in.csv" and "out.txt", and the test writes and reads those same names inside the scratch
// folder.
TqmProgramRun RunConverter(const std::string& folder, const std::vector<std::string>& arguments)
{
    return RunProgram(QStringLiteral(CONVERTER_PROGRAM), folder, ArgumentList(arguments));
}

// Marks the output column of a case whose output file must not exist after the run, so the table
// can expect that nothing was written.
constexpr const char* NotWritten = "(not written)";

// One run of the converter: the bytes to give it, its arguments, and the exit status, standard
// error and output file that are expected.
struct ProgramCase {
    const char* name;
    std::string input;  // the bytes of the file named by the last argument but one
    std::vector<std::string> arguments;
    // In the rows: 0 for a conversion with nothing changed, 1 when changes were reported, and 2
    // when the run was refused.
    int status;
    std::string errors;  // standard error, whole
    std::string output;  // the bytes of "out.*", or NotWritten
};

// Each case is named after its name field through CaseName.
class ConvertProgram : public testing::TestWithParam<ProgramCase> {};

TEST_P(ConvertProgram, WritesReportsAndExits)
{
    const ProgramCase& c = GetParam();
    TqmTempFolder folder;
    // The input name is the second to last argument. It is written only when there are at least
    // two arguments and that argument is not "-", so the MissingInput case gets no file and must
    // report that it cannot read "-".
    if (c.arguments.size() > 1 && c.arguments[c.arguments.size() - 2] != "-")
        WriteBytes(folder.Path(c.arguments[c.arguments.size() - 2]), c.input);
    const TqmProgramRun run = RunConverter(folder.Path(""), c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, c.errors);
    const std::string output = folder.Path(c.arguments.back());
    // The output name is the last argument. A case with a single argument has no output name, so
    // it counts as not written, even though its one argument names a file.
    const bool written = c.arguments.size() > 1 && std::filesystem::exists(output);
    // Comparing against NotWritten when the file is absent also checks that a refused or strict
    // run leaves no partial output behind.
    EXPECT_EQ(written ? ReadBytes(output) : NotWritten, c.output);
    // Nothing but the input and the output is left behind.
    EXPECT_LE(FolderListing(folder.Path("")).size(), 2u);
}

// The UTF-8 byte order mark that the expected CSV and TSV outputs begin with.
const std::string Bom = "\xEF\xBB\xBF";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ConvertProgram, testing::Values(
    ProgramCase{"CsvToTriviaUnchanged", "question,answer,category\n2+2,4,Math\n", {"in.csv", "out.txt"}, 0, "", "/Math/4//2+2\r\n"},
    ProgramCase{"TriviaToCsvUnchanged", "/Math/4/four//2+2\r\n", {"in.txt", "out.csv"}, 0, "", Bom + "category,question,answer,answer,message\r\nMath,2+2,4,four,\r\n"},
    ProgramCase{"FormatsByName", "q*a\n", {"--from", "stars", "--to=tsv", "in.list", "out.list"}, 0, "", Bom + "category\tquestion\tanswer\tmessage\r\n\tq\ta\t\r\n"},
    ProgramCase{"ChangesReportedWithInputLines", "/Math/4//2+2\r\nnot a question\r\n/c/a//q\r\n", {"--to", "stars", "in.txt", "out.st"}, 1, "in.txt:2: not a question: left out\nin.txt:1: the category is not held\nin.txt:3: the category is not held\n", "2+2*4\r\nq*a\r\n"},
    ProgramCase{"StrictWritesNothingOnChanges", "question,answer,level\nq,a,3\n", {"--strict", "in.csv", "out.txt"}, 1, "in.csv:2: the column \"level\" is not held: left out\n", NotWritten},
    ProgramCase{"StrictWritesWhenUnchanged", "question,answer\nq,a\n", {"--strict", "in.csv", "out.txt"}, 0, "", "/ /a//q\r\n"},
    ProgramCase{"EncodingUtf8ForTheTriviaFile", "question,answer\nCaf\xC3\xA9,a\n", {"--encoding", "utf-8", "in.csv", "out.txt"}, 0, "", "/ /a//Caf\xC3\xA9\r\n"},
    ProgramCase{"Windows1252ByDefault", "question,answer\nCaf\xC3\xA9 \xE2\x98\x83,a\n", {"in.csv", "out.txt"}, 1, "in.csv:2: characters without a byte in Windows-1252 are left out: \xE2\x98\x83\n", "/ /a//Caf\xE9\r\n"},
    ProgramCase{"Windows1252TriviaToCsv", "/c/Caf\xE9//q\r\n", {"in.txt", "out.csv"}, 0, "", Bom + "category,question,answer,message\r\nc,q,Caf\xC3\xA9,\r\n"},
    ProgramCase{"Utf8TriviaToWindows1252Trivia", "/c/Caf\xC3\xA9 \xE2\x98\x83//q\r\n", {"in.txt", "out.txt"}, 1, "in.txt:1: characters without a byte in the trivia encoding are left out\n", "/c/Caf\xE9//q\r\n"},
    ProgramCase{"NothingLeftInTheTriviaEncoding", "/c/\xE2\x98\x83//q\r\n/c/a//r\r\n", {"in.txt", "out.txt"}, 1, "in.txt:1: characters without a byte in the trivia encoding are left out\nin.txt:1: nothing is left of its question or answers: the question is left out\n", "/c/a//r\r\n"},
    ProgramCase{"MalformedInput", "question,answer\n\"q,a\n", {"in.csv", "out.txt"}, 2, "quembar-trivia-convert: in.csv:2: a quoted field opened on this line is never closed\n", NotWritten},
    ProgramCase{"MissingInput", "", {"--from", "csv", "-", "out.txt"}, 2, "quembar-trivia-convert: cannot read \"-\"\n", NotWritten},
    ProgramCase{"UnknownEnding", "q*a\n", {"in.list", "out.txt"}, 2, "quembar-trivia-convert: cannot tell the format of \"in.list\" from its name; name it\n", NotWritten},
    ProgramCase{"OutputNotWritable", "q*a\n", {"--from", "stars", "in.list", "no/such/out.csv"}, 2, "quembar-trivia-convert: Cannot write \"no/such/out.csv\": No such file or directory.\n", NotWritten},
    ProgramCase{"WrongUsage", "", {"--encoding", "latin-1", "in.csv", "out.txt"}, 2, "quembar-trivia-convert: unknown encoding \"latin-1\"; use windows-1252 or utf-8\n", NotWritten}
), CaseName);
// clang-format on

TEST(ConvertProgramOptions, HelpAndVersionExitZero)
{
    TqmTempFolder folder;
    // Each option is run alone, with no input or output names. Only the exit status and an empty
    // standard error are checked, not what the option prints.
    for (const char* option : {"--help", "--version"}) {
        const TqmProgramRun run = RunConverter(folder.Path(""), {option});
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.errors, "") << option;
    }
}

}  // namespace
