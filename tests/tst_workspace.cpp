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

        const QString sha512 = empty + empty; // as long as a SHA-512 digest
        QString swapped = empty;
        std::swap(swapped[20], swapped[21]);
        const QString threeTypos = QStringLiteral("f") + empty.mid(1, 10) + QStringLiteral("0") + empty.mid(12, 40)
                                 + QStringLiteral("1") + empty.mid(53);
        QString lookAlikes = empty;
        lookAlikes[0] = QChar(0x0435); // Cyrillic е
        lookAlikes[4] = QChar(0x0441); // Cyrillic с
        QString russianLayout = empty;
        for (QChar &c : russianLayout) {
            if (const int i = QStringLiteral("abcdef").indexOf(c); i >= 0)
                c = QStringLiteral("фисвуа").at(i);
        }
        const QString identical = QStringLiteral("Если оставить только hash-суммы, они совпадают.\n");
        const QString onlyTheSum = QStringLiteral("Что сделать: оставьте в поле только саму hash-сумму, без названия алгоритма и имени файла.");

        QTest::newRow("equal") << QStringLiteral("abc") << QStringLiteral("abc") << true << none << same
                               << QStringLiteral("Совпадают все 3 знака.");
        QTest::newRow("case folded") << QStringLiteral("ABCdef") << QStringLiteral("abcDEF") << false << none << same
                                     << QStringLiteral("Совпадают все 6 знаков (регистр латинских букв не учитывался).");
        QTest::newRow("a digest") << empty << empty << false << sha256 << same
                                  << QStringLiteral("Совпадают все 64 знака (регистр латинских букв не учитывался).");
        QTest::newRow("case counts") << empty.toUpper() << empty << true << sha256 << diff
                                     << QStringLiteral("Hash-суммы различаются только регистром латинских букв, а флажок «Учитывать регистр» установлен.\n"
                                                       "Что сделать: снимите флажок «Учитывать регистр».");
        QTest::newRow("one typo") << empty << oneWrong << false << sha256 << diff
                                  << QStringLiteral("Различается только один знак — 17-й: «9» в hash-сумме файла 1, «0» в hash-сумме файла 2. Похоже на опечатку.\n"
                                                    "Что сделать: исправьте этот знак, сверив его с источником hash-суммы.");
        QTest::newRow("neighbours swapped") << empty << swapped << false << sha256 << diff
                                            << QStringLiteral("Переставлены соседние знаки — 21-й и 22-й: «f», «4» в hash-сумме файла 1 и «4», «f» в hash-сумме файла 2. Похоже на опечатку.\n"
                                                              "Что сделать: исправьте эти знаки, сверив их с источником hash-суммы.");
        QTest::newRow("three typos") << empty << threeTypos << false << sha256 << diff
                                     << QStringLiteral("Различаются только 3 знака из 64: 1-й, 12-й и 53-й. Похоже на опечатки.\n"
                                                       "Что сделать: исправьте эти знаки, сверив их с источником hash-суммы.");
        QTest::newRow("another file") << empty << QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
                                      << false << sha256 << diff
                                      << QStringLiteral("Различаются 60 знаков из 64: это hash-сумма другого файла, или файл повреждён (например, скачан не полностью).\n"
                                                        "Что сделать: проверьте, что hash-сумма взята именно для этого файла; если да — скачайте файл заново и вычислите hash-сумму ещё раз.");
        QTest::newRow("line break pasted with it") << empty << empty + QStringLiteral("\r\n") << false << sha256 << diff
                                                   << QStringLiteral("В hash-сумме файла 2 есть невидимые знаки: возврат каретки (U+000D) в конце, перевод строки (U+000A) в конце.\n")
                                                          + identical + QStringLiteral("Что сделать: удалите пробелы и переводы строк в начале и в конце.");
        QTest::newRow("web page: zero-width space, soft hyphen") << empty.left(10) + QChar(0x200b) + empty.mid(10, 20) + QChar(0xad) + empty.mid(30) << empty << false << sha256 << diff
                                                                 << QStringLiteral("В hash-сумме файла 1 есть невидимые знаки: пробел нулевой ширины (U+200B) внутри, мягкий перенос (U+00AD) внутри.\n")
                                                                        + identical + QStringLiteral("Что сделать: удалите невидимые знаки (проще всего стереть поле и вставить hash-сумму заново, без лишнего).");
        QTest::newRow("byte-order mark, no-break space") << QChar(0xfeff) + empty << empty + QChar(0xa0) << false << sha256 << diff
                                                         << QStringLiteral("В hash-сумме файла 1 есть невидимые знаки: метка порядка байтов (U+FEFF) в начале.\n"
                                                                           "В hash-сумме файла 2 есть невидимые знаки: неразрывный пробел (U+00A0) в конце.\n")
                                                                + identical + QStringLiteral("Что сделать: удалите невидимые знаки (проще всего стереть поле и вставить hash-сумму заново, без лишнего).");
        QTest::newRow("MD5 against SHA256") << empty << md5 << false << sha256 << diff
                                            << QStringLiteral("Длина разная: в hash-сумме файла 1 — 64 знака (как у SHA256), в hash-сумме файла 2 — 32 знака (как у MD5): это hash-суммы разных алгоритмов.\n"
                                                              "Что сделать: выберите алгоритм MD5 (его hash-сумма — 32 знака) и вычислите hash-сумму файла заново.");
        QTest::newRow("SHA-512 from the download page") << empty << sha512 << false << sha256 << diff
                                                        << QStringLiteral("Длина разная: в hash-сумме файла 1 — 64 знака (как у SHA256), в hash-сумме файла 2 — 128 знаков (как у SHA-512): это hash-суммы разных алгоритмов.\n"
                                                                          "Что сделать: SHA-512 программа не вычисляет: найдите для этого файла hash-сумму SHA256, SHA1 или MD5 и сравните с ней.");
        QTest::newRow("both MD5, SHA256 chosen") << md5 << md5.toUpper() + QLatin1Char(' ') << true << sha256 << diff
                                                 << QStringLiteral("В hash-сумме файла 2 есть невидимые знаки: пробел (U+0020) в конце.\n"
                                                                   "Если оставить только hash-суммы, они различаются только регистром латинских букв, а флажок «Учитывать регистр» установлен.\n"
                                                                   "В обеих hash-суммах по 32 знака (как у MD5), а выбран SHA256 (64 знака).\n"
                                                                   "Что сделать: удалите пробелы и переводы строк в начале и в конце; снимите флажок «Учитывать регистр»; выберите алгоритм MD5.");
        QTest::newRow("a sha256sum line") << empty << empty + QStringLiteral("  disk.iso") << false << sha256 << diff
                                          << QStringLiteral("В hash-сумме файла 2 — строка программы sha256sum: hash-сумма SHA256 и за ней имя файла «disk.iso».\n")
                                                 + identical + onlyTheSum;
        QTest::newRow("an md5sum line, another file") << md5 << QStringLiteral("ba7816bf8f01cfea414140de5dae2223 *disk.iso") << false << int(Algorithm::Md5) << diff
                                                      << QStringLiteral("В hash-сумме файла 2 — строка программы md5sum: hash-сумма MD5 и за ней имя файла «disk.iso».\n"
                                                                        "Различаются 28 знаков из 32: это hash-сумма другого файла, или файл повреждён (например, скачан не полностью).\n")
                                                             + onlyTheSum.chopped(1) + QStringLiteral("; проверьте, что hash-сумма взята именно для этого файла; если да — скачайте файл заново и вычислите hash-сумму ещё раз.");
        QTest::newRow("a BSD line names MD5") << QStringLiteral("MD5 (disk.iso) = ") + md5 << md5 << false << none << diff
                                              << QStringLiteral("В hash-сумме файла 1 — строка вида «MD5 (файл) = hash-сумма», как её пишут md5 и shasum: hash-сумма MD5 файла «disk.iso».\n")
                                                     + identical + onlyTheSum;
        QTest::newRow("a prefix") << QStringLiteral("sha256:") + empty << empty << false << sha256 << diff
                                  << QStringLiteral("В hash-сумме файла 1 перед самой hash-суммой стоит «sha256:».\n") + identical + onlyTheSum;
        QTest::newRow("a PowerShell table") << QStringLiteral("\r\nAlgorithm       Hash                                                                   Path\r\n"
                                                              "---------       ----                                                                   ----\r\n"
                                                              "SHA256          ") + empty.toUpper() + QStringLiteral("       C:\\Users\\u\\Downloads\\disk.iso\r\n\r\n")
                                            << empty << false << sha256 << diff
                                            << QStringLiteral("В hash-сумме файла 1 — строка таблицы Get-FileHash из PowerShell: hash-сумма SHA256 файла «C:\\Users\\u\\Downloads\\disk.iso».\n")
                                                   + identical + onlyTheSum;
        QTest::newRow("certutil, bytes apart") << empty << QStringLiteral("SHA256 hash of disk.iso:\r\ne3 b0 c4 42 98 fc 1c 14 9a fb f4 c8 99 6f b9 24 27 ae 41 e4 64 9b 93 4c a4 95 99 1b 78 52 b8 55\r\n"
                                                                          "CertUtil: -hashfile command completed successfully.")
                                               << false << sha256 << diff
                                               << QStringLiteral("В hash-сумме файла 2 — вывод certutil -hashfile: hash-сумма SHA256 файла «disk.iso».\n") + identical + onlyTheSum;
        QTest::newRow("Base64 with its prefix") << empty << QStringLiteral("sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=") << false << sha256 << diff
                                                << QStringLiteral("Hash-сумма файла 2 записана в Base64, а не шестнадцатеричными цифрами: это 32 байта, как у SHA256.\n")
                                                       + identical + QStringLiteral("Что сделать: вставьте вместо hash-суммы файла 2 ту же hash-сумму шестнадцатеричными цифрами: ") + empty + QLatin1Char('.');
        QTest::newRow("Base64 of MD5") << empty << QStringLiteral("1B2M2Y8AsgTpgAmY7PhCfg==") << false << sha256 << diff
                                       << QStringLiteral("Hash-сумма файла 2 записана в Base64, а не шестнадцатеричными цифрами: это 16 байт, как у MD5.\n"
                                                         "Длина разная: в hash-сумме файла 1 — 64 знака (как у SHA256), в hash-сумме файла 2 — 32 знака (как у MD5): это hash-суммы разных алгоритмов.\n"
                                                         "Что сделать: вставьте вместо hash-суммы файла 2 ту же hash-сумму шестнадцатеричными цифрами: ") + md5
                                              + QStringLiteral("; выберите алгоритм MD5 (его hash-сумма — 32 знака) и вычислите hash-сумму файла заново.");
        QTest::newRow("Cyrillic look-alikes") << empty << lookAlikes << false << sha256 << diff
                                              << QStringLiteral("В hash-сумме файла 2 есть буквы, которые только выглядят как шестнадцатеричные цифры: 1-й знак — кириллическая «е» вместо латинской «e»; 5-й знак — кириллическая «с» вместо латинской «c».\n")
                                                     + identical + QStringLiteral("Что сделать: замените их латинскими буквами и цифрами (проще всего набрать hash-сумму файла 2 заново в английской раскладке).");
        QTest::newRow("letters O and l for digits") << QStringLiteral("00") + md5.mid(2, 28) + QStringLiteral("11") << QStringLiteral("Оo") + md5.mid(2, 28) + QStringLiteral("lI") << false << none << diff
                                                    << QStringLiteral("В hash-сумме файла 2 есть буквы, которые только выглядят как шестнадцатеричные цифры: 1-й знак — кириллическая «О» вместо цифры 0; 2-й знак — латинская «o» вместо цифры 0; 31-й знак — латинская «l» вместо цифры 1; 32-й знак — латинская «I» вместо цифры 1.\n")
                                                           + identical + QStringLiteral("Что сделать: замените их латинскими буквами и цифрами (проще всего набрать hash-сумму файла 2 заново в английской раскладке).");
        QTest::newRow("typed in the Russian layout") << russianLayout << empty << false << sha256 << diff
                                                     << QStringLiteral("Hash-сумма файла 1 набрана в русской раскладке: «у», «и», «с», «а» и «ф» стоят на месте латинских букв (на клавишах a, b, c, d, e, f русская раскладка даёт ф, и, с, в, у, а).\n")
                                                            + identical + QStringLiteral("Что сделать: переключите раскладку на английскую и наберите hash-сумму файла 1 заново.");
        // «в» and «а» are also look-alikes of b and a: the reading that
        // matches the other checksum wins.
        QTest::newRow("Russian layout or look-alikes: the matching one") << QStringLiteral("0dd2c1f03fd44c2d0f3d1cc2f0d43d21")
                                                                         << QStringLiteral("0вв2с1а03ав44с2в0а3в1сс2а0в43в21") << false << int(Algorithm::Md5) << diff
                                                                         << QStringLiteral("Hash-сумма файла 2 набрана в русской раскладке: «в», «с» и «а» стоят на месте латинских букв (на клавишах a, b, c, d, e, f русская раскладка даёт ф, и, с, в, у, а).\n")
                                                                                + identical + QStringLiteral("Что сделать: переключите раскладку на английскую и наберите hash-сумму файла 2 заново.");
        QTest::newRow("copied short") << empty.left(60) << empty << false << sha256 << diff
                                      << QStringLiteral("Hash-сумма файла 1 совпадает с началом hash-суммы файла 2, но короче на 4 знака: скорее всего, её скопировали не целиком.\n"
                                                        "Что сделать: скопируйте hash-сумму файла 1 целиком.");
        QTest::newRow("no hash-сумма at all") << empty << QStringLiteral("не та строка") << false << sha256 << diff
                                              << QStringLiteral("В hash-сумме файла 2 есть невидимые знаки: пробел (U+0020) внутри.\n"
                                                                "В hash-сумме файла 2 есть знаки, которых в hash-сумме не бывает: «н», «е», «т», «а», «с».\n"
                                                                "Длина разная: в hash-сумме файла 1 — 64 знака (как у SHA256), в hash-сумме файла 2 — 10 знаков.\n"
                                                                "Что сделать: удалите невидимые знаки (проще всего стереть поле и вставить hash-сумму заново, без лишнего); "
                                                                "проверьте, что в hash-сумме файла 2 скопирована именно hash-сумма; проверьте, что обе hash-суммы скопированы целиком.");
        QTest::newRow("surrogate pairs") << QStringLiteral("ab\U0001F600") << QStringLiteral("ab\U0001F601") << false << none << diff
                                         << QStringLiteral("В hash-сумме файла 1 есть знаки, которых в hash-сумме не бывает: «\U0001F600».\n"
                                                           "В hash-сумме файла 2 есть знаки, которых в hash-сумме не бывает: «\U0001F601».\n"
                                                           "Различается только один знак — 3-й: «\U0001F600» в hash-сумме файла 1, «\U0001F601» в hash-сумме файла 2. Похоже на опечатку.\n"
                                                           "Что сделать: проверьте, что в hash-сумме файла 1 скопирована именно hash-сумма; проверьте, что в hash-сумме файла 2 скопирована именно hash-сумма; исправьте этот знак, сверив его с источником hash-суммы.");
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
        QTest::newRow("both empty") << QString() << QString() << QStringLiteral("Обе hash-суммы пусты.");
        QTest::newRow("one empty") << QString() << QStringLiteral("ab")
                                   << QStringLiteral("Длина разная: в hash-сумме файла 1 — 0 знаков, в hash-сумме файла 2 — 2 знака.\n"
                                                     "Что сделать: проверьте, что обе hash-суммы скопированы целиком.");
        QTest::newRow("100 000 characters, the last differs")
            << QString(99999, QLatin1Char('a')) + QLatin1Char('b') << QString(100000, QLatin1Char('a'))
            << QStringLiteral("В hash-сумме файла 1 — 100\u00a0000 знаков: это не hash-сумма (самая длинная, у SHA-512, — 128 знаков).\n"
                              "В hash-сумме файла 2 — 100\u00a0000 знаков: это не hash-сумма (самая длинная, у SHA-512, — 128 знаков).\n"
                              "Что сделать: вставьте в поле hash-суммы файла 1 только саму hash-сумму; вставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        QTest::newRow("a whole text pasted, 8 193 characters with two surrogate pairs")
            << QStringLiteral("ab") << QString(8191, QLatin1Char('x')) + QStringLiteral("\U0001F600\U0001F600")
            << QStringLiteral("В hash-сумме файла 2 — 8\u00a0193 знака: это не hash-сумма (самая длинная, у SHA-512, — 128 знаков).\n"
                              "Что сделать: вставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        QTest::newRow("8 192 characters are still read")
            << QString(8192, QLatin1Char('a')) << QString(8191, QLatin1Char('a')) + QLatin1Char('b')
            << QStringLiteral("Различается только один знак — 8\u00a0192-й: «a» в hash-сумме файла 1, «b» в hash-сумме файла 2. Похоже на опечатку.\n"
                              "Что сделать: исправьте этот знак, сверив его с источником hash-суммы.");
        QTest::newRow("half a surrogate pair") << QStringLiteral("a") + QChar(0xd83d) << QStringLiteral("ab")
                                               << QStringLiteral("В hash-сумме файла 1 есть знаки, которых в hash-сумме не бывает: знак U+D83D.\n"
                                                                 "Различается только один знак — 2-й: знак U+D83D в hash-сумме файла 1, «b» в hash-сумме файла 2. Похоже на опечатку.\n"
                                                                 "Что сделать: проверьте, что в hash-сумме файла 1 скопирована именно hash-сумма; исправьте этот знак, сверив его с источником hash-суммы.");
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
