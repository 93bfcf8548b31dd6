// CSV and TSV as spreadsheets write them (RFC 4180). The reader is our own:
// no CSV parser packaged in Debian detects the separator from the header and
// reads Windows-1252 as well, and the format is small.
#include "ConvertFormats.h"
#include "ConvertRoom.h"
#include "ConvertText.h"

#include "TriviaText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <span>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// One row: its cells are views of the text where they stand in it whole,
// else of the record's own room, which is kept from row to row.
class TCsvRecord {
public:
    std::size_t line = 0;     // where the record starts
    std::string_view source;  // the record's piece of the text, with its line end

    std::span<const std::string_view> Cells() const { return std::span(cells_).first(count_); }
    // Whether the cell at index holds a line break, always an LF: no cell holds a CR.
    bool HoldsLineBreak(std::size_t index) const { return states_[index].lineBreak; }
    bool Empty() const
    {
        return std::ranges::all_of(Cells(), [](std::string_view cell) { return cell.empty(); });
    }

    void Start(std::size_t startLine)
    {
        line = startLine;
        count_ = 0;
        AddCell();
    }
    void AddCell()
    {
        if (count_ == cells_.size()) {
            cells_.emplace_back();
            states_.emplace_back();
        }
        cells_[count_] = {};
        states_[count_] = {};
        ++count_;
    }
    std::string_view Last() const { return cells_[count_ - 1]; }
    // Appends run, a piece of the text, to the last cell.
    void Append(std::string_view run, bool lineBreak)
    {
        std::string_view& cell = cells_[count_ - 1];
        TState& state = states_[count_ - 1];
        state.lineBreak = state.lineBreak || lineBreak;
        if (cell.empty() && !state.owned) {
            cell = run;
            return;
        }
        Own().append(run);
        cell = owned_[count_ - 1];
    }
    // The last cell's own room, holding what the cell holds so far; Owned
    // makes the cell what it holds then.
    std::string& Own()
    {
        TState& state = states_[count_ - 1];
        if (!state.owned) {
            while (owned_.size() < count_)
                owned_.emplace_back();
            owned_[count_ - 1].assign(cells_[count_ - 1]);
            state.owned = true;
        }
        return owned_[count_ - 1];
    }
    void Owned(bool lineBreak)
    {
        cells_[count_ - 1] = owned_[count_ - 1];
        states_[count_ - 1].lineBreak = states_[count_ - 1].lineBreak || lineBreak;
    }

private:
    struct TState {
        bool owned = false;  // the cell is its room in owned_
        bool lineBreak = false;
    };
    std::vector<std::string_view> cells_;
    std::vector<TState> states_;
    std::deque<std::string> owned_;  // a deque: growing moves none of the strings viewed
    std::size_t count_ = 0;
};

// Takes text apart into records. A quoted cell holds separators, quotes
// (doubled) and line breaks; a quote inside an unquoted cell, and anything
// after a closing quote, is taken as it stands, as spreadsheets do.
class TCsvParser {
public:
    // With checkUtf8, the text is checked to be UTF-8 on the way (Utf8).
    // A text that is not final is a piece of an input that goes on after
    // it, its first line numbered line: a record it holds only in part is
    // left to the next piece (Incomplete).
    TCsvParser(std::string_view text, char separator, bool checkUtf8 = false, bool final = true, std::size_t line = 1)
        : text_(text), separator_(separator), marks_(text, {separator, '"', '\r', '\n'}, checkUtf8), final_(final),
          line_(line)
    {}

    // Next stopped at a record that goes on past the piece; it starts at
    // RecordStart, on RecordLine.
    bool Incomplete() const { return incomplete_; }
    std::size_t RecordStart() const { return recordStart_; }
    std::size_t RecordLine() const { return recordLine_; }
    // The line after the last record read.
    std::size_t Line() const { return line_; }

    // The marks of the text's bytes around the last record, of which its cells are pieces.
    const TConvertByteMarks& Marks() const { return marks_; }
    bool Utf8SoFar() const { return marks_.Utf8SoFar(); }
    bool Utf8() { return marks_.Utf8(); }

    bool Next(TCsvRecord& record)
    {
        if (at_ >= text_.size())
            return false;
        const std::size_t start = at_;
        recordStart_ = at_;
        recordLine_ = line_;
        record.Start(line_);
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"' && record.Last().empty() && !quotedBefore_) {
                ReadQuoted(record);
                if (incomplete_)
                    return false;
            } else if (c == separator_) {
                ++at_;
                record.AddCell();
                quotedBefore_ = false;
            } else if (c == '\r' || c == '\n') {
                EndLine();
                quotedBefore_ = false;
                record.source = text_.substr(start, at_ - start);
                return true;
            } else {
                // The rest of the cell up to a separator or line end, taken at
                // once: a quote inside it is one of its bytes.
                std::size_t end = marks_.NextStop(at_ + 1);
                while (end < text_.size() && text_[end] == '"')
                    end = marks_.NextStop(end + 1);
                record.Append(text_.substr(at_, end - at_), false);
                at_ = end;
            }
        }
        quotedBefore_ = false;
        if (!final_) {
            incomplete_ = true;
            return false;
        }
        record.source = text_.substr(start);
        return true;
    }

