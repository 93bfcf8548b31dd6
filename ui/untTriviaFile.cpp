/*
 * Builds the editor window for one trivia set: a fixed-size form of fields, menus and speed
 * buttons at fixed pixel positions, whose commands are handed to a TTriviaDocument made with a
 * reference to this window. In return the window offers the document field accessors, message
 * boxes, confirmations, file, find and go-to dialogs, and progress for long reads. The widgets
 * must all exist before the document, the command connections, the spelling helper, the key
 * preview and the drop handler are made, in that order. Files passed in or dropped open the first
 * here; the rest are requested from the controller as new windows.
 */
#include "untTriviaFile.h"

#include <filesystem>
#include <system_error>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include "ConvertFormat.h"
#include "TriviaDocument.h"
#include "TriviaFields.h"
#include "TriviaForms.h"
#include "TriviaQtText.h"
#include "untTriviaConvert.h"
#include "untTriviaFind.h"
#include "untTriviaGoto.h"
#include "untTriviaJorvex.h"
#include "TriviaSimilarWatch.h"
#include "TriviaSpellFields.h"
#include "untTriviaList.h"
#include "untTriviaReplace.h"
#include "untTriviaStatistics.h"

namespace {

// A save dialog that, like the open dialog's counterpart on other desktops,
// refuses a name in a folder that does not exist.
class TSaveDialog : public QFileDialog {
public:
    explicit TSaveDialog(QWidget* parent) : QFileDialog(parent) {}

    void accept() override
    {
        const QStringList files = selectedFiles();
        // For a chosen "/home/q/nosuch/a.csv" whose folder "/home/q/nosuch" is missing, the
        // warning appears and the dialog stays open, because returning without calling the base
        // accept does not close it.
        if (!files.isEmpty() && !QFileInfo(files.first()).absoluteDir().exists()) {
            QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("The folder does not exist:\n%1").arg(QFileInfo(files.first()).absolutePath()));
            return;
        }
        QFileDialog::accept();
    }
};

// Only the position is fixed; adjustSize sizes the label to its caption.
QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top)
{
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// Every memo is 417 by 113. Tab moves focus on instead of typing a tab character into the text.
TByteMemo* MakeMemo(QWidget* parent, int left, int top)
{
    auto* memo = new TByteMemo(parent);
    memo->setGeometry(left, top, 417, 113);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
}

// Every one-line field starts at x = 64 with width 417, lining up with the memos.
TByteLineEdit* MakeEdit(QWidget* parent, int top, int height)
{
    auto* edit = new TByteLineEdit(parent);
    edit->setGeometry(64, top, 417, height);
    return edit;
}

// The progress bar's steps: fine enough to move for every thousandth of the file.
constexpr int ProgressSteps = 1000;

void ShowCriticalBox(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QStringLiteral("Quembar Trivia Editor"), text, QMessageBox::Ok);
}

