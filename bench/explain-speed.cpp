// How long the comparison's explanation takes, for texts of a given length:
// two checksum-sized pastes read closely (a tool's line, invisible
// characters, look-alikes) and two long texts one character apart, which
// are only counted. Prints milliseconds per explanation.
//
// Usage: sumvera-explain-speed [CHARACTERS...]

#include "Explanation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

using namespace sumvera;

namespace {

double millisecondsPer(const QString &a, const QString &b)
{
    int rounds = 0;
    QElapsedTimer clock;
    clock.start();
    qsizetype said = 0;
    do {
        said += explainComparison(a, b, false, Algorithm::Sha256).size();
        ++rounds;
    } while (clock.elapsed() < 500);
    return said > 0 ? double(clock.nsecsElapsed()) / 1e6 / rounds : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString sum = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    std::printf("a sha256sum line against a checksum: %.3f ms\n",
                millisecondsPer(sum, QChar(0x200b) + sum.toUpper() + QStringLiteral("  disk.iso\r\n")));
    QStringList lengths = app.arguments().mid(1);
    if (lengths.isEmpty())
        lengths = {QStringLiteral("8192"), QStringLiteral("100000"), QStringLiteral("1000000"), QStringLiteral("10000000")};
    for (const QString &n : lengths) {
        QString a(n.toLongLong(), QLatin1Char('a'));
        QString b = a;
        b[b.size() - 1] = QChar(0x0444);
        std::printf("%s characters, the last apart: %.3f ms\n", qPrintable(n), millisecondsPer(a, b));
    }
}
