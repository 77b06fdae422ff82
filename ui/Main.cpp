#include "Main.h"
#include "ui_Main.h"

#include "Errors.h"
#include "HashProgressDialog.h"
#include "SumveraConfig.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>

using namespace sumvera;

namespace {

// The area below the menu bar, at 96 dots per inch.
constexpr int kClientWidth = 571;
constexpr int kClientHeight = 407;

const QString kVersion = QStringLiteral(SUMVERA_VERSION_TEXT);

// Breaks lines that are too long for a message box (a deep path has no spaces
// to wrap at), preferably after a path separator. Every character stays.
QString wrapLongLines(const QString &text)
{
    constexpr qsizetype kWidth = 100;
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        while (line.size() > kWidth) {
            qsizetype cut = kWidth;
            for (qsizetype i = kWidth; i > kWidth / 2; --i) {
                const QChar c = line.at(i - 1);
                if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(' ')) {
                    cut = i;
                    break;
                }
            }
            lines << line.left(cut);
            line = line.mid(cut);
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// The one local regular file a drop carries, if that is all it carries.
std::optional<QString> droppedFile(const QMimeData *mime)
{
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

// Message boxes with the application's title, Russian buttons, and text that
// is never taken for markup: paths and file content come from outside.
QMessageBox::StandardButton messageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                       QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), wrapLongLines(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Ok, QStringLiteral("OK")},
        {QMessageBox::Yes, QStringLiteral("Да")},
        {QMessageBox::No, QStringLiteral("Нет")},
    };
    for (const auto &[button, caption] : captions) {
        if (QAbstractButton *b = box.button(button))
            b->setText(caption);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Widens a caption's control when the font in use needs more room than the
// design gives it, so that no text is cut off.
void fitWidth(QWidget *widget)
{
    const int wanted = widget->sizeHint().width();
    if (wanted > widget->width())
        widget->resize(wanted, widget->height());
}

void setTextIfChanged(QLineEdit *edit, const QString &text)
{
    // Setting the same text again would move the cursor and clear undo.
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TfrmMain>())
{
    Q_INIT_RESOURCE(icons); // the pictures live in a static library
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    for (QWidget *caption : std::initializer_list<QWidget *>{ui->Label4, ui->Label1, ui->Label2, ui->Label5, ui->Label6,
                                                             ui->cbCheckRegister, ui->Button1, ui->Button3})
        fitWidth(caption);

    // The disabled disk is its own drawing, not a greyed copy.
    QIcon disk(QStringLiteral(":/icons/disk.png"));
    disk.addFile(QStringLiteral(":/icons/disk-disabled.png"), {}, QIcon::Disabled);
    ui->aSaveHash1->setIcon(disk);
    ui->aSaveHash2->setIcon(disk);
    ui->aGetHash1->setIcon(ui->sbGetCheckSum1->icon());
    ui->aGetHash2->setIcon(ui->sbGetCheckSum2->icon());
    bindToolButton(ui->sbGetCheckSum1, ui->aGetHash1);
    bindToolButton(ui->sbGetCheckSum2, ui->aGetHash2);
    bindToolButton(ui->SpeedButton3, ui->aSaveHash1);
    bindToolButton(ui->SpeedButton4, ui->aSaveHash2);
    ui->SpeedButton3->installEventFilter(this);
    ui->SpeedButton4->installEventFilter(this);

    // Button3 shows aCompare: its caption, its enabled state and its trigger.
    connect(ui->Button3, &QPushButton::clicked, ui->aCompare, &QAction::trigger);
    connect(ui->aCompare, &QAction::changed, this, [this] {
        ui->Button3->setEnabled(ui->aCompare->isEnabled());
        ui->Button3->setText(ui->aCompare->text());
    });

    connect(ui->N2, &QAction::triggered, this, &TfrmMain::N2Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TfrmMain::SpeedButton1Click);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TfrmMain::SpeedButton2Click);
    connect(ui->aGetHash1, &QAction::triggered, this, &TfrmMain::sbGetCheckSum1Click);
    connect(ui->aGetHash2, &QAction::triggered, this, &TfrmMain::sbGetCheckSum2Click);
    connect(ui->aSaveHash1, &QAction::triggered, this, &TfrmMain::aSaveHash1Execute);
    connect(ui->aSaveHash2, &QAction::triggered, this, &TfrmMain::aSaveHash2Execute);
    connect(ui->aCompare, &QAction::triggered, this, &TfrmMain::aCompareExecute);

    // The user edits the workspace directly through these controls.
    const std::pair<QLineEdit *, QString *> edits[] = {
        {ui->Edit1, &m_ws.slot(SlotId::One).path},
        {ui->Edit2, &m_ws.slot(SlotId::One).hash},
        {ui->Edit3, &m_ws.slot(SlotId::Two).path},
        {ui->Edit4, &m_ws.slot(SlotId::Two).hash},
    };
    for (const auto &[edit, text] : edits) {
        connect(edit, &QLineEdit::textChanged, this, [this, text = text](const QString &value) {
            *text = value;
            ActionList1Update();
        });
    }
    connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_ws.algorithm = index < 0 ? std::nullopt : std::optional<Algorithm>(static_cast<Algorithm>(index));
        ActionList1Update();
    });
    connect(ui->cbCheckRegister, &QCheckBox::toggled, this, [this](bool checked) {
        m_ws.caseSensitive = checked;
        ActionList1Update();
    });

    // A file dropped anywhere on a slot's frame, its fields included, is
    // opened in that slot.
    for (QWidget *target : std::initializer_list<QWidget *>{ui->GroupBox1, ui->Edit1, ui->Edit2, ui->GroupBox2,
                                                            ui->Edit3, ui->Edit4}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    setAccessibleNames();

    // Availability is evaluated whenever the application has nothing else to do.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmMain::ActionList1Update);

    showWorkspace();
    ui->centralwidget->setFixedSize(kClientWidth, kClientHeight);
    adjustSize();
    setFixedSize(size());
    ui->Edit1->setFocus();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::bindToolButton(QToolButton *button, QAction *action)
{
    button->setDefaultAction(action);
    button->setFocusPolicy(Qt::NoFocus);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        if (const QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    }
    FormShow();
}

void TfrmMain::FormShow()
{
    setWindowTitle(QStringLiteral("Sumvera v.") + kVersion + QStringLiteral(" :: ")
                   + QStringLiteral(SUMVERA_WEBSITE));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Closing ends the program; a file being hashed is simply abandoned.
    if (m_hashing)
        m_hashing->cancel = true;
    event->accept();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->GroupBox1 || watched == ui->Edit1 || watched == ui->Edit2)
        return handleDrop(SlotId::One, event) || QMainWindow::eventFilter(watched, event);
    if (watched == ui->GroupBox2 || watched == ui->Edit3 || watched == ui->Edit4)
        return handleDrop(SlotId::Two, event) || QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::ToolTip) {
        if (watched == ui->SpeedButton3)
            aSaveHash1Hint();
        else if (watched == ui->SpeedButton4)
            aSaveHash2Hint();
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::handleDrop(SlotId slot, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    // Plain text dragged onto a path field is left to the field itself.
    if (!drop->mimeData()->hasUrls())
        return false;
    const std::optional<QString> file = droppedFile(drop->mimeData());
    if (!file || m_commandRunning) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        // Run it once the drop is over: the checksum question is modal, and
        // the program the file came from waits for the drop to finish.
        QTimer::singleShot(0, this, [this, slot, path = *file] {
            runCommand([this, slot, &path] { openFile(m_ws, slot, path, *this); });
        });
    }
    return true;
}

