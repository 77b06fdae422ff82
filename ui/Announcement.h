#pragma once

#include <QPointer>
#include <QString>

class QWidget;

// What a screen reader says by itself once a comparison is done. Orca (on
// Qt's AT-SPI bridge) speaks an object of the notification role as it is
// shown: its role, its name, then its description, wherever the focus is.
// Each announcement is such an object, new: an empty spot in the window
// that takes no focus and no input. New, because Qt 6.4's bridge sends a
// changed name as an object path, which the screen reader's cache then
// keeps as the name; a new object is asked for its name instead.
class Announcement
{
public:
    explicit Announcement(QWidget *window);

    // Says text, then details; takes the place of the one said before.
    void announce(const QString &text, const QString &details);

private:
    QWidget *m_window;
    QPointer<QWidget> m_current;
};
