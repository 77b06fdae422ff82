#include "LongTextFields.h"

#include "Russian.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>

#include <algorithm>
#include <climits>
#include <memory>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

constexpr int kShownCharacters = 200; // of the beginning, more than a field is wide

// Whether putting text in place of the selection makes the field's text long.
bool wouldBeLong(const QLineEdit *field, const QString &text)
{
    return field->text().size() - field->selectedText().size() + text.size() > LongTextFields::kLongText;
}

QLabel *summaryOf(const QLineEdit *field)
{
    return field->findChild<QLabel *>(QStringLiteral("longTextSummary"), Qt::FindDirectChildrenOnly);
}

// What a screen reader hears of a field that holds a long text, read by the
// beginning and the length ("04396d12… — 10 000 000 знаков"), as the field
// shows it.
QString spokenText(const QLineEdit *field)
{
    return field->text().left(kShownCharacters / 4) + QChar(0x2026) + QStringLiteral(" — ")
         + sumvera::characters(field->text().size());
}

// The accessible side of a watched field, one object for the field's whole
// life, so that a screen reader that holds the field (it has just pasted)
// keeps it when the text becomes long or short again. A short text is
// given as Qt gives a line edit's; a long one by its beginning and length.
// (Qt's own object would take a field that draws no text for a password
// field, and give nothing of it.)
class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface
{
public:
    explicit FieldAccessible(QLineEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.focusable = true;
        state.selectableText = true;
        state.passwordEdit = false;
        return state;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? shown() : QAccessibleWidget::text(t);
    }
    // A screen reader, voice control or automation may set or edit the text,
    // as they may any field's.
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value && !field()->isReadOnly())
            LongTextFields::setText(field(), text);
        else
            QAccessibleWidget::setText(t, text);
    }
    // Offsets count in the field's own text; for a long one, a range that
    // reaches the end of the text given out reaches the end of the text.
    void replaceText(int start, int end, const QString &text) override
    {
        edit(start, isLong() && end >= characterCount() ? INT_MAX : end, text);
    }
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString &text) override { edit(offset, offset, text); }

    // The text interface, over the text given out. A long text has no caret
    // or selection of its own to give.
    QString text(int start, int end) const override { return shown().mid(start, std::max(end - start, 0)); }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    int cursorPosition() const override { return isLong() ? 0 : field()->cursorPosition(); }
    void setCursorPosition(int position) override
    {
        if (!isLong())
            field()->setCursorPosition(position);
    }
    int selectionCount() const override { return !isLong() && field()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && selectionCount() == 1) {
            *start = field()->selectionStart();
            *end = *start + static_cast<int>(field()->selectedText().size());
        }
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override
    {
        if (!isLong())
            field()->deselect();
    }
    void setSelection(int, int start, int end) override
    {
        if (!isLong())
            field()->setSelection(start, end - start);
    }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &point) const override
    {
        return isLong() ? -1 : field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }

private:
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
    bool isLong() const { return LongTextFields::isLong(field()); }
    QString shown() const { return isLong() ? spokenText(field()) : field()->text(); }
    void edit(int start, int end, const QString &text)
    {
        if (field()->isReadOnly())
            return;
        QString whole = field()->text();
        const int size = static_cast<int>(whole.size());
        start = std::clamp(start, 0, size);
        whole.replace(start, std::clamp(end, start, size) - start, text);
        LongTextFields::setText(field(), whole);
    }
};

QAccessibleInterface *fieldAccessible(const QString &, QObject *object)
{
    auto *field = qobject_cast<QLineEdit *>(object);
    return field && summaryOf(field) ? new FieldAccessible(field) : nullptr;
}

// A field that starts or stops holding a long text draws it or not; its
// accessible object stays the same and answers for the new state.
void setLong(QLineEdit *field, bool isLong)
{
    field->setEchoMode(isLong ? QLineEdit::NoEcho : QLineEdit::Normal);
}

} // namespace

LongTextFields::LongTextFields(QObject *parent)
    : QObject(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(fieldAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void LongTextFields::watch(QLineEdit *field)
{
    auto *summary = new QLabel(field);
    summary->setObjectName(QStringLiteral("longTextSummary"));
    summary->setTextFormat(Qt::PlainText);
    summary->setAttribute(Qt::WA_TransparentForMouseEvents);
    summary->hide();
    // From here on the field's accessible object is this program's one
    // (one made before, by Qt, is let go: the window is being built).
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(field)));
    field->installEventFilter(this);
    // Typing, deleting and the accessibility bus change the text too.
    connect(field, &QLineEdit::textChanged, this, [field] {
        const bool wantLong = field->text().size() > kLongText;
        if (wantLong != isLong(field))
            setLong(field, wantLong);
        showSummary(field);
    });
}

