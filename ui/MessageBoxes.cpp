#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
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

// A piece too wide for a line even alone (one name of a path can be), cut
// into parts that fit, never inside a surrogate pair.
QStringList cut(const QString &piece, const std::function<bool(const QString &)> &fits)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const qsizetype length = piece.at(i).isHighSurrogate() && i + 1 < piece.size() ? 2 : 1;
        const QString character = piece.mid(i, length);
        if (!part.isEmpty() && !fits(part + character)) {
            parts << part;
            part.clear();
        }
        part += character;
        i += length - 1;
    }
    if (!part.isEmpty())
        parts << part;
    return parts;
}

// Fills lines with pieces, breaking before a piece that no longer fits.
void fill(QStringList &lines, QString &current, const QStringList &pieces, const std::function<bool(const QString &)> &fits)
{
    for (const QString &piece : pieces) {
        if (!current.isEmpty() && !fits(current + piece)) {
            lines << current;
            current.clear();
        }
        if (!current.isEmpty() || fits(piece)) {
            current += piece;
            continue;
        }
        QStringList parts = cut(piece, fits);
        current = parts.takeLast();
        lines << parts;
    }
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// One quoted part or run, shortened to kLongestShown as boundedText says.
QString shortened(const QString &part)
{
    constexpr qsizetype kLongestName = 255;
    constexpr qsizetype kHead = 40;
    const QString gap = QStringLiteral("…");
    if (part.size() <= kLongestShown)
        return part;
    qsizetype last = part.size() - 1;
    while (last >= 0 && !isSeparator(part.at(last)))
        --last;
    QString name = part.mid(last + 1);
    if (name.size() > kLongestName) // no file's name: its middle goes
        name = name.left(kLongestName / 2) + gap + name.right(kLongestName / 2);
    const QString folder = part.left(last + 1);
    if (folder.isEmpty())
        return name;
    QString head = folder.left(kHead);
    if (head.size() > 1 && head.at(head.size() - 1).isHighSurrogate())
        head.chop(1);
    const qsizetype room = kLongestShown - head.size() - gap.size() - name.size();
    QString tail = room > 0 ? folder.right(room) : QString();
    // From a separator on, where there is one: whole folder names.
    for (qsizetype i = 0; i < tail.size(); ++i) {
        if (isSeparator(tail.at(i))) {
            tail = tail.mid(i);
            break;
        }
    }
    if (!tail.isEmpty() && tail.at(0).isLowSurrogate())
        tail.remove(0, 1);
    return head + gap + tail + name;
}

} // namespace

QString boundedText(const QString &text)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), 4096));
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QChar(0x00AB)) { // «…»: shortened as a whole
            const qsizetype close = text.indexOf(QChar(0x00BB), i + 1);
            const qsizetype end = close < 0 ? text.size() : close;
            out += c + shortened(text.mid(i + 1, end - i - 1));
            if (close >= 0)
                out += QChar(0x00BB);
            i = close < 0 ? end : end + 1;
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\n')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text.at(end) != QLatin1Char(' ') && text.at(end) != QLatin1Char('\n')
               && text.at(end) != QChar(0x00AB))
            ++end;
        out += shortened(text.mid(i, end - i));
        i = end;
    }
    return out;
}

QString wrapLines(const QString &text, const std::function<bool(const QString &)> &fits)
{
    // The reason after a file's name ("«…»: нет такого файла или папки") is
    // kept on one line where it fits on one.
    const QString afterName = QStringLiteral("»: ");
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(afterName);
        const QString head = at < 0 ? line : line.left(at + afterName.size());
        const QString reason = at < 0 ? QString() : line.mid(at + afterName.size());
        QString current;
        fill(lines, current, breakablePieces(head), fits);
        if (!reason.isEmpty())
            fill(lines, current, fits(reason) ? QStringList{reason} : breakablePieces(reason), fits);
        lines << current;
    }
    return lines.join(QLatin1Char('\n'));
}

QString wrapToWidth(const QString &text, const QFontMetrics &metrics, int maxWidth)
{
    return wrapLines(text, [&](const QString &line) { return metrics.horizontalAdvance(line) <= maxWidth; });
}

QString toolTipText(const QString &text, const QWidget *near, int lineCharacters)
{
    constexpr int kScreenMargin = 32;
    const QScreen *screen = near ? near->screen() : QGuiApplication::primaryScreen();
    const QFontMetrics metrics(QToolTip::font());
    int maxWidth = screen ? screen->availableGeometry().width() - kScreenMargin : 600;
    if (lineCharacters > 0)
        maxWidth = std::min(maxWidth, lineCharacters * metrics.averageCharWidth());
    QString lines = wrapToWidth(boundedText(text), metrics, maxWidth);
    // Tooltips take text for markup when it looks like it; then it is
    // escaped, in a paragraph that keeps every space and line as it is.
    if (!Qt::mightBeRichText(lines))
        return lines;
    return QStringLiteral("<p style='white-space:pre'>") + lines.toHtmlEscaped() + QStringLiteral("</p>");
}

QMessageBox::StandardButton showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                           QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), QStringLiteral("x"), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // The whole text, for a screen reader; what the box shows is bounded.
    box.setAccessibleDescription(text);
    const QString shown = boundedText(text);
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Ok, QStringLiteral("ОК")},
        {QMessageBox::Yes, QStringLiteral("Да")},
        {QMessageBox::No, QStringLiteral("Нет")},
    };
    for (const auto &[button, caption] : captions) {
        if (QAbstractButton *b = box.button(button))
            b->setText(caption);
    }
    // The text is wrapped once. The box wraps a long line at its spaces, to
    // half the screen (at most 500 pixels, less its icon and margins), but a
    // deep path has no spaces: a text with a word wider than that is wrapped
    // here instead, to that width, only after path separators and spaces and
    // never inside the reason where it fits on a line, and the box leaves it
    // so. Other texts are the box's to wrap.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    const int softLimit = std::min(screenWidth / 2, 500);
    int around = 7; // the indent QMessageBox keeps between its icon and its text
    if (const auto *grid = qobject_cast<const QGridLayout *>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        around += margins.left() + margins.right() + 2 * std::max(grid->horizontalSpacing(), 0);
    }
    if (const auto *iconLabel = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label")))
        around += iconLabel->sizeHint().width();
    const QFontMetrics metrics = box.fontMetrics();
    // Some fonts claim an average character width far off the real one: the
    // floor of twenty characters is measured.
    const int widest = std::max(softLimit - around, metrics.horizontalAdvance(QStringLiteral("nnnnnnnnnnnnnnnnnnnn")));
    const QStringList words = QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')).split(QLatin1Char(' '));
    const bool boxCanWrap = std::all_of(words.cbegin(), words.cend(),
                                        [&](const QString &word) { return metrics.horizontalAdvance(word) <= widest; });
    box.setText(boxCanWrap ? shown : wrapToWidth(shown, metrics, widest));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
