/*
 * Gives an editor window's fields spell checking: highlighters underline misspelled words in the
 * two memos, the line edits get their marks through SetSpellMarks, and an event filter builds the
 * right-click menus. The dictionary is opened lazily, either on the first Speller() call or just
 * after the window's first paint. Language and "Check other answers" live in QSettings for the
 * whole program, so changing them reloads every window's instance. Ignored words are stored per
 * set under a key built from its file name, and they follow the set through a save that renames
 * it.
 */
#include "TriviaSpellFields.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalBlocker>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include "TriviaFields.h"
#include "TriviaQtText.h"

namespace {

const QString LanguageKey = QStringLiteral("spelling/language");
const QString CheckOthersKey = QStringLiteral("spelling/checkOtherAnswers");
const QString IgnoredGroup = QStringLiteral("spellingIgnored");
// English works out of the box where its dictionary is installed.
const std::string DefaultLanguage = "en_US";

std::string SavedLanguage()
{
    return QSettings().value(LanguageKey, QString::fromStdString(DefaultLanguage)).toString().toStdString();
}

bool SavedCheckOthers()
{
    return QSettings().value(CheckOthersKey, false).toBool();
}

// A file name as a settings key: its bytes in hexadecimal, since a name may
// hold slashes and bytes that are not UTF-8.
QString IgnoredKey(const TFileName& file)
{
    // The key is the hex text of the name's bytes, so a name beginning "a/" yields "612f" and adds
    // no settings subgroup.
    return IgnoredGroup + QLatin1Char('/') + QString::fromLatin1(QByteArray::fromStdString(file.Bytes()).toHex());
}

// An unnamed set has no key, so it starts with no ignored words, and SaveIgnored stores none for
// it.
TqmWordSet SavedIgnored(const TFileName& file)
{
    TqmWordSet words;
    if (file.Empty())
        return words;
    for (const QString& word : QSettings().value(IgnoredKey(file)).toStringList())
        words.insert(word.toStdString());
    return words;
}

void SaveIgnored(const TFileName& file, const TqmWordSet& words)
{
    if (file.Empty())
        return;
    QStringList list;
    for (const std::string& word : words)
        list << QString::fromStdString(word);
    QSettings().setValue(IgnoredKey(file), list);
}

// The character index of byte at of bytes as the field shows them.
int CharacterIndex(std::string_view bytes, std::size_t at, TTextEncoding encoding)
{
    // Windows-1252 stores one byte per character, so the byte offset is already the character
    // index; other encodings decode the prefix and count its length.
    if (encoding == TTextEncoding::Windows1252)
        return static_cast<int>(at);
    return static_cast<int>(BytesToText(bytes.substr(0, at), encoding).size());
}

}  // namespace

// Lengths are differences of character indices rather than byte counts, so a word taking several
// bytes per character still gets the range the field shows.
std::vector<std::pair<int, int>> MisspelledRanges(const QString& text, TTextEncoding encoding,
                                                  const TqmSpeller& speller)
{
    const std::string bytes = TextToBytes(text, encoding);
    std::vector<std::pair<int, int>> ranges;
    for (const TqmSpellWord& word : SpellWords(bytes, encoding)) {
        if (speller.Check(SpellWordUtf8(word.Of(bytes), encoding)))
            continue;
        const int first = CharacterIndex(bytes, word.at, encoding);
        ranges.emplace_back(first, CharacterIndex(bytes, word.at + word.length, encoding) - first);
    }
    return ranges;
}

// Underlines the misspelled words of a memo, block by block, as Qt's own
// text fields mark them.
class TSpellHighlighter : public QSyntaxHighlighter {
public:
    // The speller is fetched through a function for each block, so the highlighter follows a
    // speller that is opened, replaced or switched off later.
    TSpellHighlighter(TByteMemo& memo, std::function<const TqmSpeller*()> speller)
        : QSyntaxHighlighter(memo.document()), memo_(memo), speller_(std::move(speller))
    {}

protected:
    void highlightBlock(const QString& text) override
    {
        // Returning before calling speller_ means empty blocks never open the dictionary.
        if (text.isEmpty())
            return;
        const TqmSpeller* speller = speller_();
        if (!speller)
            return;
        QTextCharFormat wave;
        wave.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        wave.setUnderlineColor(Qt::red);
        for (const auto& [first, length] : MisspelledRanges(text, memo_.Encoding(), *speller))
            setFormat(first, length, wave);
    }

private:
    TByteMemo& memo_;
    std::function<const TqmSpeller*()> speller_;
};

