// The full YAML reader and writer, for what the YAML format's own simple
// reader and writer leave to them. It lives in a library of its own, which
// the programs open when a set first needs it: linked, yaml-cpp would be
// loaded at every start of the editor. Texts are the scalars' bytes as read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TYamlScalar {
    std::string text;
    std::size_t line = 0;  // 1-based; 0 when unknown
    bool isText = true;    // a scalar or null (read as empty), not a sequence or mapping
};

struct TYamlEntry {
    TYamlScalar key;
    enum class TKind { Scalar, Sequence, Other } kind = TKind::Other;
    TYamlScalar value;                 // for a scalar
    std::vector<TYamlScalar> answers;  // for a sequence
};

struct TYamlDocument {
    enum class TKind { Null, Mapping, Other } kind = TKind::Null;
    std::size_t line = 0;  // of the root, when it is no mapping
    std::vector<TYamlEntry> entries;
};

struct TYamlError {
    std::size_t line = 0;
    std::string message;
};

class TYamlEngine {
public:
    virtual ~TYamlEngine() = default;
    // Reads text; false with error filled when it is no YAML.
    virtual bool Read(const std::string& text, TYamlDocument& document, TYamlError& error) const = 0;
    // One mapping of question to the sequence of its answers, as yaml-cpp
    // writes it in UTF-8, without a final line break. doubleQuoted says for
    // the question, then for each answer, whether it must be double quoted.
    virtual std::string WriteEntry(std::string_view question, const std::vector<std::string_view>& answers,
                                   const std::vector<bool>& doubleQuoted) const = 0;
};

// The library's one entry point: extern "C" const TYamlEngine* TriviaYamlEngine().
inline constexpr const char* TriviaYamlEngineName = "TriviaYamlEngine";
using TTriviaYamlEngine = const TYamlEngine* (*)();
