// qt-digest sha256|sha1|md5 FILE
// The same job done with QCryptographicHash, for comparison only.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The program's own name counts as the first of the three. Exit code 2 means wrong usage, 1 a
    // file that can't be opened or read.
    if (args.size() != 3)
        return 2;
    const QString name = args[1].toLower();
    const auto algorithm = name == QLatin1String("sha1") ? QCryptographicHash::Sha1
                         : name == QLatin1String("md5")  ? QCryptographicHash::Md5
                                                         : QCryptographicHash::Sha256;
    QFile file(args[2]);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QCryptographicHash hash(algorithm);
    // Left uninitialised because only the n bytes just read are ever hashed.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    // Zero at the end of the file stops the loop; -1 counts as true, so errors reach the check
    // inside.
    while (const qint64 n = file.read(buffer.data(), buffer.size())) {
        if (n < 0)
            return 1;
        hash.addData(QByteArrayView(buffer.constData(), n));
    }
    QTextStream(stdout) << hash.result().toHex() << '\n';
    return 0;
}
