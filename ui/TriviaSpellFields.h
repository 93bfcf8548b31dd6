// Spell checking in an editor window: the red wave under misspelled words
// of its fields, their right-click menu, and Editor > Spelling. The language
// and "Check other answers" are the program's, remembered for the next run;
// the words ignored belong to a set, remembered by its file name.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QPoint>

#include "TriviaDocument.h"
#include "TriviaSpeller.h"

class QAction;
class QActionGroup;
class QMenu;
class QString;
class QWidget;
class TByteLineEdit;
class TByteMemo;
class TSpellHighlighter;

// The misspelled words of a field's text, as (first character, length).
std::vector<std::pair<int, int>> MisspelledRanges(const QString& text, TTextEncoding encoding,
                                                  const TqmSpeller& speller);

class TSpellFields : public QObject, private ITriviaListener {
    Q_OBJECT
public:
    // Adds Editor > Spelling at the end of editorMenu. The other answers are
    // checked only when "Check other answers" is on.
    TSpellFields(QWidget& window, TTriviaDocument& document, QMenu& editorMenu, std::vector<TByteLineEdit*> lines,
                 TByteMemo& question, TByteMemo& others);
    ~TSpellFields() override;

    // Null while spelling is off or no dictionary for the language is installed.
    // The dictionary is opened on first use, or once the window has been
    // painted: opening one takes longer than showing the window.
    const TqmSpeller* Speller();
    bool CheckOthers() const { return checkOthers_; }
    // Remembers the language ("" turns checking off) and the other answers'
    // check for the program; every window follows.
    static void SetLanguage(const std::string& language);
    static void SetCheckOthers(bool check);

    // The right-click menu of a field at pos (the field's coordinates; a
    // memo's viewport's): over a misspelled word, up to five suggestions,
    // "Add to dictionary" and "Ignore in this set" before the usual items.
    std::unique_ptr<QMenu> ContextMenu(QWidget& field, QPoint pos);

    // Runs save, which may give the set a new name: the words ignored in the
    // set go with it, where a load under another name takes that file's own.
    void SaveKeepingIgnored(const std::function<void()>& save);

    QMenu* mnuSpelling;
    QAction* mnuSpellingOff;
    QAction* mnuCheckOthers;

signals:
    // The speller, its words or the fields' marks changed.
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void QuestionsChanged() override;
    void CurrentChanged() override {}
    void FillMenu();
    // Takes the remembered settings again and marks the fields anew.
    void Reload();
    void Remark();
    void MarkLine(TByteLineEdit& edit);
    void Open();
    void LoadIgnored();
    void KeepIgnoredUnderNewName();
    void Ignore(const std::string& word);
    void AddToPersonal(const std::string& word);
    static void ReloadAll();

    QWidget& window_;
    TTriviaDocument& document_;
    std::vector<TByteLineEdit*> lines_;
    TByteMemo& question_;
    TByteMemo& others_;
    TSpellHighlighter* questionMarks_;
    TSpellHighlighter* othersMarks_;
    QActionGroup* languages_;
    std::optional<TqmSpeller> speller_;
    bool opened_ = false;  // speller_ holds the language chosen
    bool checkOthers_ = false;
    TFileName ignoredFor_;  // the set whose ignored words the speller holds
    bool saving_ = false;   // a new name is the same set's
};
