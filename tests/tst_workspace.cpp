#include "Commands.h"
#include "Explanation.h"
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

    // The verdict follows the rules of the comparison alone, whatever the
    // explanation beside it says.
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<int>("algorithm"); // selected; -1 none
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("explanation");
        const QString same = QStringLiteral("Результат сравнения: Идентичны");
        const QString diff = QStringLiteral("Результат сравнения: Разные");
        const QString empty = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QString oneWrong = empty;
        oneWrong[16] = QLatin1Char('0');
        const QString md5 = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
        const QString sha1 = QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
        const int none = -1;
        const int sha256 = int(Algorithm::Sha256);

        QTest::newRow("equal") << QStringLiteral("abc") << QStringLiteral("abc") << true << none << same
                               << QStringLiteral("Совпали все знаки: 3.");
        QTest::newRow("case folded") << QStringLiteral("ABCdef") << QStringLiteral("abcDEF") << false << none << same
                                     << QStringLiteral("Совпали все знаки: 6 (без учёта регистра латинских букв).");
        QTest::newRow("a digest") << empty << empty << false << sha256 << same
                                  << QStringLiteral("Совпали все знаки: 64 (без учёта регистра латинских букв).");
        QTest::newRow("case counts") << QStringLiteral("ABC") << QStringLiteral("abc") << true << none << diff
                                     << QStringLiteral("Суммы различаются только регистром латинских букв, а «Учитывать регистр» включён.\n"
                                                       "Первое различие — знак 1: «A» у «Файл 1», «a» у «Файл 2».");
        QTest::newRow("one character in 64") << empty << oneWrong << false << sha256 << diff
                                             << QStringLiteral("Первое различие — знак 17: «9» у «Файл 1», «0» у «Файл 2».");
        QTest::newRow("trailing space") << QStringLiteral("abc ") << QStringLiteral("abc") << false << none << diff
                                        << QStringLiteral("Длина разная: у «Файл 1» 4 знака, у «Файл 2» 3 знака.\n"
                                                          "В конце «Файл 1» лишние пробелы или управляющие знаки: 1.\n"
                                                          "«Файл 2» совпадает с началом «Файл 1», дальше у «Файл 1» ещё 1 знак.");
        QTest::newRow("leading tab") << QStringLiteral("\tab") << QStringLiteral("ab") << false << none << diff
                                     << QStringLiteral("Длина разная: у «Файл 1» 3 знака, у «Файл 2» 2 знака.\n"
                                                       "В начале «Файл 1» лишние пробелы или управляющие знаки: 1.\n"
                                                       "Первое различие — знак 1: табуляция у «Файл 1», «a» у «Файл 2».");
        QTest::newRow("no-break space inside") << QStringLiteral("a\u00a0b") << QStringLiteral("a b") << false << none << diff
                                               << QStringLiteral("В «Файл 1» есть знаки, которые не являются шестнадцатеричными цифрами: неразрывный пробел.\n"
                                                                 "В «Файл 2» есть знаки, которые не являются шестнадцатеричными цифрами: пробел.\n"
                                                                 "Первое различие — знак 2: неразрывный пробел у «Файл 1», пробел у «Файл 2».");
        QTest::newRow("cyrillic not folded") << QStringLiteral("яЯ") << QStringLiteral("ЯЯ") << false << none << diff
                                             << QStringLiteral("В «Файл 1» есть знаки, которые не являются шестнадцатеричными цифрами: «я», «Я».\n"
                                                               "В «Файл 2» есть знаки, которые не являются шестнадцатеричными цифрами: «Я».\n"
                                                               "Первое различие — знак 1: «я» у «Файл 1», «Я» у «Файл 2».");
        QTest::newRow("surrogate pairs") << QStringLiteral("ab\U0001F600") << QStringLiteral("ab\U0001F601") << false << none << diff
                                         << QStringLiteral("В «Файл 1» есть знаки, которые не являются шестнадцатеричными цифрами: «\U0001F600».\n"
                                                           "В «Файл 2» есть знаки, которые не являются шестнадцатеричными цифрами: «\U0001F601».\n"
                                                           "Первое различие — знак 3: «\U0001F600» у «Файл 1», «\U0001F601» у «Файл 2».");
        QTest::newRow("lengths of other algorithms") << md5 << sha1 << false << sha256 << diff
                                                     << QStringLiteral("Длина разная: у «Файл 1» 32 знака (как у MD5), у «Файл 2» 40 знаков (как у SHA1).\n"
                                                                       "У «Файл 1» длина 32 (как у MD5), а выбран SHA256 (64 знака).\n"
                                                                       "У «Файл 2» длина 40 (как у SHA1), а выбран SHA256 (64 знака).\n"
                                                                       "Первое различие — знак 2: «4» у «Файл 1», «a» у «Файл 2».");
        QTest::newRow("a prefix") << QStringLiteral("sha256:") + empty << empty << false << sha256 << diff
                                  << QStringLiteral("Длина разная: у «Файл 1» 71 знак, у «Файл 2» 64 знака (как у SHA256).\n"
                                                    "У «Файл 1» длина 71, а выбран SHA256 (64 знака).\n"
                                                    "В «Файл 1» перед hash-суммой стоит «sha256:».\n"
                                                    "Первое различие — знак 1: «s» у «Файл 1», «e» у «Файл 2».");
        QTest::newRow("a sha256sum line") << empty << empty + QStringLiteral("  disk.iso") << false << sha256 << diff
                                          << QStringLiteral("Длина разная: у «Файл 1» 64 знака (как у SHA256), у «Файл 2» 74 знака.\n"
                                                            "У «Файл 2» длина 74, а выбран SHA256 (64 знака).\n"
                                                            "В «Файл 2» за hash-суммой стоит имя файла «disk.iso», как пишет sha256sum.\n"
                                                            "«Файл 1» совпадает с началом «Файл 2», дальше у «Файл 2» ещё 10 знаков.");
        QTest::newRow("a BSD line") << QStringLiteral("MD5 (disk.iso) = ") + md5 << md5 << false << none << diff
                                    << QStringLiteral("Длина разная: у «Файл 1» 49 знаков, у «Файл 2» 32 знака (как у MD5).\n"
                                                      "В «Файл 1» это строка вида «SHA256 (файл) = hash-сумма», файл «disk.iso».\n"
                                                      "Первое различие — знак 1: «M» у «Файл 1», «d» у «Файл 2».");
        QTest::newRow("all at once") << QStringLiteral("SHA1=ABC ") << QStringLiteral("abc") << true << int(Algorithm::Md5) << diff
                                     << QStringLiteral("Длина разная: у «Файл 1» 9 знаков, у «Файл 2» 3 знака.\n"
                                                       "У «Файл 1» длина 9, а выбран MD5 (32 знака).\n"
                                                       "У «Файл 2» длина 3, а выбран MD5 (32 знака).\n"
                                                       "В конце «Файл 1» лишние пробелы или управляющие знаки: 1.\n"
                                                       "В «Файл 1» перед hash-суммой стоит «SHA1=».\n"
                                                       "Первое различие — знак 1: «S» у «Файл 1», «a» у «Файл 2».");
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, caseSensitive);
        QFETCH(int, algorithm);
        Workspace ws;
        ws.slot(SlotId::One) = {QStringLiteral("/x"), a, false};
        ws.slot(SlotId::Two) = {QString(), b, true};
        ws.caseSensitive = caseSensitive;
        ws.algorithm = algorithm < 0 ? std::nullopt : std::optional<Algorithm>(static_cast<Algorithm>(algorithm));
        Workspace expected = ws;
        compareHashes(ws);
        QTEST(ws.result, "result");
        QTEST(ws.explanation, "explanation");
        compareHashes(ws); // a second run gives the same line
        QTEST(ws.result, "result");
        expected.result = ws.result;
        expected.explanation = ws.explanation;
        QVERIFY(ws == expected); // nothing else changed
    }

    // The explanation alone, where the comparison is never asked.
    void explanationAtTheEdges_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("both empty") << QString() << QString() << QStringLiteral("Совпали все знаки: 0 (без учёта регистра латинских букв).");
        QTest::newRow("one empty") << QString() << QStringLiteral("ab")
                                   << QStringLiteral("Длина разная: у «Файл 1» 0 знаков, у «Файл 2» 2 знака.\n"
                                                     "«Файл 1» совпадает с началом «Файл 2», дальше у «Файл 2» ещё 2 знака.");
        QTest::newRow("100 000 characters, the last differs")
            << QString(99999, QLatin1Char('a')) + QLatin1Char('b') << QString(100000, QLatin1Char('a'))
            << QStringLiteral("Первое различие — знак 100\u00a0000: «b» у «Файл 1», «a» у «Файл 2».");
        QTest::newRow("half a surrogate pair") << QStringLiteral("a") + QChar(0xd83d) << QStringLiteral("ab")
                                               << QStringLiteral("В «Файл 1» есть знаки, которые не являются шестнадцатеричными цифрами: U+D83D.\n"
                                                                 "Первое различие — знак 2: U+D83D у «Файл 1», «b» у «Файл 2».");
    }
    void explanationAtTheEdges()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QTEST(explainComparison(a, b, false, std::nullopt), "explanation");
    }

    void pluralOfCharacters_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        for (const auto &[count, text] : std::initializer_list<std::pair<int, const char16_t *>>{
                 {0, u"0 знаков"}, {1, u"1 знак"}, {2, u"2 знака"}, {4, u"4 знака"}, {5, u"5 знаков"},
                 {11, u"11 знаков"}, {14, u"14 знаков"}, {21, u"21 знак"}, {32, u"32 знака"}, {64, u"64 знака"},
                 {111, u"111 знаков"}, {1000000, u"1\u00a0000\u00a0000 знаков"}})
            QTest::addRow("%d", count) << count << QString::fromUtf16(text);
    }
    void pluralOfCharacters()
    {
        QFETCH(int, count);
        QTEST(characters(count), "text");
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
