/*
 * Supplies the Import and Export file-dialog filters, maps a chosen filter back to its format
 * name, runs long work on a pool of its own behind a busy dialog that appears late, and builds the
 * window that lists a conversion's changes. ConvertNameFilters and FormatOfNameFilter read the
 * same table, so a filter is matched back to its format only by its exact text. RunWithProgress
 * and the work share a stop flag. Cancel only sets that flag and stops the waiting, so the work
 * must read the flag to end early.
 */
#include "untTriviaConvert.h"

#include <array>
#include <memory>
#include <utility>

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "TriviaForms.h"

namespace {

// The filter text is also the lookup key in FormatOfNameFilter, so no two entries may share the
// same text even when their endings match, as blocks and stars both do with *.txt.
struct TFormatFilter {
    const char* format;
    const char* filter;
};

// clang-format off
constexpr std::array<TFormatFilter, 7> ConvertFilters{{
    {"csv", "Spreadsheet, comma-separated (*.csv)"},
    {"tsv", "Spreadsheet, tab-separated (*.tsv)"},
    {"yaml", "YAML question lists (*.yaml *.yml)"},
    {"opentdb", "Open trivia database JSON (*.json)"},
    {"gift", "GIFT short answers (*.gift)"},
    {"blocks", "Blocks of Category:, Question:, Answer: lines (*.txt)"},
    {"stars", "Stars, question*answer lines (*.txt)"},
}};
// clang-format on

constexpr TFormatFilter TriviaFilter{"trivia", "Trivia sets (*.txt *.trivia)"};
// Has no format entry, so FormatOfNameFilter gives an empty name for it.
constexpr const char* AllFilesFilter = "All files (*)";

// Shown in the report in place of an empty list of changes.
QString NothingChangesLine()
{
    return QStringLiteral("Nothing changes: every question comes over as it is.");
}

// Range 0 to 0 gives a busy bar with no position. With auto reset and auto close off, the dialog
// stays until its owner destroys it. A minimum duration of 0 shows it at once, because the caller
// has already waited.
std::unique_ptr<QProgressDialog> OpenBusyProgress(QWidget& owner, const QString& label)
{
    auto progress = std::make_unique<QProgressDialog>(&owner);
    progress->setWindowTitle(QStringLiteral("Quembar Trivia Editor"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setLabelText(label);
    progress->setMinimumDuration(0);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    progress->setRange(0, 0);
    progress->show();
    return progress;
}

}  // namespace

// A QCoreApplication must exist by the first call, since the pool is made then and the application
// becomes its parent.
QThreadPool& AsideThreads()
{
    // Owned by the application, which waits for work still running when it ends.
    static QThreadPool* const threads = new QThreadPool(QCoreApplication::instance());
    return *threads;
}

// The event loop quits on the future's finished signal or on Cancel, whichever comes first. A run
// that ends within half a second quits before the timer fires, so no dialog ever appears; the
// timer is stopped when it goes out of scope here.
bool RunWithProgress(QWidget& owner, const QString& label, std::function<void(const std::atomic<bool>&)> work)
{
    constexpr int ShowAfterMilliseconds = 500;
    // Shared with the work, which outlives this call when cancelled.
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    std::unique_ptr<QProgressDialog> progress;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &loop, [&] {
        progress = OpenBusyProgress(owner, label);
        QObject::connect(progress.get(), &QProgressDialog::canceled, &loop, [&] {
            stop->store(true);
            loop.quit();
        });
        // The wait cursor is not meant for the dialog's Cancel.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    });
    // The work starts before the timer. The lambda holds its own copy of the shared stop pointer,
    // so the flag lives as long as the work does.
    watcher.setFuture(QtConcurrent::run(&AsideThreads(), [work = std::move(work), stop] { work(*stop); }));
    later.start(ShowAfterMilliseconds);
    // Skips the loop when the work has already ended, so the call returns at once.
    if (!watcher.isFinished())
        loop.exec();
    // The arrow cursor is pushed only when the dialog opened, so the cursor stack is popped only
    // then and stays balanced.
    if (progress)
        QApplication::restoreOverrideCursor();
    // Only Cancel sets the flag, so false means the user cancelled. The dialog is destroyed on
    // return.
    return !stop->load();
}

// QFileDialog selects the first filter, so Import starts on "All files" and Export on the CSV
// entry. The trivia format is offered only for Import.
QStringList ConvertNameFilters(bool import)
{
    QStringList filters;
    if (import)
        filters << QString::fromLatin1(AllFilesFilter);
    for (const TFormatFilter& entry : ConvertFilters)
        filters << QString::fromLatin1(entry.filter);
    if (import)
        filters << QString::fromLatin1(TriviaFilter.filter);
    return filters;
}

// Exact text match. Unknown text or "All files" gives an empty string.
std::string FormatOfNameFilter(const QString& filter)
{
    for (const TFormatFilter& entry : ConvertFilters)
        if (filter == QLatin1String(entry.filter))
            return entry.format;
    if (filter == QLatin1String(TriviaFilter.filter))
        return TriviaFilter.format;
    return {};
}

TfrmTriviaConvertReport::TfrmTriviaConvertReport(QWidget& owner, const QString& title,
                                                 const std::vector<std::string>& lines, const QString& action)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setFont(FormFont());
    setWindowTitle(title);
    resize(480, 280);

    // For three lines the label reads "What the conversion changes, 3 in all:".
    Label1 = new QLabel(lines.empty() ? QStringLiteral("What the conversion changes:")
                                      : QStringLiteral("What the conversion changes, %1 in all:").arg(lines.size()),
                        this);
    // Plain text, so a caption is never read as markup.
    Label1->setTextFormat(Qt::PlainText);
    memoReport = new QPlainTextEdit(this);
    memoReport->setReadOnly(true);
    // No wrapping, so each change stays on one row.
    memoReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList shown;
    for (const std::string& line : lines)
        shown << QString::fromUtf8(line);
    memoReport->setPlainText(shown.isEmpty() ? NothingChangesLine() : shown.join(QLatin1Char('\n')));

    btnAccept = new QPushButton(action, this);
    // Enter presses the action button.
    btnAccept->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Callers test exec() for Accepted from the action button or Rejected from Cancel.
    connect(btnAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAccept);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(memoReport);
    layout->addLayout(buttons);
    btnAccept->setFocus();
}
