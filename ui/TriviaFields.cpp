#include "TriviaFields.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QToolTip>
#include <QValidator>

#include "TriviaText.h"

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
    const std::vector<QString> blocks = BlockTexts();
    if (blocks == shown_)
        return lines_;
    // Lines keep their bytes where they still show what they were given.
    const bool lineForLine = shown_.size() == lines_.size();
    std::vector<std::string> lines;
    lines.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::size_t given = shown_.size();
        if (lineForLine) {
            given = i < shown_.size() && shown_[i] == blocks[i]
                        ? i
                        : static_cast<std::size_t>(std::find(shown_.begin(), shown_.end(), blocks[i]) - shown_.begin());
        }
        lines.push_back(given < lines_.size() ? lines_[given] : TextToBytes(blocks[i], encoding_));
    }
    return lines;
}

void TByteMemo::Show(const std::vector<std::string>& lines)
{
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += lines[i];
    }
    lines_ = lines;
    shown_.clear();
    setPlainText(BytesToText(joined, encoding_));
    shown_ = BlockTexts();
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
        lines_ = lines;
        shown_ = BlockTexts();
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