TSpellFields::TSpellFields(QWidget& window, TTriviaDocument& document, QMenu& editorMenu,
                           std::vector<TByteLineEdit*> lines, TByteMemo& question, TByteMemo& others)
    : QObject(&window), window_(window), document_(document), lines_(std::move(lines)), question_(question),
      others_(others)
{
    editorMenu.addSeparator();
    mnuSpelling = editorMenu.addMenu(QStringLiteral("Spelli&ng"));
    languages_ = new QActionGroup(mnuSpelling);
    mnuSpellingOff = mnuSpelling->addAction(QStringLiteral("&Off"));
    mnuSpellingOff->setCheckable(true);
    languages_->addAction(mnuSpellingOff);
    mnuSpelling->addSeparator();
    mnuCheckOthers = mnuSpelling->addAction(QStringLiteral("Check &other answers"));
    mnuCheckOthers->setCheckable(true);
    connect(mnuSpelling, &QMenu::aboutToShow, this, &TSpellFields::FillMenu);
    connect(mnuSpellingOff, &QAction::triggered, this, [] { SetLanguage(""); });
    connect(mnuCheckOthers, &QAction::triggered, this, [](bool check) { SetCheckOthers(check); });

    // The others' highlighter gets no speller while "Check other answers" is off, so that memo
    // stays unmarked.
    questionMarks_ = new TSpellHighlighter(question_, [this] { return Speller(); });
    othersMarks_ = new TSpellHighlighter(others_, [this] { return checkOthers_ ? Speller() : nullptr; });
    for (TByteLineEdit* edit : lines_) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { MarkLine(*edit); });
        edit->installEventFilter(this);
    }
    // Mouse events of a memo arrive at its viewport, not at the memo itself.
    question_.viewport()->installEventFilter(this);
    others_.viewport()->installEventFilter(this);
    // The window is watched only for its first paint, which opens the dictionary.
    window_.installEventFilter(this);
    document_.AddListener(*this);
    checkOthers_ = SavedCheckOthers();
}

// opened_ is set even when no dictionary opens, so a missing one is retried only by Reload and not
// on each call.
const TqmSpeller* TSpellFields::Speller()
{
    if (!opened_)
        Open();
    return speller_ ? &*speller_ : nullptr;
}

void TSpellFields::Open()
{
    opened_ = true;
    speller_ = TqmSpeller::Open(SavedLanguage());
    LoadIgnored();
}

TSpellFields::~TSpellFields()
{
    document_.RemoveListener(*this);
}

void TSpellFields::SetLanguage(const std::string& language)
{
    QSettings().setValue(LanguageKey, QString::fromStdString(language));
    ReloadAll();
}

void TSpellFields::SetCheckOthers(bool check)
{
    QSettings().setValue(CheckOthersKey, check);
    ReloadAll();
}

void TSpellFields::ReloadAll()
{
    // Each instance is a direct child of its window, because the constructor made the window its
    // parent, so this reaches every editor window.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (TSpellFields* spelling : window->findChildren<TSpellFields*>(Qt::FindDirectChildrenOnly))
            spelling->Reload();
    }
}

void TSpellFields::Reload()
{
    const std::string language = SavedLanguage();
    checkOthers_ = SavedCheckOthers();
    // A window that has not opened its dictionary yet stays lazy; an opened one reopens only when
    // the language differs or no dictionary was found.
    if (opened_ && (!speller_ || speller_->Language() != language))
        Open();
    // Runs even without a reopen, because "Check other answers" may have changed what gets marked.
    Remark();
    emit Changed();
}

