// sumvera-digest [--time] [--no-read-ahead] sha256|sha1|md5 FILE
// Prints the digest text of FILE as the program computes it, so that the
// routine can be checked against other tools and timed as a whole process.
// With --time it also prints, on standard error, the routine's own
// throughput in MB/s (10^6 bytes a second), start-up of the process aside.
// --no-read-ahead reads on the hashing thread alone, to measure what the
// reader thread brings.
#include "Digest.h"
#include "Errors.h"

#include <QStringList>
#include <QTextStream>

#include <chrono>

using namespace sumvera;

int main(int argc, char *argv[])
{
    // No QCoreApplication: nothing here needs one, and its start-up would be
    // timed along with the hash.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool timed = args.removeAll(QStringLiteral("--time")) > 0;
    const ReadAhead readAhead = args.removeAll(QStringLiteral("--no-read-ahead")) > 0 ? ReadAhead::Off : ReadAhead::On;
    QTextStream err(stderr);
    const std::optional<Algorithm> algorithm = args.size() == 2 ? algorithmFromName(args[0]) : std::nullopt;
    if (!algorithm) {
        err << "usage: sumvera-digest [--time] [--no-read-ahead] sha256|sha1|md5 FILE\n";
        return 2;
    }
    try {
        TaskProgress progress;
        const auto start = std::chrono::steady_clock::now();
        const QString text = digestText(fileDigest(args[1], *algorithm, &progress, readAhead));
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        QTextStream(stdout) << text << '\n';
        if (timed)
            err << qRound64(static_cast<double>(progress.done.load()) / seconds.count() / 1e6) << '\n';
    } catch (const FileError &e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
