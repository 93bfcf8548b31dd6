// Edit fields that hold bytes in their window's text encoding. A field the
// user did not change gives back exactly the bytes it was given, whatever
// they show as. A character the encoding has no byte for is never stored as
// something else: typed or pasted, it is left out and the user is told.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "TriviaEncoding.h"

// A one-line field; a line break pasted or dropped becomes a space.
class TByteLineEdit : public QLineEdit {
public:
    explicit TByteLineEdit(QWidget* parent = nullptr);

    TTextEncoding Encoding() const { return encoding_; }
    // Shows the field's bytes in the new encoding; the bytes stay as they are.
    void SetEncoding(TTextEncoding encoding);
    // Changes made here reach textChanged, as typing does; bytes that are
    // already there change nothing.
    void SetBytes(const std::string& bytes);
    std::string Bytes() const;

    // Inserts text at the cursor, leaving out what cannot be stored.
    void InsertStorable(const QString& text);
    void ReportUnstorable(const std::u32string& characters);

    // Parts of the text, as (first character, length), underlined with the
    // red wave of misspelled words; the memos have a highlighter for it.
    void SetSpellMarks(std::vector<std::pair<int, int>> marks);
    const std::vector<std::pair<int, int>>& SpellMarks() const { return spellMarks_; }
    // Where the character at position starts, as the field shows it now.
    int XOfCharacter(int position) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ForgetTyping();

    std::vector<std::pair<int, int>> spellMarks_;

    TTextEncoding encoding_ = TTextEncoding::Windows1252;
    std::string bytes_;  // what the field was last given
    QString shown_;      // and the text it showed for them
};

// A multi-line field, one line per block.
class TByteMemo : public QPlainTextEdit {
public:
    explicit TByteMemo(QWidget* parent = nullptr);

    TTextEncoding Encoding() const { return encoding_; }
    void SetEncoding(TTextEncoding encoding);
    void SetLines(const std::vector<std::string>& lines);
    // A line the user did not change gives back its bytes, wherever lines
    // above it were added or removed; a changed line gives its new text.
    std::vector<std::string> Lines() const;

    void InsertStorable(const QString& text);
    void ReportUnstorable(const std::u32string& characters);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The texts of the blocks: toPlainText() would turn the no-break space
    // into a plain space.
    std::vector<QString> BlockTexts() const;
    std::vector<std::optional<std::size_t>> GivenLines() const;
    void Show(const std::vector<std::string>& lines);
    void Remember(const std::vector<std::string>& lines);

    TTextEncoding encoding_ = TTextEncoding::Windows1252;
    // The lines the memo was last given, the texts of the blocks it then
    // showed, and the text of each line.
    std::vector<std::string> lines_;
    std::vector<QString> shown_;
    std::vector<QString> lineTexts_;
};

// Shows a short message next to a point of widget, for a few seconds.
void ShowNote(QWidget& widget, QPoint at, const QString& text);
