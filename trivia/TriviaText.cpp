// Helpers on texts as bytes.
#include "TriviaText.h"

namespace {

// The cut of SplitFirst on views; all outputs point into data.
void SplitFirstView(std::string_view data, std::string_view separator, bool trim, std::string_view& head,
                    std::string_view& rest)
{
    // Trimming happens before the search, so a separator lying in leading or trailing blanks is
    // not found. For "  a = b " cut at "=", head is "a" and rest is "b".
    if (trim)
        data = TrimView(data);
    head = data;
    rest = {};
    // With an empty separator, or one that is not found, the whole (trimmed) data is the head and
    // rest stays empty.
    if (separator.empty())
        return;
    const std::size_t at = data.find(separator);
    if (at == std::string_view::npos)
        return;
    head = data.substr(0, at);
    rest = data.substr(at + separator.size());
    if (trim) {
        head = TrimView(head);
        rest = TrimView(rest);
    }
}

void AppendReplaced(std::string& out, std::string_view data, std::string_view pattern, std::string_view replacement)
{
    if (pattern.empty()) {
        out.append(data);
        return;
    }
    std::size_t from = 0;
    // Each search resumes after the last match, so inserted replacement text is never searched
    // again and matches never overlap: "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t at = data.find(pattern); at != std::string_view::npos; at = data.find(pattern, from)) {
        out.append(data.substr(from, at - from));
        out.append(replacement);
        from = at + pattern.size();
    }
    out.append(data.substr(from));
}

}  // namespace

std::string Trim(std::string_view data)
{
    return std::string(TrimView(data));
}

void SplitFirst(std::string data, std::string separator, bool trim, std::string& head, std::string& rest)
{
    // data and separator are copies, so head or rest may alias the caller's input.
    std::string_view headView;
    std::string_view restView;
    SplitFirstView(data, separator, trim, headView, restView);
    head.assign(headView);
    rest.assign(restView);
}

std::string ReplaceAll(std::string data, std::string pattern, std::string replacement)
{
    // With nothing to replace, the input comes back as it is, without building a new string.
    if (pattern.empty() || data.find(pattern) == std::string::npos)
        return data;
    std::string out;
    out.reserve(data.size());
    AppendReplaced(out, data, pattern, replacement);
    return out;
}

// Bytes outside A to Z, including every byte from 128 on, are kept as they are.
std::string LowerAscii(std::string_view data)
{
    std::string out(data);
    for (char& c : out)
        c = LowerAsciiChar(c);
    return out;
}