// The keys common Linux desktops use, shown first in the menu on every
// desktop, then the desktop's own standard keys for the same command.
QList<QKeySequence> UsualKeys(const QList<QKeySequence>& usual, QKeySequence::StandardKey standard)
{
    // The usual keys keep their order and come first. A standard key is added only when it is not
    // already there, so Redo's list never holds Ctrl+Y twice.
    QList<QKeySequence> keys = usual;
    for (const QKeySequence& key : QKeySequence::keyBindings(standard)) {
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

// The name a file address gives, as the bytes of its path: QUrl would
// decode a path that is not UTF-8 to replacement characters, which name
// another file. Nothing for an address of another host.
std::optional<TFileName> LocalFileName(const QUrl& url)
{
    const QString host = url.host();
    if (!url.isLocalFile() || !(host.isEmpty() || host == QStringLiteral("localhost")))
        return std::nullopt;
    // Decodes the still percent-encoded path to raw bytes, so "%FF" becomes the single byte 0xFF
    // instead of a replacement character.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // An empty path is refused, and so is one with a NUL byte, which would cut the path short at
    // the system call.
    if (path.isEmpty() || path.contains('\0'))
        return std::nullopt;
    return TFileName(path.toStdString());
}

// The local files among dropped data, folders left out.
std::vector<TFileName> DroppedFiles(const QMimeData& data)
{
    // The error_code overload of is_directory never throws. A path it cannot check counts as not a
    // folder and is kept.
    std::vector<TFileName> files;
    for (const QUrl& url : data.urls()) {
        std::error_code error;
        const std::optional<TFileName> name = LocalFileName(url);
        if (name && !std::filesystem::is_directory(std::filesystem::path(name->Bytes()), error))
            files.push_back(*name);
    }
    return files;
}

// Takes files dropped anywhere on a window, on its fields too; text dropped
// into a field is left to the field. Files are taken as a copy, never moved:
// a move tells the program they came from that it may delete them.
class TFileDrop : public QObject {
public:
    // Filters go only on the children that exist now, so the window must build all its widgets
    // first.
    TFileDrop(QWidget& window, std::function<void(const std::vector<TFileName>&)> open)
        : QObject(&window), open_(std::move(open))
    {
        window.setAcceptDrops(true);
        window.installEventFilter(this);
        for (QWidget* child : window.findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Any other event passes on untouched.
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto& drop = static_cast<QDropEvent&>(*event);
        std::vector<TFileName> files = DroppedFiles(*drop.mimeData());
        // Text-only drags are left to the field under the cursor.
        if (files.empty())
            return false;
        // A drag that cannot be copied is refused and consumed here, so no field accepts it
        // either.
        if (!(drop.possibleActions() & Qt::CopyAction)) {
            drop.ignore();
            return true;
        }
        drop.setDropAction(Qt::CopyAction);
        drop.accept();
        // Once the drop is over: Load may ask for confirmation first.
        if (type == QEvent::Drop)
            QTimer::singleShot(0, parent(), [open = open_, files = std::move(files)] { open(files); });
        return true;
    }

private:
    std::function<void(const std::vector<TFileName>&)> open_;
};

}  // namespace

// With WA_DeleteOnClose, an accepted close deletes the window. Its destroyed signal then takes it
// off the controller's list. The client area and the layout constraint fix the window's size at
// 504 by 456 plus the menu bar.
TfrmTriviaFile::TfrmTriviaFile(TCopyBuffer& clip)
    : QMainWindow(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(FormFont());
    auto* client = new QWidget(this);
    client->setFixedSize(504, 456);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    gbQuestion = new QGroupBox(client);
    gbQuestion->setGeometry(8, 8, 489, 425);
    CreateFields();
    CreateMenu();
    CreateImportExportItems();
    CreateReplaceAction();
    CreateKeyActions();
    CreateSpeedButtons();
    labelCopyright = MakeLabel(client, QString(), 8, 440);
    cbxWarnMeDelete = new QCheckBox(gbQuestion);
    cbxWarnMeDelete->setGeometry(248, 399, 17, 17);
    cbxWarnMeDelete->setChecked(true);
    Label6 = MakeLabel(gbQuestion, QStringLiteral("warn me before deleting"), 264, 400);
    SetTabOrder();

    // Made only after every field, menu and checkbox exists, since the document works through this
    // window.
    document_ = std::make_unique<TTriviaDocument>(*this, clip);
    ConnectCommands();
    // Needs the document and the Editor menu, so it must come after both.
    spelling_ = new TSpellFields(*this, *document_, *mnuEditor, {editCat, editAns, editMsg}, *editQuestion, *editMore);
    new TKeyPreview(
        *this, [this](QKeyEvent& event) { return FormKeyDown(event); },
        [this](const QKeyEvent& event) { return ClaimsKey(event); });
    // Comes last among the helpers, so its filter reaches every child built above.
    new TFileDrop(*this, [this](const std::vector<TFileName>& files) { OpenFiles(files); });
    FormCreate();
    // The final size, so that the window can be placed before it is shown.
    ensurePolished();
    adjustSize();
}

TfrmTriviaFile::~TfrmTriviaFile()
{
    // The list leaves the document before it goes, and the fields outlive the
    // document while Qt takes the window apart.
    delete list_.data();
    // A QPointer whose window is already gone gives null, and deleting null does nothing.
    delete statistics_.data();
    // The similar-questions watch holds the document, so it goes before the document does.
    similar_.reset();
    delete spelling_.data();
    document_.reset();
}

void TfrmTriviaFile::CreateFields()
{
    const TFormFontAsDefault formFont(font());
    editCat = MakeEdit(gbQuestion, 24, 21);
    Label1 = MakeLabel(gbQuestion, QStringLiteral("category"), 8, 24);
    Label2 = MakeLabel(gbQuestion, QStringLiteral("full answer"), 8, 192);
    editAns = MakeEdit(gbQuestion, 192, 25);
    editMore = MakeMemo(gbQuestion, 64, 216);
    Label3 = new QLabel(QStringLiteral("other answers"), gbQuestion);
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // 49 pixels of width wrap the caption onto two lines.
    Label3->setGeometry(8, 216, 49, 33);
    Label4 = MakeLabel(gbQuestion, QStringLiteral("question"), 8, 56);
    editQuestion = MakeMemo(gbQuestion, 64, 56);
    Label5 = MakeLabel(gbQuestion, QStringLiteral("message"), 8, 336);
    editMsg = MakeEdit(gbQuestion, 336, 21);
}

void TfrmTriviaFile::CreateMenu()
{
    MainMenu1 = menuBar();
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    New1 = File1->addAction(QStringLiteral("New"));
    Load1 = File1->addAction(QStringLiteral("Load"));
    Append1 = File1->addAction(QStringLiteral("Append"));
    // N2 and N1 are kept as anchors: Import goes before N2 and Export before N1.
    N2 = File1->addSeparator();
    Save1 = File1->addAction(QStringLiteral("&Save"));
    Saveas1 = File1->addAction(QStringLiteral("Save &as"));
    N1 = File1->addSeparator();
    Close1 = File1->addAction(QStringLiteral("&Close"));
    Quit1 = File1->addAction(QStringLiteral("&Quit"));
    mnuEditor = MainMenu1->addMenu(QStringLiteral("&Editor"));
    NewEditor1 = mnuEditor->addAction(QStringLiteral("New e&ditor"));
    QuestionList1 = mnuEditor->addAction(QStringLiteral("&Question list"));
    CreateStatisticsItem();
    mnuEditor->addSeparator();
    Undo1 = mnuEditor->addAction(QStringLiteral("&Undo"));
    Redo1 = mnuEditor->addAction(QStringLiteral("&Redo"));
    mnuEditor->addSeparator();
    Delete1 = mnuEditor->addAction(QStringLiteral("De&lete question"));
    mnuEditor->addSeparator();
    mnuTextEncoding = mnuEditor->addMenu(QStringLiteral("Text &encoding"));
    // A QActionGroup is exclusive by default, so checking one encoding unchecks the other.
    mnuEncodings = new QActionGroup(mnuTextEncoding);
    mnuWindows1252 = mnuTextEncoding->addAction(QStringLiteral("&Windows-1252"));
    mnuUtf8 = mnuTextEncoding->addAction(QStringLiteral("&UTF-8"));
    for (QAction* item : {mnuWindows1252, mnuUtf8}) {
        item->setCheckable(true);
        mnuEncodings->addAction(item);
    }
    // The set starts as Windows-1252; SetTextEncoding keeps the check mark and the conversion
    // items in step afterwards.
    mnuWindows1252->setChecked(true);
    CreateEncodingConversions();
    SetMenuShortcuts();
}

// Unlike the reading chosen above, a conversion changes the stored bytes.
void TfrmTriviaFile::CreateEncodingConversions()
{
    mnuTextEncoding->addSeparator();
    mnuConvertToUtf8 = mnuTextEncoding->addAction(QStringLiteral("&Convert the set to UTF-8"));
    mnuConvertToWindows1252 = mnuTextEncoding->addAction(QStringLiteral("C&onvert the set to Windows-1252"));
    // Converting to the encoding already in use is disabled.
    mnuConvertToWindows1252->setEnabled(false);
    connect(mnuConvertToUtf8, &QAction::triggered, this, [this] { document_->ConvertSet(TTextEncoding::Utf8); });
    connect(mnuConvertToWindows1252, &QAction::triggered, this,
            [this] { document_->ConvertSet(TTextEncoding::Windows1252); });
}

void TfrmTriviaFile::SetMenuShortcuts()
{
    // Save, for example, gets Ctrl+S first and then whatever Save keys the desktop adds.
    New1->setShortcuts(UsualKeys({QKeySequence(Qt::CTRL | Qt::Key_N)}, QKeySequence::New));
    Load1->setShortcuts(UsualKeys({QKeySequence(Qt::CTRL | Qt::Key_O)}, QKeySequence::Open));
    Save1->setShortcuts(UsualKeys({QKeySequence(Qt::CTRL | Qt::Key_S)}, QKeySequence::Save));
    Saveas1->setShortcuts(UsualKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, QKeySequence::SaveAs));
    Close1->setShortcuts(UsualKeys({QKeySequence(Qt::CTRL | Qt::Key_W)}, QKeySequence::Close));
    Quit1->setShortcuts(UsualKeys({QKeySequence(Qt::CTRL | Qt::Key_Q)}, QKeySequence::Quit));
    NewEditor1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    QuestionList1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    Undo1->setShortcuts(UsualKeys({QKeySequence(Qt::CTRL | Qt::Key_Z)}, QKeySequence::Undo));
    Redo1->setShortcuts(UsualKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                                  QKeySequence::Redo));
    // Del and Ctrl+Del belong to the fields, which delete text with them.
    Delete1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete));
}

