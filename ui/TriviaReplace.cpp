/*
 * Finds and replaces text in a question's category, question, answers and message as the window's
 * encoding decodes them, while writing results back as bytes. A TTriviaReplacer compiles one
 * QRegularExpression from the settings and, for a plain find text, a cheap byte test that lets
 * most texts skip decoding. Matches and HasMatch decode each ticked slot, run the pattern, and
 * record each accepted match as byte offsets with its replacement already expanded. Replace
 * splices those replacements into the original bytes and refuses the result on unencodable
 * characters, stray line breaks or emptied texts. ReplaceInQuestions applies this across many
 * questions and keeps all changes or none.
 */
#include "TriviaReplace.h"

#include <span>

#include "TriviaQtText.h"

namespace {

// Slots run category, question, then one per answer from 2, then the message; a question with 3
// answers has slots 0 to 5, the message being 5.
constexpr int CategorySlot = 0;
constexpr int QuestionSlot = 1;
constexpr int FirstAnswerSlot = 2;

// A text decoded for matching, with the byte each UTF-16 unit came from.
// Windows-1252 needs no table: every byte is one unit. In UTF-8 a byte
// that starts no valid character becomes one U+FFFD of its own, marked so
// that no match takes it in: it stands for no character, and a replacement
// could not give it back.
struct TDecodedText {
    QString text;
    // The trailing end entry lets ByteAt map the unit just past the text to bytes.size().
    std::vector<std::size_t> offsets;  // one per unit, then the end; empty for Windows-1252
    std::vector<bool> undecodable;     // per unit, UTF-8 only

    // In UTF-8 both units of a surrogate pair share their character's starting byte. For the bytes
    // C3 A9 21 ("é!"), offsets are {0, 2, 3}, so unit 1 maps to byte 2.
    std::size_t ByteAt(qsizetype unit, std::size_t size) const
    {
        if (offsets.empty())
            return static_cast<std::size_t>(unit);
        return unit < static_cast<qsizetype>(offsets.size()) ? offsets[static_cast<std::size_t>(unit)] : size;
    }
    bool CoversUndecodable(qsizetype begin, qsizetype end) const
    {
        // For Windows-1252 undecodable is empty, so this is always false.
        for (qsizetype i = begin; i < end && !undecodable.empty(); ++i) {
            if (undecodable[static_cast<std::size_t>(i)])
                return true;
        }
        return false;
    }
};

TDecodedText Decode(std::string_view bytes, TTextEncoding encoding)
{
    TDecodedText decoded;
    if (encoding == TTextEncoding::Windows1252) {
        decoded.text = BytesToText(bytes, encoding);
        return decoded;
    }
    decoded.text.reserve(static_cast<qsizetype>(bytes.size()));
    decoded.offsets.reserve(bytes.size() + 1);
    decoded.undecodable.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        char32_t c = 0;
        // A length of 0 marks a byte that starts no valid character; it becomes one U+FFFD and the
        // scan moves on by a single byte, so the next byte is tried afresh.
        const std::size_t length = DecodeUtf8(bytes, at, c);
        const bool valid = length != 0;
        if (!valid)
            c = QChar::ReplacementCharacter;
        const char32_t units[] = {c};
        // A character above U+FFFF yields two units here, and both are recorded with the same byte
        // offset.
        const QString character = QString::fromUcs4(units, 1);
        for (const QChar unit : character) {
            decoded.text += unit;
            decoded.offsets.push_back(at);
            decoded.undecodable.push_back(!valid);
        }
        at += valid ? length : 1;
    }
    // The end entry, so offsets.size() is text.size() + 1.
    decoded.offsets.push_back(bytes.size());
    return decoded;
}

