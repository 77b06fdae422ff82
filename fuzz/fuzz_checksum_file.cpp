// libFuzzer target: the checksum-file reader and the name/hash split.
// Whatever the bytes, reading must not crash, must agree with the in-memory
// split, and the split must put the line back together exactly.
#include "ChecksumFile.h"
#include "Errors.h"
#include "Workspace.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace sumvera;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

const QString &scratchFile()
{
    static QTemporaryDir dir;
    static const QString name = dir.filePath(QStringLiteral("f.checksum"));
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const QString line = firstLine(content);
    check(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
    const ChecksumLine split = splitChecksumLine(line);
    check(!split.name.contains(QLatin1Char(':')));
    if (line.contains(QLatin1Char(':')))
        check(split.name + QLatin1Char(':') + split.hash == line);
    else
        check(split.name.isEmpty() && split.hash == line);
    if (const std::optional<Algorithm> algorithm = algorithmFromName(split.name))
        check(algorithmName(*algorithm).compare(split.name, Qt::CaseInsensitive) == 0);

    QFile file(scratchFile());
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(content) == content.size());
    file.close();
    try {
        const ChecksumLine read = readChecksumFile(scratchFile());
        check(read.name == split.name && read.hash == split.hash);
    } catch (const FileError &) {
        // Only a first line over the limit may be refused.
        check(content.left(content.indexOf('\n') < 0 ? content.size() : content.indexOf('\n')).size() >= kMaxChecksumLineBytes);
    }
    return 0;
}
