#include "TriviaFields.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QToolTip>
#include <QValidator>

#include "TriviaQtText.h"

namespace {

constexpr int NoteMilliseconds = 8000;

// A field of one line holds no line break: each pasted or dropped CR LF, CR
// or LF becomes one space, as in single-line fields elsewhere.
void BreaksToSpaces(QString& input, int& pos)
{
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (input[i] != u'\r' && input[i] != u'\n')
            continue;
        const bool pair = input[i] == u'\r' && i + 1 < input.size() && input[i + 1] == u'\n';
        input.replace(i, pair ? 2 : 1, QStringLiteral(" "));
        if (pair && pos > i + 1)
            --pos;
    }
}

// Every change of a one-line field passes here. Line breaks become spaces;
// characters that cannot be stored and come past the key handler (a paste
// from the context menu or the mouse, a drop, an input method) are taken out
// again and the user is told.
class TOneLineValidator : public QValidator {
public:
    explicit TOneLineValidator(TByteLineEdit& edit) : QValidator(&edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override
    {
        BreaksToSpaces(input, pos);
        const std::u32string refused = UnstorableCharacters(input, edit_.Encoding());
        if (refused.empty())
            return Acceptable;
        const QString head = StorablePart(QStringView(input).left(pos), edit_.Encoding());
        input = head + StorablePart(QStringView(input).mid(pos), edit_.Encoding());
        pos = static_cast<int>(head.size());
        edit_.ReportUnstorable(refused);
        return Acceptable;
    }

private:
    TByteLineEdit& edit_;
};

bool HasUnstorable(const QString& text, TTextEncoding encoding)
{
    return !UnstorableCharacters(text, encoding).empty();
}

// Kept on a memo's block: the line of the memo's given lines it shows. The
// block carries it while lines above it come and go; Qt drops it when the
// block itself goes.
class TGivenLine : public QTextBlockUserData {
public:
    explicit TGivenLine(std::size_t index) : index_(index) {}
    std::size_t Index() const { return index_; }

private:
    std::size_t index_;
};

std::optional<std::size_t> GivenLineOf(const QTextBlock& block)
{
    const auto* given = static_cast<const TGivenLine*>(block.userData());
    return given ? std::optional<std::size_t>(given->Index()) : std::nullopt;
}

// How many blocks a text makes in a text document: besides LF, a CR, the
// paragraph separator and the frame marks each start another.
std::size_t BlocksOf(const QString& text)
{
    std::size_t blocks = 1;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            ++blocks;
    }
    return blocks;
}

}  // namespace

void ShowNote(QWidget& widget, QPoint at, const QString& text)
{
    QApplication::beep();
    QToolTip::showText(widget.mapToGlobal(at), text, &widget, QRect(), NoteMilliseconds);
}

// ---- TByteLineEdit ----

TByteLineEdit::TByteLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TOneLineValidator(*this));
}

void TByteLineEdit::SetEncoding(TTextEncoding encoding)
{
    if (encoding == encoding_)
        return;
    const std::string bytes = Bytes();
    encoding_ = encoding;
    // The same bytes: no change of the field's content to report.
    const QSignalBlocker quiet(this);
    setText(BytesToText(bytes, encoding_));
    bytes_ = bytes;
    shown_ = text();
}

void TByteLineEdit::SetBytes(const std::string& bytes)
{
    const std::string before = Bytes();
    if (before != bytes) {
        const QString shown = BytesToText(bytes, encoding_);
        bytes_ = bytes;
        shown_ = shown;
        if (text() != shown) {
            setText(shown);
        } else {
            // Other bytes that look the same (not valid UTF-8): still a change.
            ForgetTyping();
            emit textChanged(shown);
        }
    } else {
        ForgetTyping();
        bytes_ = bytes;
    }
    shown_ = text();
}

std::string TByteLineEdit::Bytes() const
{
    return text() == shown_ ? bytes_ : TextToBytes(text(), encoding_);
}

void TByteLineEdit::InsertStorable(const QString& text)
{
    insert(StorablePart(text, encoding_));
    const std::u32string refused = UnstorableCharacters(text, encoding_);
    if (!refused.empty())
        ReportUnstorable(refused);
}

void TByteLineEdit::ReportUnstorable(const std::u32string& characters)
{
    ShowNote(*this, cursorRect().bottomLeft(), UnstorableMessage(characters, encoding_));
}

void TByteLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (HasUnstorable(event->text(), encoding_)) {
        InsertStorable(event->text());
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        const QString pasted = QApplication::clipboard()->text();
        if (HasUnstorable(pasted, encoding_)) {
            InsertStorable(pasted);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// Text the program shows anew is no longer the user's typing to undo.
void TByteLineEdit::ForgetTyping()
{
    if (!isUndoAvailable() && !isRedoAvailable())
        return;
    const int cursor = cursorPosition();
    const QSignalBlocker quiet(this);
    setText(text());
    setCursorPosition(cursor);
}

void TByteLineEdit::SetSpellMarks(std::vector<std::pair<int, int>> marks)
{
    if (marks == spellMarks_)
        return;
    spellMarks_ = std::move(marks);
    update();
}

// QLineEdit tells where its cursor is but not where another character is:
// the distance from the cursor is measured with the field's font, which
// takes the field's scrolling into account.
int TByteLineEdit::XOfCharacter(int position) const
{
    const QFontMetrics metrics(font());
    const int cursor = cursorPosition();
    const int cursorX = cursorRect().center().x() + 1;
    if (position >= cursor)
        return cursorX + metrics.horizontalAdvance(text().mid(cursor, position - cursor));
    return cursorX - metrics.horizontalAdvance(text().mid(position, cursor - position));
}

void TByteLineEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (spellMarks_.empty() || echoMode() != QLineEdit::Normal)
        return;
    const QFontMetrics metrics(font());
    const QRect area = contentsRect().marginsRemoved(textMargins());
    const int baseline = area.y() + (area.height() - metrics.height() + 1) / 2 + metrics.ascent();
    QPainter painter(this);
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 1));
    constexpr int Step = 2;
    for (const auto& [first, length] : spellMarks_) {
        const int left = XOfCharacter(first);
        const int right = XOfCharacter(first + length);
        QPainterPath wave(QPointF(left, baseline + 2));
        for (int x = left + Step, n = 1; x <= right; x += Step, ++n)
            wave.lineTo(x, baseline + (n % 2 ? 3.5 : 1.5));
        painter.drawPath(wave);
    }
}

