/*
 * Helpers for the tests: they build questions and lists, turn them into one-line strings for
 * comparison, read and write files byte for byte, make special filesystem entries and list a
 * folder. ReadBytes, WriteBytes, WriteOneByteAnswers and FolderListing throw std::runtime_error
 * when the file system refuses them. BindSocket, MakeFifo and MakeLink return the path on success
 * and an empty string on failure.
 */
#include "TriviaTestSupport.h"

#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

TqmQuestionPtr MakeQuestion(std::string category, std::string question,
                                                std::vector<std::string> answers, std::string message)
{
    // The views point into answers, which lives until this function returns, after the constructor
    // has run.
    const std::vector<std::string_view> views(answers.begin(), answers.end());
    return std::make_unique<TqmTriviaQuestion>(TqmQuestionParts{category, question, views, message});
}

TqmQuestionList MakeList(std::initializer_list<TqmTriviaQuestion> questions)
{
    TqmQuestionList list;
    // Elements of an initializer_list are const, so each question is copied into its own heap
    // object.
    for (const TqmTriviaQuestion& q : questions)
        list.push_back(std::make_unique<TqmTriviaQuestion>(q));
    return list;
}

// The answers are named "answer 0" to "answer N-1", and the category is left as the default.
TqmTriviaQuestion QuestionWithAnswers(std::string question, int answers, std::string message)
{
    TqmTriviaQuestion q;
    q.SetQuestion(question);
    q.SetMessage(message);
    for (int i = 0; i < answers; ++i)
        q.AddAnswer("answer " + std::to_string(i));
    return q;
}

// Only the question text is changed, by passing it through WrittenQuestion; category, answers and
// message stay as they were.
TqmTriviaQuestion AsWritten(const TqmTriviaQuestion& q)
{
    TqmTriviaQuestion written = q;
    written.SetQuestion(WrittenQuestion(q.Question()));
    return written;
}

// Category "c", question "q", answers "a" and "b" and an empty message give "[c] {q} <a> <b> ()".
std::string Describe(const TqmTriviaQuestion& q)
{
    std::string text = "[" + std::string(q.Category()) + "] {" + std::string(q.Question()) + "}";
    for (const std::string_view answer : q.Answers())
        text += " <" + std::string(answer) + ">";
    text += " (" + std::string(q.Message()) + ")";
    return text;
}

std::vector<std::string> AnswersOf(const TqmTriviaQuestion& q)
{
    const TqmTriviaQuestion::TAnswers answers = q.Answers();
    return {answers.begin(), answers.end()};
}

std::vector<std::string> DescribeAll(const TqmQuestionList& questions)
{
    std::vector<std::string> texts;
    for (const auto& q : questions)
        texts.push_back(Describe(*q));
    return texts;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void WriteOneByteAnswers(const std::string& path)
{
    std::string line = "/c";
    // The loop keeps room for one more "/a" (2), the closing "//q" (3) and CRLF (2), so each line
    // fits in MaxLineBytes. With a limit of 20 the loop stops at 14 bytes, six answers, and the
    // full line is 19 bytes.
    while (line.size() + 2 + 3 <= static_cast<std::size_t>(MaxLineBytes) - 2)
        line += "/a";
    line += "//q\r\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < MaxTriviaQuestions; ++i)
        out << line;
    // Write errors show only once the stream is flushed, so the check follows the flush.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

std::string BindSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating null. The address is zero-filled, so the copy leaves
    // that null in place.
    if (path.size() >= sizeof(address.sun_path))
        return {};
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return {};
    // The name stays once bound; the socket itself is not needed.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound ? path : std::string();
}

std::string MakeFifo(const std::string& path)
{
    // 0644 is further reduced by the process umask.
    return ::mkfifo(path.c_str(), 0644) == 0 ? path : std::string();
}

std::string MakeLink(const std::string& target, const std::string& path)
{
    return ::symlink(target.c_str(), path.c_str()) == 0 ? path : std::string();
}

std::vector<std::string> FolderListing(const std::string& folder)
{
    std::vector<std::string> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        throw std::runtime_error("cannot list " + folder);
    // Each entry reads "name mode N", plus "bytes" and the contents for regular files.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        // lstat describes links rather than their targets; if it fails, the zeroed info reports
        // mode 0.
        struct stat info {};
        ::lstat(path.c_str(), &info);
        std::string text = name + " mode " + std::to_string(info.st_mode);
        if (S_ISREG(info.st_mode))
            text += " bytes " + ReadBytes(path);
        entries.push_back(text);
    }
    ::closedir(dir);
    // Sorting removes any dependence on readdir's order.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string TqmTempFolder::Path(const std::string& name) const
{
    // The name goes through Qt's file-name encoding both ways, so non-ASCII names give the same
    // bytes the programs see.
    return QFile::encodeName(dir_.filePath(QFile::decodeName(QByteArray::fromStdString(name)))).toStdString();
}
