#pragma once

#include "Task.h"

#include <QElapsedTimer>
#include <QProgressDialog>

class QLabel;
class QProgressBar;

// Shows how far a file operation has got, and lets the user stop it.
class ProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    // started: when the operation began, for its speed.
    ProgressDialog(const sumvera::TaskInfo &info, const sumvera::TaskProgress &progress, QElapsedTimer started,
                   QWidget *parent = nullptr);

    // The operation is past its point of no return: no more Cancel, and the
    // dialog (which Cancel or Esc just hid) says why.
    void refuseCancel();

private:
    void refresh();

    const sumvera::TaskProgress &m_progress;
    QElapsedTimer m_started;
    QString m_header;
    QString m_note;
    QLabel *m_label;
    QProgressBar *m_bar;
};
