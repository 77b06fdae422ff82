// How long the comparison's explanation takes: a checksum against pastes
// people make, against the worst texts of 65 536 characters (the longest read
// closely) this reader was written against, and against long texts one
// character apart, which are only counted. Prints milliseconds per
// explanation, the worst of each group last.
//
// Usage: sumvera-explain-speed [CHARACTERS...]

#include "Explanation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

using namespace sumvera;

namespace {

// The 64 hex digits that stand on one side of every timing except the long texts; the pastes and
// worst texts take the other side.
const QString kSum = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
constexpr qsizetype kRead = 65536;

// Returns the mean time of one explanation. Rounds go on until both 300 ms and three rounds are
// behind: a 5 ms explanation runs about 60 times, while one of 200 ms passes the time limit after
// two rounds and still gets its third.
double millisecondsPer(const QString &a, const QString &b)
{
    int rounds = 0;
    QElapsedTimer clock;
    clock.start();
    qsizetype said = 0;
    do {
        // The lengths are summed and tested in the return, so the work has a used result and can't
        // be optimised away.
        said += explainComparison(a, b, false, Algorithm::Sha256, {QStringLiteral("/d/disk.iso"), QString()}).size();
        ++rounds;
    } while (clock.elapsed() < 300 || rounds < 3);
    return said > 0 ? double(clock.nsecsElapsed()) / 1e6 / rounds : 0;
}

// A piece repeated to the length read closely.
QString repeated(const QString &piece)
{
    // Adds whole pieces only, so the text may end a little short of kRead: the seven characters of
    // "sha256-" fit 9362 times and give 65534. The piece must not be empty, or the loop would
    // never end.
    QString text;
    while (text.size() + piece.size() <= kRead)
        text += piece;
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<std::pair<const char *, QString>> pastes = {
        {"a sha256sum line with a zero-width space", QChar(0x200b) + kSum.toUpper() + QStringLiteral("  disk.iso\r\n")},
        {"certutil's output", QStringLiteral("SHA256 hash of disk.iso:\r\ne3 b0 c4 42 98 fc 1c 14 9a fb f4 c8 99 6f b9 24 27 ae "
                                             "41 e4 64 9b 93 4c a4 95 99 1b 78 52 b8 55\r\nCertUtil: -hashfile command "
                                             "completed successfully.")},
        {"Base64 with its prefix", QStringLiteral("sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=")},
    };
    QString list;
    // A line is at most 79 characters here: 60 shared digits, four from the counter, then a name
    // with a number of up to three digits. The margin of 80 therefore keeps the list within kRead.
    // The counter's digits are decimal and kSum ends in b855, so no entry equals kSum.
    for (int i = 0; list.size() + 80 < kRead; ++i)
        list += kSum.left(60) + QStringLiteral("%1  file-%2.iso\n").arg(i % 10000, 4, 10, QLatin1Char('0')).arg(i);
    // The lengths taken off kRead leave room for what is appended, so no text exceeds it. The
    // header case is 17 + (65536 - 19) + 2 = 65536, and a checksum after a space takes 1 + 64 =
    // 65.
    const std::vector<std::pair<const char *, QString>> worst = {
        {"line breaks", QString(kRead, QLatin1Char('\n'))},
        {"a tool's header, then line breaks", QStringLiteral("SHA256 hash of x:") + QString(kRead - 19, QLatin1Char('\n'))
                                                  + QStringLiteral("zz")},
        {"one-letter lines", repeated(QStringLiteral("a\n"))},
        {"one-letter groups apart by spaces", repeated(QStringLiteral("a "))},
        {"groups apart by colons and dashes", repeated(QStringLiteral("ab:c-"))},
        {"eight-digit groups", repeated(QStringLiteral("0123abcd "))},
        {"Cyrillic look-alikes", QString(kRead, QChar(0x043e))},
        {"look-alikes and digits alternating", repeated(QStringLiteral("0О1l"))},
        {"hex wrapped on lines of one group", repeated(QStringLiteral("abcdef01\n"))},
        {"Base64 signs", repeated(QStringLiteral("+/="))},
        {"Base64 runs with padding", repeated(QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWx== "))},
        {"prefixes", repeated(QStringLiteral("sha256-"))},
        {"a URL's signs before a checksum", repeated(QStringLiteral("a://")).left(kRead - 65) + QLatin1Char(' ') + kSum},
        {"letters before a checksum", QString(kRead - 65, QLatin1Char('x')) + QLatin1Char(' ') + kSum},
        {"quotes and colons before a checksum", repeated(QStringLiteral("\":")).left(kRead - 65) + QLatin1Char(' ') + kSum},
        {"parentheses before a checksum", repeated(QStringLiteral("(")).left(kRead - 70) + QStringLiteral(") = ") + kSum},
        {"a list of checksums and names", list},
        // Every digit of a checksum apart by zero-width spaces, and more of
        // them around: each invisible character's place is counted.
        {"zero-width spaces between and around digits",
         [] {
             QString text;
             // Each digit brings 60 invisible characters, so the loop yields 64 * 61 = 3904
             // characters and the padding adds the other 61632.
             for (const QChar digit : kSum)
                 text += QString(60, QChar(0x200b)) + digit;
             return text + QString(kRead - text.size(), QChar(0x200b));
         }()},
    };
    std::printf("against a checksum, ms per explanation:\n");
    for (const auto &[name, text] : pastes)
        std::printf("  %-45s %8.3f\n", name, millisecondsPer(kSum, text));
    double slowest = 0;
    for (const auto &[name, text] : worst) {
        const double ms = millisecondsPer(kSum, text);
        // Only this group counts towards the slowest; the everyday pastes above are left out.
        slowest = std::max(slowest, ms);
        std::printf("  %-45s %8.3f  (%lld characters)\n", name, ms, static_cast<long long>(text.size()));
    }
    std::printf("  %-45s %8.3f\n", "the slowest of these", slowest);

    QStringList lengths = app.arguments().mid(1);
    if (lengths.isEmpty())
        lengths = {QStringLiteral("100000"), QStringLiteral("1000000"), QStringLiteral("10000000")};
    for (const QString &n : lengths) {
        QString a(n.toLongLong(), QLatin1Char('a'));
        QString b = a;
        // Writing through b detaches it from a, whose data it shared until now, so a keeps its
        // last letter. The copy is made here, before the clock in millisecondsPer starts.
        b[b.size() - 1] = QChar(0x0444);
        std::printf("%s characters, the last apart: %.3f ms\n", qPrintable(n), millisecondsPer(a, b));
    }
}
