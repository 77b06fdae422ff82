// The program file as Windows shows it in its properties: the version record.

#include <QCoreApplication>
#include <QDir>
#include <QtTest>

#include <windows.h>

#include <vector>

// Checks the version resource of sumvera.exe, taken from the folder the test itself runs in. Qt
// Test calls initTestCase first, which loads the whole resource into one buffer, and skips the
// other tests if it fails. Those then query the buffer, for the binary version numbers and, row by
// row, for the strings.
class TestRelease : public QObject
{
    Q_OBJECT

private:
    // VerQueryValueW hands out pointers into this buffer, so it must not be resized while one is
    // in use.
    std::vector<char> m_record;

    QString text(const char *name)
    {
        // The record's one language block, Russian in Unicode.
        const std::wstring key = L"\\StringFileInfo\\041904B0\\" + QString::fromLatin1(name).toStdWString();
        void *value = nullptr;
        UINT length = 0;
        // A missing string becomes a marker that no row expects, so the comparison fails and shows
        // it.
        if (!VerQueryValueW(m_record.data(), key.c_str(), &value, &length) || !length)
            return QStringLiteral("<none>");
        return QString::fromWCharArray(static_cast<const wchar_t *>(value), int(length) - 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const std::wstring program =
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/sumvera.exe")).toStdWString();
        DWORD unused = 0;
        const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &unused);
        QVERIFY2(size > 0, "sumvera.exe has no version record");
        m_record.resize(size);
        QVERIFY(GetFileVersionInfoW(program.c_str(), 0, size, m_record.data()));
    }

    void numbers()
    {
        void *value = nullptr;
        UINT length = 0;
        QVERIFY(VerQueryValueW(m_record.data(), L"\\", &value, &length));
        const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
        // Each half packs two numbers, the first in the high word: 0x00010000 is 1.0, and with a
        // zero LS half the version is 1.0.0.0.
        QCOMPARE(fixed->dwFileVersionMS, DWORD(0x00010000));
        QCOMPARE(fixed->dwFileVersionLS, DWORD(0));
        QCOMPARE(fixed->dwProductVersionMS, DWORD(0x00010000));
        QCOMPARE(fixed->dwProductVersionLS, DWORD(0));
    }

    void texts_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("FileDescription") << QByteArray("FileDescription") << QStringLiteral("Sumvera");
        QTest::newRow("ProductName") << QByteArray("ProductName") << QStringLiteral("Sumvera");
        QTest::newRow("FileVersion") << QByteArray("FileVersion") << QStringLiteral("1.0.0.0");
        QTest::newRow("ProductVersion") << QByteArray("ProductVersion") << QStringLiteral("1.0.0.0");
        QTest::newRow("OriginalFilename") << QByteArray("OriginalFilename") << QStringLiteral("sumvera.exe");
    }
    void texts()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, value);
        QCOMPARE(text(name.constData()), value);
    }
};

// Creates the QCoreApplication that applicationDirPath() needs, without a GUI.
QTEST_GUILESS_MAIN(TestRelease)
#include "tst_release.moc"
