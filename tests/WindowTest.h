#pragma once

// Helpers for the tests that drive the real window.

#include "Main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

// The real window with the file dialog and, unless asked for the real ones,
// the warning and the question answered from a script.
class ScriptedMain : public TfrmMain
{
public:
    std::optional<QString> file;
    bool answerYes = true;
    bool realBoxes = false;
    QStringList asked;

    std::optional<QString> chooseFile() override { return file; }
    // The window's own file dialog, as the program shows it.
    std::optional<QString> chooseThroughTheDialog() { return TfrmMain::chooseFile(); }
    bool warning(const QString &text) override
    {
        asked << text;
        return realBoxes ? TfrmMain::warning(text) : true;
    }
    bool question(const QString &text) override
    {
        asked << text;
        return realBoxes ? TfrmMain::question(text) : answerYes;
    }
};

struct SeenBox
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    bool seen = false;
    bool timedOut = false;
    int width = 0;
    bool linesWhole = false; // whether the box shows each line of its text on one line
    QRect frame;             // where the box stood
    QString description;     // its accessible description
};

// Waits for the next modal message box, notes what it shows and presses a
// button on it, as a person would. Whatever modal window is still open when
// the deadline passes is closed, so that a test waiting for a box that never
// comes fails instead of hanging.
class BoxCloser : public QObject
{
public:
    BoxCloser(QMessageBox::StandardButton press, SeenBox &seen, int deadlineMs = 10000)
        : m_press(press)
        , m_seen(seen)
    {
        m_clock.start();
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this, deadlineMs] { poll(deadlineMs); });
        m_timer.start();
    }

private:
    void poll(int deadlineMs)
    {
        QWidget *modal = QApplication::activeModalWidget();
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            if (m_clock.elapsed() > deadlineMs) {
                m_timer.stop();
                m_seen.timedOut = true;
                if (modal)
                    modal->close();
            }
            return;
        }
        m_timer.stop();
        m_seen = {box->icon(), box->windowTitle(), box->text(), box->textFormat(), {}, true, false, box->width(), false,
                  box->frameGeometry(), box->accessibleDescription()};
        if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            const QStringList lines = label->text().split(QLatin1Char('\n'));
            m_seen.linesWhole = !label->wordWrap() || std::all_of(lines.cbegin(), lines.cend(), [label](const QString &line) {
                return label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width();
            });
        }
        for (QAbstractButton *b : box->buttons())
            m_seen.buttons << b->text();
        if (QAbstractButton *button = box->button(m_press))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            box->close();
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    QMessageBox::StandardButton m_press;
    SeenBox &m_seen;
};

// The progress dialog of the window, once it is shown.
inline QProgressDialog *progressDialog(QWidget *window)
{
    for (QProgressDialog *dialog : window->findChildren<QProgressDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Stops the task the progress dialog shows, as a person would: "button"
// («Отмена»), "escape", "reject", "close dialog", or "close window" (the
// main window).
inline void stopTask(QProgressDialog *dialog, const QString &how, QWidget *window)
{
    if (how == QLatin1String("button"))
        QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (how == QLatin1String("reject"))
        dialog->reject();
    else if (how == QLatin1String("close dialog"))
        dialog->close();
    else
        window->close();
}

// Runs act() on the progress dialog as soon as it shows, from the event loop
// that the command under test runs; gives up after deadlineMs.
class WhenProgressShows : public QObject
{
public:
    WhenProgressShows(QWidget *window, std::function<void(QProgressDialog *)> act, int deadlineMs = 20000)
    {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this, window, act = std::move(act), deadlineMs] {
            if (QProgressDialog *dialog = progressDialog(window)) {
                m_timer.stop();
                m_shownAfterMs = m_clock.elapsed();
                act(dialog);
            } else if (m_clock.elapsed() > deadlineMs) {
                m_timer.stop();
            }
        });
        m_timer.start();
    }

    // When the dialog showed, counted from construction; -1 if it never did.
    qint64 shownAfterMs() const { return m_shownAfterMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_shownAfterMs = -1;
};
