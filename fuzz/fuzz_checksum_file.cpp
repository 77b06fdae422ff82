// libFuzzer target: the checksum-file reader, the program's own, on any
// bytes, read in chunks whose size the input chooses, so that chunk ends fall
// everywhere (between CR and LF, inside a UTF-8 sequence or a UTF-16 unit). Reading must not
// crash, must give the same line whatever the chunk size, must agree with a
// plain decoding of the bytes before the first LF, and the split must put
// the line back together exactly.
#include "ChecksumFile.h"
#include "Errors.h"
#include "Workspace.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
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

// What the first line must be, said the simplest way: UTF-16 after its
// byte-order mark, unit by unit, else UTF-8, byte by byte; U+0000 as U+FFFD.
QString expectedLine(const QByteArray &content)
{
    const bool littleEndian = content.startsWith("\xff\xfe"), bigEndian = content.startsWith("\xfe\xff");
    QByteArray line;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (littleEndian || bigEndian) {
        encoding = littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        bool lineFeed = false;
        qsizetype i = 0;
        for (; i + 1 < content.size() && !lineFeed; i += 2) {
            const auto first = uchar(content[i]), second = uchar(content[i + 1]);
            const int unit = littleEndian ? second << 8 | first : first << 8 | second;
            lineFeed = unit == '\n';
            if (!lineFeed && unit != '\r')
                line += content.mid(i, 2);
        }
        if (!lineFeed && i < content.size())
            line += content.back(); // half a unit at the end
    } else {
        line = content.left(content.indexOf('\n') < 0 ? content.size() : content.indexOf('\n'));
        line.replace("\r", "");
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(line);
    text.replace(QChar(0), QChar::ReplacementCharacter);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the chunk size, the rest is the file.
    const qint64 chunk = 1 + data[0] % 32;
    const QByteArray content(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    QFile file(scratchFile());
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(content) == content.size());
    file.close();

    const ChecksumLine small = readChecksumFile(scratchFile(), nullptr, chunk);
    const ChecksumLine whole = readChecksumFile(scratchFile());
    check(small.name == whole.name && small.hash == whole.hash);

    const QString line = expectedLine(content);
    const ChecksumLine split = splitChecksumLine(line);
    check(whole.name == split.name && whole.hash == split.hash);
    check(!split.name.contains(QLatin1Char(':')));
    if (line.contains(QLatin1Char(':')))
        check(split.name + QLatin1Char(':') + split.hash == line);
    else
        check(split.name.isEmpty() && split.hash == line);
    if (const std::optional<Algorithm> algorithm = algorithmFromName(split.name))
        check(algorithmName(*algorithm).compare(split.name, Qt::CaseInsensitive) == 0);
    return 0;
}
