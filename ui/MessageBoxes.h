#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QFontMetrics;

// Modal message boxes with the application's title and Russian buttons. The
// text is never taken for markup: paths and file content come from outside.
// It is shown bounded (boundedText), and whole as the box's accessible
// description.
QMessageBox::StandardButton showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                           QMessageBox::StandardButtons buttons);

// A text with every quoted part («…») and every run without spaces of at
// most kLongestShown characters: a longer one is shortened in its folder part
// (its start and its end kept, «…» between), the file name after the last
// path separator kept whole up to 255 characters (no file system takes a
// longer one). Linear in the text.
inline constexpr qsizetype kLongestShown = 1000;
QString boundedText(const QString &text);

// A tooltip that shows text exactly (bounded as above): spaces kept, markup shown as written,
// on one line where it fits the screen (or, with lineCharacters, that many
// average characters of the tooltip's font, which grow with the screen's
// DPI), broken like the above where not.
QString toolTipText(const QString &text, const QWidget *near, int lineCharacters = 0);

// Breaks the lines that fits() refuses (a deep path has no spaces to wrap
// at), only after a path separator or at a space; inside a word (a name)
// only when it does not fit on a line even alone, and never inside a
// character. The reason after a file's name stays on one line where it fits
// there. Every character stays.
QString wrapLines(const QString &text, const std::function<bool(const QString &)> &fits);

// The same, by width in pixels as the font draws the text.
QString wrapToWidth(const QString &text, const QFontMetrics &metrics, int maxWidth);