void TSpellFields::SaveKeepingIgnored(const std::function<void()>& save)
{
    {
        saving_ = true;
        // The guard clears saving_ even if save throws, so a later load is not mistaken for a
        // rename.
        const auto done = qScopeGuard([this] { saving_ = false; });
        save();
    }
    // QuestionsChanged may already have moved the words during save; this catches a rename that
    // sent it no notice.
    if (document_.FileName() != ignoredFor_)
        KeepIgnoredUnderNewName();
}

void TSpellFields::KeepIgnoredUnderNewName()
{
    ignoredFor_ = document_.FileName();
    if (!speller_ || ignoredFor_.Empty())
        return;
    // Words already stored under the new name are merged with the ones the speller holds, so
    // neither set of words is lost.
    TqmWordSet words = SavedIgnored(ignoredFor_);
    words.insert(speller_->Ignored().begin(), speller_->Ignored().end());
    speller_->SetIgnored(words);
    SaveIgnored(ignoredFor_, words);
}

void TSpellFields::LoadIgnored()
{
    ignoredFor_ = document_.FileName();
    if (speller_)
        speller_->SetIgnored(SavedIgnored(ignoredFor_));
}

// The set was loaded or saved under another name, or shown in another
// encoding: the fields take their new texts once the change is through.
void TSpellFields::QuestionsChanged()
{
    // A load under a new name takes that file's own ignored words, while a save under a new name
    // carries the current ones over.
    if (document_.FileName() != ignoredFor_) {
        if (saving_)
            KeepIgnoredUnderNewName();
        else
            LoadIgnored();
        emit Changed();
    }
    QTimer::singleShot(0, this, &TSpellFields::Remark);
}

void TSpellFields::Remark()
{
    {
        // New marks are no change of the text: the document must not take them for typing.
        const QSignalBlocker quietQuestion(&question_);
        const QSignalBlocker quietOthers(&others_);
        questionMarks_->rehighlight();
        othersMarks_->rehighlight();
    }
    for (TByteLineEdit* edit : lines_)
        MarkLine(*edit);
}

void TSpellFields::MarkLine(TByteLineEdit& edit)
{
    // An empty line gets no marks and does not open the dictionary.
    const TqmSpeller* speller = edit.text().isEmpty() ? nullptr : Speller();
    edit.SetSpellMarks(speller ? MisspelledRanges(edit.text(), edit.Encoding(), *speller)
                               : std::vector<std::pair<int, int>>());
}

void TSpellFields::FillMenu()
{
    // Language items are rebuilt every time the menu opens; Off is kept because the constructor
    // owns it.
    for (QAction* action : languages_->actions()) {
        if (action != mnuSpellingOff)
            delete action;
    }
    // Index 1 is the separator after Off, so the languages land between Off and that separator.
    QAction* before = mnuSpelling->actions().value(1);
    for (const std::string& language : TqmSpeller::Languages()) {
        auto* item = new QAction(QString::fromStdString(language), mnuSpelling);
        item->setCheckable(true);
        item->setChecked(Speller() && speller_->Language() == language);
        languages_->addAction(item);
        mnuSpelling->insertAction(before, item);
        connect(item, &QAction::triggered, this, [language] { SetLanguage(language); });
    }
    mnuSpellingOff->setChecked(!Speller());
    mnuCheckOthers->setChecked(checkOthers_);
}

// With an unnamed set the word is ignored only while the speller lives, since SaveIgnored stores
// nothing without a name.
void TSpellFields::Ignore(const std::string& word)
{
    if (!speller_)
        return;
    speller_->Ignore(word);
    SaveIgnored(document_.FileName(), speller_->Ignored());
    Remark();
    emit Changed();
}

void TSpellFields::AddToPersonal(const std::string& word)
{
    if (!speller_)
        return;
    speller_->AddToPersonal(word);
    // Every window with the same dictionary knows the word now.
    ReloadAll();
}