void TfrmTriviaFile::CreateKeyActions()
{
    // Find and Go to have no menu item. They are added to the window itself, so their keys act
    // anywhere in it.
    Find1 = new QAction(this);
    Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    Goto1 = new QAction(this);
    Goto1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    for (QAction* action : {Find1, Goto1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void TfrmTriviaFile::CreateReplaceAction()
{
    Replace1 = mnuEditor->addAction(QStringLiteral("Re&place..."));
    Replace1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(Replace1, &QAction::triggered, this, &TfrmTriviaFile::OpenReplaceDialog);
}

// Made on first use and kept; each later call opens the same dialog again.
TfrmTriviaReplace* TfrmTriviaFile::OpenReplaceDialog()
{
    if (!replace_)
        replace_ = new TfrmTriviaReplace(*this);
    replace_->Open();
    return replace_;
}

void TfrmTriviaFile::CreateFileDialogs()
{
    // Made on first use: building them would double the time to the first window.
    if (OpenDialog1)
        return;
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile accepts a name that does not exist, unlike the Import dialog's ExistingFile.
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
}

void TfrmTriviaFile::CreateImportExportItems()
{
    Import1 = new QAction(QStringLiteral("&Import..."), File1);
    File1->insertAction(N2, Import1);
    Export1 = new QAction(QStringLiteral("&Export..."), File1);
    File1->insertAction(N1, Export1);
}

void TfrmTriviaFile::CreateConvertDialogs()
{
    // Both conversion dialogs are made together, so one check covers both.
    if (ImportDialog1)
        return;
    ImportDialog1 = new QFileDialog(this);
    ImportDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    ImportDialog1->setFileMode(QFileDialog::ExistingFile);
    ImportDialog1->setNameFilters(ConvertNameFilters(true));
    ExportDialog1 = new TSaveDialog(this);
    ExportDialog1->setAcceptMode(QFileDialog::AcceptSave);
    ExportDialog1->setFileMode(QFileDialog::AnyFile);
    ExportDialog1->setNameFilters(ConvertNameFilters(false));
    // A name typed without an ending takes the chosen format's.
    const auto takeSuffix = [this](const QString& filter) {
        // "Spreadsheet, comma-separated (*.csv)" gives star before "*.csv" and end at ")", so the
        // suffix is "csv". "YAML question lists (*.yaml *.yml)" stops at the space, giving "yaml".
        // A filter without "*." gives no suffix.
        const qsizetype star = filter.indexOf(QLatin1String("*."));
        const qsizetype end = filter.indexOf(QRegularExpression(QStringLiteral("[ )]")), star);
        ExportDialog1->setDefaultSuffix(star < 0 ? QString() : filter.mid(star + 2, end - star - 2));
    };
    connect(ExportDialog1, &QFileDialog::filterSelected, this, takeSuffix);
    // filterSelected fires only on a change, so the suffix of the starting filter is set by hand.
    takeSuffix(ExportDialog1->selectedNameFilter());
}

void TfrmTriviaFile::CreateSpeedButtons()
{
    QWidget* box = gbQuestion;
    SpeedButton1 = MakeSpeedButton(box, QStringLiteral("< &previous"), QStringLiteral("PgUp or ALT P"), 8, 368, 65, 22);
    SpeedButton2 = MakeSpeedButton(box, QStringLiteral("&next >"), QStringLiteral("PgDn or ALT N"), 72, 368, 65, 22);
    SpeedButton3 = MakeSpeedButton(box, QStringLiteral("&insert"), QStringLiteral("ALT i"), 144, 368, 49, 22);
    SpeedButton4 = MakeSpeedButton(box, QStringLiteral("&append"), QStringLiteral("ALT A"), 192, 368, 49, 22);
    SpeedButton5 = MakeSpeedButton(box, QStringLiteral("delete"), QString(), 248, 368, 49, 22);
    SpeedButton6 = MakeSpeedButton(box, QStringLiteral("&copy"), QStringLiteral("ALT C"), 336, 368, 49, 22);
    SpeedButton7 = MakeSpeedButton(box, QStringLiteral("paste &v"), QStringLiteral("ALT V"), 384, 368, 49, 22);
    SpeedButton8 = MakeSpeedButton(box, QStringLiteral("&restore"), QStringLiteral("ALT R"), 432, 368, 49, 22);
    SpeedButton9 = MakeSpeedButton(box, QStringLiteral("go to"), QStringLiteral("CTRL G"), 384, 392, 49, 22);
    SpeedButton10 = MakeSpeedButton(box, QStringLiteral("find"), QStringLiteral("CTRL F"), 432, 392, 49, 22);
    SpeedButton11 = MakeSpeedButton(box, QStringLiteral("&Jorvex?"), QStringLiteral("ALT J"), 144, 392, 97, 22);
}

void TfrmTriviaFile::SetTabOrder()
{
    // Tab runs category, question, answer, other answers, message, then the checkbox.
    setTabOrder(editCat, editQuestion);
    setTabOrder(editQuestion, editAns);
    setTabOrder(editAns, editMore);
    setTabOrder(editMore, editMsg);
    setTabOrder(editMsg, cbxWarnMeDelete);
}

void TfrmTriviaFile::ConnectCommands()
{
    // The lambdas below keep this raw pointer. They rely on the document living as long as the
    // window's widgets can send signals.
    TTriviaDocument* doc = document_.get();
    connect(editCat, &QLineEdit::textChanged, this, &TfrmTriviaFile::editChange);
    connect(editAns, &QLineEdit::textChanged, this, &TfrmTriviaFile::editChange);
    connect(editMsg, &QLineEdit::textChanged, this, &TfrmTriviaFile::editChange);
    connect(editQuestion, &QPlainTextEdit::textChanged, this, &TfrmTriviaFile::editChange);
    connect(editMore, &QPlainTextEdit::textChanged, this, &TfrmTriviaFile::editChange);

    connect(SpeedButton1, &QToolButton::clicked, this, [doc] { doc->PreviousQuestion(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [doc] { doc->NextQuestion(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [doc] { doc->InsertQuestion(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [doc] { doc->AppendQuestion(); });
    connect(SpeedButton5, &QToolButton::clicked, this,
            [this, doc] { doc->DeleteQuestion(cbxWarnMeDelete->isChecked()); });
    connect(SpeedButton6, &QToolButton::clicked, this, [doc] { doc->CopyQuestion(); });
    connect(SpeedButton7, &QToolButton::clicked, this, [doc] { doc->PasteQuestion(); });
    connect(SpeedButton8, &QToolButton::clicked, this, [doc] { doc->RestoreQuestion(); });
    connect(SpeedButton9, &QToolButton::clicked, this, [doc] { doc->ShowGotoDialog(); });
    connect(SpeedButton10, &QToolButton::clicked, this, [doc] { doc->ShowFindDialog(); });
    connect(SpeedButton11, &QToolButton::clicked, this, [doc] { doc->ShowCompatibilityTest(); });
    connect(Find1, &QAction::triggered, this, [doc] { doc->ShowFindDialog(); });
    connect(Goto1, &QAction::triggered, this, [doc] { doc->ShowGotoDialog(); });

    connect(New1, &QAction::triggered, this, [doc] { doc->New1Click(); });
    connect(Load1, &QAction::triggered, this, [doc] { doc->Load1Click(); });
    connect(Append1, &QAction::triggered, this, [doc] { doc->Append1Click(); });
    // Save and Save as go through the spelling helper, which is given the document's save as a
    // callback.
    connect(Save1, &QAction::triggered, this,
            [this, doc] { spelling_->SaveKeepingIgnored([doc] { doc->Save1Click(); }); });
    connect(Import1, &QAction::triggered, this, [doc] { doc->Import1Click(); });
    connect(Export1, &QAction::triggered, this, [doc] { doc->Export1Click(); });
    connect(Saveas1, &QAction::triggered, this,
            [this, doc] { spelling_->SaveKeepingIgnored([doc] { doc->Saveas1Click(); }); });
    connect(Close1, &QAction::triggered, this, &TfrmTriviaFile::Close1Click);
    connect(Quit1, &QAction::triggered, this, &TfrmTriviaFile::Quit1Click);
    connect(NewEditor1, &QAction::triggered, this, &TfrmTriviaFile::NewEditor1Click);
    connect(QuestionList1, &QAction::triggered, this, &TfrmTriviaFile::QuestionList1Click);
    connect(Undo1, &QAction::triggered, this, [doc] { doc->Undo(); });
    connect(Redo1, &QAction::triggered, this, [doc] { doc->Redo(); });
    connect(Delete1, &QAction::triggered, this, &TfrmTriviaFile::Delete1Click);
    connect(mnuWindows1252, &QAction::triggered, this, [this] { EncodingClick(TTextEncoding::Windows1252); });
    connect(mnuUtf8, &QAction::triggered, this, [this] { EncodingClick(TTextEncoding::Utf8); });
    // The Undo and Redo captions are refreshed each time the Editor menu opens.
    connect(mnuEditor, &QMenu::aboutToShow, this, &TfrmTriviaFile::ShowHistoryInMenu);
}

void TfrmTriviaFile::FormCreate()
{
    labelCopyright->setText(QStringLiteral("%1 %2  -  %3")
                                .arg(QStringLiteral("Quembar Trivia Editor"), QStringLiteral(TRIVIA_VERSION),
                                     QStringLiteral("made for quiz nights everywhere")));
    labelCopyright->adjustSize();
    // Fills the fields from the first question.
    document_->ShowQuestion(0);
}

void TfrmTriviaFile::OpenFile(const TFileName& path)
{
    // Ignored while the document is busy, so a second load never starts inside the first. The path
    // is made absolute first.
    if (!document_->IsBusy())
        document_->LoadFile(path.Absolute());
}

void TfrmTriviaFile::OpenFiles(const std::vector<TFileName>& paths)
{
    if (paths.empty())
        return;
    // Dropping a, b and c loads a here, then asks the controller once for b and c, each in its own
    // window.
    OpenFile(paths.front());
    const std::vector<TFileName> others(paths.begin() + 1, paths.end());
    if (!others.empty())
        emit NewEditorWindowRequested(this, others);
}

void TfrmTriviaFile::editChange()
{
    // The fields can send textChanged during destruction after the document is reset, hence the
    // null check.
    if (document_)
        document_->FieldChanged();
}

void TfrmTriviaFile::Close1Click()
{
    // Goes through closeEvent, which may refuse.
    close();
}

void TfrmTriviaFile::Quit1Click()
{
    // The controller closes every window in turn and stops at the first that refuses.
    emit QuitRequested();
}

void TfrmTriviaFile::NewEditor1Click()
{
    emit NewEditorWindowRequested(this, {});
}

void TfrmTriviaFile::Delete1Click()
{
    document_->DeleteQuestion(cbxWarnMeDelete->isChecked());
}

void TfrmTriviaFile::EncodingClick(TTextEncoding encoding)
{
    document_->SwitchEncoding(encoding);
    // A refused switch leaves the check mark where it was.
    SetTextEncoding(document_->Encoding());
}

// The Undo and Redo items name the change they act on.
void TfrmTriviaFile::ShowHistoryInMenu()
{
    const QUndoStack& history = document_->History();
    const auto caption = [](const QString& base, const QString& change) {
        return change.isEmpty() ? base : base + QLatin1Char(' ') + change;
    };
    // Typing not yet on the undo stack is named "typing". For example, an undoText of "delete
    // question" gives "&Undo delete question", and an empty text leaves plain "&Undo".
    const QString undone = document_->TypingPending() ? QStringLiteral("typing") : history.undoText();
    Undo1->setText(caption(QStringLiteral("&Undo"), undone));
    Redo1->setText(caption(QStringLiteral("&Redo"), history.redoText()));
}

void TfrmTriviaFile::QuestionList1Click()
{
    OpenQuestionList();
}

TfrmTriviaList* TfrmTriviaFile::OpenQuestionList()
{
    // Made on first use and kept; later calls show the same list again.
    if (!list_)
        list_ = new TfrmTriviaList(*this);
    list_->show();
    list_->raise();
    list_->activateWindow();
    return list_;
}

TfrmTriviaList* TfrmTriviaFile::QuestionList() const
{
    return list_.data();
}

void TfrmTriviaFile::CreateStatisticsItem()
{
    Statistics1 = mnuEditor->addAction(QStringLiteral("&Statistics"));
    connect(Statistics1, &QAction::triggered, this, &TfrmTriviaFile::OpenStatistics);
}

TfrmTriviaStatistics* TfrmTriviaFile::OpenStatistics()
{
    if (!statistics_)
        statistics_ = new TfrmTriviaStatistics(*this);
    statistics_->show();
    statistics_->raise();
    statistics_->activateWindow();
    return statistics_;
}

TfrmTriviaStatistics* TfrmTriviaFile::Statistics() const
{
    return statistics_.data();
}

TSimilarWatch& TfrmTriviaFile::SimilarWatch()
{
    // Made on first use and owned here. The destructor removes it before the document.
    if (!similar_)
        similar_ = std::make_unique<TSimilarWatch>(*document_);
    return *similar_;
}

TSpellFields& TfrmTriviaFile::Spelling()
{
    return *spelling_;
}

void TfrmTriviaFile::GoToQuestion(int index)
{
    document_->GoToQuestion(index);
    // Brings this window to the front after moving to the question.
    raise();
    activateWindow();
}

void TfrmTriviaFile::closeEvent(QCloseEvent* event)
{
    // A window in the middle of a load stays: the load's Cancel ends it.
    if (document_->IsBusy() || !document_->ConfirmUnsaved()) {
        event->ignore();
        return;
    }
    // The list and statistics windows are closed before the window itself goes.
    if (list_)
        list_->close();
    if (statistics_)
        statistics_->close();
    event->accept();
    // Emitted after acceptance. The controller then drops this window from its list, or ends the
    // program if it is the last.
    emit Closing(this);
}

// The undo and redo keys reach the key preview, not the menu, while a field
// has the focus: the field's own typing comes first.
bool TfrmTriviaFile::ClaimsKey(const QKeyEvent& event) const
{
    QWidget* focus = QApplication::focusWidget();
    // Only the five fields count, so a key in a dialog or on a button is left to the menu
    // shortcut.
    const bool inField =
        focus == editCat || focus == editQuestion || focus == editAns || focus == editMore || focus == editMsg;
    const QKeySequence pressed(event.keyCombination());
    // Every key of the two actions is checked, the desktop's standard ones included.
    return inField && (Undo1->shortcuts().contains(pressed) || Redo1->shortcuts().contains(pressed));
}

bool TfrmTriviaFile::UndoKey(QKeyEvent& event)
{
    if (!ClaimsKey(event))
        return false;
    // The key is one of Undo's or Redo's, as ClaimsKey has just checked.
    const bool undo = Undo1->shortcuts().contains(QKeySequence(event.keyCombination()));
    QWidget* focus = QApplication::focusWidget();
    // The line fields derive from QLineEdit and the memos from QPlainTextEdit, as the textChanged
    // connections show.
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        if (undo ? edit->isUndoAvailable() : edit->isRedoAvailable()) {
            undo ? edit->undo() : edit->redo();
            return true;
        }
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus)) {
        if (undo ? memo->document()->isUndoAvailable() : memo->document()->isRedoAvailable()) {
            undo ? memo->undo() : memo->redo();
            return true;
        }
    }
    // Once the field has nothing left to undo, the key acts on the set. After typing in the
    // category, Ctrl+Z first undoes the typing, then document changes. True is returned either
    // way, so the menu shortcut does not fire as well.
    undo ? document_->Undo() : document_->Redo();
    return true;
}

// Ctrl+F and Ctrl+G are shortcuts; PgUp and PgDn are taken here because the
// memos would scroll with them, with any modifiers but Ctrl.
bool TfrmTriviaFile::FormKeyDown(QKeyEvent& event)
{
    if (UndoKey(event))
        return true;
    // Any key with Ctrl alone, such as Ctrl+PgDn, is left to others.
    if (PlainModifiers(event) == Qt::ControlModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_PageUp:
        document_->PreviousQuestion();
        return true;
    case Qt::Key_PageDown:
        document_->NextQuestion();
        return true;
    default:
        // F2 to F5 search on and still reach the focused control.
        if (const std::optional<TFindMode> mode = FindModeOfKey(event.key()))
            document_->RepeatSearch(*mode);
        return false;
    }
}

std::string TfrmTriviaFile::CategoryText() const
{
    // The field accessors pass the stored bytes and lines; the fields show them through the
    // encoding set by SetTextEncoding.
    return editCat->Bytes();
}
void TfrmTriviaFile::SetCategoryText(const std::string& text)
{
    editCat->SetBytes(text);
}
std::vector<std::string> TfrmTriviaFile::QuestionLines() const
{
    return editQuestion->Lines();
}
void TfrmTriviaFile::SetQuestionLines(const std::vector<std::string>& lines)
{
    editQuestion->SetLines(lines);
}
std::string TfrmTriviaFile::AnswerText() const
{
    return editAns->Bytes();
}
void TfrmTriviaFile::SetAnswerText(const std::string& text)
{
    editAns->SetBytes(text);
}
std::vector<std::string> TfrmTriviaFile::MoreLines() const
{
    return editMore->Lines();
}
void TfrmTriviaFile::SetMoreLines(const std::vector<std::string>& lines)
{
    editMore->SetLines(lines);
}
std::string TfrmTriviaFile::MessageText() const
{
    return editMsg->Bytes();
}
void TfrmTriviaFile::SetMessageText(const std::string& text)
{
    editMsg->SetBytes(text);
}

void TfrmTriviaFile::SetHeading(const std::string& text)
{
    gbQuestion->setTitle(ProgramText(text));
}

void TfrmTriviaFile::SetTitle(const std::string& text)
{
    // A "[*]" in a file name is doubled, or Qt would take it for the modified mark.
    setWindowTitle(ProgramText(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void TfrmTriviaFile::SetFieldsVisible(bool visible)
{
    for (QWidget* field :
         {static_cast<QWidget*>(editCat), static_cast<QWidget*>(editQuestion), static_cast<QWidget*>(editAns),
          static_cast<QWidget*>(editMore), static_cast<QWidget*>(editMsg)})
        field->setVisible(visible);
}

bool TfrmTriviaFile::FieldsVisible() const
{
    // All five fields are shown or hidden together, so the category field stands for them all.
    // isHidden, unlike isVisible, holds before the window is shown.
    return !editCat->isHidden();
}

void TfrmTriviaFile::SetTextEncoding(TTextEncoding encoding)
{
    for (TByteLineEdit* edit : {editCat, editAns, editMsg})
        edit->SetEncoding(encoding);
    for (TByteMemo* memo : {editQuestion, editMore})
        memo->SetEncoding(encoding);
    (encoding == TTextEncoding::Utf8 ? mnuUtf8 : mnuWindows1252)->setChecked(true);
    // Converting to the encoding in use is disabled; the other conversion is enabled.
    mnuConvertToUtf8->setEnabled(encoding != TTextEncoding::Utf8);
    mnuConvertToWindows1252->setEnabled(encoding != TTextEncoding::Windows1252);
}

void TfrmTriviaFile::ReportUnstorable(const std::u32string& characters)
{
    QWidget* focus = QApplication::focusWidget();
    // dynamic_cast, since the focus may be a plain widget or a field in another window. Only a
    // field of this window shows the note itself.
    if (auto* edit = dynamic_cast<TByteLineEdit*>(focus); edit && edit->window() == this)
        edit->ReportUnstorable(characters);
    else if (auto* memo = dynamic_cast<TByteMemo*>(focus); memo && memo->window() == this)
        memo->ReportUnstorable(characters);
    else
        ShowNote(*gbQuestion, QPoint(64, 24), UnstorableMessage(characters, document_->Encoding()));
}

bool TfrmTriviaFile::Confirm(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), ProgramText(text), QMessageBox::NoButton, this);
    // One role for both keeps "&No" before "OK" on every desktop.
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::ActionRole);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::ActionRole);
    // No is both the default and the escape button, so Enter, Esc and closing the box all answer
    // No; only clicking OK gives true.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == ok;
}

void TfrmTriviaFile::ShowError(const std::string& text)
{
    ShowCriticalBox(this, ProgramText(text));
}

void TfrmTriviaFile::ShowInformation(const std::string& text)
{
    QMessageBox::information(this, QStringLiteral("Quembar Trivia Editor"), ProgramText(text), QMessageBox::Ok);
}

void TfrmTriviaFile::Beep()
{
    QApplication::beep();
}

void TfrmTriviaFile::BeginWait()
{
    // Each BeginWait must be matched by one EndWait, as the override cursors form a stack.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TfrmTriviaFile::EndWait()
{
    QApplication::restoreOverrideCursor();
}

// The dialog shows once a load has run for half a second; a short load makes
// none. Events are then let through every few hundredths of a second, often
// enough for Cancel to act at once, seldom enough not to slow the read.
bool TfrmTriviaFile::ShowProgress(std::uint64_t done, std::uint64_t total)
{
    constexpr qint64 ShowAfterMilliseconds = 500;
    constexpr qint64 EventsEveryMilliseconds = 40;
    // The clock starts on the first call of each load; EndProgress invalidates it for the next.
    if (!progressClock_.isValid())
        progressClock_.start();
    const qint64 now = progressClock_.elapsed();
    // At 300 ms nothing is shown. At 520 ms, 520 minus 0 is at least 40, so the dialog opens; a
    // call at 540 ms then returns early. Until the dialog exists, no Cancel is possible.
    if (now < ShowAfterMilliseconds || now - progressEvents_ < EventsEveryMilliseconds)
        return !(progress_ && progress_->wasCanceled());
    progressEvents_ = now;
    if (!progress_)
        OpenProgress();
    progress_->setLabelText(QStringLiteral("Reading the file: %1 of %2")
                                .arg(locale().formattedDataSize(static_cast<qint64>(done)),
                                     locale().formattedDataSize(static_cast<qint64>(total))));
    // 250 of 1000 bytes gives 250 steps. A total of 0 shows the bar full.
    progress_->setValue(total == 0 ? ProgressSteps
                                   : static_cast<int>(static_cast<double>(done) / total * ProgressSteps));
    // Lets the Cancel click through, and keeps the window painted.
    QApplication::processEvents();
    // False tells the reader to stop.
    return !progress_->wasCanceled();
}

void TfrmTriviaFile::OpenProgress()
{
    progress_ = std::make_unique<QProgressDialog>(this);
    progress_->setWindowTitle(QStringLiteral("Quembar Trivia Editor"));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(0);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->setRange(0, ProgressSteps);
    progress_->show();
    // The wait cursor is not meant for the dialog's Cancel.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // The question list reads the set that the load is changing.
    if (list_)
        list_->setEnabled(false);
}

void TfrmTriviaFile::EndProgress()
{
    // Resets the timing even when no dialog was ever shown.
    progressClock_.invalidate();
    progressEvents_ = 0;
    if (!progress_)
        return;
    progress_.reset();
    QApplication::restoreOverrideCursor();
    if (list_)
        list_->setEnabled(true);
}

bool TfrmTriviaFile::RunAside(const std::string& what, std::function<void(const std::atomic<bool>&)> work)
{
    return RunWithProgress(*this, ProgramText(what), std::move(work));
}

// A name that would lead to another file is refused, never changed.
std::optional<TFileName> TfrmTriviaFile::RunFileDialog(QFileDialog& dialog, const std::string& title)
{
    dialog.setWindowTitle(ProgramText(title));
    // Cancel, or a dialog that returns no file, gives nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    // Unusable names are refused with an error box and give nothing, so the caller neither reads
    // nor writes.
    std::optional<TFileName> name = UsableFileName(chosen);
    if (!name)
        ShowCriticalBox(this, QStringLiteral("The name \"%1\" cannot be used as it is: the file dialog "
                                             "could not give back some of its bytes. Nothing was read or written.")
                                  .arg(chosen));
    return name;
}

std::optional<TFileName> TfrmTriviaFile::RunOpenDialog(const std::string& title)
{
    CreateFileDialogs();
    return RunFileDialog(*OpenDialog1, title);
}

std::optional<TFileName> TfrmTriviaFile::RunSaveDialog(const std::string& title)
{
    CreateFileDialogs();
    return RunFileDialog(*SaveDialog1, title);
}

std::optional<TConvertChoice> TfrmTriviaFile::RunImportDialog(const std::string& title)
{
    CreateConvertDialogs();
    const std::optional<TFileName> path = RunFileDialog(*ImportDialog1, title);
    if (!path)
        return std::nullopt;
    // For "All files" the format is empty, leaving the choice to the file.
    return TConvertChoice{*path, FormatOfNameFilter(ImportDialog1->selectedNameFilter())};
}

// The ending of the name, when it names a format, goes before the chooser.
std::optional<TConvertChoice> TfrmTriviaFile::RunExportDialog(const std::string& title)
{
    CreateConvertDialogs();
    const std::optional<TFileName> path = RunFileDialog(*ExportDialog1, title);
    if (!path)
        return std::nullopt;
    const std::string byName = FormatOfFileName(path->Bytes());
    // The ending counts only when MakeConvertFormat accepts it. Saving "set.yaml" under the CSV
    // filter would take yaml if that name is accepted; any other ending falls back to the chosen
    // filter's format.
    const bool named = !byName.empty() && MakeConvertFormat(byName);
    return TConvertChoice{*path, named ? byName : FormatOfNameFilter(ExportDialog1->selectedNameFilter())};
}

bool TfrmTriviaFile::ConfirmConversion(const std::string& title, const std::vector<std::string>& lines,
                                       const std::string& action)
{
    TfrmTriviaConvertReport dialog(*this, ProgramText(title), lines, ProgramText(action));
    // True only when the user presses the action button.
    return dialog.exec() == QDialog::Accepted;
}

std::optional<TFindSettings> TfrmTriviaFile::RunFindDialog(const TFindSettings& settings)
{
    TfrmTriviaFind dialog;
    // The search text is read in the set's current encoding.
    dialog.SetEncoding(document_->Encoding());
    dialog.SetOptions(settings);
    // The dialog has no parent and is centred on the desktop instead of on this window.
    CentreOnDesktop(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetOptions();
}

std::optional<int> TfrmTriviaFile::RunGotoDialog(int minimum, int maximum, int current)
{
    TfrmTriviaGoto dialog;
    // The dialog is limited to minimum through maximum and starts at current.
    dialog.SetRange(minimum, maximum, current);
    CentreOnDesktop(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Number();
}

void TfrmTriviaFile::RunCompatibilityDialog(const std::function<std::string()>& report)
{
    // The report callback is handed to the dialog rather than its text.
    TfrmTriviaJorvex dialog(*this, report);
    dialog.exec();
}
