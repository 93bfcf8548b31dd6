// Import and Export in the editor window: the formats its file dialogs
// offer, and the window that lists what a conversion changes before it is
// carried out.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QThreadPool;

// The name filters of the Import (with the trivia format and "All files",
// which leaves the format to the file) or the Export dialog.
QStringList ConvertNameFilters(bool import);
// The format a filter of ConvertNameFilters names; empty for "All files".
std::string FormatOfNameFilter(const QString& filter);

// Runs work on Qt's thread pool and waits for its end in an event loop of its
// own, so that the program answers meanwhile. Once it has run for half a
// second, a dialog of owner says label, with a busy bar (the readers and
// writers do not tell how far they are) and Cancel. True once work has ended;
// false when cancelled first: stop is then set and work runs on unwatched.
// The threads RunWithProgress runs work on, apart from those Qt's own
// drawing and the window's background checks share.
QThreadPool& AsideThreads();
bool RunWithProgress(QWidget& owner, const QString& label, std::function<void(const std::atomic<bool>&)> work);

class TfrmTriviaConvertReport : public QDialog {
    Q_OBJECT
public:
    // lines are UTF-8, one change each; action names the button that goes on.
    TfrmTriviaConvertReport(QWidget& owner, const QString& title, const std::vector<std::string>& lines,
                            const QString& action);

    QLabel* Label1;
    QPlainTextEdit* memoReport;
    QPushButton* btnAccept;
    QPushButton* btnCancel;
};