bool IsWordCharacter(QChar c)
{
    // Marks count as word characters, so a combining accent after a letter is not taken for a word
    // edge.
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

// The unit after the character at unit: surrogate pairs stay whole.
qsizetype NextCharacter(const QString& text, qsizetype unit)
{
    if (unit + 1 < text.size() && text[unit].isHighSurrogate() && text[unit + 1].isLowSurrogate())
        return unit + 2;
    return unit + 1;
}

// Used only to name the slot in refusal messages; any slot past the answers is the message.
std::string SlotName(int slot, int answerCount)
{
    if (slot == CategorySlot)
        return "category";
    if (slot == QuestionSlot)
        return "question text";
    if (slot == FirstAnswerSlot)
        return "full answer";
    if (slot - FirstAnswerSlot < answerCount)
        return "answer " + std::to_string(slot - FirstAnswerSlot + 1);
    return "message";
}

std::string CharacterNames(const std::u32string& characters)
{
    QStringList names;
    for (const char32_t c : characters) {
        // Padded to at least four hex digits: 0x20AC gives "U+20AC", 0x1F600 gives "U+1F600". A
        // lone surrogate is shown by its code alone, since it is no character that can be printed.
        const QString code = QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
        const QString name = c >= 0xD800 && c <= 0xDFFF
                                 ? code
                                 : QStringLiteral("\u201C%1\u201D (%2)").arg(QString::fromUcs4(&c, 1), code);
        // A character refused several times is named once, in the order first seen.
        if (!names.contains(name))
            names << name;
    }
    const QByteArray utf8 = names.join(QStringLiteral(", ")).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// The longest run of find's characters that are ASCII and whose case
// PCRE2 folds within ASCII alone: 'k' and 's' also match the Kelvin sign
// and the long s, so they end a run.
std::string FoldableAsciiRun(const QString& find)
{
    // Traced on "Ask me": "A" is cut off by 's', 'k' leaves the run empty, then " me" builds up
    // and wins at the end with length 3. Any non-ASCII unit also ends a run.
    std::string best;
    std::string run;
    for (const QChar c : find) {
        const char16_t u = c.unicode();
        const char lower = u < 128 ? LowerAsciiChar(static_cast<char>(u)) : 0;
        if (u < 128 && lower != 'k' && lower != 's') {
            run += static_cast<char>(u);
            continue;
        }
        if (run.size() > best.size())
            best = run;
        run.clear();
    }
    return run.size() > best.size() ? run : best;
}

}  // namespace

// Across slots only the slot order counts. Within a slot, after an empty match at (5, 5), a match
// at (5, 5) is not after it, while (5, 6) and (6, 6) are.
bool TTextMatch::After(int slot, std::size_t begin, std::size_t end) const
{
    if (Slot != slot)
        return Slot > slot;
    return Begin >= end && (Begin > begin || End > end);
}

std::string_view SlotText(const TqmTriviaQuestion& q, int slot)
{
    if (slot == CategorySlot)
        return q.Category();
    if (slot == QuestionSlot)
        return q.Question();
    // Any slot past the last answer reads the message.
    if (slot - FirstAnswerSlot < q.AnswerCount())
        return q.Answer(slot - FirstAnswerSlot);
    return q.Message();
}

TTriviaReplacer::TTriviaReplacer(const TReplaceSettings& settings, TTextEncoding encoding)
    : settings_(settings), encoding_(encoding)
{
    // Once problem_ is set, Matches returns nothing and HasMatch false, so the checks below run
    // only on a usable search.
    if (settings.FindText.isEmpty()) {
        problem_ = QStringLiteral("Type the text to find.");
        return;
    }
    if (!settings.InCategory && !settings.InQuestion && !settings.InAnswers && !settings.InMessage) {
        problem_ = QStringLiteral("Tick at least one text to look in.");
        return;
    }
    // Unicode properties make \w, \b and case folding cover non-ASCII letters too.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!settings.MatchCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    // A plain find text is escaped so that every character in it is matched literally.
    pattern_.setPattern(settings.RegularExpression ? settings.FindText : QRegularExpression::escape(settings.FindText));
    pattern_.setPatternOptions(options);
    if (!pattern_.isValid()) {
        problem_ = QStringLiteral("Not a regular expression: %1.").arg(pattern_.errorString());
        return;
    }
    pattern_.optimize();
    // A regular expression gets no byte test, since its matches need share no bytes with its
    // pattern.
    if (settings.RegularExpression)
        return;
    // A plain find text matches only texts that hold its bytes (with match
    // case) or an ASCII part of it in either case (without).
    if (settings.MatchCase) {
        std::u32string refused;
        caseBytes_ = TextToBytes(settings.FindText, encoding, &refused);
        // A character the encoding cannot hold is in no text the encoding shows.
        nothingMatches_ = !refused.empty();
    } else if (const std::string anchor = FoldableAsciiRun(settings.FindText); !anchor.empty()) {
        // A find text with no usable ASCII run, such as "ss", leaves no test, and every text is
        // then decoded.
        foldedAnchor_.emplace(anchor);
    }
}

bool TTriviaReplacer::SlotTicked(int slot, int answerCount) const
{
    if (slot == CategorySlot)
        return settings_.InCategory;
    if (slot == QuestionSlot)
        return settings_.InQuestion;
    if (slot - FirstAnswerSlot < answerCount)
        return settings_.InAnswers;
    return settings_.InMessage;
}

bool TTriviaReplacer::MayMatch(std::string_view bytes) const
{
    // nothingMatches_ is checked first, because caseBytes_ is still set even when some characters
    // were refused.
    if (nothingMatches_)
        return false;
    if (caseBytes_)
        return bytes.find(*caseBytes_) != std::string_view::npos;
    if (foldedAnchor_)
        return foldedAnchor_->FoundIn(bytes);
    return true;
}

void TTriviaReplacer::MatchesIn(std::string_view bytes, int slot, std::vector<TTextMatch>& found, bool firstOnly) const
{
    if (!MayMatch(bytes))
        return;
    const TDecodedText decoded = Decode(bytes, encoding_);
    const QString& text = decoded.text;
    qsizetype from = 0;
    // from may equal text.size(), so a pattern that matches empty is still tried at the end;
    // text.size() + 1 ends the loop.
    while (from <= text.size()) {
        const QRegularExpressionMatch match = pattern_.match(text, from);
        if (!match.hasMatch())
            return;
        const qsizetype begin = match.capturedStart();
        const qsizetype end = match.capturedEnd();
        const bool wordEdges = !settings_.WholeWords || ((begin == 0 || !IsWordCharacter(text[begin - 1])) &&
                                                         (end == text.size() || !IsWordCharacter(text[end])));
        // A match with a word character beside it, or one taking in a byte that could not be
        // decoded, is skipped.
        if (!wordEdges || decoded.CoversUndecodable(begin, end)) {
            // The next try starts one character after the rejected match's start, not its end, so
            // a later match overlapping it can still be accepted.
            from = begin < text.size() ? NextCharacter(text, begin) : text.size() + 1;
            continue;
        }
        // Unit positions become byte offsets, and the replacement is expanded now while the
        // match's groups are still at hand.
        found.push_back({slot, decoded.ByteAt(begin, bytes.size()), decoded.ByteAt(end, bytes.size()), Expand(match)});
        if (firstOnly)
            return;
        // An empty match moves on by one whole character so the loop cannot stall; a non-empty one
        // continues at its end, so matches never overlap.
        from = end > begin ? end : (end < text.size() ? NextCharacter(text, end) : text.size() + 1);
    }
}

std::vector<TTextMatch> TTriviaReplacer::Matches(const TqmTriviaQuestion& q) const
{
    std::vector<TTextMatch> found;
    if (!problem_.isEmpty())
        return found;
    // One slot per answer, plus category, question and message.
    const int slotCount = FirstAnswerSlot + q.AnswerCount() + 1;
    for (int slot = 0; slot < slotCount; ++slot) {
        if (SlotTicked(slot, q.AnswerCount()))
            MatchesIn(SlotText(q, slot), slot, found, false);
    }
    return found;
}

bool TTriviaReplacer::HasMatch(const TqmTriviaQuestion& q) const
{
    if (!problem_.isEmpty())
        return false;
    std::vector<TTextMatch> found;
    const int slotCount = FirstAnswerSlot + q.AnswerCount() + 1;
    // The search stops at the first slot that yields a match.
    for (int slot = 0; slot < slotCount && found.empty(); ++slot) {
        if (SlotTicked(slot, q.AnswerCount()))
            MatchesIn(SlotText(q, slot), slot, found, true);
    }
    return !found.empty();
}

// The replacement for a match: the text as typed, or with a regular
// expression its groups put in. Qt has no public call that expands a
// replacement for one match, so the few escapes are read here.
QString TTriviaReplacer::Expand(const QRegularExpressionMatch& match) const
{
    const QString& replacement = settings_.Replacement;
    // Without a regular expression, or with no backslash, the replacement is used exactly as
    // typed.
    if (!settings_.RegularExpression || !replacement.contains(u'\\'))
        return replacement;
    QString expanded;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        const QChar next = i + 1 < replacement.size() ? replacement[i + 1] : QChar();
        // A trailing lone backslash stays as it is.
        if (c != u'\\' || next.isNull()) {
            expanded += c;
        } else if (next.isDigit()) {
            // With 12 groups, "\12" takes group 12; with 3 groups it takes group 1, followed by a
            // literal "2".
            int group = next.digitValue();
            ++i;
            // Two digits when the pattern has that many groups.
            if (i + 1 < replacement.size() && replacement[i + 1].isDigit() &&
                group * 10 + replacement[i + 1].digitValue() <= match.lastCapturedIndex())
                group = group * 10 + replacement[++i].digitValue();
            expanded += match.captured(group);
        } else if (next == u'n') {
            expanded += u'\n';
            ++i;
        } else if (next == u'\\') {
            expanded += u'\\';
            ++i;
        } else {
            // An unknown escape keeps its backslash, and the next character is copied on the
            // following pass, so "\t" stays "\t".
            expanded += c;
        }
    }
    return expanded;
}

