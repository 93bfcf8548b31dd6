// The full YAML reader and writer over yaml-cpp, built as a library of its own.
#include "ConvertYamlEngine.h"

#include <yaml-cpp/yaml.h>

namespace {

// yaml-cpp counts lines from 0, so adding 1 gives the 1-based line of TYamlScalar; a node with a
// null mark, such as one not read from text, gets 0.
std::size_t LineOf(const YAML::Node& node)
{
    return node.Mark().is_null() ? 0 : static_cast<std::size_t>(node.Mark().line) + 1;
}

TYamlScalar ScalarOf(const YAML::Node& node)
{
    TYamlScalar scalar;
    scalar.line = LineOf(node);
    // A null node counts as text, but its text stays empty because only a scalar copies its bytes.
    scalar.isText = node.IsScalar() || node.IsNull();
    if (node.IsScalar())
        scalar.text = node.Scalar();
    return scalar;
}

TYamlEntry EntryOf(const YAML::Node& key, const YAML::Node& value)
{
    TYamlEntry entry;
    entry.key = ScalarOf(key);
    // Unlike a value, a null key is not counted as text, so a caller can tell an empty key from a
    // key that is a text.
    entry.key.isText = key.IsScalar();
    // A value that is neither a sequence nor a scalar, whether a mapping or null, leaves the kind
    // at Other with no value and no answers.
    if (value.IsSequence()) {
        entry.kind = TYamlEntry::TKind::Sequence;
        // Any answer that is itself a sequence or mapping still goes in, with isText false for the
        // caller to refuse.
        for (const auto& answer : value)
            entry.answers.push_back(ScalarOf(answer));
    } else if (value.IsScalar()) {
        entry.kind = TYamlEntry::TKind::Scalar;
        entry.value = ScalarOf(value);
    }
    return entry;
}

class TYamlCppEngine : public TYamlEngine {
public:
    bool Read(const std::string& text, TYamlDocument& document, TYamlError& error) const override
    {
        YAML::Node root;
        try {
            root = YAML::Load(text);
        } catch (const YAML::Exception& exception) {
            // The error's line is worked out the same way as in LineOf, so it is 1-based, or 0
            // when yaml-cpp gives no position.
            error.line = exception.mark.is_null() ? 0 : static_cast<std::size_t>(exception.mark.line) + 1;
            error.message = exception.msg;
            return false;
        }
        // An empty text, or one holding only comments, loads as a null root and reads as a Null
        // document.
        if (root.IsNull()) {
            document.kind = TYamlDocument::TKind::Null;
        } else if (!root.IsMap()) {
            document.kind = TYamlDocument::TKind::Other;
            document.line = LineOf(root);
        } else {
            document.kind = TYamlDocument::TKind::Mapping;
            for (const auto& pair : root)
                document.entries.push_back(EntryOf(pair.first, pair.second));
        }
        return true;
    }

    std::string WriteEntry(std::string_view question, const std::vector<std::string_view>& answers,
                           const std::vector<bool>& doubleQuoted) const override
    {
        YAML::Emitter emitter;
        // Without this, yaml-cpp escapes characters outside ASCII; with it they are written as
        // their UTF-8 bytes.
        emitter.SetOutputCharset(YAML::EmitNonAscii);
        emitter << YAML::BeginMap << YAML::Key;
        // at() throws std::out_of_range when doubleQuoted holds fewer than one flag for the
        // question plus one for each answer.
        WriteText(emitter, question, doubleQuoted.at(0));
        emitter << YAML::Value << YAML::BeginSeq;
        for (std::size_t i = 0; i < answers.size(); ++i)
            WriteText(emitter, answers[i], doubleQuoted.at(i + 1));
        emitter << YAML::EndSeq << YAML::EndMap;
        return std::string(emitter.c_str(), emitter.size());
    }

private:
    static void WriteText(YAML::Emitter& out, std::string_view text, bool doubleQuoted)
    {
        // The manipulator applies only to the scalar written next, so each text chooses its own
        // quoting.
        if (doubleQuoted)
            out << YAML::DoubleQuoted;
        out << std::string(text);
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TYamlEngine* TriviaYamlEngine()
{
    // A function-local static is built once, on the first call, so every call returns the same
    // engine.
    static const TYamlCppEngine engine;
    return &engine;
}
