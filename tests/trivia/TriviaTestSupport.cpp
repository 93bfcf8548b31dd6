/*
 * Builds questions and lists for the trivia tests, prints a question as one line for comparing,
 * and reads and writes files byte for byte.
 */
#include "TriviaTestSupport.h"

#include <QFile>

#include <fstream>
#include <iterator>
#include <stdexcept>

std::unique_ptr<TqmTriviaQuestion> MakeQuestion(std::string category, std::string question,
                                                std::vector<std::string> answers, std::string message)
{
    auto q = std::make_unique<TqmTriviaQuestion>();
    q->Category = std::move(category);
    q->Question = std::move(question);
    q->Answers = std::move(answers);
    q->Message = std::move(message);
    return q;
}

TqmQuestionList MakeList(std::initializer_list<TqmTriviaQuestion> questions)
{
    TqmQuestionList list;
    for (const TqmTriviaQuestion& q : questions)
        list.push_back(std::make_unique<TqmTriviaQuestion>(q));
    return list;
}

std::string Describe(const TqmTriviaQuestion& q)
{
    // Brackets mark each field, so empty texts still show: a question with no message ends in ().
    std::string text = "[" + q.Category + "] {" + q.Question + "}";
    for (const std::string& answer : q.Answers)
        text += " <" + answer + ">";
    text += " (" + q.Message + ")";
    return text;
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
    // Binary mode keeps CR LF and every other byte as on disk. A file that cannot be opened throws
    // rather than giving an empty text.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream is checked after writing, so a failure to open and a failure to write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string TqmTempFolder::Path(const std::string& name) const
{
    // The name goes through the local file-name encoding and back, so the path comes out as the
    // bytes the file system uses.
    return QFile::encodeName(dir_.filePath(QFile::decodeName(QByteArray::fromStdString(name)))).toStdString();
}
