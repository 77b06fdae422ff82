#include "Commands.h"
#include "Workspace.h"

#include <QtTest>

using namespace sumvera;

class TestWorkspace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialState()
    {
        const Workspace ws;
        QVERIFY(!ws.algorithm);
        QVERIFY(!ws.caseSensitive);
        QCOMPARE(ws.result, QStringLiteral("Результат сравнения: "));
        for (const Slot &s : ws.fileSlots) {
            QVERIFY(s.path.isEmpty());
            QVERIFY(s.hash.isEmpty());
            QVERIFY(!s.bSaveFileLoaded);
        }
    }

    void trimming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("spaces") << QStringLiteral("   ") << QString();
        QTest::newRow("controls") << QStringLiteral("\t\r\n\x01 ab\x1f") << QStringLiteral("ab");
        QTest::newRow("inner kept") << QStringLiteral(" a b ") << QStringLiteral("a b");
        QTest::newRow("nbsp is text") << QStringLiteral("\u00a0ab\u00a0") << QStringLiteral("\u00a0ab\u00a0");
        QTest::newRow("DEL is text") << QStringLiteral("\x7f") << QStringLiteral("\x7f");
    }
    void trimming()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(sumvera::trimmed(text), trimmed);
        QCOMPARE(isBlank(text), trimmed.isEmpty());
    }

    void upperCasingTouchesOnlyAsciiLetters()
    {
        QCOMPARE(upperAscii(QStringLiteral("az09AZ-ä-я-ı")), QStringLiteral("AZ09AZ-ä-я-ı"));
    }

    void algorithmNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index"); // -1: none
        QTest::newRow("SHA256") << QStringLiteral("SHA256") << 0;
        QTest::newRow("sha1") << QStringLiteral("sha1") << 1;
        QTest::newRow("Md5") << QStringLiteral("Md5") << 2;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("unknown") << QStringLiteral("SHA512") << -1;
        QTest::newRow("spaces count") << QStringLiteral(" MD5") << -1;
        QTest::newRow("BOM") << QStringLiteral("\ufeffSHA256") << -1;
        QTest::newRow("cyrillic look-alike") << QStringLiteral("SHA256").replace(QLatin1Char('A'), QChar(0x0430)) << -1;
    }
    void algorithmNames()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        const std::optional<Algorithm> found = algorithmFromName(name);
        QCOMPARE(found ? static_cast<int>(*found) : -1, index);
        if (found)
            QCOMPARE(algorithmFromName(algorithmName(*found)), found);
    }

    void availability_data()
    {
        QTest::addColumn<QString>("path1");
        QTest::addColumn<QString>("hash1");
        QTest::addColumn<bool>("loaded1");
        QTest::addColumn<QString>("hash2");
        QTest::addColumn<bool>("algorithm");
        QTest::addColumn<bool>("compute1");
        QTest::addColumn<bool>("save1");
        QTest::addColumn<bool>("compare");
        const QString p = QStringLiteral("/f"), h = QStringLiteral("ab");
        const QString blank = QStringLiteral(" \t ");
        //                               path1  hash1  loaded hash2  alg    compute save  compare
        QTest::newRow("empty")        << QString() << QString() << false << QString() << false << false << false << false;
        QTest::newRow("path only")    << p << QString() << false << QString() << false << true << false << false;
        QTest::newRow("blank path")   << blank << h << false << h << true << false << false << true;
        QTest::newRow("no algorithm") << p << h << false << QString() << false << true << false << false;
        QTest::newRow("all set")      << p << h << false << h << true << true << true << true;
        QTest::newRow("loaded")       << p << h << true << h << true << false << false << true;
        QTest::newRow("blank hash")   << p << blank << false << h << true << true << false << false;
        QTest::newRow("spaced path")  << QStringLiteral(" /f ") << h << false << blank << true << true << true << false;
    }
    void availability()
    {
        QFETCH(QString, path1);
        QFETCH(QString, hash1);
        QFETCH(bool, loaded1);
        QFETCH(QString, hash2);
        QFETCH(bool, algorithm);
        Workspace ws;
        ws.slot(SlotId::One) = {path1, hash1, loaded1};
        ws.slot(SlotId::Two).hash = hash2;
        if (algorithm)
            ws.algorithm = Algorithm::Md5;
        QTEST(canCompute(ws, SlotId::One), "compute1");
        QTEST(canSave(ws, SlotId::One), "save1");
        QTEST(canCompare(ws), "compare");

        // The rules are the same for slot 2 with the slots swapped.
        std::swap(ws.fileSlots[0], ws.fileSlots[1]);
        QTEST(canCompute(ws, SlotId::Two), "compute1");
        QTEST(canSave(ws, SlotId::Two), "save1");
    }

    void clearKeepsOnlyTheCaseFlag()
    {
        Workspace ws;
        ws.fileSlots = {Slot{QStringLiteral("a"), QStringLiteral("b"), true}, Slot{QStringLiteral("c"), QStringLiteral("d"), true}};
        ws.algorithm = Algorithm::Md5;
        ws.caseSensitive = true;
        ws.result = QStringLiteral("Результат сравнения: Разные");
        clearWorkspace(ws);
        Workspace expected;
        expected.algorithm = Algorithm::Sha256;
        expected.caseSensitive = true;
        expected.result = QString();
        QVERIFY(ws == expected);
    }

    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("result");
        const QString same = QStringLiteral("Результат сравнения: Идентичны");
        const QString diff = QStringLiteral("Результат сравнения: Разные");
        QTest::newRow("equal") << QStringLiteral("abc") << QStringLiteral("abc") << true << same;
        QTest::newRow("case folded") << QStringLiteral("ABCdef") << QStringLiteral("abcDEF") << false << same;
        QTest::newRow("case counts") << QStringLiteral("ABC") << QStringLiteral("abc") << true << diff;
        QTest::newRow("trailing space") << QStringLiteral("abc ") << QStringLiteral("abc") << false << diff;
        QTest::newRow("cyrillic not folded") << QStringLiteral("яЯ") << QStringLiteral("ЯЯ") << false << diff;
        QTest::newRow("lengths") << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")
                                 << QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709") << false << diff;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, caseSensitive);
        Workspace ws;
        ws.slot(SlotId::One) = {QStringLiteral("/x"), a, false};
        ws.slot(SlotId::Two) = {QString(), b, true};
        ws.caseSensitive = caseSensitive;
        ws.algorithm = Algorithm::Sha1;
        Workspace expected = ws;
        compareHashes(ws);
        QTEST(ws.result, "result");
        compareHashes(ws); // a second run gives the same line
        QTEST(ws.result, "result");
        expected.result = ws.result;
        QVERIFY(ws == expected); // nothing else changed
    }

    void compareDoesNothingWhenUnavailable()
    {
        Workspace ws;
        ws.slot(SlotId::One).hash = QStringLiteral("abc");
        ws.slot(SlotId::Two).hash = QStringLiteral("  ");
        compareHashes(ws);
        QCOMPARE(ws.result, QStringLiteral("Результат сравнения: "));
    }

    void saveHint_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("hint");
        QTest::newRow("empty") << QString() << QStringLiteral("Сохранение результата в файл");
        QTest::newRow("spaces") << QStringLiteral("  ") << QStringLiteral("Сохранение результата в файл:   .checksum");
        QTest::newRow("path") << QStringLiteral("/d/f.iso") << QStringLiteral("Сохранение результата в файл: /d/f.iso.checksum");
    }
    void saveHint()
    {
        QFETCH(QString, path);
        Workspace ws;
        ws.slot(SlotId::Two).path = path;
        QTEST(sumvera::saveHint(ws, SlotId::Two), "hint");
        QCOMPARE(sumvera::saveHint(ws, SlotId::One), QStringLiteral("Сохранение результата в файл"));
    }
};

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
