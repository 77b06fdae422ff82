#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include <functional>
#include <utility>

namespace {

// The pieces of a line between break opportunities: each ends after a path
// separator or a space, or at the end of the line.
QStringList breakablePieces(const QString &line)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(' ')) {
            pieces << line.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < line.size())
        pieces << line.mid(start);
    return pieces;
}

QString wrap(const QString &text, const std::function<bool(const QString &)> &fits)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString current;
        for (const QString &piece : breakablePieces(line)) {
            if (!current.isEmpty() && !fits(current + piece)) {
                lines << current;
                current.clear();
            }
            current += piece;
        }
        lines << current;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString wrapLongLines(const QString &text, qsizetype maxColumns)
{
    return wrap(text, [maxColumns](const QString &line) { return line.size() <= maxColumns; });
}

QString wrapToWidth(const QString &text, const QFontMetrics &metrics, int maxWidth)
{
    return wrap(text, [&](const QString &line) { return metrics.horizontalAdvance(line) <= maxWidth; });
}

QString toolTipText(const QString &text, const QWidget *near)
{
    constexpr int kScreenMargin = 32;
    const QScreen *screen = near ? near->screen() : QGuiApplication::primaryScreen();
    const int maxWidth = screen ? screen->availableGeometry().width() - kScreenMargin : 600;
    QString lines = wrapToWidth(text, QFontMetrics(QToolTip::font()), maxWidth);
    // Tooltips take text for markup when it looks like it; then it is
    // escaped, in a paragraph that keeps every space and line as it is.
    if (!Qt::mightBeRichText(lines))
        return lines;
    return QStringLiteral("<p style='white-space:pre'>") + lines.toHtmlEscaped() + QStringLiteral("</p>");
}

QMessageBox::StandardButton showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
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
