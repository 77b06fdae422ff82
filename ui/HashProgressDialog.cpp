/*
 * Shows how far a checksum calculation has come and lets the user cancel it. A timer calls
 * refresh(), which reads the counters in m_progress and rebuilds the bar, text and average speed.
 * Cancelling just sets a flag there, which the calculation has to notice for itself.
 */
#include "HashProgressDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QTimer>

namespace {

constexpr int kSteps = 1000; // permille: an int range cannot hold file sizes
constexpr int kRefreshMs = 100;
constexpr int kPathWidth = 420;

} // namespace

HashProgressDialog::HashProgressDialog(const QString &path, const QString &algorithmName,
                                       sumvera::DigestProgress &progress, QWidget *parent)
    : QProgressDialog(parent)
    , m_progress(progress)
    , m_label(new QLabel(this))
{
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setWindowModality(Qt::ApplicationModal);
    // Keeps a path containing markup characters from being rendered as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setMinimumWidth(kPathWidth);
    setLabel(m_label);
    setCancelButtonText(QStringLiteral("Отмена"));
    setRange(0, kSteps);
    // By default QProgressDialog waits some seconds before it appears.
    setMinimumDuration(0);
    // Reaching the maximum must neither hide nor reset the dialog.
    setAutoClose(false);
    setAutoReset(false);
    // Eliding in the middle keeps both the start of the path and the file name's end visible.
    m_header = QStringLiteral("Вычисляется %1 файла\n%2")
                   .arg(algorithmName, QFontMetrics(font()).elidedText(path, Qt::ElideMiddle, kPathWidth));
    connect(this, &QProgressDialog::canceled, this, [this] { m_progress.cancel = true; });

    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &HashProgressDialog::refresh);
    timer->start(kRefreshMs);
    m_clock.start();
    refresh();
}

void HashProgressDialog::refresh()
{
    const qint64 total = m_progress.total.load();
    const qint64 done = m_progress.done.load();
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    // 3 GB of 8 GB gives 375 of 1000. A total of zero or less shows 0 and avoids a division by
    // zero.
    setValue(total > 0 ? static_cast<int>(done * kSteps / total) : 0);
    const qint64 ms = m_clock.elapsed();
    QString line = QStringLiteral("%1 % — %2 из %3").arg(percent).arg(formatSize(done), formatSize(std::max<qint64>(total, 0)));
    // The speed is the average since the dialog was built: 50,000,000 bytes in 2000 ms give
    // 25,000,000 a second, shown as "24 МБ/с".
    if (ms > 0)
        line += QStringLiteral(", %1/с").arg(formatSize(done * 1000 / ms));
    m_label->setText(m_header + QStringLiteral("\n\n") + line);
    // The dialog sizes itself once, before the label has its full text.
    const QSize wanted = sizeHint().expandedTo(size());
    // The dialog only grows, so it does not jitter as the text gets shorter.
    if (wanted != size())
        resize(wanted);
}

QString HashProgressDialog::formatSize(qint64 bytes)
{
    static const char16_t *const units[] = {u"КБ", u"МБ", u"ГБ", u"ТБ"};
    if (bytes < 1024)
        return QStringLiteral("%1 байт").arg(bytes);
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // Stops at the last unit, so larger values stay in terabytes.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(value, 'f', value < 10 ? 1 : 0) + QLatin1Char(' ') + QString::fromUtf16(units[unit]);
}
