#include "untTriviaConvert.h"

#include <array>
#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "TriviaForms.h"

namespace {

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
constexpr const char* AllFilesFilter = "All files (*)";

QString NothingChangesLine()
{
    return QStringLiteral("Nothing changes: every question comes over as it is.");
}

}  // namespace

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

    Label1 = new QLabel(lines.empty() ? QStringLiteral("What the conversion changes:")
                                      : QStringLiteral("What the conversion changes, %1 in all:").arg(lines.size()),
                        this);
    Label1->setTextFormat(Qt::PlainText);
    memoReport = new QPlainTextEdit(this);
    memoReport->setReadOnly(true);
    memoReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList shown;
    for (const std::string& line : lines)
        shown << QString::fromUtf8(line);
    memoReport->setPlainText(shown.isEmpty() ? NothingChangesLine() : shown.join(QLatin1Char('\n')));

    btnAccept = new QPushButton(action, this);
    btnAccept->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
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
