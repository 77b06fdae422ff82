#pragma once

#include "Digest.h"

#include <QElapsedTimer>
#include <QProgressDialog>

class QLabel;

// Shows how far the hashing of one file has got, and lets the user stop it.
class HashProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    HashProgressDialog(const QString &path, const QString &algorithmName, sumvera::DigestProgress &progress,
                       QWidget *parent = nullptr);

    // "1,5 ГБ", "512 байт": binary multiples with the usual Russian unit names.
    static QString formatSize(qint64 bytes);

private:
    void refresh();

    sumvera::DigestProgress &m_progress;
    QString m_header;
    QLabel *m_label = nullptr;
    QElapsedTimer m_clock;
};