// Screen readers name each control after its caption or tooltip, with the
// slot it belongs to: "Путь до файла — Файл 1".
void TfrmMain::setAccessibleNames()
{
    const auto name = [](const QString &what, const QGroupBox *slot) {
        QString text = what;
        if (text.endsWith(QLatin1Char(':')))
            text.chop(1);
        return slot ? text + QStringLiteral(" — ") + slot->title() : text;
    };
    const QString saveTip = saveHint(Workspace(), SlotId::One);
    const struct
    {
        QWidget *widget;
        QString name;
    } names[] = {
        {ui->ComboBox1, name(ui->Label4->text(), nullptr)},
        {ui->Edit1, name(ui->Label1->text(), ui->GroupBox1)},
        {ui->Edit2, name(ui->Label5->text(), ui->GroupBox1)},
        {ui->Edit3, name(ui->Label2->text(), ui->GroupBox2)},
        {ui->Edit4, name(ui->Label6->text(), ui->GroupBox2)},
        {ui->SpeedButton1, name(ui->SpeedButton1->toolTip(), ui->GroupBox1)},
        {ui->SpeedButton2, name(ui->SpeedButton2->toolTip(), ui->GroupBox2)},
        {ui->sbGetCheckSum1, name(ui->aGetHash1->toolTip(), ui->GroupBox1)},
        {ui->sbGetCheckSum2, name(ui->aGetHash2->toolTip(), ui->GroupBox2)},
        {ui->SpeedButton3, name(saveTip, ui->GroupBox1)},
        {ui->SpeedButton4, name(saveTip, ui->GroupBox2)},
        {ui->Label3, name(kResultPrefix, nullptr)},
    };
    for (const auto &[widget, text] : names)
        widget->setAccessibleName(text);
    ui->Label4->setBuddy(ui->ComboBox1);
    ui->Label1->setBuddy(ui->Edit1);
    ui->Label5->setBuddy(ui->Edit2);
    ui->Label2->setBuddy(ui->Edit3);
    ui->Label6->setBuddy(ui->Edit4);
}

