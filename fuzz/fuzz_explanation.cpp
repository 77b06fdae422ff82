// libFuzzer target: the explanation of a comparison, on any two texts and on
// generated pastes whose choices the input makes. On any texts it must not
// crash, must stay short and say «совпадают» only of digits that are the
// same; on a generated paste it must also say only what the paste truly
// holds (tests/Pastes.h).
#include "Explanation.h"
#include "Pastes.h"
#include "Workspace.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace sumvera;

namespace {

void check(const QString &fault, const QString &a, const QString &b, const QString &said)
{
    if (fault.isEmpty())
        return;
    std::fprintf(stderr, "%s\n--- a: %s\n--- b: %s\n--- said: %s\n", qPrintable(fault), qPrintable(a), qPrintable(b),
                 qPrintable(said));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool caseSensitive = data[0] & 1;
    const bool generated = data[0] & 2;
    const std::optional<Algorithm> selected =
        (data[0] >> 2) % 4 == 3 ? std::nullopt : std::optional<Algorithm>(kAlgorithms[(data[0] >> 2) % 4]);
    const QString path = QStringLiteral("/d/") + pastes::fileName();
    if (!generated) {
        // Two texts, apart at the first zero byte.
        const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
        const qsizetype zero = bytes.indexOf('\0');
        const QString a = QString::fromUtf8(bytes.left(zero < 0 ? bytes.size() / 2 : zero));
        const QString b = QString::fromUtf8(bytes.mid(zero < 0 ? bytes.size() / 2 : zero + 1));
        const Explained e = explainInDetail(a, b, caseSensitive, selected, {path, QString()});
        check(pastes::checkShape(e), a, b, e.text);
        return 0;
    }
    size_t at = 1;
    const pastes::Pick pick = [&](int n) {
        if (n <= 1)
            return 0;
        const int value = at < size ? data[at] : 0;
        ++at;
        return value % n;
    };
    const int bytes = std::array<int, 3>{16, 20, 32}[size_t(pick(3))];
    const QString digest = pastes::randomDigest(pick, bytes);
    const pastes::Paste paste = pastes::makePaste(pick, digest, pastes::randomDigest(pick, bytes));
    const int kind = pick(4);
    const QString other = kind == 0 ? digest
                        : kind == 1 ? pastes::randomDigest(pick, bytes)
                        : kind == 2 ? pastes::withTypo(pick, digest)
                                    : pastes::withSlips(pick, digest);
    const Explained e = explainInDetail(other, paste.text, false, selected, {path, QString()});
    check(pastes::checkExplanation(paste, other, e), other, paste.text, e.text);
    return 0;
}