// Expects this slot's matches in ascending, non-overlapping order, as Matches produces them; the
// bytes between matches are copied unchanged.
std::string TTriviaReplacer::ReplacedText(std::string_view bytes, int slot, const std::vector<TTextMatch>& matches,
                                          std::string& refusal) const
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t kept = 0;
    for (const TTextMatch& match : matches) {
        if (match.Slot != slot)
            continue;
        QString replacement = match.Replacement;
        if (slot == QuestionSlot) {
            // The question's lines are separated by a single LF.
            replacement.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // "\r\n" is replaced first, so that a pair becomes a single LF rather than two.
            replacement.replace(u'\r', u'\n');
        }
        out.append(bytes.substr(kept, match.Begin - kept));
        std::u32string refused;
        out += TextToBytes(replacement, encoding_, &refused);
        // Only the first refusal is kept for the message; one refusal is enough to reject the
        // whole outcome.
        if (!refused.empty() && refusal.empty())
            refusal = "would hold " + CharacterNames(refused) + ", which " +
                      (encoding_ == TTextEncoding::Utf8 ? "UTF-8" : "Windows-1252") + " cannot hold";
        kept = match.End;
    }
    out.append(bytes.substr(kept));
    return out;
}

// No matches and no refusal returns the outcome untouched. Otherwise the rebuilt question goes
// through TriviaQuestionRefusal, and any refusal sets Count to 0; at index 4 a slot refusal reads
// "question 5 … .".
TReplaceOutcome TTriviaReplacer::Replace(const TqmTriviaQuestion& q, std::size_t index,
                                         const std::vector<TTextMatch>& matches) const
{
    TReplaceOutcome outcome = ReplaceTexts(q, matches);
    if (outcome.Count == 0 && outcome.Refusal.empty())
        return outcome;
    if (!outcome.Refusal.empty())
        outcome.Refusal = "question " + std::to_string(index + 1) + " " + outcome.Refusal + ".";
    else
        outcome.Refusal = TriviaQuestionRefusal(outcome.Question, index);
    if (!outcome.Refusal.empty())
        outcome.Count = 0;
    return outcome;
}