private:
    void ReadQuoted(TCsvRecord& record)
    {
        const std::size_t opened = line_;
        ++at_;
        // Most quoted cells hold neither a doubled quote nor a CR: their
        // bytes stand in the text as the cell holds them.
        std::size_t lineBreaks = 0;
        std::size_t close = marks_.NextStop(at_);
        for (; close < text_.size() && text_[close] != '"' && text_[close] != '\r'; close = marks_.NextStop(close + 1))
            lineBreaks += text_[close] == '\n' ? 1 : 0;
        if (close < text_.size() && text_[close] == '"' && (close + 1 >= text_.size() || text_[close + 1] != '"')) {
            const std::string_view inner = text_.substr(at_, close - at_);
            line_ += lineBreaks;
            record.Append(inner, lineBreaks > 0);
            at_ = close + 1;
            quotedBefore_ = true;
            return;
        }
        std::string& cell = record.Own();
        bool lineBreak = false;
        for (;;) {
            if (at_ >= text_.size() && !final_) {
                incomplete_ = true;
                return;
            }
            if (at_ >= text_.size())
                throw EConvertError(opened, "a quoted field opened on this line is never closed");
            const char c = text_[at_];
            if (c == '"') {
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
                    cell += '"';
                    at_ += 2;
                    continue;
                }
                ++at_;
                quotedBefore_ = true;
                record.Owned(lineBreak);
                return;
            }
            if (IsLineEnd(c)) {
                EndLine();
                cell += '\n';
                lineBreak = true;
                continue;
            }
            const std::size_t end = FindAnyOf(text_, at_ + 1, '"', '\r', '\n');
            cell.append(text_, at_, end - at_);
            at_ = end;
        }
    }

    static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

    // Steps over a CR LF, CR or LF.
    void EndLine()
    {
        if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')
            ++at_;
        ++at_;
        ++line_;
    }

    std::string_view text_;
    char separator_;
    TConvertByteMarks marks_;
    bool final_ = true;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    bool quotedBefore_ = false;  // the cell began with a quoted part
    bool incomplete_ = false;
    std::size_t recordStart_ = 0;
    std::size_t recordLine_ = 1;
};

// The separator of the header row, outside quotes: the most frequent of
// comma, semicolon and tab; fallback when it holds none. Whether the look
// went on to the end of text goes to toEnd.
char DetectSeparator(std::string_view text, char fallback, bool* toEnd = nullptr)
{
    std::array<std::size_t, 3> counts{};
    constexpr std::array<char, 3> Separators{',', ';', '\t'};
    bool quoted = false;
    if (toEnd)
        *toEnd = true;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\r' || c == '\n')) {
            if (toEnd)
                *toEnd = false;
            break;
        }
        for (std::size_t i = 0; i < Separators.size(); ++i)
            if (!quoted && c == Separators[i])
                ++counts[i];
    }
    const auto most = std::ranges::max_element(counts);
    return *most == 0 ? fallback : Separators[static_cast<std::size_t>(most - counts.begin())];
}

enum class TColumn { Category, Question, Answer, OtherAnswers, Message, Unknown };

std::string Lowered(std::string_view text)
{
    std::string out(TrimView(text));
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

TColumn ColumnOf(std::string_view name)
{
    const std::string lowered = Lowered(name);
    if (lowered == "category")
        return TColumn::Category;
    if (lowered == "question")
        return TColumn::Question;
    if (lowered == "answer" || lowered.starts_with("answer ") || lowered == "other answer")
        return TColumn::Answer;
    if (lowered == "other answers")
        return TColumn::OtherAnswers;
    if (lowered == "message")
        return TColumn::Message;
    return TColumn::Unknown;
}

// Appends the parts of cell between bars to parts.
void SplitOnBar(std::string_view cell, std::vector<std::string_view>& parts)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = cell.find('|', start);
        parts.push_back(cell.substr(start, bar - start));
        if (bar == std::string_view::npos)
            return;
        start = bar + 1;
    }
}

bool NamesQuestionAndAnswer(const std::vector<TColumn>& columns)
{
    return std::ranges::count(columns, TColumn::Question) == 1 &&
           (std::ranges::count(columns, TColumn::Answer) > 0 || std::ranges::count(columns, TColumn::OtherAnswers) > 0);
}

std::vector<TColumn> ColumnsOf(std::span<const std::string_view> names)
{
    std::vector<TColumn> columns;
    for (const std::string_view name : names)
        columns.push_back(ColumnOf(name));
    return columns;
}

