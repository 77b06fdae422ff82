/*
 * Shows a verdict's explanation in a dialog that stays open beside its parent, with buttons for
 * the advice that applies. The constructor builds every widget once; showFor() then fills them
 * from a Workspace and hides those with nothing to offer. openFor() calls showFor() first, places
 * the dialog if it was hidden, and takes the focus, which done() later gives back. Apart from
 * copying to the clipboard, the advice buttons change nothing themselves: they emit signals and
 * leave the work to the receiver.
 */
#include "ExplanationWindow.h"

#include "Commands.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace sumvera;

namespace {

// paragraphs() finds the steps by this exact text at the start of a line, as in the second line of
// kWithdrawn. An explanation that words it differently is shown without the bold heading and extra
// space.
const QString kSteps = QStringLiteral("Что сделать:");
const QString kNothingYet =
    QStringLiteral("Объяснение появится, когда hash-суммы будут сравнены (кнопка «Сравнить» или Ctrl+Enter).");
const QString kWithdrawn = QStringLiteral("Hash-суммы изменились после сравнения: прежнее объяснение к ним больше "
                                          "не относится.\nЧто сделать: сравните их заново (кнопка «Сравнить» или "
                                          "Ctrl+Enter).");

// The explanation as text that is never markup, one paragraph a line (its
// spaces kept: «hash-сумма  имя файла» has two), with the steps set apart.
QString paragraphs(const QString &plain)
{
    // Everything taken from the text is escaped, so a file name such as <b>.txt appears as
    // written. An empty line still becomes a paragraph of its own.
    QString html;
    for (const QString &line : plain.split(QLatin1Char('\n'))) {
        if (line.startsWith(kSteps))
            html += QStringLiteral("<p style=\"margin-top:12px; white-space:pre-wrap\"><b>%1</b>%2</p>")
                        .arg(kSteps.toHtmlEscaped(), line.mid(kSteps.size()).toHtmlEscaped());
        else
            html += QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(line.toHtmlEscaped());
    }
    return html;
}

} // namespace

ExplanationWindow::ExplanationWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ExplanationWindow"));
    setModal(false);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("explanationText"));
    m_text->setAccessibleName(QStringLiteral("Объяснение"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Otherwise Tab could be kept by the text area and keyboard users would not get on to the
    // buttons.
    m_text->setTabChangesFocus(true);

    auto *fields = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        const QString slot = QString::number(i + 1);
        m_digitsCaption[i] = new QLabel(QStringLiteral("Hash-сумма в поле файла %1:").arg(slot), this);
        m_digits[i] = new QLineEdit(this);
        m_digits[i]->setObjectName(QStringLiteral("digits") + slot);
        m_digits[i]->setReadOnly(true);
        m_digits[i]->setAccessibleName(QStringLiteral("Hash-сумма в поле файла %1").arg(slot));
        m_digitsCaption[i]->setBuddy(m_digits[i]);
        m_copy[i] = new QPushButton(QStringLiteral("Копировать"), this);
        m_copy[i]->setObjectName(QStringLiteral("copy") + slot);
        m_copy[i]->setAccessibleName(QStringLiteral("Копировать hash-сумму из поля файла %1").arg(slot));
        // Push buttons in a QDialog are auto-default, so Enter could press one by accident; this
        // is turned off for all the advice buttons.
        m_copy[i]->setAutoDefault(false);
        m_keepOnly[i] = new QPushButton(QStringLiteral("Оставить только hash-сумму"), this);
        m_keepOnly[i]->setObjectName(QStringLiteral("keepOnly") + slot);
        m_keepOnly[i]->setAccessibleName(QStringLiteral("Оставить в поле файла %1 только hash-сумму").arg(slot));
        m_keepOnly[i]->setAutoDefault(false);
        m_recompute[i] = new QPushButton(QStringLiteral("Вычислить заново"), this);
        m_recompute[i]->setObjectName(QStringLiteral("recompute") + slot);
        m_recompute[i]->setAutoDefault(false);
        // Slot i takes grid rows 2i and 2i + 1, so the second slot's caption is in row 2 and its
        // field and buttons are in row 3.
        fields->addWidget(m_digitsCaption[i], 2 * i, 0, 1, 3);
        fields->addWidget(m_digits[i], 2 * i + 1, 0);
        fields->addWidget(m_copy[i], 2 * i + 1, 1);
        fields->addWidget(m_keepOnly[i], 2 * i + 1, 2);
        fields->addWidget(m_recompute[i], 2 * i + 1, 3);
        // The index becomes the slot sent with the signals, so SlotId's values must follow the
        // order of these arrays, starting at 0.
        const auto id = static_cast<SlotId>(i);
        connect(m_copy[i], &QPushButton::clicked, this,
                [this, i] { QApplication::clipboard()->setText(m_digits[i]->text()); });
        connect(m_keepOnly[i], &QPushButton::clicked, this, [this, id] { Q_EMIT keepOnlyAsked(id); });
        connect(m_recompute[i], &QPushButton::clicked, this, [this, id] { Q_EMIT recomputeAsked(id); });
    }
    fields->setColumnStretch(0, 1);
    m_keepBoth = new QPushButton(QStringLiteral("Оставить в обоих полях только hash-суммы"), this);
    m_keepBoth->setObjectName(QStringLiteral("keepBoth"));
    m_dropCase = new QPushButton(QStringLiteral("Снять флажок «Учитывать регистр»"), this);
    m_dropCase->setObjectName(QStringLiteral("dropCase"));
    connect(m_keepBoth, &QPushButton::clicked, this, &ExplanationWindow::keepBothAsked);
    connect(m_dropCase, &QPushButton::clicked, this, &ExplanationWindow::dropCaseAsked);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // The Close button has the reject role, so it ends in done() as Esc does, and the focus is
    // returned either way.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QPushButton *button : {m_keepBoth, m_dropCase})
        button->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(fields);
    auto *actions = new QHBoxLayout;
    actions->addWidget(m_keepBoth);
    actions->addWidget(m_dropCase);
    actions->addStretch(1);
    layout->addLayout(actions);
    layout->addWidget(buttons);
    resize(640, 300);
}

