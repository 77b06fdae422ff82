#include "ProgressDialog.h"

#include "FileSize.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kSteps = 1000; // permille: an int range cannot hold file sizes
constexpr int kRefreshMs = 100;
constexpr int kPathWidth = 420;
// The speed is shown once this much time has passed: earlier figures are
// mostly noise.
constexpr qint64 kFairSampleMs = 1000;

} // namespace

ProgressDialog::ProgressDialog(const sumvera::TaskInfo &info, const sumvera::TaskProgress &progress,
                               QElapsedTimer started, QWidget *parent)
    : QProgressDialog(parent)
    , m_progress(progress)
    , m_started(started)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
{
    // The title and the bar say what is under way (a screen reader names
    // both): «Вычисляется hash-сумма SHA256 файла — Sumvera».
    setWindowTitle(info.what + QStringLiteral(" — ") + QGuiApplication::applicationDisplayName());
    m_bar->setAccessibleName(info.what);
    // Not modal: the main window stays closable from its title bar, which a
    // modal dialog would block. It takes no input while this is open.
    setWindowModality(Qt::NonModal);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setMinimumWidth(kPathWidth);
    setLabel(m_label);
    setBar(m_bar);
    setCancelButtonText(QStringLiteral("Отмена"));
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    m_header = info.what + QLatin1Char('\n')
             + QFontMetrics(font()).elidedText(info.path, Qt::ElideMiddle, kPathWidth);

    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ProgressDialog::refresh);
    timer->start(kRefreshMs);
    refresh();
}

void ProgressDialog::refuseCancel()
{
    m_note = QStringLiteral("Файл с hash-суммой уже заменяется, отменить сохранение нельзя");
    setCancelButton(nullptr);
    refresh();
    show();
}

void ProgressDialog::refresh()
{
    const qint64 total = m_progress.total.load();
    const qint64 done = m_progress.done.load();
    QString line;
    if (total > 0) {
        const qint64 shown = std::min(done, total); // a file may hold more than its size said
        setRange(0, kSteps);
        setValue(static_cast<int>(shown * kSteps / total));
        // One number for the bar and the text: the bar shows it.
        m_bar->setFormat(QStringLiteral("%1 %").arg(shown * 100 / total));
        line = QStringLiteral("%1 из %2").arg(formatSize(done), formatSize(total));
    } else {
        setRange(0, 0); // size unknown: a busy bar
        line = formatSize(done);
    }
    const qint64 ms = m_started.elapsed();
    if (ms >= kFairSampleMs && done > 0)
        line += QStringLiteral(", %1/с").arg(formatSize(done * 1000 / ms));
    if (!m_note.isEmpty())
        line += QStringLiteral("\n\n") + m_note;
    m_label->setText(m_header + QStringLiteral("\n\n") + line);
    // The dialog sizes itself once, before the label has its full text.
    const QSize wanted = sizeHint().expandedTo(size());
    if (wanted != size())
        resize(wanted);
}