bool LongTextFields::isLong(const QLineEdit *field)
{
    return field->echoMode() == QLineEdit::NoEcho;
}

void LongTextFields::setText(QLineEdit *field, const QString &text)
{
    // The mode that lays out nothing comes first for a long text, and last
    // for a short one that replaces a long one.
    if (text.size() > kLongText && !isLong(field))
        setLong(field, true);
    field->setText(text);
    if (text.size() <= kLongText && isLong(field))
        setLong(field, false);
    showSummary(field);
}

void LongTextFields::showSummary(QLineEdit *field)
{
    QLabel *summary = summaryOf(field);
    if (!summary)
        return;
    if (!isLong(field)) {
        summary->hide();
        field->setAccessibleDescription(QString());
        return;
    }
    const QString text = field->text();
    const QString length = sumvera::characters(text.size());
    const QMargins margins = field->textMargins() + QMargins(3, 0, 3, 0);
    summary->setGeometry(field->rect().marginsRemoved(margins));
    // As much of the beginning as fits, then the length, always in view.
    const QString tail = QStringLiteral(" — ") + length;
    const QFontMetrics metrics = summary->fontMetrics();
    const int room = std::max(summary->width() - metrics.horizontalAdvance(tail), 0);
    summary->setText(metrics.elidedText(text.left(kShownCharacters) + QChar(0x2026), Qt::ElideRight, room) + tail);
    // A screen reader gets no text from a field that draws none.
    field->setAccessibleDescription(QStringLiteral("Текст, %1; показано начало: %2")
                                        .arg(length, text.left(kShownCharacters / 4)));
    summary->setEnabled(field->isEnabled());
    summary->show();
}

void LongTextFields::replaceSelection(QLineEdit *field, const QString &text)
{
    const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const int length = field->hasSelectedText() ? static_cast<int>(field->selectedText().size()) : 0;
    QString whole = field->text();
    whole.replace(start, length, text);
    setText(field, whole);
    field->setCursorPosition(start + static_cast<int>(text.size()));
}

void LongTextFields::copySelection(QLineEdit *field, bool cut)
{
    if (!field->hasSelectedText())
        return;
    QApplication::clipboard()->setText(field->selectedText());
    if (cut && !field->isReadOnly())
        replaceSelection(field, QString());
}

bool LongTextFields::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || field->isReadOnly())
        return false;
    // What would make the text long is put in at once; short pastes keep the
    // field's own way, with its undo.
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            const QString text = QApplication::clipboard()->text();
            if (!wouldBeLong(field, text))
                return false;
            replaceSelection(field, text);
            return true;
        }
        // A field that draws no text copies none on its own.
        if (isLong(field) && (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut))) {
            copySelection(field, key->matches(QKeySequence::Cut));
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::MiddleButton || !QApplication::clipboard()->supportsSelection())
            return false;
        const QString text = QApplication::clipboard()->text(QClipboard::Selection);
        if (!wouldBeLong(field, text))
            return false;
        field->setCursorPosition(field->cursorPositionAt(mouse->position().toPoint()));
        replaceSelection(field, text);
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasUrls() || !drop->mimeData()->hasText() || !wouldBeLong(field, drop->mimeData()->text()))
            return false;
        field->deselect();
        field->setCursorPosition(field->cursorPositionAt(drop->position().toPoint()));
        replaceSelection(field, drop->mimeData()->text());
        drop->acceptProposedAction();
        return true;
    }
    case QEvent::ContextMenu: {
        // The field's own menu, with paste, copy and cut going through here.
        std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        for (QAction *action : menu->actions()) {
            const QString name = action->objectName();
            if (name == QLatin1String("edit-paste")) {
                disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, field, [field] {
                    const QString text = QApplication::clipboard()->text();
                    if (wouldBeLong(field, text))
                        replaceSelection(field, text);
                    else
                        field->paste();
                });
            } else if (isLong(field) && (name == QLatin1String("edit-copy") || name == QLatin1String("edit-cut"))) {
                disconnect(action, &QAction::triggered, nullptr, nullptr);
                action->setEnabled(field->hasSelectedText());
                connect(action, &QAction::triggered, field,
                        [field, cut = name == QLatin1String("edit-cut")] { copySelection(field, cut); });
            }
        }
        menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::Paint: {
        // The field's own painting measures its whole text, drawn or not:
        // a long one gets its frame here, and the summary paints itself.
        if (!isLong(field))
            return false;
        QPainter painter(field);
        QStyleOptionFrame frame;
        frame.initFrom(field);
        frame.rect = field->rect();
        frame.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field) : 0;
        frame.midLineWidth = 0;
        frame.state |= QStyle::State_Sunken;
        field->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, field);
        return true;
    }
    case QEvent::Resize:
    case QEvent::EnabledChange:
        showSummary(field);
        return false;
    default:
        return false;
    }
}