std::unique_ptr<QMenu> TSpellFields::ContextMenu(QWidget& field, QPoint pos)
{
    std::unique_ptr<QMenu> menu;
    QString text;
    int index = 0;
    TTextEncoding encoding = document_.Encoding();
    std::function<void(int, int, const QString&)> replace;
    // checked is true only while Speller() is non-null, so speller_ can be dereferenced further
    // down.
    bool checked = Speller() != nullptr;
    if (auto* edit = dynamic_cast<TByteLineEdit*>(&field)) {
        menu.reset(edit->createStandardContextMenu());
        text = edit->text();
        index = edit->cursorPositionAt(pos);
        encoding = edit->Encoding();
        // As typing over a selection does: the field's undo takes it back.
        replace = [edit](int first, int length, const QString& word) {
            edit->setSelection(first, length);
            edit->insert(word);
        };
    } else if (auto* memo = dynamic_cast<TByteMemo*>(&field)) {
        menu.reset(memo->createStandardContextMenu());
        const QTextCursor at = memo->cursorForPosition(pos);
        text = at.block().text();
        index = at.positionInBlock();
        encoding = memo->Encoding();
        // The others memo offers suggestions only while its words are being marked.
        checked = checked && (memo != &others_ || checkOthers_);
        // Ranges count from the start of the block, so the block's document position is added: a
        // block at 120 and a word at 4 of length 5 selects 124 to 129.
        replace = [memo, start = at.block().position()](int first, int length, const QString& word) {
            QTextCursor cursor(memo->document());
            cursor.setPosition(start + first);
            cursor.setPosition(start + first + length, QTextCursor::KeepAnchor);
            cursor.insertText(word);
            memo->setTextCursor(cursor);
        };
    } else {
        // A null menu makes eventFilter pass the event on to the field.
        return menu;
    }
    if (!checked)
        return menu;
    for (const auto& [first, length] : MisspelledRanges(text, encoding, *speller_)) {
        // The cursor counts as over a word from its first character through the position just
        // after its last: a word at 4 of length 5 matches indices 4 to 9.
        if (index < first || index > first + length)
            continue;
        const std::string word = SpellWordUtf8(TextToBytes(text.mid(first, length), encoding), encoding);
        // The first standard item is the insertion point, so suggestions appear in the speller's
        // order, followed by the two word actions and a separator, all above the usual items.
        QAction* top = menu->actions().value(0);
        for (const std::string& suggestion : speller_->Suggest(word, 5)) {
            const QString shown = QString::fromStdString(suggestion);
            // A suggestion the set's encoding cannot hold is no replacement.
            if (!UnstorableCharacters(shown, encoding).empty())
                continue;
            auto* item = new QAction(shown, menu.get());
            connect(item, &QAction::triggered, this,
                    [replace, first, length, shown] { replace(first, length, shown); });
            menu->insertAction(top, item);
        }
        auto* add = new QAction(QStringLiteral("Add to dictionary"), menu.get());
        connect(add, &QAction::triggered, this, [this, word] { AddToPersonal(word); });
        auto* ignore = new QAction(QStringLiteral("Ignore in this set"), menu.get());
        connect(ignore, &QAction::triggered, this, [this, word] { Ignore(word); });
        menu->insertAction(top, add);
        menu->insertAction(top, ignore);
        menu->insertSeparator(top);
        // Only the first word under the cursor gets items.
        break;
    }
    return menu;
}

bool TSpellFields::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        // The window is painted: now the dictionary, and the marks it gives.
        if (event->type() == QEvent::Paint && !opened_)
            QTimer::singleShot(0, this, [this] {
                // A Speller() call may already have opened the dictionary before the deferred call
                // runs.
                if (opened_)
                    return;
                Open();
                Remark();
                emit Changed();
            });
        return false;
    }
    if (event->type() != QEvent::ContextMenu)
        return false;
    // A memo's viewport stands for the memo, so ContextMenu recognises it; pos stays in viewport
    // coordinates, which cursorForPosition expects.
    QWidget* field = watched == question_.viewport() ? &question_
                     : watched == others_.viewport() ? static_cast<QWidget*>(&others_)
                                                     : qobject_cast<QWidget*>(watched);
    auto& menuEvent = static_cast<QContextMenuEvent&>(*event);
    const std::unique_ptr<QMenu> menu = ContextMenu(*field, menuEvent.pos());
    if (!menu)
        return false;
    menu->exec(menuEvent.globalPos());
    // Accepting the event keeps the field from showing its own menu as well.
    return true;
}