void TfrmMain::N2Click()
{
    const QStringList lines = {
        QStringLiteral("Sumvera"),
        QStringLiteral("Версия ") + kVersion,
        QString(),
        QStringLiteral(SUMVERA_WEBSITE),
        QStringLiteral(SUMVERA_EMAIL),
        QString(),
        QStringLiteral(SUMVERA_COPYRIGHT),
    };
    messageBox(this, QMessageBox::Information, lines.join(QLatin1Char('\n')), QMessageBox::Ok);
}

void TfrmMain::Button1Click()
{
    runCommand([this] { clearWorkspace(m_ws); });
}

void TfrmMain::SpeedButton1Click()
{
    runCommand([this] { sumvera::chooseFile(m_ws, SlotId::One, *this); });
}

void TfrmMain::SpeedButton2Click()
{
    runCommand([this] { sumvera::chooseFile(m_ws, SlotId::Two, *this); });
}

void TfrmMain::sbGetCheckSum1Click()
{
    runCommand([this] { computeHash(m_ws, SlotId::One, *this); });
}

void TfrmMain::sbGetCheckSum2Click()
{
    runCommand([this] { computeHash(m_ws, SlotId::Two, *this); });
}

void TfrmMain::aSaveHash1Execute()
{
    runCommand([this] { saveHash(m_ws, SlotId::One); });
}

void TfrmMain::aSaveHash2Execute()
{
    runCommand([this] { saveHash(m_ws, SlotId::Two); });
}

void TfrmMain::aCompareExecute()
{
    runCommand([this] { compareHashes(m_ws); });
}

void TfrmMain::aGetHash1Update()
{
    ui->aGetHash1->setEnabled(canCompute(m_ws, SlotId::One));
}

void TfrmMain::aGetHash2Update()
{
    ui->aGetHash2->setEnabled(canCompute(m_ws, SlotId::Two));
}

void TfrmMain::aSaveHash1Update()
{
    ui->aSaveHash1->setEnabled(canSave(m_ws, SlotId::One));
}

void TfrmMain::aSaveHash2Update()
{
    ui->aSaveHash2->setEnabled(canSave(m_ws, SlotId::Two));
}

