#pragma once

#include <QMessageBox>
#include <QString>

class QFontMetrics;

// Modal message boxes with the application's title and Russian buttons. The
// text is never taken for markup: paths and file content come from outside.
QMessageBox::StandardButton showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                           QMessageBox::StandardButtons buttons);

// A tooltip that shows text exactly: spaces kept, markup shown as written,
// on one line where it fits the screen, broken like the above where not.
QString toolTipText(const QString &text, const QWidget *near);

// Breaks lines longer than maxColumns (a deep path has no spaces to wrap at),
// only after a path separator or at a space, never inside a word or a
// character. Every character stays.
QString wrapLongLines(const QString &text, qsizetype maxColumns = 100);

// The same, by width in pixels as the font draws the text.
QString wrapToWidth(const QString &text, const QFontMetrics &metrics, int maxWidth);
