/*
 * Runs a non-modal find and replace over the questions of an editor window's document. The
 * widgets' state is read into a TReplaceSettings, which is stored in one process-wide value before
 * each search and on each close, and loaded again on Open. Each button builds a TTriviaReplacer
 * from the settings and the document's encoding. PrepareSearch checks it, commits the question
 * being edited and gathers the sorted question indices of the chosen scope. FindFrom walks that
 * scope from the current question and remembers the last match in shown_ so the next search goes
 * on after it; ReplaceOne replaces that match, and ReplaceAll makes one document change for the
 * whole scope.
 */
#include "untTriviaReplace.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "TriviaDocument.h"
#include "TriviaFields.h"
#include "TriviaForms.h"
#include "TriviaListModel.h"
#include "TriviaQtText.h"
#include "untTriviaFile.h"
#include "untTriviaList.h"

namespace {

// One set of settings for every window's dialog, kept while the program runs.
TReplaceSettings& RememberedSettings()
{
    // A function-local static, built on first use and shared by every dialog until the program
    // ends.
    static TReplaceSettings settings;
    return settings;
}

// Upper-cases only the first character of the UTF-8 text, so "abc" becomes "Abc"; an empty text
// stays empty.
QString Sentence(const std::string& text)
{
    QString sentence = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence;
}

}  // namespace