void ExplanationWindow::showFor(const Workspace &ws)
{
    // The verdict is what follows the prefix in the result line. A line without the prefix, or
    // with only spaces after it, counts as no verdict yet.
    const QString verdict = ws.result.startsWith(kResultPrefix) ? ws.result.mid(kResultPrefix.size()).trimmed() : QString();
    const QString title = verdict.isEmpty() ? QStringLiteral("Объяснение результата")
                                            : QStringLiteral("Почему «%1»").arg(verdict);
    setWindowTitle(title);
    setAccessibleName(title);
    // The order of the tests decides: no verdict means nothing was compared, a verdict without an
    // explanation means the explanation was withdrawn, and otherwise the explanation itself is
    // shown.
    m_plain = verdict.isEmpty() ? kNothingYet : ws.explanation.isEmpty() ? kWithdrawn : ws.explanation;
    m_text->setHtml(paragraphs(m_plain));
    setAccessibleDescription(m_plain);

    const Advice &advice = ws.advice;
    for (int i = 0; i < 2; ++i) {
        const bool read = !advice.digits[i].isEmpty();
        m_digitsCaption[i]->setVisible(read);
        m_digits[i]->setVisible(read);
        m_copy[i]->setVisible(read);
        m_digits[i]->setText(advice.digits[i]);
        // setText() leaves the cursor at the end, which would scroll a long checksum so that its
        // beginning is out of sight.
        m_digits[i]->setCursorPosition(0);
        m_keepOnly[i]->setVisible(read && advice.keepOnly[i]);
        // Unlike the other slot buttons, this one does not depend on digits having been read, so
        // it can stand alone in its row.
        m_recompute[i]->setVisible(advice.recompute[i]);
        // The tooltip and accessible name need an algorithm to name, and are rewritten on each
        // call because it may have changed.
        if (advice.recompute[i] && ws.algorithm) {
            const QString what = QStringLiteral("Вычислить hash-сумму файла %1 заново по алгоритму %2 (%3)")
                                     .arg(i + 1)
                                     .arg(algorithmName(*ws.algorithm),
                                          i == 0 ? QStringLiteral("Ctrl+H") : QStringLiteral("Ctrl+Shift+H"));
            m_recompute[i]->setToolTip(what);
            m_recompute[i]->setAccessibleName(what);
        }
    }
    m_keepBoth->setVisible(advice.keepBoth);
    m_dropCase->setVisible(advice.dropCase);
}

void ExplanationWindow::openFor(const Workspace &ws)
{
    // Filled before it is shown, so that the title and accessible description are already right
    // when the window appears.
    showFor(ws);
    // When the dialog is already open, the focus may be inside it and the user may have moved it;
    // saving the focus or placing it again would lose both the way back and the chosen position.
    if (!isVisible()) {
        m_focusBefore = QApplication::focusWidget();
        place();
    }
    QDialog::show();
    raise();
    activateWindow();
    m_text->setFocus();
}

QString ExplanationWindow::spokenText() const
{
    return m_plain;
}

void ExplanationWindow::done(int result)
{
    // The base class hides the dialog first; activating the earlier window before that would leave
    // the dialog still on screen. The QPointer is null if the remembered widget has been destroyed
    // meanwhile, and then the focus is left alone.
    QDialog::done(result);
    if (m_focusBefore) {
        m_focusBefore->activateWindow();
        m_focusBefore->setFocus();
    }
}

void ExplanationWindow::place()
{
    const QWidget *owner = parentWidget();
    const QScreen *screen = owner ? owner->screen() : this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame's margins are not known before the first show: take the
    // parent's as an estimate.
    const QMargins frame = owner ? QMargins(owner->geometry().left() - owner->frameGeometry().left(),
                                            owner->geometry().top() - owner->frameGeometry().top(),
                                            owner->frameGeometry().right() - owner->geometry().right(),
                                            owner->frameGeometry().bottom() - owner->geometry().bottom())
                                 : QMargins();
    // The frame is taken off the available area, so that the window with its borders still fits on
    // a small screen.
    QSize size = this->size().boundedTo(available.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    resize(size);
    const QSize outer = size.grownBy(frame);
    QPoint at = available.topLeft();
    if (owner) {
        const QRect beside = owner->frameGeometry();
        const int gap = 8;
        // Right of the parent is tried first, then left, then below. With the parent's right edge
        // at 999, an outer width of 650 and a screen ending at 1919, 999 + 8 + 650 = 1657 fits, so
        // the window starts at 1007.
        if (beside.right() + gap + outer.width() <= available.right())
            at = QPoint(beside.right() + gap, beside.top());
        else if (beside.left() - gap - outer.width() >= available.left())
            at = QPoint(beside.left() - gap - outer.width(), beside.top());
        else
            at = QPoint(beside.left(), beside.bottom() + gap);
    }
    // QRect::right() is left + width - 1, hence the + 1. std::clamp needs its lower bound not to
    // exceed the upper, which holds because the size was limited above. If there was no room below
    // the parent, this pushes the window up over it.
    at.setX(std::clamp(at.x(), available.left(), available.right() + 1 - outer.width()));
    at.setY(std::clamp(at.y(), available.top(), available.bottom() + 1 - outer.height()));
    move(at);
}
