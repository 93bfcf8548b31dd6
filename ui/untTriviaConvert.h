// Import and Export in the editor window: the formats its file dialogs
// offer, and the window that lists what a conversion changes before it is
// carried out.
#pragma once

#include <string>
#include <vector>

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The name filters of the Import (with the trivia format and "All files",
// which leaves the format to the file) or the Export dialog.
QStringList ConvertNameFilters(bool import);
// The format a filter of ConvertNameFilters names; empty for "All files".
std::string FormatOfNameFilter(const QString& filter);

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
