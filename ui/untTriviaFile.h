// The window in which the user edits one question set.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include "TriviaFields.h"
#include "TriviaView.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressDialog;
class QToolButton;
class TCopyBuffer;
class TTriviaDocument;
class TSimilarWatch;
class TSpellFields;
class TfrmTriviaList;
class TfrmTriviaReplace;
class TfrmTriviaStatistics;

class TfrmTriviaFile : public QMainWindow, public ITriviaView {
    Q_OBJECT
public:
    // clip is the copy buffer all windows share; it must outlive the window.
    explicit TfrmTriviaFile(TCopyBuffer& clip);
    ~TfrmTriviaFile() override;

    TTriviaDocument& Document() { return *document_; }
    // Loads a file as the Load command does, without asking for its name.
    void OpenFile(const TFileName& path);
    // The first file replaces this window's set, as Load does; the others
    // open in new windows.
    void OpenFiles(const std::vector<TFileName>& paths);
    // The question list: commits the current question, shows the one at index
    // and comes to the front.
    void GoToQuestion(int index);
    // This window's question list, opened and shown; null until first opened.
    TfrmTriviaList* OpenQuestionList();
    TfrmTriviaList* QuestionList() const;
    // This window's statistics, opened and shown; null until first opened.
    TfrmTriviaStatistics* OpenStatistics();
    TfrmTriviaStatistics* Statistics() const;
    // The similar search of this window's set, which its list and statistics share.
    TSimilarWatch& SimilarWatch();
    // Spell checking in the fields, and Editor > Spelling.
    TSpellFields& Spelling();

    // ITriviaView
    std::string CategoryText() const override;
    void SetCategoryText(const std::string& text) override;
    std::vector<std::string> QuestionLines() const override;
    void SetQuestionLines(const std::vector<std::string>& lines) override;
    std::string AnswerText() const override;
    void SetAnswerText(const std::string& text) override;
    std::vector<std::string> MoreLines() const override;
    void SetMoreLines(const std::vector<std::string>& lines) override;
    std::string MessageText() const override;
    void SetMessageText(const std::string& text) override;
    void SetHeading(const std::string& text) override;
    void SetTitle(const std::string& text) override;
    void SetFieldsVisible(bool visible) override;
    bool FieldsVisible() const override;
    void SetTextEncoding(TTextEncoding encoding) override;
    void ReportUnstorable(const std::u32string& characters) override;
    bool Confirm(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowInformation(const std::string& text) override;
    void Beep() override;
    void BeginWait() override;
    void EndWait() override;
    bool ShowProgress(std::uint64_t done, std::uint64_t total) override;
    void EndProgress() override;
    bool RunAside(const std::string& what, std::function<void(const std::atomic<bool>&)> work) override;
    std::optional<TFileName> RunOpenDialog(const std::string& title) override;
    std::optional<TFileName> RunSaveDialog(const std::string& title) override;
    std::optional<TConvertChoice> RunImportDialog(const std::string& title) override;
    std::optional<TConvertChoice> RunExportDialog(const std::string& title) override;
    bool ConfirmConversion(const std::string& title, const std::vector<std::string>& lines,
                           const std::string& action) override;
    std::optional<TFindSettings> RunFindDialog(const TFindSettings& settings) override;
    std::optional<int> RunGotoDialog(int minimum, int maximum, int current) override;
    void RunCompatibilityDialog(const std::function<std::string()>& report) override;

    QGroupBox* gbQuestion;
    TByteLineEdit* editCat;
    QLabel* Label1;
    QLabel* Label2;
    TByteLineEdit* editAns;
    TByteMemo* editMore;
    QLabel* Label3;
    QLabel* Label4;
    TByteMemo* editQuestion;
    QLabel* Label5;
    TByteLineEdit* editMsg;
    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Load1;
    QAction* Save1;
    QAction* N1;
    QAction* Close1;
    QAction* New1;
    QAction* N2;
    QAction* Saveas1;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QMenu* mnuEditor;
    QAction* NewEditor1;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;
    QAction* Append1;
    QLabel* labelCopyright;
    QCheckBox* cbxWarnMeDelete;
    QLabel* Label6;
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton10;
    QToolButton* SpeedButton11;
    QAction* Quit1;
    QAction* Undo1;
    QAction* Redo1;
    QAction* Delete1;
    QMenu* mnuTextEncoding;
    QActionGroup* mnuEncodings;
    QAction* mnuWindows1252;
    QAction* mnuUtf8;
    // Last in Text encoding: the set's bytes transcoded, one step of the history.
    QAction* mnuConvertToUtf8;
    QAction* mnuConvertToWindows1252;
    QAction* QuestionList1;
    QAction* Statistics1;
    // File > Import... after Append, File > Export... after Save as.
    QAction* Import1;
    QAction* Export1;
    // Their file dialogs, made on first use.
    QFileDialog* ImportDialog1 = nullptr;
    QFileDialog* ExportDialog1 = nullptr;
    // Ctrl+F and Ctrl+G, which have no menu item.
    QAction* Find1;
    QAction* Goto1;
    // Editor > Replace... (Ctrl+H), last in its menu.
    QAction* Replace1;
    // The replace dialog, made on first use and shown with the focus in "find".
    TfrmTriviaReplace* OpenReplaceDialog();

signals:
    // New windows beside this one: one per file, each placed from the one
    // before; one empty window when files is empty.
    void NewEditorWindowRequested(TfrmTriviaFile* source, const std::vector<TFileName>& files);
    // Quit: every window is asked to close.
    void QuitRequested();
    // The window has agreed to close; it is hidden and then deleted.
    void Closing(TfrmTriviaFile* window);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    bool FormKeyDown(QKeyEvent& event);
    bool ClaimsKey(const QKeyEvent& event) const;
    bool UndoKey(QKeyEvent& event);
    void CreateFields();
    void CreateSpeedButtons();
    void CreateMenu();
    void CreateEncodingConversions();
    void SetMenuShortcuts();
    void CreateKeyActions();
    void CreateReplaceAction();
    void CreateFileDialogs();
    void CreateImportExportItems();
    void CreateConvertDialogs();
    std::optional<TFileName> RunFileDialog(QFileDialog& dialog, const std::string& title);
    void SetTabOrder();
    void ConnectCommands();
    void editChange();
    void Close1Click();
    void Quit1Click();
    void NewEditor1Click();
    void Delete1Click();
    void QuestionList1Click();
    void CreateStatisticsItem();
    void EncodingClick(TTextEncoding encoding);
    void ShowHistoryInMenu();
    void OpenProgress();

    std::unique_ptr<TTriviaDocument> document_;
    // While a load runs: its progress dialog, and when it last let events through.
    std::unique_ptr<QProgressDialog> progress_;
    QElapsedTimer progressClock_;
    qint64 progressEvents_ = 0;
    // Closed with this window.
    QPointer<TfrmTriviaList> list_;
    QPointer<TfrmTriviaReplace> replace_;
    QPointer<TfrmTriviaStatistics> statistics_;
    // Made when first needed; goes before the document it follows.
    std::unique_ptr<TSimilarWatch> similar_;
    // A child of the window that goes before the document it follows.
    QPointer<TSpellFields> spelling_;
};