TfrmTriviaReplace::TfrmTriviaReplace(TfrmTriviaFile& editor)
    : QDialog(&editor, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      editor_(editor)
{
    setFont(FormFont());
    setWindowTitle(QStringLiteral(" replace"));
    // Non-modal, so the editor window stays usable while the dialog is open.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    CreateTexts();
    CreateOptions();
    CreateButtons();
    labelOutcome = new QLabel(this);
    labelOutcome->setTextFormat(Qt::PlainText);
    labelOutcome->setWordWrap(true);
    labelOutcome->setMinimumHeight(labelOutcome->fontMetrics().lineSpacing() * 2);
    layout->addWidget(labelOutcome);
    // The fields start from the remembered settings; Open loads them again each time the dialog is
    // shown.
    SetSettings(RememberedSettings());
    // The first callback acts on a key; the second only says whether AltTarget has a widget for
    // it.
    new TKeyPreview(
        *this, [this](QKeyEvent& event) { return AltKey(event); },
        [this](const QKeyEvent& event) { return AltTarget(event) != nullptr; });
}

// The Alt letters the editor window's buttons share (A, C, N, R): the
// dialog's own while it is active, not ambiguous shortcuts that neither takes.
QWidget* TfrmTriviaReplace::AltTarget(const QKeyEvent& event) const
{
    // Any modifier mix other than Alt alone gives no target.
    if (PlainModifiers(event) != Qt::AltModifier)
        return nullptr;
    switch (event.key()) {
    case Qt::Key_A:
        return btnReplaceAll;
    case Qt::Key_C:
        return cbxMatchCase;
    case Qt::Key_N:
        return editFind;
    case Qt::Key_R:
        return btnReplace;
    default:
        return nullptr;
    }
}

bool TfrmTriviaReplace::AltKey(QKeyEvent& event)
{
    QWidget* target = AltTarget(event);
    // Buttons and check boxes are clicked, so Alt+C toggles match case; the find field, reached
    // with Alt+N, takes focus instead.
    if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->click();
    else if (target)
        target->setFocus(Qt::ShortcutFocusReason);
    // True tells the key preview the key was used.
    return target != nullptr;
}

void TfrmTriviaReplace::CreateTexts()
{
    auto* form = new QFormLayout;
    editFind = new QLineEdit(this);
    editReplace = new QLineEdit(this);
    editFind->setMinimumWidth(320);
    auto* findLabel = new QLabel(QStringLiteral("fi&nd"), this);
    findLabel->setBuddy(editFind);
    auto* replaceLabel = new QLabel(QStringLiteral("replace &with"), this);
    replaceLabel->setBuddy(editReplace);
    form->addRow(findLabel, editFind);
    form->addRow(replaceLabel, editReplace);
    static_cast<QVBoxLayout*>(this->layout())->addLayout(form);
}

void TfrmTriviaReplace::CreateOptions()
{
    auto* row = new QHBoxLayout;
    auto* fields = new QGroupBox(QStringLiteral("look in"), this);
    auto* fieldsLayout = new QVBoxLayout(fields);
    cbxCategory = new QCheckBox(QStringLiteral("category"), fields);
    cbxQuestion = new QCheckBox(QStringLiteral("question"), fields);
    cbxAnswers = new QCheckBox(QStringLiteral("answers"), fields);
    cbxMessage = new QCheckBox(QStringLiteral("message"), fields);
    for (QCheckBox* box : {cbxCategory, cbxQuestion, cbxAnswers, cbxMessage})
        fieldsLayout->addWidget(box);
    auto* match = new QGroupBox(QStringLiteral("match"), this);
    auto* matchLayout = new QVBoxLayout(match);
    cbxMatchCase = new QCheckBox(QStringLiteral("match &case"), match);
    cbxWholeWords = new QCheckBox(QStringLiteral("whole w&ords"), match);
    cbxRegularExpression = new QCheckBox(QStringLiteral("regular e&xpression"), match);
    for (QCheckBox* box : {cbxMatchCase, cbxWholeWords, cbxRegularExpression})
        matchLayout->addWidget(box);
    matchLayout->addStretch();
    auto* scope = new QGroupBox(QStringLiteral("questions"), this);
    auto* scopeLayout = new QVBoxLayout(scope);
    // The three buttons share the group box as parent, so they are exclusive; SetSettings always
    // checks one of them.
    rbWholeSet = new QRadioButton(QStringLiteral("the whole &set"), scope);
    rbListShown = new QRadioButton(QStringLiteral("those the &list shows"), scope);
    rbListSelected = new QRadioButton(QStringLiteral("those s&elected in the list"), scope);
    for (QRadioButton* button : {rbWholeSet, rbListShown, rbListSelected})
        scopeLayout->addWidget(button);
    scopeLayout->addStretch();
    row->addWidget(fields);
    row->addWidget(match);
    row->addWidget(scope);
    static_cast<QVBoxLayout*>(this->layout())->addLayout(row);
}

void TfrmTriviaReplace::CreateButtons()
{
    auto* buttons = new QHBoxLayout;
    btnFindNext = new QPushButton(QStringLiteral("&Find next"), this);
    btnReplace = new QPushButton(QStringLiteral("&Replace"), this);
    btnReplaceAll = new QPushButton(QStringLiteral("Replace &all"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    // Default button, so Return in a field runs Find next.
    btnFindNext->setDefault(true);
    for (QPushButton* button : {btnFindNext, btnReplace, btnReplaceAll, btnClose})
        buttons->addWidget(button);
    static_cast<QVBoxLayout*>(this->layout())->addLayout(buttons);
    connect(btnFindNext, &QPushButton::clicked, this, &TfrmTriviaReplace::FindNext);
    connect(btnReplace, &QPushButton::clicked, this, &TfrmTriviaReplace::ReplaceOne);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TfrmTriviaReplace::ReplaceAll);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // finished follows every ending, by Close, Esc or the title bar, so the settings are stored
    // each time.
    connect(this, &QDialog::finished, this, &TfrmTriviaReplace::Remember);
}

void TfrmTriviaReplace::Open()
{
    // Loads the shared settings again, since another window's dialog may have changed them since
    // this one closed.
    SetSettings(RememberedSettings());
    UpdateScopeButtons();
    show();
    raise();
    activateWindow();
    editFind->setFocus(Qt::ShortcutFocusReason);
    editFind->selectAll();
    // The key that opened the dialog may still be on its way to the editor
    // window, which would take the activation back.
    QTimer::singleShot(0, this, [this] {
        activateWindow();
        editFind->setFocus(Qt::ShortcutFocusReason);
    });
}

TReplaceSettings TfrmTriviaReplace::Settings() const
{
    TReplaceSettings settings;
    settings.FindText = editFind->text();
    settings.Replacement = editReplace->text();
    settings.InCategory = cbxCategory->isChecked();
    settings.InQuestion = cbxQuestion->isChecked();
    settings.InAnswers = cbxAnswers->isChecked();
    settings.InMessage = cbxMessage->isChecked();
    settings.MatchCase = cbxMatchCase->isChecked();
    settings.WholeWords = cbxWholeWords->isChecked();
    settings.RegularExpression = cbxRegularExpression->isChecked();
    // The whole set is the fall-back when neither list button is checked.
    settings.Scope = rbListSelected->isChecked() ? TReplaceScope::ListSelected
                     : rbListShown->isChecked()  ? TReplaceScope::ListShown
                                                 : TReplaceScope::WholeSet;
    return settings;
}

void TfrmTriviaReplace::SetSettings(const TReplaceSettings& settings)
{
    editFind->setText(settings.FindText);
    editReplace->setText(settings.Replacement);
    cbxCategory->setChecked(settings.InCategory);
    cbxQuestion->setChecked(settings.InQuestion);
    cbxAnswers->setChecked(settings.InAnswers);
    cbxMessage->setChecked(settings.InMessage);
    cbxMatchCase->setChecked(settings.MatchCase);
    cbxWholeWords->setChecked(settings.WholeWords);
    cbxRegularExpression->setChecked(settings.RegularExpression);
    (settings.Scope == TReplaceScope::ListSelected ? rbListSelected
     : settings.Scope == TReplaceScope::ListShown  ? rbListShown
                                                   : rbWholeSet)
        ->setChecked(true);
}

void TfrmTriviaReplace::Remember()
{
    RememberedSettings() = Settings();
}

// The list's scopes need the list open; while it is not, the dialog looks
// through the whole set.
void TfrmTriviaReplace::UpdateScopeButtons()
{
    // QuestionList can be null; a list that exists but is hidden counts as closed.
    const TfrmTriviaList* list = editor_.QuestionList();
    const bool listOpen = list && list->isVisible();
    rbListShown->setEnabled(listOpen);
    rbListSelected->setEnabled(listOpen);
    // Moves the choice off a disabled button, so a search never uses a scope the user cannot see.
    if (!listOpen && !rbWholeSet->isChecked())
        rbWholeSet->setChecked(true);
}

void TfrmTriviaReplace::changeEvent(QEvent* event)
{
    // Checked on each activation, since the list may have been opened or closed while another
    // window was active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateScopeButtons();
    QDialog::changeEvent(event);
}

void TfrmTriviaReplace::Tell(const QString& text)
{
    labelOutcome->setText(text);
}

std::vector<int> TfrmTriviaReplace::ScopeQuestions() const
{
    const TTriviaDocument& document = editor_.Document();
    std::vector<int> scope;
    TfrmTriviaList* list = editor_.QuestionList();
    // With no list, either list scope falls through to the whole set.
    if (rbListSelected->isChecked() && list) {
        scope = list->SelectedQuestions();
    } else if (rbListShown->isChecked() && list) {
        const TTriviaListModel& model = list->Model();
        // The model's rows are the questions the list's filters let through, in the list's order.
        for (int row = 0; row < model.rowCount(); ++row)
            scope.push_back(model.QuestionAt(row));
    } else {
        for (int i = 0; i < static_cast<int>(document.Questions().size()); ++i)
            scope.push_back(i);
    }
    // Sorted by set index, whatever order the list shows; FindFrom's lower_bound needs this order.
    std::sort(scope.begin(), scope.end());
    return scope;
}

// Reads the settings and the questions to look in, with the question the
// editor shows committed; false, and the user told why, when there is
// nothing to search.
bool TfrmTriviaReplace::PrepareSearch(TTriviaReplacer& replacer, std::vector<int>& scope)
{
    // Updated first, so a list closed in the meantime cannot leave a list scope chosen.
    UpdateScopeButtons();
    // The settings are stored at each search as well as on close.
    Remember();
    TTriviaDocument& document = editor_.Document();
    // Rebuilt from the settings just read, replacing what the caller built; a non-empty Problem
    // stops the search and is shown.
    replacer = TTriviaReplacer(Settings(), document.Encoding());
    if (!replacer.Problem().isEmpty()) {
        Tell(replacer.Problem());
        return false;
    }
    // A busy document stops the search with no message.
    if (document.IsBusy())
        return false;
    // The commit may drop a fresh question left invalid; the others move up.
    const std::size_t before = document.Questions().size();
    // CommitKeeping gives back the scope as indices that hold after the commit.
    scope = document.CommitKeeping(ScopeQuestions());
    if (document.Questions().size() != before)
        shown_.question = -1;
    if (scope.empty()) {
        Tell(QStringLiteral("No question to look in."));
        return false;
    }
    return true;
}

void TfrmTriviaReplace::FindNext()
{
    TTriviaReplacer replacer(Settings(), editor_.Document().Encoding());
    std::vector<int> scope;
    if (!PrepareSearch(replacer, scope))
        return;
    if (!FindFrom(replacer, scope)) {
        Tell(QStringLiteral("No match."));
        QApplication::beep();
    }
}

// Looks from the question the editor shows on, after the match last shown
// when it is there, round to the start of the scope and back.
bool TfrmTriviaReplace::FindFrom(const TTriviaReplacer& replacer, const std::vector<int>& scope)
{
    const TTriviaDocument& document = editor_.Document();
    const int current = document.CurrentIndex();
    // lower_bound finds the first scope entry at or after the current question, and the modulo
    // wraps past the end to 0. With scope {2,5,9}: current 5 gives start 1, current 7 gives start
    // 2 (question 9), and current 10 gives 3 % 3 = 0 (question 2).
    const std::size_t start =
        static_cast<std::size_t>(std::lower_bound(scope.begin(), scope.end(), current) - scope.begin()) % scope.size();
    // True only when the editor still shows the question of the last match and that question is in
    // the scope; the search then resumes after that match.
    const bool continues = shown_.question == current && scope[start] == current;
    // k reaches scope.size() only when continues is true. That extra pass comes back to the
    // starting question and looks at its matches from the first, which covers those before the
    // shown one.
    for (std::size_t k = 0; k <= scope.size(); ++k) {
        if (k == scope.size() && !continues)
            break;
        const int index = scope[(start + k) % scope.size()];
        const std::vector<TTextMatch> matches = replacer.Matches(*document.Questions()[static_cast<std::size_t>(index)]);
        auto found = matches.begin();
        if (k == 0 && continues)
            found = std::find_if(matches.begin(), matches.end(), [this](const TTextMatch& match) {
                return match.After(shown_.slot, shown_.begin, shown_.end);
            });
        if (found != matches.end()) {
            ShowMatch(replacer, index, *found);
            return true;
        }
    }
    // False when no question in the scope has a match in this round.
    return false;
}

void TfrmTriviaReplace::ShowMatch(const TTriviaReplacer& replacer, int index, const TTextMatch& match)
{
    TTriviaDocument& document = editor_.Document();
    // If the document stays on another question, nothing is selected and shown_ keeps its old
    // match.
    document.GoToQuestion(index);
    if (document.CurrentIndex() != index)
        return;
    // Positions in the slot's stored text, as the replacer gives them; FindFrom and ReplaceOne
    // compare against these.
    shown_ = {index, match.Slot, match.Begin, match.End};
    const TqmTriviaQuestion& q = *document.Questions()[static_cast<std::size_t>(index)];
    const std::string_view text = SlotText(q, match.Slot);
    // ShownPosition maps a position in the stored text to one in the text the widget shows.
    const int begin = replacer.ShownPosition(text, match.Begin);
    const int end = replacer.ShownPosition(text, match.End);
    const auto selectInMemo = [](QPlainTextEdit& memo, int from, int to) {
        QTextCursor cursor(memo.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        memo.setTextCursor(cursor);
    };
    const int answers = q.AnswerCount();
    // Slot 0 is the category, 1 the question, 2 the first answer, 3 to answers+1 the other answers
    // in editMore, and any later slot the message.
    if (match.Slot == 0) {
        editor_.editCat->setSelection(begin, end - begin);
    } else if (match.Slot == 1) {
        selectInMemo(*editor_.editQuestion, begin, end);
    } else if (match.Slot == 2) {
        editor_.editAns->setSelection(begin, end - begin);
    } else if (match.Slot - 2 < answers) {
        // The other answers stand one a line.
        int lineStart = 0;
        // Slot s holds answer s-2, and answers 1 to s-3 stand on the lines before it, each
        // followed by a newline. For slot 5 that is answers 1 and 2, so lineStart is their lengths
        // plus 2; the lengths are counted in the widget's text after BytesToText.
        for (int i = 1; i < match.Slot - 2; ++i)
            lineStart += static_cast<int>(BytesToText(q.Answer(i), document.Encoding()).size()) + 1;
        selectInMemo(*editor_.editMore, lineStart + begin, lineStart + end);
    } else {
        editor_.editMsg->setSelection(begin, end - begin);
    }
    // Numbered from 1 for the user.
    Tell(QStringLiteral("Question %1.").arg(index + 1));
}

void TfrmTriviaReplace::ReplaceOne()
{
    TTriviaReplacer replacer(Settings(), editor_.Document().Encoding());
    std::vector<int> scope;
    if (!PrepareSearch(replacer, scope))
        return;
    TTriviaDocument& document = editor_.Document();
    const int current = document.CurrentIndex();
    // Replaces only when the editor still shows the last match's question and that exact match is
    // found again; otherwise it only finds the next match.
    if (shown_.question == current) {
        const TqmTriviaQuestion& q = *document.Questions()[static_cast<std::size_t>(current)];
        const std::vector<TTextMatch> matches = replacer.Matches(q);
        const auto shown = std::find_if(matches.begin(), matches.end(), [this](const TTextMatch& match) {
            return match.Slot == shown_.slot && match.Begin == shown_.begin && match.End == shown_.end;
        });
        if (shown != matches.end()) {
            TReplaceOutcome outcome = replacer.Replace(q, static_cast<std::size_t>(current), {*shown});
            if (!outcome.Refusal.empty()) {
                Tell(QStringLiteral("Nothing was replaced: %1").arg(Sentence(outcome.Refusal)));
                return;
            }
            // The replacement's length follows from how far the slot changed. With an old slot of
            // 10 bytes, a match from 3 to 5 and a new slot of 13 bytes, replaced = 13 + 2 - 10 =
            // 5.
            const std::size_t grown = SlotText(outcome.Question, shown->Slot).size();
            const std::size_t replaced = grown + (shown->End - shown->Begin) - SlotText(q, shown->Slot).size();
            // One document change, passed with a text built from the counts.
            document.ReplaceQuestions({{current, std::move(outcome.Question)}},
                                      "Replace " + MatchCountText(1) + " in " + QuestionCountWords(1));
            // Goes on after the replacement.
            shown_ = {current, shown->Slot, shown->Begin, shown->Begin + replaced};
        }
    }
    if (!FindFrom(replacer, scope))
        Tell(QStringLiteral("No more matches."));
}

void TfrmTriviaReplace::ReplaceAll()
{
    TTriviaReplacer replacer(Settings(), editor_.Document().Encoding());
    std::vector<int> scope;
    if (!PrepareSearch(replacer, scope))
        return;
    TTriviaDocument& document = editor_.Document();
    // Works on the stored questions, not the widgets; a Refusal returns before ReplaceQuestions,
    // so none of its changes reach the document.
    TReplaceAllResult result = ReplaceInQuestions(replacer, document.Questions(), scope);
    if (!result.Refusal.empty()) {
        Tell(QStringLiteral("Nothing was replaced: %1").arg(Sentence(result.Refusal)));
        return;
    }
    if (result.Matches == 0) {
        Tell(QStringLiteral("No match."));
        return;
    }
    const std::string count =
        MatchCountText(result.Matches) + " in " + QuestionCountWords(static_cast<int>(result.Changes.size()));
    // Every change goes in through this one ReplaceQuestions call.
    document.ReplaceQuestions(std::move(result.Changes), "Replace " + count);
    // The positions of the last shown match no longer hold after the changes.
    shown_.question = -1;
    Tell(QStringLiteral("Replaced %1.").arg(QString::fromStdString(count)));
}