TReplaceOutcome TTriviaReplacer::ReplaceTexts(const TqmTriviaQuestion& q, const std::vector<TTextMatch>& matches) const
{
    TReplaceOutcome outcome;
    if (matches.empty())
        return outcome;
    const int answerCount = q.AnswerCount();
    const int slotCount = FirstAnswerSlot + answerCount + 1;
    std::vector<std::string> texts(static_cast<std::size_t>(slotCount));
    std::vector<bool> touched(static_cast<std::size_t>(slotCount), false);
    // Only touched slots are rebuilt; all other slots are read straight from q.
    for (const TTextMatch& match : matches)
        touched[static_cast<std::size_t>(match.Slot)] = true;
    for (int slot = 0; slot < slotCount && outcome.Refusal.empty(); ++slot) {
        if (!touched[static_cast<std::size_t>(slot)])
            continue;
        std::string reason;
        texts[static_cast<std::size_t>(slot)] = ReplacedText(SlotText(q, slot), slot, matches, reason);
        const std::string& text = texts[static_cast<std::size_t>(slot)];
        // Only the question may hold line breaks, since LF separates its lines.
        if (!reason.empty())
            outcome.Refusal = reason + " in its " + SlotName(slot, answerCount);
        else if (slot != QuestionSlot && text.find_first_of("\r\n") != std::string::npos)
            outcome.Refusal = "would hold a line break in its " + SlotName(slot, answerCount);
    }
    if (!outcome.Refusal.empty())
        return outcome;
    const auto text = [&](int slot) -> std::string_view {
        return touched[static_cast<std::size_t>(slot)] ? std::string_view(texts[static_cast<std::size_t>(slot)])
                                                       : SlotText(q, slot);
    };
    // An answer left blank goes, as a blank answer line does in the editor.
    std::vector<std::string_view> answers;
    for (int i = 0; i < answerCount; ++i) {
        const std::string_view answer = text(FirstAnswerSlot + i);
        // An answer the replace did not touch is kept even when blank; only answers that a
        // replacement empties are dropped.
        if (!touched[static_cast<std::size_t>(FirstAnswerSlot + i)] || !TrimView(answer).empty())
            answers.push_back(answer);
    }
    if (TrimView(text(QuestionSlot)).empty())
        outcome.Refusal = "would have no question text left";
    else if (answers.empty())
        outcome.Refusal = "would have no answer left";
    if (!outcome.Refusal.empty())
        return outcome;
    outcome.Question =
        TqmTriviaQuestion(TqmQuestionParts{text(CategorySlot), text(QuestionSlot), answers, text(slotCount - 1), '\n'});
    // The question is built with '\n' and then given q's own Delimiter.
    outcome.Question.Delimiter = q.Delimiter;
    // Count is the number of matches passed in, not the number of slots changed.
    outcome.Count = static_cast<int>(matches.size());
    return outcome;
}