// ---- TByteMemo ----

TByteMemo::TByteMemo(QWidget* parent) : QPlainTextEdit(parent) {}

std::vector<QString> TByteMemo::BlockTexts() const
{
    std::vector<QString> texts;
    const QTextDocument& doc = *document();
    if (doc.isEmpty())
        return texts;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        texts.push_back(block.text());
    return texts;
}

std::vector<std::string> TByteMemo::Lines() const
{
    const std::vector<QString> texts = BlockTexts();
    if (texts == shown_)
        return lines_;
    const std::vector<std::optional<std::size_t>> given = GivenLines();
    std::vector<std::string> lines;
    lines.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        lines.push_back(given[i] ? lines_[*given[i]] : TextToBytes(texts[i], encoding_));
    return lines;
}

// For each block, the given line whose bytes it still shows, if any.
std::vector<std::optional<std::size_t>> TByteMemo::GivenLines() const
{
    std::vector<QTextBlock> blocks;
    const QTextDocument& doc = *document();
    for (QTextBlock block = doc.begin(); block.isValid() && !doc.isEmpty(); block = block.next())
        blocks.push_back(block);
    std::vector<std::optional<std::size_t>> given(blocks.size());
    std::vector<bool> marked(lines_.size(), false);
    std::vector<bool> taken(lines_.size(), false);
    const auto take = [&](std::size_t block, std::optional<std::size_t> line) {
        if (given[block] || !line || *line >= lineTexts_.size() || taken[*line] ||
            lineTexts_[*line] != blocks[block].text())
            return;
        given[block] = line;
        taken[*line] = true;
    };
    // A block still showing the line it was marked with.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (const std::optional<std::size_t> line = GivenLineOf(blocks[i]); line && *line < marked.size())
            marked[*line] = true;
        take(i, GivenLineOf(blocks[i]));
    }
    // A line broken at its start keeps the mark on its block, now empty; its text went on to the next one.
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (!GivenLineOf(blocks[i]))
            take(i, GivenLineOf(blocks[i - 1]));
    }
    // A line whose block went and came back (undo) has lost its mark: it is
    // known by its text among the lines no block is marked with.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (std::size_t line = 0; line < lines_.size() && !GivenLineOf(blocks[i]); ++line) {
            if (!marked[line])
                take(i, line);
        }
    }
    return given;
}

void TByteMemo::Show(const std::vector<std::string>& lines)
{
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += lines[i];
    }
    setPlainText(BytesToText(joined, encoding_));
    Remember(lines);
}

// Marks each block with the line it shows. A line that shows as several
// blocks is left unmarked, and its text, which holds a block break, never
// matches a block's.
void TByteMemo::Remember(const std::vector<std::string>& lines)
{
    lines_ = lines;
    shown_ = BlockTexts();
    lineTexts_.clear();
    QTextBlock block = document()->isEmpty() ? QTextBlock() : document()->begin();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString text = BytesToText(lines[i], encoding_);
        const std::size_t count = BlocksOf(text);
        lineTexts_.push_back(count == 1 && block.isValid() ? block.text() : text);
        for (std::size_t n = 0; n < count && block.isValid(); ++n, block = block.next())
            block.setUserData(count == 1 ? new TGivenLine(i) : nullptr);
    }
}

void TByteMemo::SetEncoding(TTextEncoding encoding)
{
    if (encoding == encoding_)
        return;
    const std::vector<std::string> lines = Lines();
    encoding_ = encoding;
    const QSignalBlocker quiet(this);
    Show(lines);
}

void TByteMemo::SetLines(const std::vector<std::string>& lines)
{
    if (Lines() == lines) {
        document()->clearUndoRedoStacks();
        Remember(lines);
        return;
    }
    Show(lines);
}

void TByteMemo::InsertStorable(const QString& text)
{
    insertPlainText(StorablePart(text, encoding_));
    const std::u32string refused = UnstorableCharacters(text, encoding_);
    if (!refused.empty())
        ReportUnstorable(refused);
}

void TByteMemo::ReportUnstorable(const std::u32string& characters)
{
    ShowNote(*viewport(), cursorRect().bottomLeft(), UnstorableMessage(characters, encoding_));
}

void TByteMemo::keyPressEvent(QKeyEvent* event)
{
    if (HasUnstorable(event->text(), encoding_)) {
        InsertStorable(event->text());
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TByteMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (!HasUnstorable(committed, encoding_)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(StorablePart(committed, encoding_), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&kept);
    ReportUnstorable(UnstorableCharacters(committed, encoding_));
}

void TByteMemo::insertFromMimeData(const QMimeData* source)
{
    if (source->hasText() && HasUnstorable(source->text(), encoding_)) {
        InsertStorable(source->text());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
