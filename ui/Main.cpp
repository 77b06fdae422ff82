#include "Main.h"
#include "ui_Main.h"

#include "Announcement.h"
#include "BackgroundTasks.h"
#include "ButtonPictures.h"
#include "Errors.h"
#include "ExplanationWindow.h"
#include "FileSystem.h"
#include "FormLayout.h"
#include "LongTextFields.h"
#include "MessageBoxes.h"
#include "OpenDialog.h"
#include "SlotDrops.h"
#include "SumveraConfig.h"
#ifdef Q_OS_WIN
#include "RegistryTraces.h"
#endif

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QToolTip>

#include <climits>

using namespace sumvera;

namespace {

const QString kVersion = QStringLiteral(SUMVERA_VERSION_TEXT);

// How the explanation's tooltip and accessible description end.
const QString kWindowHint =
    QStringLiteral("Окно с объяснением и кнопками для исправления — Shift+F1 или щелчок по строке результата.");
// The explanation's lines, at most about this many characters: longer ones
// are hard to read.
constexpr int kExplanationLine = 70;
const QString kCompareHint = QStringLiteral("Сравнить hash-суммы (Ctrl+Enter). Почему результат такой — Shift+F1");

void setTextIfChanged(QLineEdit *edit, const QString &text)
{
    // Setting the same text again would move the cursor and clear undo.
    if (edit->text() != text)
        LongTextFields::setText(edit, text);
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TfrmMain>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    m_tasks = new BackgroundTasks(this);
    m_longText = new LongTextFields(this);
    m_announcement = std::make_unique<Announcement>(this);
    m_slots = {
        SlotWidgets{SlotId::One, ui->GroupBox1, ui->Edit1, ui->Edit2, ui->SpeedButton1, ui->sbGetCheckSum1,
                    ui->SpeedButton3, ui->aGetHash1, ui->aSaveHash1},
        SlotWidgets{SlotId::Two, ui->GroupBox2, ui->Edit3, ui->Edit4, ui->SpeedButton2, ui->sbGetCheckSum2,
                    ui->SpeedButton4, ui->aGetHash2, ui->aSaveHash2},
    };
    ActionList1 = {&TfrmMain::aCompareUpdate, &TfrmMain::aGetHash1Update, &TfrmMain::aGetHash2Update,
                   &TfrmMain::aSaveHash1Update, &TfrmMain::aSaveHash2Update};


    for (const Algorithm algorithm : kAlgorithms)
        ui->ComboBox1->addItem(algorithmName(algorithm), static_cast<int>(algorithm));

    // Button3 shows aCompare: its caption, its enabled state and its trigger.
    connect(ui->Button3, &QPushButton::clicked, ui->aCompare, &QAction::trigger);
    connect(ui->aCompare, &QAction::changed, this, [this] {
        ui->Button3->setEnabled(ui->aCompare->isEnabled());
        ui->Button3->setText(ui->aCompare->text());
    });
    connect(ui->aCompare, &QAction::triggered, this, &TfrmMain::aCompareExecute);
    connect(ui->N2, &QAction::triggered, this, &TfrmMain::N2Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TfrmMain::SpeedButton1Click);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TfrmMain::SpeedButton2Click);
    connect(ui->aGetHash1, &QAction::triggered, this, &TfrmMain::sbGetCheckSum1Click);
    connect(ui->aGetHash2, &QAction::triggered, this, &TfrmMain::sbGetCheckSum2Click);
    connect(ui->aSaveHash1, &QAction::triggered, this, &TfrmMain::aSaveHash1Execute);
    connect(ui->aSaveHash2, &QAction::triggered, this, &TfrmMain::aSaveHash2Execute);

    connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!takesInput())
            return;
        const QVariant entry = ui->ComboBox1->itemData(index);
        m_ws.algorithm = entry.isValid() ? std::optional<Algorithm>(static_cast<Algorithm>(entry.toInt())) : std::nullopt;
        ActionList1Update();
    });
    connect(ui->cbCheckRegister, &QCheckBox::toggled, this, [this](bool checked) {
        if (!takesInput())
            return;
        m_ws.caseSensitive = checked;
        ActionList1Update();
    });

    auto *drops = new SlotDrops(
        [this] { return m_commandRunning; },
        [this](SlotId slot, const QByteArray &name) {
            runCommand([&] { openFile(m_ws, slot, pathFromNameBytes(name), *this, *m_tasks); });
        },
        this);
    for (const SlotWidgets &slot : m_slots) {
        bindSlot(slot);
        // A file dropped anywhere on a slot's frame, its fields included, is
        // opened in that slot.
        for (QWidget *target : std::initializer_list<QWidget *>{slot.frame, slot.path, slot.hash})
            drops->watch(target, slot.id);
    }
    bindShortcuts();
    describeForScreenReaders();
    // A click on the result line opens the explanation window.
    ui->Label3->installEventFilter(this);

    // Availability is evaluated whenever the application has nothing else to do.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmMain::ActionList1Update);

    showWorkspace();
    fitCaptionsToFont(*ui);
    ui->centralwidget->setFixedSize(kClientWidth, kClientHeight);
    adjustSize();
    setFixedSize(size());
    ui->Edit1->setFocus();
}

