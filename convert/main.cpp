// quembar-trivia-convert: converts a trivia set between the trivia format,
// spreadsheets and the formats of other trivia programs, and reports every
// question whose meaning the conversion changes.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ConvertFile.h"

namespace {

constexpr std::string_view Usage =
    "Usage: quembar-trivia-convert [--from FORMAT] [--to FORMAT] [--encoding windows-1252|utf-8] [--strict]\n"
    "                              INPUT OUTPUT\n"
    "Converts a trivia set between formats: trivia (.txt, .trivia), csv, tsv, yaml (.yaml, .yml),\n"
    "opentdb (.json), gift (.gift), and stars and blocks (by name only). The format comes from the file's ending\n"
    "unless named. Every question the conversion changes is reported on standard error as\n"
    "input:line: what changes.\n"
    "  --from FORMAT     the format of INPUT\n"
    "  --to FORMAT       the format of OUTPUT\n"
    "  --encoding ENC    the encoding of a trivia, stars or blocks file written (default windows-1252)\n"
    "  --strict          write nothing when the conversion changes anything\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "Exit status: 0 converted unchanged, 1 converted with changes (with --strict: nothing written),\n"
    "2 the input could not be read or the output not written.\n";

// fwrite writes the bytes as given and adds no line break, so each caller supplies its own.
void Print(std::FILE* to, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), to);
}

// It returns ConvertFailed so that main can hand it straight back as the exit status.
int Fail(const std::string& problem)
{
    Print(stderr, "quembar-trivia-convert: " + problem + "\n");
    return ConvertFailed;
}

// The value of an option given as --name VALUE or --name=VALUE.
bool TakeValue(std::string_view name, std::string_view argument, int& i, int argc, char** argv, std::string& value)
{
    // With a bare --name, the value is the next argument, and i is moved past it so the loop does
    // not take it as a file; "--to" as the last argument fails.
    if (argument == name) {
        if (i + 1 >= argc)
            return false;
        value = argv[++i];
        return true;
    }
    // Otherwise the caller's is() has checked for "name=", so what follows the '=' is the value,
    // for example "--to=csv" gives "csv", and "--to=" gives an empty value.
    value = std::string(argument.substr(name.size() + 1));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    TConvertOptions options;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // This matches "--to" and "--to=csv" but not "--total", which falls through to the
        // unknown-option error.
        const auto is = [&](std::string_view name) {
            return argument == name ||
                   (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=');
        };
        // After "--", and for a lone "-", an argument is taken as a file even when it begins with
        // '-'.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            files.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            // --help and --version stop at once and ignore any later arguments, but an earlier bad
            // option has already failed.
            Print(stdout, Usage);
            return 0;
        } else if (argument == "--version") {
            Print(stdout, "quembar-trivia-convert " TRIVIA_VERSION "\n");
            return 0;
        } else if (argument == "--strict") {
            options.strict = true;
        } else if (is("--from")) {
            if (!TakeValue("--from", argument, i, argc, argv, options.from))
                return Fail("--from needs a format");
        } else if (is("--to")) {
            if (!TakeValue("--to", argument, i, argc, argv, options.to))
                return Fail("--to needs a format");
        } else if (is("--encoding")) {
            std::string encoding;
            if (!TakeValue("--encoding", argument, i, argc, argv, encoding))
                return Fail("--encoding needs windows-1252 or utf-8");
            // The encoding names are matched exactly, so "UTF-8" is refused as unknown.
            if (encoding == "utf-8")
                options.triviaEncoding = TTextEncoding::Utf8;
            else if (encoding == "windows-1252")
                options.triviaEncoding = TTextEncoding::Windows1252;
            else
                return Fail("unknown encoding \"" + encoding + "\"; use windows-1252 or utf-8");
        } else {
            return Fail("unknown option " + std::string(argument) + "; see --help");
        }
    }
    // The first file is always the input and the second the output; any other count fails before
    // anything is read.
    if (files.size() != 2)
        return Fail("needs an input and an output file; see --help");

    const TConvertOutcome outcome = ConvertFile(TFileName(files[0]), TFileName(files[1]), options);
    // The report is printed before any failure message, so the changes found so far appear even
    // when the conversion fails.
    for (const std::string& line : outcome.report)
        Print(stderr, line + "\n");
    if (outcome.status == ConvertFailed)
        return Fail(outcome.problem);
    // Otherwise the status is 0 for no changes or 1 for changes, as the usage text states.
    return outcome.status;
}
