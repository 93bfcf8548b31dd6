// A mapping of question to its answers, as chat-bot trivia lists are
// written; the category is the file's name.
#include "ConvertFormats.h"
#include "ConvertText.h"
#include "TriviaEncoding.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <regex>
#include <set>

namespace {

// Keys of such lists that are settings, not questions.
bool IsSettingKey(std::string_view key)
{
    return key == "AUTHOR" || key == "CONFIG";
}

// Whether a plain scalar of this text would be taken as something other than
// text (a boolean, null, a number or a date) by a YAML 1.1 or 1.2 reader.
bool ReadsAsNonText(const std::string& text)
{
    static const std::regex NonText(
        "|~|null|Null|NULL|y|Y|yes|Yes|YES|n|N|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF"
        "|[-+]?(\\.[0-9]+|[0-9][0-9_]*(\\.[0-9_]*)?)([eE][-+]?[0-9]+)?"
        "|[-+]?0x[0-9a-fA-F_]+|[-+]?0o?[0-7_]+|[-+]?0b[01_]+"
        "|[-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\\.[0-9_]*)?"
        "|[-+]?\\.(inf|Inf|INF)|\\.(nan|NaN|NAN)"
        "|[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt ].*)?");
    return std::regex_match(text, NonText);
}

// The line of the first character YAML does not take as it stands (a C0 or
// C1 control other than tab, line ends and NEL, DEL, U+FFFE or U+FFFF), or 0.
std::size_t FirstControlLine(std::string_view text)
{
    std::size_t line = 1;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const bool c1 = c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0 &&
                        static_cast<unsigned char>(text[at + 1]) != 0x85;
        const bool nonCharacter = c == 0xEF && text.substr(at, 3) >= "\xEF\xBF\xBE";
        if ((c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 127 || c1 || nonCharacter)
            return line;
        if (c == '\n' || (c == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n')))
            ++line;
    }
    return 0;
}

// Whether UTF-8 text holds a character from U+0080 to U+009F.
bool HasC1Control(std::string_view text)
{
    for (std::size_t at = text.find('\xC2'); at != std::string_view::npos; at = text.find('\xC2', at + 1)) {
        if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0)
            return true;
    }
    return false;
}

std::size_t LineOf(const YAML::Node& node)
{
    return node.Mark().is_null() ? 0 : static_cast<std::size_t>(node.Mark().line) + 1;
}

// yaml-cpp gives the escapes \N and \_ as the single bytes 0x85 and 0xA0
// rather than in UTF-8. Every other byte of a scalar is UTF-8 already, since
// the input was, so a byte that is not is taken as the character of its value.
std::string Utf8Scalar(const std::string& scalar)
{
    if (IsValidUtf8(scalar))
        return scalar;
    std::string out;
    for (std::size_t at = 0; at < scalar.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(scalar, at, c);
        if (length == 0) {
            AppendUtf8(out, static_cast<unsigned char>(scalar[at]));
            ++at;
        } else {
            out.append(scalar, at, length);
            at += length;
        }
    }
    return out;
}

// The text of a scalar as written, null included.
std::string ScalarText(const YAML::Node& node)
{
    return node.IsNull() ? std::string() : Utf8Scalar(node.Scalar());
}

class TYamlFormat : public TConvertFormat {
public:
    std::string_view Name() const override { return "yaml"; }

    void Read(std::string_view bytes, TConvertSet& set, TConvertReport& report) const override
    {
        const std::string text = DecodeInput(bytes, false);
        if (const std::size_t line = FirstControlLine(text))
            throw EConvertError(line, "a control character, which YAML holds only as an escape");
        YAML::Node root;
        try {
            root = YAML::Load(text);
        } catch (const YAML::Exception& error) {
            throw EConvertError(error.mark.is_null() ? 0 : static_cast<std::size_t>(error.mark.line) + 1, error.msg);
        }
        if (root.IsNull())
            return;
        if (!root.IsMap())
            throw EConvertError(LineOf(root), "not a mapping of questions to their answers");
        for (const auto& pair : root) {
            const YAML::Node& key = pair.first;
            const YAML::Node& value = pair.second;
            const std::size_t line = LineOf(key);
            if (!key.IsScalar()) {
                report.push_back({line, "a key that is not text: left out"});
                continue;
            }
            if (IsSettingKey(key.Scalar()))
                continue;
            TConvertDraft draft;
            draft.line = line;
            draft.category = set.name;
            draft.question = Utf8Scalar(key.Scalar());
            if (value.IsSequence()) {
                for (const auto& answer : value) {
                    if (answer.IsScalar() || answer.IsNull())
                        draft.answers.push_back(ScalarText(answer));
                    else
                        report.push_back({LineOf(answer), "an answer that is not text is left out"});
                }
            } else if (value.IsScalar()) {
                draft.answers.push_back(Utf8Scalar(value.Scalar()));
            }
            AddDraft(std::move(draft), set, report);
        }
    }

    std::string Write(const TConvertSet& set, TConvertReport& report) const override
    {
        YAML::Emitter out;
        out.SetOutputCharset(YAML::EmitNonAscii);
        out << YAML::BeginMap;
        std::set<std::string> written;
        for (std::size_t i = 0; i < set.questions.size(); ++i) {
            const TqmTriviaQuestion& q = *set.questions[i];
            const std::size_t line = set.lines[i];
            const std::string question = AsUtf8(q.Question(), set);
            if (IsSettingKey(question) || !written.insert(question).second) {
                report.push_back({line, "the same question is already written: left out"});
                continue;
            }
            if (!q.Category().empty() && AsUtf8(q.Category(), set) != set.name)
                report.push_back({line, "the category " + Quoted(AsUtf8(q.Category(), set)) + " is not held"});
            if (!q.Message().empty())
                report.push_back({line, "the message is not held"});
            out << YAML::Key;
            WriteText(out, question);
            out << YAML::Value << YAML::BeginSeq;
            for (const std::string_view answer : q.Answers())
                WriteText(out, AsUtf8(answer, set));
            out << YAML::EndSeq;
        }
        out << YAML::EndMap;
        return std::string(out.c_str(), out.size()) + "\n";
    }

private:
    static void WriteText(YAML::Emitter& out, const std::string& text)
    {
        // Control characters only a double-quoted scalar holds, as escapes:
        // C0, DEL, and C1 (NEL among them, which YAML reads as a line break).
        const bool control =
            std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }) ||
            HasC1Control(text);
        if (control || ReadsAsNonText(text))
            out << YAML::DoubleQuoted;
        out << text;
    }
};

}  // namespace

std::unique_ptr<TConvertFormat> MakeYamlFormat()
{
    return std::make_unique<TYamlFormat>();
}