#ifdef Q_OS_WIN
TfrmMain::~TfrmMain()
{
    // Qt's file dialog writes its history to the registry when it is
    // destroyed (elsewhere its settings path leads nowhere; see
    // setUpApplication()): on Windows it is let go instead, and the process's
    // end takes it. See RegistryTraces.h for the keys it opens.
    if (OpenDialog1)
        OpenDialog1->setParent(nullptr);
}
#else
TfrmMain::~TfrmMain() = default;
#endif

void TfrmMain::bindSlot(const SlotWidgets &slot)
{
    slot.choose->setIcon(ButtonPictures::folder());
    slot.computeAction->setIcon(ButtonPictures::sigma());
    slot.saveAction->setIcon(ButtonPictures::disk());
    for (const auto &[button, action] : {std::pair{slot.compute, slot.computeAction}, {slot.save, slot.saveAction}})
        button->setDefaultAction(action);
    slot.save->installEventFilter(this); // for its tooltip

    // The user edits the workspace directly through the fields, which take
    // text of any length (a hash may be pasted whole, however long).
    const auto bindText = [this](QLineEdit *edit, QString Slot::*field, SlotId id) {
        edit->setMaxLength(INT_MAX);
        m_longText->watch(edit);
        connect(edit, &QLineEdit::textChanged, this, [this, field, id](const QString &text) {
            if (!takesInput())
                return;
            const bool hadExplanation = !m_ws.explanation.isEmpty();
            if (field == &Slot::hash)
                setHashText(m_ws, id, text);
            else
                m_ws.slot(id).*field = text;
            if (hadExplanation && m_ws.explanation.isEmpty())
                showExplanation();
            ActionList1Update();
        });
    };
    bindText(slot.path, &Slot::path, slot.id);
    bindText(slot.hash, &Slot::hash, slot.id);
    // What the save button does depends on the path: say it as its tooltip does.
    connect(slot.path, &QLineEdit::textChanged, this,
            [this, id = slot.id] { slotWidgets(id).save->setAccessibleDescription(saveHint(m_ws, id)); });
    // Enter in a path field computes its hash; in a hash field, compares.
    connect(slot.path, &QLineEdit::returnPressed, slot.computeAction, &QAction::trigger);
    connect(slot.hash, &QLineEdit::returnPressed, ui->aCompare, &QAction::trigger);
}