class TCsvFormat : public TConvertFormat {
public:
    TCsvFormat(char separator, std::size_t blockBytes)
        : separator_(separator), blockBytes_(std::max<std::size_t>(blockBytes, 1))
    {}

    std::string_view Name() const override { return separator_ == '\t' ? "tsv" : "csv"; }

    void Read(std::string_view bytes, TConvertSet& set, TConvertReport& report) const override
    {
        if (!set.arena)
            set.arena = TqmTriviaArena::Create(bytes.size());
        TConvertBytesInput input(bytes);
        ReadInput(input, set, report);
    }

    // Read as UTF-8, checked on the way rather than in a pass of its own;
    // bytes that are no UTF-8 undo what was read, and all of it is read
    // again as Windows-1252. A byte-order mark says UTF-8 only where the
    // rest is UTF-8; elsewhere its bytes are three Windows-1252 characters.
    // The input is taken a block at a time into room that is reused: a file
    // of megabytes would cost as much again in fresh pages filled by the
    // system, and its bytes would be cold when they are read.
    void ReadInput(TConvertInput& input, TConvertSet& set, TConvertReport& report) const override
    {
        const std::size_t questions = set.questions.size();
        const std::size_t notes = report.size();
        try {
            if (ReadPieces(input, true, set, report))
                return;
        } catch (const EConvertError&) {
            if (IsValidUtf8(input.All()))
                throw;
        }
        set.questions.erase(set.questions.begin() + static_cast<std::ptrdiff_t>(questions), set.questions.end());
        set.lines.erase(set.lines.begin() + static_cast<std::ptrdiff_t>(questions), set.lines.end());
        report.erase(report.begin() + static_cast<std::ptrdiff_t>(notes), report.end());
        input.Restart();
        ReadPieces(input, false, set, report);
    }

    std::string Write(const TConvertSet& set, TConvertReport&) const override
    {
        int answerColumns = 1;
        for (const auto& q : set.questions)
            answerColumns = std::max(answerColumns, q->AnswerCount());
        std::string out(ByteOrderMark);
        std::vector<std::string_view> cells{"category", "question"};
        cells.insert(cells.end(), static_cast<std::size_t>(answerColumns), "answer");
        cells.push_back("message");
        WriteRecord(cells, out);
        out.reserve(out.size() + set.questions.size() * 160);
        for (const auto& q : set.questions) {
            WriteCell(q->Category(), set, out);
            out += separator_;
            WriteCell(q->Question(), set, out);
            for (int i = 0; i < answerColumns; ++i) {
                out += separator_;
                WriteCell(q->Answer(i), set, out);
            }
            out += separator_;
            WriteCell(q->Message(), set, out);
            out += "\r\n";
        }
        return out;
    }

private:
    // Reads the records of the input in pieces that end with a line end,
    // each record once it is whole; with checkUtf8, false as soon as the
    // input proves not to be UTF-8, what was read so far left in set.
    // Without checkUtf8 the input is Windows-1252, made UTF-8 piece by piece.
    bool ReadPieces(TConvertInput& input, bool checkUtf8, TConvertSet& set, TConvertReport& report) const
    {
        TConvertRoom text;
        std::string raw;
        bool end = false;
        bool markChecked = !checkUtf8;  // the byte-order mark looked for
        std::size_t want = blockBytes_;
        std::size_t line = 1;
        char separator = separator_;
        // The header's names outlive the piece they were read from.
        std::vector<std::string> names;
        std::vector<std::string_view> nameViews;
        std::vector<TColumn> columns;
        TCsvRecord record;
        std::vector<std::string_view> answers;
        // A piece that holds no whole line, or too little for the header,
        // grows: twice what is held, at least a block more.
        const auto larger = [&text, this] { return text.Size() + std::max(text.Size(), blockBytes_); };
        for (;;) {
            while (!end && text.Size() < want) {
                const std::size_t more = want - text.Size();
                std::size_t got = 0;
                if (checkUtf8) {
                    got = input.ReadSome(text.Room(more), more);
                    text.Grow(got);
                } else {
                    raw.resize(more);
                    got = input.ReadSome(raw.data(), more);
                    text.Append(Transcode(std::string_view(raw).substr(0, got), TTextEncoding::Windows1252,
                                          TTextEncoding::Utf8));
                }
                end = got == 0;
            }
            if (!markChecked && (end || text.Size() >= ByteOrderMark.size())) {
                if (text.View().starts_with(ByteOrderMark))
                    text.Drop(ByteOrderMark.size());
                markChecked = true;
            }
            const std::string_view all = text.View();
            const std::size_t cut = end ? all.size() : all.rfind('\n') + 1;
            if (!markChecked || (cut == 0 && !end)) {
                want = larger();
                continue;
            }
            const std::string_view piece = all.substr(0, cut);
            bool headerToEnd = false;
            if (names.empty())
                separator = DetectSeparator(piece, separator_, &headerToEnd);
            TCsvParser parser(piece, separator, checkUtf8, end, line);
            if (names.empty()) {
                // The header whole, and as much of the input as the separator is found in.
                TCsvRecord header;
                const bool read = parser.Next(header);
                if (parser.Incomplete() || (headerToEnd && !end)) {
                    want = larger();
                    continue;
                }
                if (!read)
                    throw EConvertError(1, "no header row");
                columns = ColumnsOf(header.Cells());
                if (!NamesQuestionAndAnswer(columns))
                    throw EConvertError(header.line, "the header names no question column or no answer column");
                names.assign(header.Cells().begin(), header.Cells().end());
                nameViews.assign(names.begin(), names.end());
                if (!set.arena)
                    set.arena = TqmTriviaArena::Create(0);
            }
            while (parser.Utf8SoFar() && parser.Next(record))
                ReadRecord(record, nameViews, columns, parser.Marks(), answers, set, report);
            if (checkUtf8 && !parser.Utf8())
                return false;
            if (end)
                return true;
            const std::size_t taken = parser.Incomplete() ? parser.RecordStart() : cut;
            line = parser.Incomplete() ? parser.RecordLine() : parser.Line();
            text.Drop(taken);
            want = taken == 0 ? larger() : blockBytes_;
        }
    }