void TfrmMain::aCompareUpdate()
{
    ui->aCompare->setEnabled(canCompare(m_ws));
}

void TfrmMain::ActionList1Update()
{
    aGetHash1Update();
    aGetHash2Update();
    aSaveHash1Update();
    aSaveHash2Update();
    aCompareUpdate();
}

// Tooltips take markup when they look like it; a path never should.
void TfrmMain::aSaveHash1Hint()
{
    ui->aSaveHash1->setToolTip(Qt::convertFromPlainText(saveHint(m_ws, SlotId::One), Qt::WhiteSpaceNormal));
}

void TfrmMain::aSaveHash2Hint()
{
    ui->aSaveHash2->setToolTip(Qt::convertFromPlainText(saveHint(m_ws, SlotId::Two), Qt::WhiteSpaceNormal));
}

void TfrmMain::runCommand(const std::function<void()> &command)
{
    if (m_commandRunning)
        return;
    m_commandRunning = true;
    QString error;
    try {
        command();
    } catch (const Cancelled &) {
        // The user stopped it; the workspace is as it was.
    } catch (const FileError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    // Whatever the command wrote stays, after an error too.
    showWorkspace();
    ActionList1Update();
    if (!error.isEmpty())
        showError(error);
    m_commandRunning = false;
}

void TfrmMain::showError(const QString &message)
{
    messageBox(this, QMessageBox::Critical, message, QMessageBox::Ok);
}

void TfrmMain::showWorkspace()
{
    setTextIfChanged(ui->Edit1, m_ws.slot(SlotId::One).path);
    setTextIfChanged(ui->Edit2, m_ws.slot(SlotId::One).hash);
    setTextIfChanged(ui->Edit3, m_ws.slot(SlotId::Two).path);
    setTextIfChanged(ui->Edit4, m_ws.slot(SlotId::Two).hash);
    ui->ComboBox1->setCurrentIndex(m_ws.algorithm ? static_cast<int>(*m_ws.algorithm) : -1);
    ui->cbCheckRegister->setChecked(m_ws.caseSensitive);
    ui->Label3->setText(m_ws.result);
    ui->Label3->adjustSize();
}

std::optional<QString> TfrmMain::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool TfrmMain::warning(const QString &text)
{
    return messageBox(this, QMessageBox::Warning, text, QMessageBox::Ok) == QMessageBox::Ok;
}

bool TfrmMain::question(const QString &text)
{
    return messageBox(this, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TfrmMain::focusAlgorithmSelector()
{
    ui->ComboBox1->setFocus();
}

QByteArray TfrmMain::fileDigest(const QString &path, Algorithm algorithm)
{
    DigestProgress progress;
    QByteArray digest;
    std::exception_ptr error;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            digest = sumvera::fileDigest(path, algorithm, &progress);
        } catch (...) {
            error = std::current_exception();
        }
    }));

    m_hashing = &progress;
    bool timedOut = false;
    {
        // Most files are done in a blink: wait a moment with the window
        // painting but taking no input, as if the command ran right here.
        QEventLoop wait;
        connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
        QTimer delay;
        delay.setSingleShot(true);
        delay.setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
        connect(&delay, &QTimer::timeout, &wait, [&] {
            timedOut = true;
            wait.quit();
        });
        delay.start(kProgressDelayMs);
        worker->start();
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!worker->isFinished() && !timedOut)
        progress.cancel = true; // the application is quitting
    if (!worker->isFinished() && !progress.cancel) {
        HashProgressDialog dialog(path, algorithmName(algorithm), progress, this);
        connect(worker.get(), &QThread::finished, &dialog, &QDialog::accept);
        if (!worker->isFinished())
            dialog.exec();
        // Cancel, Esc, closing the dialog, or the application quitting.
        if (!worker->isFinished())
            progress.cancel = true;
    }
    worker->wait();
    m_hashing = nullptr;
    if (progress.cancel)
        throw Cancelled();
    if (error)
        std::rethrow_exception(error);
    return digest;
}