// The flat buttons take no keyboard focus; these keys reach every command.
void TfrmMain::bindShortcuts()
{
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), [this] { SpeedButton1Click(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), [this] { SpeedButton2Click(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_H), [this] { ui->aGetHash1->trigger(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), [this] { ui->aGetHash2->trigger(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_S), [this] { ui->aSaveHash1->trigger(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { ui->aSaveHash2->trigger(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { ui->aCompare->trigger(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { ui->aCompare->trigger(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_L), [this] { Button1Click(); }},
        {QKeySequence(Qt::Key_F1), [this] { ui->N2->trigger(); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_F1), [this] { explainResult(); }},
        // Alt alone reaches the menu through the style; F10 as on other
        // Linux desktop programs.
        {QKeySequence(Qt::Key_F10), [this] { ui->MainMenu1->setActiveAction(ui->N1->menuAction()); }},
    };
    for (const auto &[sequence, run] : keys) {
        auto *shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, run);
    }
}

// Screen readers name each control after its caption or tooltip, with the
// slot it belongs to ("Путь до файла — Файл 1"), and describe the buttons as
// their tooltips do. The result line is read as the text it shows.
void TfrmMain::describeForScreenReaders()
{
    const auto name = [](QString what, const QGroupBox *frame) {
        if (what.endsWith(QLatin1Char(':')))
            what.chop(1);
        return frame ? what + QStringLiteral(" — ") + frame->title() : what;
    };
    ui->ComboBox1->setAccessibleName(name(ui->Label4->text(), nullptr));
    // The way to the explanation, beside the result line.
    ui->Button3->setToolTip(kCompareHint);
    ui->Button3->setAccessibleDescription(kCompareHint);
    ui->Label4->setBuddy(ui->ComboBox1);
    const std::pair<QLabel *, QLabel *> captions[] = {{ui->Label1, ui->Label5}, {ui->Label2, ui->Label6}};
    for (const SlotWidgets &slot : m_slots) {
        const auto &[pathCaption, hashCaption] = captions[static_cast<int>(slot.id)];
        slot.path->setAccessibleName(name(pathCaption->text(), slot.frame));
        slot.hash->setAccessibleName(name(hashCaption->text(), slot.frame));
        pathCaption->setBuddy(slot.path);
        hashCaption->setBuddy(slot.hash);
        for (QToolButton *button : {slot.choose, slot.compute}) {
            button->setAccessibleName(name(button->toolTip(), slot.frame));
            button->setAccessibleDescription(button->toolTip());
        }
        slot.save->setAccessibleName(name(saveHint(Workspace(), slot.id), slot.frame));
        slot.save->setAccessibleDescription(saveHint(m_ws, slot.id));
    }
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // Esc, which no field of the window takes, hides a tooltip the mouse
    // brought up. (Not a shortcut: that would take Esc from the progress
    // window while this one is active.)
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && QToolTip::isVisible()) {
        QToolTip::hideText();
        return;
    }
    QMainWindow::keyPressEvent(event);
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
    // Closing ends the program without asking; a file operation under way is
    // abandoned, and its worker, if stuck, left behind.
    m_tasks->abandon();
    event->accept();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Label3 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        explainResult();
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        if (watched == ui->SpeedButton3)
            aSaveHash1Hint();
        else if (watched == ui->SpeedButton4)
            aSaveHash2Hint();
    }
    return QMainWindow::eventFilter(watched, event);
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
        QStringLiteral("© " SUMVERA_COPYRIGHT),
    };
    showMessageBox(this, QMessageBox::Information, lines.join(QLatin1Char('\n')), QMessageBox::Ok);
}

void TfrmMain::Button1Click()
{
    runCommand([this] { clearWorkspace(m_ws); });
}

void TfrmMain::SpeedButton1Click()
{
    chooseFileInto(SlotId::One);
}

void TfrmMain::SpeedButton2Click()
{
    chooseFileInto(SlotId::Two);
}

void TfrmMain::sbGetCheckSum1Click()
{
    computeInto(SlotId::One);
}

void TfrmMain::sbGetCheckSum2Click()
{
    computeInto(SlotId::Two);
}

void TfrmMain::aSaveHash1Execute()
{
    saveFrom(SlotId::One);
}

void TfrmMain::aSaveHash2Execute()
{
    saveFrom(SlotId::Two);
}

void TfrmMain::aCompareExecute()
{
    const bool compares = canCompare(m_ws);
    runCommand([this] { compareHashes(m_ws); });
    // Spoken wherever the focus is: the user stays in the hash field.
    if (compares)
        m_announcement->announce(m_ws.result, m_ws.explanation);
}

void TfrmMain::aGetHash1Update()
{
    updateCompute(SlotId::One);
}

void TfrmMain::aGetHash2Update()
{
    updateCompute(SlotId::Two);
}

void TfrmMain::aSaveHash1Update()
{
    updateSave(SlotId::One);
}

void TfrmMain::aSaveHash2Update()
{
    updateSave(SlotId::Two);
}

void TfrmMain::aCompareUpdate()
{
    ui->aCompare->setEnabled(canCompare(m_ws));
}

void TfrmMain::aSaveHash1Hint()
{
    showSaveHint(SlotId::One);
}

void TfrmMain::aSaveHash2Hint()
{
    showSaveHint(SlotId::Two);
}

void TfrmMain::ActionList1Update()
{
    for (const auto update : ActionList1)
        (this->*update)();
}

void TfrmMain::chooseFileInto(SlotId slot)
{
    runCommand([this, slot] { sumvera::chooseFile(m_ws, slot, *this, *m_tasks); });
}

void TfrmMain::computeInto(SlotId slot)
{
    runCommand([this, slot] { computeHash(m_ws, slot, *this, *m_tasks); });
}

void TfrmMain::saveFrom(SlotId slot)
{
    runCommand([this, slot] { saveHash(m_ws, slot, *m_tasks); });
}

void TfrmMain::updateCompute(SlotId slot)
{
    slotWidgets(slot).computeAction->setEnabled(canCompute(m_ws, slot));
}

void TfrmMain::updateSave(SlotId slot)
{
    slotWidgets(slot).saveAction->setEnabled(canSave(m_ws, slot));
}

void TfrmMain::showSaveHint(SlotId slot)
{
    slotWidgets(slot).saveAction->setToolTip(toolTipText(saveHint(m_ws, slot), slotWidgets(slot).save));
}

void TfrmMain::runCommand(const std::function<void()> &command)
{
    if (m_commandRunning)
        return;
    // While a command runs, no input of any source (keyboard, mouse, drops,
    // the accessibility bus) changes the workspace: the controls are put
    // back as it is.
    const QScopedValueRollback<bool> running(m_commandRunning, true);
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
}

bool TfrmMain::takesInput()
{
    // A change the window made itself is the workspace's already; one made
    // while a command runs is put back.
    if (m_showing)
        return false;
    if (m_commandRunning) {
        showWorkspace();
        return false;
    }
    return true;
}

void TfrmMain::showError(const QString &message)
{
    showMessageBox(this, QMessageBox::Critical, message, QMessageBox::Ok);
}

void TfrmMain::showWorkspace()
{
    // The controls' change signals that follow are the workspace's own.
    const QScopedValueRollback<bool> showing(m_showing, true);
    for (const SlotWidgets &slot : m_slots) {
        setTextIfChanged(slot.path, m_ws.slot(slot.id).path);
        setTextIfChanged(slot.hash, m_ws.slot(slot.id).hash);
    }
    ui->ComboBox1->setCurrentIndex(m_ws.algorithm ? ui->ComboBox1->findData(static_cast<int>(*m_ws.algorithm)) : -1);
    ui->cbCheckRegister->setChecked(m_ws.caseSensitive);
    ui->Label3->setText(m_ws.result);
    ui->Label3->resize(ui->Label3->sizeHint().expandedTo(kResultSize));
    showExplanation();
}

void TfrmMain::showExplanation()
{
    // Why the verdict is what it is: as the line's tooltip, and read after
    // the verdict by a screen reader; both end with the way to the window,
    // which follows the workspace while it is open.
    const QString described =
        m_ws.explanation.isEmpty() ? QString() : m_ws.explanation + QLatin1Char('\n') + kWindowHint;
    ui->Label3->setToolTip(described.isEmpty() ? QString() : toolTipText(described, ui->Label3, kExplanationLine));
    ui->Label3->setAccessibleDescription(described);
    if (m_explanationWindow && m_explanationWindow->isVisible())
        m_explanationWindow->showFor(m_ws);
}

void TfrmMain::explainResult()
{
    if (!m_explanationWindow) {
        m_explanationWindow = new ExplanationWindow(this);
        connect(m_explanationWindow, &ExplanationWindow::keepOnlyAsked, this,
                [this](SlotId slot) { keepOnlyDigits({slot}); });
        connect(m_explanationWindow, &ExplanationWindow::keepBothAsked, this,
                [this] { keepOnlyDigits({SlotId::One, SlotId::Two}); });
        connect(m_explanationWindow, &ExplanationWindow::recomputeAsked, this, &TfrmMain::computeAgain);
        connect(m_explanationWindow, &ExplanationWindow::dropCaseAsked, this, &TfrmMain::stopMatchingCase);
    }
    m_explanationWindow->openFor(m_ws);
    // A screen reader hears the verdict and the text, as after a comparison.
    m_announcement->announce(m_ws.result.trimmed() == kResultPrefix ? m_explanationWindow->windowTitle() : m_ws.result,
                             m_explanationWindow->spokenText());
}

void TfrmMain::keepOnlyDigits(const std::vector<SlotId> &slots)
{
    // As if typed over the whole field: one edit, which Ctrl+Z in the field
    // takes back. The digits are taken before the edit withdraws the advice.
    const Advice advice = m_ws.advice;
    for (const SlotId slot : slots) {
        QLineEdit *field = slotWidgets(slot).hash;
        field->selectAll();
        field->insert(advice.digits[static_cast<size_t>(slot)]);
    }
    ui->aCompare->trigger();
}

void TfrmMain::computeAgain(SlotId slot)
{
    slotWidgets(slot).computeAction->trigger();
    if (m_ws.algorithm && m_ws.slot(slot).computedWith == m_ws.algorithm)
        ui->aCompare->trigger();
}

void TfrmMain::stopMatchingCase()
{
    ui->cbCheckRegister->setChecked(false);
    ui->aCompare->trigger();
}

std::optional<QString> TfrmMain::chooseFile()
{
    // Made when first wanted: a file dialog takes longer to build than the
    // rest of the window, which should show at once.
#ifdef Q_OS_WIN
    // The dialog opens its settings in the registry when it is made and
    // when it shows.
    const RegistryTraces keys;
    const auto removeKeys = qScopeGuard([&] { keys.removeKeysMadeSince(); });
#endif
    sumvera::requireSpareDescriptors(QStringLiteral("открыть окно выбора файла"));
    if (!OpenDialog1) {
        OpenDialog1 = new OpenDialog(this);
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    }
    return OpenDialog1->choose();
}

bool TfrmMain::warning(const QString &text)
{
    return showMessageBox(this, QMessageBox::Warning, text, QMessageBox::Ok) == QMessageBox::Ok;
}

bool TfrmMain::question(const QString &text)
{
    return showMessageBox(this, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TfrmMain::focusAlgorithmSelector()
{
    ui->ComboBox1->setFocus();
}