    static void ReadRecord(const TCsvRecord& record, std::span<const std::string_view> names,
                           const std::vector<TColumn>& columns, const TConvertByteMarks& marks,
                           std::vector<std::string_view>& answers, TConvertSet& set, TConvertReport& report)
    {
        if (record.Empty())
            return;
        TConvertDraftView draft;
        draft.line = record.line;
        draft.marks = &marks;
        draft.source = record.source;
        // The question may hold line breaks, and no cell holds a CR.
        draft.lineBreaksChecked = true;
        answers.clear();
        const std::span<const std::string_view> cells = record.Cells();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string_view cell = cells[i];
            const TColumn column = i < columns.size() ? columns[i] : TColumn::Unknown;
            if (column != TColumn::Question && column != TColumn::Unknown && record.HoldsLineBreak(i))
                draft.lineBreaksChecked = false;
            switch (column) {
            case TColumn::Category:
                draft.category = cell;
                break;
            case TColumn::Question:
                draft.question = cell;
                break;
            case TColumn::Answer:
                answers.push_back(cell);
                break;
            case TColumn::OtherAnswers:
                SplitOnBar(cell, answers);
                break;
            case TColumn::Message:
                draft.message = cell;
                break;
            case TColumn::Unknown:
                if (!cell.empty())
                    report.push_back({record.line, i < names.size()
                                                       ? "the column " + Quoted(names[i]) + " is not held: left out"
                                                       : "a cell beyond the header's columns is left out"});
                break;
            }
        }
        draft.answers = answers;
        AddDraft(draft, set, report);
    }

    void WriteRecord(const std::vector<std::string_view>& cells, std::string& out) const
    {
        const TConvertSet utf8;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += separator_;
            WriteCell(cells[i], utf8, out);
        }
        out += "\r\n";
    }

    // A text of the set as a cell in UTF-8: quoted when it holds a separator,
    // a quote or a line end, which are the same bytes in either encoding.
    void WriteCell(std::string_view cell, const TConvertSet& set, std::string& out) const
    {
        const bool quoted = FindAnyOf(cell, 0, separator_, '"', '\r', '\n') < cell.size();
        if (quoted)
            out += '"';
        AppendAsUtf8(out, cell, set, quoted);
        if (quoted)
            out += '"';
    }

    char separator_;
    std::size_t blockBytes_;
};

}  // namespace

std::string FormatOfContent(std::string_view bytes)
{
    if (bytes.starts_with(ByteOrderMark))
        bytes.remove_prefix(ByteOrderMark.size());
    // The header alone: a file that is no CSV must not be read through.
    const std::size_t end = bytes.find_first_of("\r\n");
    const std::string_view firstLine = bytes.substr(0, end);
    const char separator = DetectSeparator(firstLine, '\0');
    if (separator == '\0')
        return {};
    TCsvParser parser(firstLine, separator);
    TCsvRecord header;
    try {
        if (!parser.Next(header) || !NamesQuestionAndAnswer(ColumnsOf(header.Cells())))
            return {};
    } catch (const EConvertError&) {
        return {};
    }
    return separator == '\t' ? "tsv" : "csv";
}

std::unique_ptr<TConvertFormat> MakeCsvFormat(char separator, std::size_t blockBytes)
{
    return std::make_unique<TCsvFormat>(separator, blockBytes);
}
