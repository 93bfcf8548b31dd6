// The JSON of open trivia databases: "results" of category, type,
// difficulty, question, correct_answer and incorrect_answers. The texts come
// with HTML entities by default, or percent-encoded (url3986) or in base64.
#include "ConvertFormats.h"
#include "ConvertText.h"
#include "TriviaRepair.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

namespace {

enum class TTextCoding { Html, Url3986, Base64 };

// UTF-8 as a QString, a mark at the start kept: QString::fromUtf8 drops it.
QString FromUtf8(std::string_view bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The entities the databases write for the characters HTML gives a meaning
// to, for the percent sign, so that the text is never taken as url3986, and
// for a zero-width no-break space.
QString EncodeEntities(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&#039;";
            break;
        case u'%':
            out += u"&#037;";
            break;
        case 0xFEFF:  // Qt's JSON reader drops it at the start of a text
            out += u"&#65279;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The text of a field; bytes a percent escape or base64 made that are no
// UTF-8 become replacement characters, and set invalid.
std::string Decoded(const QJsonValue& value, TTextCoding coding, bool& invalid)
{
    const QString text = value.toString();
    QByteArray bytes;
    switch (coding) {
    case TTextCoding::Html:
        return DecodeHtmlEntities(text.toStdString(), TTextEncoding::Utf8);
    case TTextCoding::Url3986:
        bytes = QByteArray::fromPercentEncoding(text.toUtf8());
        break;
    case TTextCoding::Base64:
        bytes = QByteArray::fromBase64(text.toLatin1());
        break;
    }
    if (IsValidUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return bytes.toStdString();
    invalid = true;
    return FromUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).toStdString();
}

// Base64 when the first type reads as one in base64; url3986 when no text
// holds a space and one holds a percent escape; HTML entities otherwise.
TTextCoding CodingOf(const QJsonArray& results)
{
    if (results.isEmpty())
        return TTextCoding::Html;
    const QString type = results.first().toObject().value(u"type").toString();
    if (type == u"bXVsdGlwbGU=" || type == u"Ym9vbGVhbg==")
        return TTextCoding::Base64;
    bool escape = false;
    for (const QJsonValue& result : results) {
        const QJsonObject object = result.toObject();
        for (const char16_t* key : {u"question", u"correct_answer", u"category"}) {
            const QString text = object.value(QStringView(key)).toString();
            if (text.contains(u' '))
                return TTextCoding::Html;
            escape = escape || text.contains(u'%');
        }
    }
    return escape ? TTextCoding::Url3986 : TTextCoding::Html;
}

// The line on which each object of the "results" list opens, in order:
// Qt's JSON keeps no lines.
std::vector<std::size_t> ResultLines(std::string_view text)
{
    std::vector<std::size_t> lines;
    std::size_t line = 1;
    int depth = 0;
    bool inResults = false;
    std::string_view lastString;
    std::string_view key;  // the last key of the outer object
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\n') {
            ++line;
        } else if (c == '"') {
            const std::size_t start = ++at;
            while (at < text.size() && text[at] != '"') {
                at += text[at] == '\\' ? 2 : 1;
            }
            lastString = text.substr(start, std::min(at, text.size()) - start);
        } else if (c == ':' && depth == 1) {
            key = lastString;
        } else if (c == '{' || c == '[') {
            if (c == '[' && depth == 1)
                inResults = key == "results";
            if (c == '{' && depth == 2 && inResults)
                lines.push_back(line);
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return lines;
}

std::size_t LineAt(std::string_view text, std::size_t offset)
{
    std::size_t line = 1;
    for (std::size_t at = 0; at < offset && at < text.size(); ++at)
        line += text[at] == '\n';
    return line;
}

class TOpenTdbFormat : public TConvertFormat {
public:
    std::string_view Name() const override { return "opentdb"; }

    void Read(std::string_view bytes, TConvertSet& set, TConvertReport& report) const override
    {
        std::string decoded;
        const std::string_view text = DecodeInput(bytes, false, decoded);
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
        if (error.error != QJsonParseError::NoError)
            throw EConvertError(LineAt(text, static_cast<std::size_t>(error.offset)),
                                error.errorString().toStdString());
        if (!document.isObject() || !document.object().value(u"results").isArray())
            throw EConvertError(1, "no \"results\" list of questions");
        const QJsonArray results = document.object().value(u"results").toArray();
        const TTextCoding coding = CodingOf(results);
        const std::vector<std::size_t> lines = ResultLines(text);
        for (qsizetype i = 0; i < results.size(); ++i) {
            const QJsonObject result = results[i].toObject();
            TConvertDraft draft;
            draft.line = static_cast<std::size_t>(i) < lines.size() ? lines[static_cast<std::size_t>(i)] : 1;
            bool invalid = false;
            draft.category = Decoded(result.value(u"category"), coding, invalid);
            draft.question = Decoded(result.value(u"question"), coding, invalid);
            if (result.value(u"correct_answer").isString())
                draft.answers.push_back(Decoded(result.value(u"correct_answer"), coding, invalid));
            if (const qsizetype wrong = result.value(u"incorrect_answers").toArray().size(); wrong > 0)
                report.push_back({draft.line, std::to_string(wrong) +
                                                  " incorrect answers are left out: they are wrong answers, "
                                                  "not alternatives"});
            if (const std::string difficulty = Decoded(result.value(u"difficulty"), coding, invalid);
                !difficulty.empty())
                report.push_back({draft.line, "the difficulty " + Quoted(difficulty) + " is not held"});
            if (invalid)
                report.push_back({draft.line, "bytes that are no UTF-8 become replacement characters"});
            AddDraft(std::move(draft), set, report);
        }
    }

    std::string Write(const TConvertSet& set, TConvertReport& report) const override
    {
        QJsonArray results;
        for (std::size_t i = 0; i < set.questions.size(); ++i) {
            const TqmTriviaQuestion& q = *set.questions[i];
            const std::size_t line = set.lines[i];
            if (q.AnswerCount() > 1)
                report.push_back({line, "only the full answer is held: " + std::to_string(q.AnswerCount() - 1) +
                                            " more answers are left out"});
            if (!q.Message().empty())
                report.push_back({line, "the message is not held"});
            const auto text = [&](std::string_view t) { return EncodeEntities(FromUtf8(AsUtf8(t, set))); };
            results.append(QJsonObject{{"category", text(q.Category())},
                                       {"type", "multiple"},
                                       {"difficulty", ""},
                                       {"question", text(q.Question())},
                                       {"correct_answer", text(q.Answer(0))},
                                       {"incorrect_answers", QJsonArray()}});
        }
        const QJsonObject root{{"response_code", 0}, {"results", results}};
        return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
    }
};

}  // namespace

std::unique_ptr<TConvertFormat> MakeOpenTdbFormat()
{
    return std::make_unique<TOpenTdbFormat>();
}
