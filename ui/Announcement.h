#pragma once

#include <QWidget>

// What a screen reader says by itself once a comparison is done: Orca (on
// Qt's AT-SPI bridge) speaks an object of the notification role as it is
// shown, its name and then its description, wherever the focus is. This is
// such an object: an empty spot in the window that takes no focus and no
// input, and shows again at each announcement.
class Announcement : public QWidget
{
public:
    explicit Announcement(QWidget *window);

    // Says text, then details.
    void announce(const QString &text, const QString &details);
};