TReplaceOutcome TTriviaReplacer::ReplaceAll(const TqmTriviaQuestion& q, std::size_t index) const
{
    return Replace(q, index, Matches(q));
}

TReplaceAllResult ReplaceInQuestions(const TTriviaReplacer& replacer, const TqmQuestionList& questions,
                                     const std::vector<int>& indices)
{
    TReplaceAllResult result;
    const auto take = [&](int i) {
        TReplaceOutcome outcome =
            replacer.ReplaceAll(*questions[static_cast<std::size_t>(i)], static_cast<std::size_t>(i));
        if (!outcome.Refusal.empty()) {
            result.Refusal = std::move(outcome.Refusal);
            return false;
        }
        if (outcome.Count > 0) {
            result.Matches += outcome.Count;
            result.Changes.emplace_back(i, std::move(outcome.Question));
        }
        return true;
    };
    // The first refusal discards every change gathered so far, so the caller gets all of them or
    // none.
    for (const int i : indices) {
        if (!take(i)) {
            result.Changes.clear();
            result.Matches = 0;
            break;
        }
    }
    return result;
}

int TTriviaReplacer::ShownPosition(std::string_view bytes, std::size_t offset) const
{
    // Counts the UTF-16 units of the decoded prefix; for the UTF-8 bytes "é!", offset 2 gives
    // position 1.
    return static_cast<int>(BytesToText(bytes.substr(0, offset), encoding_).size());
}

std::string MatchCountText(int matches)
{
    // Only exactly 1 is singular; 0 gives "0 matches".
    return std::to_string(matches) + (matches == 1 ? " match" : " matches");
}

std::string QuestionCountWords(int questions)
{
    return std::to_string(questions) + (questions == 1 ? " question" : " questions");
}
