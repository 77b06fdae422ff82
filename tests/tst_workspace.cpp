/*
 * Checks the comparison core without any window: the workspace state, the rules for when a command
 * is available, the verdict on two hash fields and the Russian text that explains it. Most tests
 * are table-driven: a function ending in _data declares columns and rows, and Qt Test then calls
 * its partner once for each row, which fetches the columns by name. The large compare table goes
 * through compareHashes on a full Workspace, while the edge cases call explainComparison directly
 * and the generated pastes call explainInDetail. The tests share no state: each builds its own
 * Workspace or strings, so they may run in any order. The expected texts are compared character
 * for character, so a change of wording in the explanation has to be made here too.
 */
#include "Commands.h"
#include "Explanation.h"
#include "Russian.h"
#include "Pastes.h"
#include "Workspace.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace sumvera;

// Qt Test finds the tests through the meta-object, so a new test must be a private slot, and its
// table must carry the same name with _data added. Without that suffix the function would run as a
// test of its own and the real one would have no rows.
class TestWorkspace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fresh Workspace has no algorithm chosen, which differs from the state after
    // clearWorkspace, where SHA256 is selected. The result line also starts as the bare label with
    // its trailing space, not as an empty string.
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

    // Trimming removes the space and the control characters below it from both ends only.
    // Characters above the space stay, even invisible ones such as the no-break space and DEL, so
    // the later explanation can still find and name them.
    void trimming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("spaces") << QStringLiteral("   ") << QString();
        // The space after \x01 is needed in the source as well as in the test: a hex escape takes
        // as many hex digits as follow, so "\x01ab" would be read as one character. Tab, line
        // breaks, U+0001, the space and U+001F all go, and "ab" is left.
        QTest::newRow("controls") << QStringLiteral("\t\r\n\x01 ab\x1f") << QStringLiteral("ab");
        QTest::newRow("inner kept") << QStringLiteral(" a b ") << QStringLiteral("a b");
        QTest::newRow("nbsp is text") << QStringLiteral("\u00a0ab\u00a0") << QStringLiteral("\u00a0ab\u00a0");
        QTest::newRow("DEL is text") << QStringLiteral("\x7f") << QStringLiteral("\x7f");
    }
    void trimming()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        // The call is qualified because QFETCH has just declared a local variable named trimmed,
        // which hides the function of that name.
        QCOMPARE(sumvera::trimmed(text), trimmed);
        // Ties the two functions together: a text is blank exactly when trimming leaves nothing. A
        // lone no-break space or DEL is therefore not blank, and a field holding one counts as
        // filled.
        QCOMPARE(isBlank(text), trimmed.isEmpty());
    }

    // The letters ä, я and dotless ı all have upper-case forms in Unicode, so a general
    // upper-casing would change them. Leaving them alone means that ignoring case can never make
    // two different non-Latin characters equal.
    void upperCasingTouchesOnlyAsciiLetters()
    {
        QCOMPARE(upperAscii(QStringLiteral("az09AZ-ä-я-ı")), QStringLiteral("AZ09AZ-ä-я-ı"));
    }

    // The lookup ignores the case of Latin letters but is otherwise exact: it trims nothing, drops
    // no byte-order mark and accepts no look-alike letter. The expected numbers are the enum
    // values, 0 for SHA256, 1 for SHA1 and 2 for MD5, so reordering the enum breaks these rows.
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
        // The letter A is replaced by Cyrillic а, so the name looks almost right on screen and
        // still must not be found.
        QTest::newRow("cyrillic look-alike") << QStringLiteral("SHA256").replace(QLatin1Char('A'), QChar(0x0430)) << -1;
    }
    void algorithmNames()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        const std::optional<Algorithm> found = algorithmFromName(name);
        // An absent value becomes -1 so that one int column can express both a found algorithm and
        // none.
        QCOMPARE(found ? static_cast<int>(*found) : -1, index);
        if (found)
            QCOMPARE(algorithmFromName(algorithmName(*found)), found);
    }

    // The rows vary one condition at a time. Computing needs a path that is not blank and a slot
    // not marked as loaded; saving needs in addition a hash that is not blank and a chosen
    // algorithm; comparing needs only two hashes that are not blank, with no regard to paths or
    // the loaded flag.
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
        // A path of spaces and a tab counts as no path, so computing and saving are off, yet
        // comparing stays on because both hashes are there.
        QTest::newRow("blank path")   << blank << h << false << h << true << false << false << true;
        // Computing is allowed before an algorithm is chosen, while saving is not: path and hash
        // are both present here, so the missing algorithm alone turns saving off.
        QTest::newRow("no algorithm") << p << h << false << QString() << false << true << false << false;
        QTest::newRow("all set")      << p << h << false << h << true << true << true << true;
        // Differs from "all set" only in the loaded flag, which turns off both computing and
        // saving for that slot and leaves comparing as it was.
        QTest::newRow("loaded")       << p << h << true << h << true << false << false << true;
        QTest::newRow("blank hash")   << p << blank << false << h << true << true << false << false;
        // Spaces around a real path do not make it blank, so computing and saving stay on. The
        // second hash is blank, which alone turns comparing off.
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
        ws.slot(SlotId::One) = {path1, hash1, loaded1, {}};
        // Slot 2 receives only a hash, so nothing in its path or loaded flag can affect the
        // results expected for slot 1.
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

    // Every field is first given a value that differs from the cleared one, so a field that
    // clearWorkspace forgot would show up in the comparison of whole objects at the end.
    void clearKeepsOnlyTheCaseFlag()
    {
        Workspace ws;
        ws.fileSlots = {Slot{QStringLiteral("a"), QStringLiteral("b"), true, {}}, Slot{QStringLiteral("c"), QStringLiteral("d"), true, {}}};
        ws.algorithm = Algorithm::Md5;
        ws.caseSensitive = true;
        ws.result = QStringLiteral("Результат сравнения: Разные");
        clearWorkspace(ws);
        // The expected state starts from a default Workspace, which supplies the empty slots, and
        // then sets what differs from a fresh start: SHA256 is selected instead of nothing, the
        // result is fully empty instead of the bare label, and the case flag keeps the true it had
        // before clearing.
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
        // One strong row for each way a checksum is pasted. Slot 1 holds the
        // file "disk.iso", which a list of checksums is read for.
        const QString same = QStringLiteral("Результат сравнения: Идентичны");
        const QString diff = QStringLiteral("Результат сравнения: Разные");
        const QString empty = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        const QString other = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QString oneWrong = empty;
        // Index 16 holds "9", so this makes exactly one wrong digit. Indexes here count from 0 and
        // the explanation counts from 1, hence the 17th character in the expected text.
        oneWrong[16] = QLatin1Char('0');
        const QString md5 = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
        const int none = -1;
        const int sha256 = int(Algorithm::Sha256);
        const QString sha512 = other + other; // as long as a SHA512 digest
        QString swapped = empty;
        // Indexes 20 and 21 hold "f" and "4". They must differ, or the swap would change nothing
        // and the row would test two equal checksums.
        std::swap(swapped[20], swapped[21]);
        // Rebuilds the checksum with new characters at indexes 0, 11 and 52: 1 + 10 + 1 + 40 + 1 +
        // 11 gives the full 64. The replaced characters are "e", "c" and "9", so all three places
        // really differ, and the text names them as the 1st, 12th and 53rd.
        const QString threeTypos = QStringLiteral("f") + empty.mid(1, 10) + QStringLiteral("0") + empty.mid(12, 40)
                                 + QStringLiteral("1") + empty.mid(53);
        QString lookAlikes = empty;
        lookAlikes[0] = QChar(0x0435); // Cyrillic е
        lookAlikes[4] = QChar(0x0441); // Cyrillic с
        lookAlikes[2] = QChar(0x0412); // Cyrillic В, where the others are lower case
        QString oneC = empty;
        // Only one letter is replaced here. Cyrillic с sits on the key of Latin c and also looks
        // like it, so this string fits both explanations, and its row fixes which one is given.
        oneC[4] = QChar(0x0441);
        QString letterO = empty; // as OCR reads a zero
        letterO[3] = QLatin1Char('O');
        QString letterG = empty;
        // The letter g is no hexadecimal digit and resembles none, so it must be reported as a
        // plain typo and not be read as a digit.
        letterG[8] = QLatin1Char('g');
        QString russianLayout = empty;
        // Replaces each Latin letter by the Russian one on the same key: a by ф, b by и, c by с, d
        // by в, e by у and f by а. Digits stay, as both layouts share them. The checksum has no d,
        // which is why its row names only five pairs.
        for (QChar &c : russianLayout) {
            if (const int i = QStringLiteral("abcdef").indexOf(c); i >= 0)
                c = QStringLiteral("фисвуа").at(i);
        }
        QString colons;
        // Joins the 32 bytes as upper-case pairs with colons, starting E3:B0:C4. The separator is
        // put before every pair except the first, so none is left at either end.
        for (int i = 0; i < 64; i += 2)
            colons += (i ? QStringLiteral(":") : QString()) + empty.mid(i, 2).toUpper();
        // With no algorithm chosen the comparison still works on any two texts, so three letters
        // are enough to be called identical. The length is not held against them when the fields
        // agree.
        QTest::newRow("equal")
            << QStringLiteral("abc")
            << QStringLiteral("abc") << true << none << same
            << QStringLiteral("Совпадают все 3 знака.");
        QTest::newRow("case folded")
            << QStringLiteral("ABCdef")
            << QStringLiteral("abcDEF") << false << none << same
            << QStringLiteral("Совпадают все 6 знаков (регистр латинских букв не учитывался).");
        QTest::newRow("a digest")
            << empty
            << empty << false << sha256 << same
            << QStringLiteral("Совпадают все 64 знака (регистр латинских букв не учитывался).");
        // Slot 1 differs from slot 2 in letter case alone while the case flag is set, so the
        // verdict is "different", but the advice is to clear the flag instead of looking for
        // another file.
        QTest::newRow("case counts")
            << empty.toUpper()
            << empty << true << sha256 << diff
            << QStringLiteral("Различается только регистр латинских букв, а флажок «Учитывать регистр» установлен.\n"
                   "Что сделать: снимите флажок «Учитывать регистр».");
        QTest::newRow("one typo")
            << empty
            << oneWrong << false << sha256 << diff
            << QStringLiteral("Различается только один знак\u00a0— 17-й: «9» в hash-сумме файла 1, «0» в hash-сумме файла 2. Похоже на опечатку.\n"
                   "Что сделать: исправьте этот знак, сверив его с источником hash-суммы.");
        QTest::newRow("neighbours swapped")
            << empty
            << swapped << false << sha256 << diff
            << QStringLiteral("Переставлены соседние знаки\u00a0— 21-й и 22-й: «f», «4» в hash-сумме файла 1 и «4», «f» в hash-сумме файла 2. Похоже на опечатку.\n"
                   "Что сделать: исправьте эти знаки, сверив их с источником hash-суммы.");
        QTest::newRow("three typos")
            << empty
            << threeTypos << false << sha256 << diff
            << QStringLiteral("Различаются только 3 знака из 64: 1-й, 12-й и 53-й. Похоже на опечатки.\n"
                   "Что сделать: исправьте эти знаки, сверив их с источником hash-суммы.");
        // Slips: far fewer places than between two files' checksums.
        QString tenSlips = empty;
        // The places are spread out so that no two are neighbours, which keeps them from looking
        // like a swap or a shift. Each character becomes 0, or 1 where it was 0 already, so all
        // ten are sure to differ.
        for (const int i : {2, 9, 15, 22, 30, 37, 44, 51, 58, 63})
            tenSlips[i] = tenSlips.at(i) == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        // Ten places are too many to list: the first five are named and the rest counted. The
        // average of 60 in 64 follows from chance: two random hexadecimal digits agree once in 16,
        // so 64 × 15/16 = 60 places differ between unrelated checksums, and ten is far below that.
        QTest::newRow("ten slips")
            << empty << tenSlips << false << sha256 << diff
            << QStringLiteral("Различаются 10 знаков из 64: 3-й, 10-й, 16-й, 23-й, 31-й и ещё 5. У hash-сумм разных файлов "
                              "различаются почти все знаки (в среднем 60 из 64), поэтому это, скорее всего, опечатки или "
                              "ошибка при копировании, а не другой файл.\n"
                              "Что сделать: скопируйте hash-сумму из источника заново или сверьте её знак за знаком.");
        QString foreignSlips = empty;
        foreignSlips[20] = QLatin1Char('0');
        foreignSlips[33] = QLatin1Char('1');
        // This place and the next get characters outside 0–9 and a–f, while the two before get
        // valid but wrong digits. The explanation must name the two foreign ones separately and
        // still count all four as differing places.
        foreignSlips[40] = QLatin1Char('g');
        foreignSlips[50] = QChar(u'и');
        QTest::newRow("slips with letters no checksum has")
            << empty << foreignSlips << false << sha256 << diff
            << QStringLiteral("В hash-сумме файла 2 есть знаки, каких в hash-сумме не бывает: «g» (41-й), «и» (51-й).\n"
                              "Различаются 4 знака из 64: 21-й, 34-й, 41-й и 51-й. У hash-сумм разных файлов различаются "
                              "почти все знаки (в среднем 60 из 64), поэтому это, скорее всего, опечатки или ошибка при "
                              "копировании, а не другой файл.\n"
                              "Что сделать: скопируйте hash-сумму из источника заново или сверьте её знак за знаком.");
        QString caseAndTypo = empty.toUpper();
        caseAndTypo[16] = QLatin1Char('0');
        // Two causes at once: the letter case, which matters because the flag is set, and a wrong
        // digit at the 17th place. They are reported apart, since clearing the flag alone would
        // not make the fields match.
        QTest::newRow("letter case and a typo, case counts")
            << empty << caseAndTypo << true << sha256 << diff
            << QStringLiteral("Различается регистр латинских букв, а флажок «Учитывать регистр» установлен.\n"
                              "Кроме регистра, различается один знак\u00a0— 17-й: «9» в hash-сумме файла 1, «0» в "
                              "hash-сумме файла 2. Похоже на опечатку.\n"
                              "Что сделать: снимите флажок «Учитывать регистр»; исправьте этот знак, сверив его с "
                              "источником hash-суммы.");
        // Removing index 20 shifts everything after it, so a place-by-place comparison would find
        // differences almost everywhere. The expected text shows that the two are aligned first
        // and only the lost "f" is reported, as the 21st character of the other checksum.
        QTest::newRow("one character lost")
            << empty << QString(empty).remove(20, 1) << false << sha256 << diff
            << QStringLiteral("В hash-сумме файла 2 пропущен один знак: 21-й hash-суммы файла 1, «f».\n"
                              "Что сделать: добавьте пропущенный знак в hash-сумму файла 2, сверив её с источником.");
        // The inserted character equals the one it stands before, so it can't be said which of the
        // two is extra. The text therefore calls it typed twice and gives no place.
        QTest::newRow("one character doubled")
            << empty << QString(empty).insert(20, empty.at(20)) << false << sha256 << diff
            << QStringLiteral("В hash-сумме файла 2 знак «f» набран дважды подряд: один из них лишний.\n"
                              "Что сделать: удалите лишний знак из hash-суммы файла 2, сверив её с источником.");
        // Here the extra 7 has neighbours "b" and "f", so its place is certain and the text can
        // name it as the 21st.
        QTest::newRow("one character too many")
            << empty << QString(empty).insert(20, QLatin1Char('7')) << false << sha256 << diff
            << QStringLiteral("В hash-сумме файла 2 один знак лишний\u00a0— 21-й, «7».\n"
                              "Что сделать: удалите лишний знак из hash-суммы файла 2, сверив её с источником.");
        // Full-width forms and other scripts' digits, read one for one.
        QString fullWidth = QStringLiteral("ＳＨＡ２５６：");
        for (const QChar c : empty)
            fullWidth += QChar(char16_t(c.unicode() + 0xFEE0));
        QTest::newRow("full-width characters")
            << empty << fullWidth << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 есть знаки полной ширины или цифры другой письменности (например, «Ｓ»): они прочитаны как обычные латинские буквы и цифры.\n"
                              "В поле hash-суммы файла 2 перед hash-суммой стоит «SHA256:».\n"
                              "Если оставить только hash-суммы, они совпадают.\n"
                              "Что сделать: замените в поле hash-суммы файла 2 эти знаки обычными латинскими буквами и цифрами; оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // Index 5 holds "4", and U+0664 is the Arabic-Indic digit four, so the value is unchanged
        // and only its writing differs. With a single such character the text can name the exact
        // replacement, unlike the row above.
        QTest::newRow("an Arabic-Indic digit")
            << empty << QString(empty).replace(5, 1, QChar(0x0664)) << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 есть цифра другой письменности «٤»: она прочитана как «4».\n"
                              "Если оставить только hash-суммы, они совпадают.\n"
                              "Что сделать: замените в поле hash-суммы файла 2 «٤» на «4».");
        // The table holds a 16-digit checksum both in its row and in its closing line, and they
        // must not be counted as a list of two. Since the program does not compute CRC64, the
        // advice is to find another kind of checksum, not to choose another algorithm.
        QTest::newRow("a 7-Zip table of CRC64")
            << empty
            << QStringLiteral("CRC64    Size    Name\n-------- ------- ----\n1A2B3C4D5E6F7081   1024  disk.iso\n"
                              "-------- ------- ----\nCRC64 for data: 1A2B3C4D5E6F7081")
            << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка таблицы программы 7-Zip: hash-сумма CRC64 файла «disk.iso».\n"
                              "Длина разная: в hash-сумме файла 1\u00a0— 64 знака (как у SHA256), в hash-сумме файла 2\u00a0— 16 знаков.\n"
                              "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму; найдите для этого файла hash-сумму SHA256, SHA1 или MD5 (CRC64 программа не вычисляет) и сравните с ней.");
        // The usual ending where the checksums agree once the surrounding text is dropped. It has
        // the same wording as keepOnly2 further down, so a change of wording belongs in both.
        const QString keepOnly2Early = QStringLiteral("Если оставить только hash-суммы, они совпадают.\n"
                                                      "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // Encodings the text shows are read decoded, and said.
        QString bytesLiteral = QStringLiteral("b'");
        // The doubled backslash puts a real backslash into the text, so the paste reads
        // b'\xe3\xb0… as source code would show it, four characters for each byte.
        for (int i = 0; i < 64; i += 2)
            bytesLiteral += QStringLiteral("\\x") + empty.mid(i, 2);
        bytesLiteral += QLatin1Char('\'');
        QString byteArray;
        for (int i = 0; i < 64; i += 2)
            byteArray += (i ? QStringLiteral(", 0x") : QStringLiteral("0x")) + empty.mid(i, 2);
        // The ending for a paste that had to be decoded. Deleting the text around the checksum
        // would not help the user here, so the plain digits are given on the last line, ready to
        // be copied into the field.
        const QString pasteThis = QStringLiteral("Если оставить только hash-суммы, они совпадают.\n"
                                                 "Что сделать: вставьте в поле hash-суммы файла 2 вместо этой записи ту же hash-сумму цифрами и буквами a–f (она ниже).\n")
                                + empty;
        // In quoted-printable =3D stands for "=", and "=" at the end of a line is a soft break
        // that vanishes on decoding. The break falls after 40 digits, so the checksum is whole
        // only if the lines are joined as well as the code replaced.
        QTest::newRow("quoted-printable")
            << empty << QStringLiteral("SHA256=3D") + empty.left(40) + QStringLiteral("=\n") + empty.mid(40) << false << sha256
            << diff
            << QStringLiteral("В поле hash-суммы файла 2 текст записан в quoted-printable (так кодируют текст письма): он прочитан раскодированным.\n"
                              "В поле hash-суммы файла 2 перед hash-суммой стоит «SHA256=».\n")
                   + pasteThis;
        // %3A decodes to a colon, after which the text has the form of an image digest. Both facts
        // are reported: first the encoding, then what the decoded text is.
        QTest::newRow("percent-encoding")
            << empty << QStringLiteral("sha256%3A") + empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 текст записан в URL-кодировке («%3A» вместо «:» и т.\u00a0п.): он прочитан раскодированным.\n"
                              "В поле hash-суммы файла 2\u00a0— дайджест вида «sha256:…», как его пишут Docker и реестры образов: hash-сумма SHA256.\n")
                   + pasteThis;
        QTest::newRow("a bytes literal")
            << empty << bytesLiteral << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 текст записан в виде байтов «\\x..» (как в строке Python или C): он прочитан раскодированным.\n"
                              "В поле hash-суммы файла 2 кроме hash-суммы есть другой текст: «b'» перед ней, «'» после неё.\n")
                   + pasteThis;
        // The two bytes E3 B0 begin a three-byte UTF-8 sequence and don't finish it, so they
        // decode to no character. The text is then taken as it stands and quoted with its percent
        // signs.
        QTest::newRow("percent signs that decode to no text")
            << empty << QStringLiteral("%E3%B0") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 нет hash-суммы ни в каком виде: «%E3%B0».\n"
                              "Что сделать: вставьте в поле hash-суммы файла 2 саму hash-сумму.");
        QTest::newRow("a byte array")
            << empty << byteArray << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 текст записан в виде массива байтов «0x.., 0x..»: он прочитан раскодированным.\n")
                   + pasteThis;
        // The UTF-8 byte-order mark is the bytes EF BB BF, which Windows-1251 shows as «п», «»»
        // and «ї». They are explained as a mark of their own and kept out of the quoted label,
        // which remains "SHA256:".
        QTest::newRow("a byte-order mark read as Windows-1251")
            << empty << QStringLiteral("\u043f\u00bb\u0457SHA256:") + empty << false << sha256 << diff
            << QStringLiteral("В начале поля hash-суммы файла 2 стоят знаки «п»ї»: это метка порядка байтов (BOM) UTF-8, прочитанная как текст в кодировке Windows-1251.\n"
                              "В поле hash-суммы файла 2 перед hash-суммой стоит «SHA256:».\n"
                              "Если оставить только hash-суммы, они совпадают.\n"
                              "Что сделать: удалите «п»ї» из начала поля hash-суммы файла 2; оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // Two stray characters before an otherwise equal checksum get the shorter advice to delete
        // them; they are not treated as a label.
        QTest::newRow("a 0x prefix")
            << empty << QStringLiteral("0x") + empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 перед hash-суммой стоят лишние знаки: «0x». Без них hash-суммы совпадают.\n"
                              "Что сделать: удалите лишние знаки из поля hash-суммы файла 2.");
        // In groups among numbers that look the same.
        QString eights;
        for (int i = 0; i < 64; i += 8)
            eights += (i ? QStringLiteral(" ") : QString()) + empty.mid(i, 8);
        QString fours;
        for (int i = 0; i < 64; i += 4)
            fours += (i ? QStringLiteral(" ") : QString()) + empty.mid(i, 4);
        // The year before the checksum and the 1234 after it are valid digits too, but neither has
        // the length of the eight-digit groups. The 8 groups of 8 make exactly 64, and everything
        // else must be reported as other text around them.
        QTest::newRow("groups of eight among numbers")
            << empty << QStringLiteral("SHA-256 образа 2024: ") + eights + QStringLiteral(" 1234 а не другая") << false << sha256
            << diff
            << QStringLiteral("В поле hash-суммы файла 2 кроме hash-суммы есть другой текст: «SHA-256 образа 2024:» перед ней, «1234 а не другая» после неё (в нём назван алгоритм SHA256).\n")
                   + keepOnly2Early;
        // Harder than the row above, since 2024 after the checksum has the same length as a group.
        // Only the total stops the run: 16 groups of 4 already make 64, so 2024 belongs to the
        // text after it.
        QTest::newRow("groups of four among numbers")
            << empty << QStringLiteral("версия 2.0.1 ") + fours + QStringLiteral(" 2024 12 18") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 кроме hash-суммы есть другой текст: «версия 2.0.1» перед ней, «2024 12 18» после неё.\n")
                   + keepOnly2Early;
        // A checksum shortened in its middle: both ends compared.
        QTest::newRow("shortened in the middle, both ends match")
            << empty << QStringLiteral("e3b0c44…7852b855") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 hash-сумма сокращена в середине: «e3b0c44…7852b855».\n"
                              "Её начало (7 знаков) и конец (8 знаков) совпадают с hash-суммой файла 1, а середину проверить нельзя.\n"
                              "Что сделать: найдите в источнике hash-сумму целиком и вставьте её в поле hash-суммы файла 2.");
        // Three full stops count as an ellipsis just as the single character does. The start
        // agrees and the end doesn't, so the text says so for each end on its own.
        QTest::newRow("shortened in the middle, the end apart")
            << empty << QStringLiteral("SHA256: e3b0c442...78520000") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 hash-сумма сокращена в середине: «e3b0c442...78520000».\n"
                              "Её начало (8 знаков) совпадает с hash-суммой файла 1, а конец (8 знаков)\u00a0— нет.\n"
                              "Что сделать: найдите в источнике hash-сумму целиком и вставьте её в поле hash-суммы файла 2.");
        // What is quoted of the paste is bounded and never raw: a long
        // label, a bidirectional control, a NUL.
        const QString keepOnly2 = QStringLiteral("Если оставить только hash-суммы, они совпадают.\n"
                                                 "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // A long quotation is cut to 40 characters: the first 20, an ellipsis and the last 19, the
        // very last of which is the colon. The field as a whole is still read, so the checksum
        // after 8 000 letters is found.
        QTest::newRow("a label of 8 000 letters")
            << empty << QString(8000, QLatin1Char('x')) + QStringLiteral(": ") + empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 перед hash-суммой стоит «xxxxxxxxxxxxxxxxxxxx…xxxxxxxxxxxxxxxxxx:».\n") + keepOnly2;
        // The override would reverse the display of everything after it in the explanation, so
        // it's quoted by its code point in brackets instead of being inserted as it is.
        QTest::newRow("a right-to-left override")
            << empty << QStringLiteral("abc\u202Edef ") + empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 кроме hash-суммы есть другой текст: «abc[U+202E]def» перед ней.\n") + keepOnly2;
        // U+2400 is the visible symbol for NUL, so the quoted text stays printable and can't be
        // cut short where a NUL would end a string.
        QTest::newRow("a NUL")
            << empty << QStringLiteral("a") + QChar(0) + QStringLiteral("b ") + empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 кроме hash-суммы есть другой текст: «a\u2400b» перед ней.\n") + keepOnly2;
        // One character more than the 40 that long quotations are shortened to, and still shown
        // whole: replacing two characters by an ellipsis would hide part of the name and save
        // almost nothing.
        const QString name41 = QStringLiteral("ubuntu-24.04.1-desktop-amd64-netboot2.iso");
        QTest::newRow("a file name of 41 characters, whole")
            << empty << empty + QStringLiteral("  ") + name41 << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка вида «hash-сумма  имя файла»: hash-сумма файла «ubuntu-24.04.1-desktop-amd64-netboot2.iso».\n")
                   + keepOnly2;
        // Hashes that are never a downloaded file's checksum.
        const QString sha1 = QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
        // The advice for a hash of something other than the file. Choosing another algorithm or
        // downloading again could not help, so the user is sent for a checksum of the file itself.
        const QString lookForTheFile =
            QStringLiteral("Что сделать: найдите в источнике hash-сумму самого файла (SHA256, SHA1 или MD5) и вставьте её в поле hash-суммы файла 2.");
        // The Base64 part decodes to 32 bytes, as many as a SHA256 has, so its length alone would
        // suggest a comparison. The h1: before it decides the matter, and no count of differing
        // places is given.
        QTest::newRow("a go.sum line")
            << empty << QStringLiteral("golang.org/x/text v0.3.7 h1:olpwvP2KacW1ZWvsR7uQhoyTYvKAupfQrRGBFM352Gk=") << false
            << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка файла go.sum: после «h1:» hash-сумма всего модуля Go, а не одного файла.\n")
                   + lookForTheFile;
        // The object identifier has 40 digits, the same as the SHA1 in slot 1. It must be
        // recognised by the mode and the word blob before it, or it would be reported as the
        // checksum of another file.
        QTest::newRow("a git ls-tree line")
            << sha1 << QStringLiteral("100644 blob 8ab686eafeb1f44702738c8b0f24f2567c36da6d\tREADME.md") << false
            << int(Algorithm::Sha1) << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка программы git ls-tree: идентификатор объекта git, hash-сумма его содержимого вместе с заголовком git, а не самого файла.\n")
                   + lookForTheFile;
        QTest::newRow("a magnet link")
            << sha1 << QStringLiteral("magnet:?xt=urn:btih:c9e15763f722f23e98a29decdfae341b98d53056&dn=disk.iso") << false
            << int(Algorithm::Sha1) << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— info-hash торрента из magnet-ссылки: hash-сумма описания раздачи, а не файла.\n")
                   + lookForTheFile;
        // The folders of a path are no Base64.
        QTest::newRow("a path is no Base64")
            << empty << QStringLiteral("/nix/store/9p1kd7sydfqxg3y1acz5qll0vbq8xkrz-krita-5.2.2.tar.xz") << false << sha256
            << diff
            << QStringLiteral("В поле hash-суммы файла 2 нет hash-суммы ни в каком виде: «/nix/store/9p1kd7syd…-krita-5.2.2.tar.xz».\n"
                              "Что сделать: вставьте в поле hash-суммы файла 2 саму hash-сумму.");
        // With 60 of 64 places differing the two are as far apart as chance makes them, so no
        // place is listed. Digits alone can't tell a different file from a different algorithm of
        // equal length, so the text names the possibilities and the advice begins with finding out
        // the algorithm.
        QTest::newRow("another file, or another algorithm of the same length")
            << empty
            << other << false << sha256 << diff
            << QStringLiteral("Различаются 60 знаков из 64: это hash-сумма другого файла, или файл повреждён (например, скачан не полностью), или hash-сумма другого алгоритма той же длины (SHA-512/256, SHA3-256, BLAKE2s, BLAKE2b-256 и BLAKE3).\n"
                   "Что сделать: узнайте в источнике, каким алгоритмом вычислена hash-сумма; если SHA256\u00a0— проверьте, что она взята именно для этого файла, и скачайте файл заново.");
        // The verdict compares the fields as they are, so a trailing line break already makes them
        // different. CR and LF together are reported as one line break, not as two invisible
        // characters.
        QTest::newRow("line break pasted with it")
            << empty
            << empty + QStringLiteral("\r\n") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 есть невидимый знак: перевод строки\u00a0— в конце.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: удалите перевод строки в конце поля hash-суммы файла 2.");
        // The places count visible characters only: the soft hyphen is character 32 of the field,
        // yet it is said to follow the 30th, which is the number a reader can count on the screen.
        QTest::newRow("web page: zero-width space, soft hyphen")
            << empty.left(10) + QChar(0x200b) + empty.mid(10, 20) + QChar(0xad) + empty.mid(30)
            << empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 1 есть невидимые знаки: пробел нулевой ширины\u00a0— после 10-го знака; мягкий перенос\u00a0— после 30-го знака.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: удалите невидимые знаки: проще всего стереть поле hash-суммы файла 1 и вставить hash-сумму заново, без лишнего.");
        // Each field has a fault of its own, so there is one statement for each and the two pieces
        // of advice are joined by a semicolon. The match is stated once, for both fields cleaned
        // together.
        QTest::newRow("byte-order mark, no-break space")
            << QChar(0xfeff) + empty
            << empty + QChar(0xa0) << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 1 есть невидимый знак: метка порядка байтов\u00a0— в начале.\n"
                   "В поле hash-суммы файла 2 есть невидимый знак: неразрывный пробел\u00a0— в конце.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: удалите невидимый знак: проще всего стереть поле hash-суммы файла 1 и вставить hash-сумму заново, без лишнего; удалите невидимый знак: проще всего стереть поле hash-суммы файла 2 и вставить hash-сумму заново, без лишнего.");
        // The same kind of character in two places is named once with both places listed. An
        // ordinary space within the checksum must not split it into two parts of 30 and 34
        // characters.
        QTest::newRow("invisible characters in two places")
            << empty
            << QLatin1Char(' ') + empty.left(30) + QLatin1Char(' ') + empty.mid(30) << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 есть невидимые знаки: пробел\u00a0— в начале и после 30-го знака.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: удалите невидимые знаки: проще всего стереть поле hash-суммы файла 2 и вставить hash-сумму заново, без лишнего.");
        // The zero-width and no-break spaces are not blank by the rule of isBlank, so the
        // comparison is available and runs. With no checksum on either side there is nothing to
        // compare, and the text only says what each field holds.
        QTest::newRow("nothing visible")
            << QStringLiteral("\u200b\u00a0")
            << QStringLiteral("\u200b") << false << none << diff
            << QStringLiteral("В поле hash-суммы файла 1 только невидимые знаки: пробел нулевой ширины и неразрывный пробел.\n"
                   "В поле hash-суммы файла 2 только невидимые знаки: пробел нулевой ширины.\n"
                   "Что сделать: вставьте в каждое поле саму hash-сумму.");
        // The lengths 64 and 32 each belong to an algorithm the program computes. The selected one
        // fits slot 1, so the advice is to switch to MD5 and compute again, which will give slot 1
        // the same length as slot 2.
        QTest::newRow("MD5 against SHA256")
            << empty
            << md5 << false << sha256 << diff
            << QStringLiteral("Длина разная: в hash-сумме файла 1\u00a0— 64 знака (как у SHA256), в hash-сумме файла 2\u00a0— 32 знака (как у MD5). Это hash-суммы разных алгоритмов.\n"
                   "Что сделать: выберите алгоритм MD5 (его hash-сумма\u00a0— 32 знака) и вычислите hash-сумму файла заново.");
        // The same two checksums as above, but with nothing selected there is no way to know which
        // side came from the source, so the advice names both algorithms.
        QTest::newRow("no algorithm chosen, two lengths")
            << empty
            << md5 << false << none << diff
            << QStringLiteral("Длина разная: в hash-сумме файла 1\u00a0— 64 знака (как у SHA256), в hash-сумме файла 2\u00a0— 32 знака (как у MD5). Это hash-суммы разных алгоритмов.\n"
                   "Что сделать: выберите алгоритм, которым вычислена hash-сумма из источника (SHA256 или MD5), и вычислите hash-сумму файла заново.");
        // SHA512 is recognised by its 128 characters but can't be computed here, so the advice is
        // to look for a checksum of a supported kind and not to select another algorithm.
        QTest::newRow("SHA512 from the download page")
            << empty
            << sha512 << false << sha256 << diff
            << QStringLiteral("Длина разная: в hash-сумме файла 1\u00a0— 64 знака (как у SHA256), в hash-сумме файла 2\u00a0— 128 знаков (как у SHA512). Это hash-суммы разных алгоритмов.\n"
                   "Что сделать: найдите для этого файла hash-сумму SHA256, SHA1 или MD5 (SHA512 программа не вычисляет) и сравните с ней.");
        QTest::newRow("a CRC32")
            << empty
            << QStringLiteral("7d2b5a1c") << false << sha256 << diff
            << QStringLiteral("Длина разная: в hash-сумме файла 1\u00a0— 64 знака (как у SHA256), в hash-сумме файла 2\u00a0— 8 знаков (как у CRC32). Это hash-суммы разных алгоритмов.\n"
                   "Что сделать: найдите для этого файла hash-сумму SHA256, SHA1 или MD5 (CRC32 программа не вычисляет) и сравните с ней.");
        // Three separate causes meet: a trailing space, letter case with the flag set, and a
        // selected algorithm that fits neither checksum. Each gets its own sentence, and the
        // advice lists the remedies in the same order.
        QTest::newRow("both MD5, SHA256 chosen")
            << md5
            << md5.toUpper() + QLatin1Char(' ') << true << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 есть невидимый знак: пробел\u00a0— в конце.\n"
                   "Если оставить только hash-суммы, у них различается только регистр латинских букв, а флажок «Учитывать регистр» установлен.\n"
                   "В обеих hash-суммах по 32 знака (как у MD5), а выбран SHA256 (64 знака).\n"
                   "Что сделать: удалите пробел в конце поля hash-суммы файла 2; снимите флажок «Учитывать регистр»; выберите алгоритм MD5.");
        // The two spaces and a file name are the common output of many programs, so only the form
        // of the line is described. No algorithm is claimed either, as the line doesn't state one.
        QTest::newRow("a sha256sum line")
            << empty
            << empty + QStringLiteral("  disk.iso") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка вида «hash-сумма  имя файла»: hash-сумма файла «disk.iso».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // The program is named only where the text names it.
        QTest::newRow("sha256sum named above its line")
            << empty << QStringLiteral("$ sha256sum disk.iso\n") + empty + QStringLiteral("  disk.iso") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка программы sha256sum: hash-сумма SHA256 файла «disk.iso».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // The name of the program gives the algorithm away, so the 60 differing places are
        // explained by BLAKE3 and not by a wrong or damaged file. The advice changes with it:
        // downloading again would never help.
        QTest::newRow("b3sum named above its line")
            << empty << QStringLiteral("$ b3sum disk.iso\n") + other + QStringLiteral("  disk.iso") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка программы b3sum: hash-сумма BLAKE3 файла «disk.iso».\n"
                   "Различаются 60 знаков из 64, но в поле hash-суммы файла 2 названа hash-сумма BLAKE3: она той же длины, что и SHA256, но вычисляется иначе и не совпадает с ней даже для целого файла.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму; найдите для этого файла hash-сумму SHA256, SHA1 или MD5 (BLAKE3 программа не вычисляет) и сравните с ней.");
        // The algorithm comes from the number after -a, and 512256 must be read as SHA-512/256,
        // which has 64 digits, and not as SHA512, which has 128.
        QTest::newRow("shasum -a 512256")
            << empty << QStringLiteral("$ shasum -a 512256 disk.iso\n") + other + QStringLiteral("  disk.iso") << false << sha256
            << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка программы shasum -a 512256: hash-сумма SHA-512/256 файла «disk.iso».\n"
                   "Различаются 60 знаков из 64, но в поле hash-суммы файла 2 названа hash-сумма SHA-512/256: она той же длины, что и SHA256, но вычисляется иначе и не совпадает с ней даже для целого файла.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму; найдите для этого файла hash-сумму SHA256, SHA1 или MD5 (SHA-512/256 программа не вычисляет) и сравните с ней.");
        // Here the form of the line leaves the algorithm open, so the checksums of equal length
        // have to be offered as possibilities. The list depends on the length: for 32 digits it is
        // MD4 and XXH128 instead of the names given for 64.
        QTest::newRow("an md5sum line, another file")
            << md5
            << QStringLiteral("ba7816bf8f01cfea414140de5dae2223 *disk.iso") << false << int(Algorithm::Md5) << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка вида «hash-сумма  имя файла»: hash-сумма файла «disk.iso».\n"
                   "Различаются 28 знаков из 32: это hash-сумма другого файла, или файл повреждён (например, скачан не полностью), или hash-сумма другого алгоритма той же длины (MD4 и XXH128).\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму; узнайте в источнике, каким алгоритмом вычислена hash-сумма; если MD5\u00a0— проверьте, что она взята именно для этого файла, и скачайте файл заново.");
        // A file name from the paste is bounded just like other quoted text, 20 characters, an
        // ellipsis and 19, so a name of 8 000 letters can't flood the explanation.
        QTest::newRow("long file names are shortened")
            << empty
            << other + QStringLiteral("  ") + QString(8000, QLatin1Char('n')) << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка вида «hash-сумма  имя файла»: hash-сумма файла «nnnnnnnnnnnnnnnnnnnn…nnnnnnnnnnnnnnnnnnn».\n"
                   "Различаются 60 знаков из 64: это hash-сумма другого файла, или файл повреждён (например, скачан не полностью), или hash-сумма другого алгоритма той же длины (SHA-512/256, SHA3-256, BLAKE2s, BLAKE2b-256 и BLAKE3).\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму; узнайте в источнике, каким алгоритмом вычислена hash-сумма; если SHA256\u00a0— проверьте, что она взята именно для этого файла, и скачайте файл заново.");
        // The line is in slot 1 here, so the sentences and the advice must speak of file 1. Its
        // own algorithm name is enough to call the checksum an MD5 although none is selected.
        QTest::newRow("a BSD line names MD5")
            << QStringLiteral("MD5 (disk.iso) = ") + md5
            << md5 << false << none << diff
            << QStringLiteral("В поле hash-суммы файла 1\u00a0— строка вида «АЛГОРИТМ (файл) = hash-сумма», как её пишут программы md5, shasum и openssl: hash-сумма MD5 файла «disk.iso».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 1 только саму hash-сумму.");
        // This form has no space before the bracket and writes the name as SHA2-256. It must be
        // reported under the name used elsewhere, SHA256, or it would be taken for an algorithm
        // that the program can't compute.
        QTest::newRow("OpenSSL 3")
            << empty
            << QStringLiteral("SHA2-256(disk.iso)= ") + empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка вида «АЛГОРИТМ (файл) = hash-сумма», как её пишут программы md5, shasum и openssl: hash-сумма SHA256 файла «disk.iso».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // Differs from SHA2-256 by one digit in the name and has the same length, but it is
        // another algorithm. The selected SHA256 can't match it even for an intact file, so the
        // text must not suggest damage.
        QTest::newRow("OpenSSL 3, SHA3-256 of the same length")
            << empty
            << QStringLiteral("SHA3-256(disk.iso)= ") + other << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка вида «АЛГОРИТМ (файл) = hash-сумма», как её пишут программы md5, shasum и openssl: hash-сумма SHA3-256 файла «disk.iso».\n"
                   "Различаются 60 знаков из 64, но в поле hash-суммы файла 2 названа hash-сумма SHA3-256: она той же длины, что и SHA256, но вычисляется иначе и не совпадает с ней даже для целого файла.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму; найдите для этого файла hash-сумму SHA256, SHA1 или MD5 (SHA3-256 программа не вычисляет) и сравните с ней.");
        QTest::newRow("BLAKE2b-256")
            << empty
            << QStringLiteral("BLAKE2b-256 (disk.iso) = ") + other << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка вида «АЛГОРИТМ (файл) = hash-сумма», как её пишут программы md5, shasum и openssl: hash-сумма BLAKE2b-256 файла «disk.iso».\n"
                   "Различаются 60 знаков из 64, но в поле hash-суммы файла 2 названа hash-сумма BLAKE2b-256: она той же длины, что и SHA256, но вычисляется иначе и не совпадает с ней даже для целого файла.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму; найдите для этого файла hash-сумму SHA256, SHA1 или MD5 (BLAKE2b-256 программа не вычисляет) и сравните с ней.");
        QTest::newRow("a prefix")
            << QStringLiteral("sha256: ") + empty
            << empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 1 перед hash-суммой стоит «sha256:».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 1 только саму hash-сумму.");
        // Both the word Digest and the prefix before the checksum belong to the recognised form,
        // so neither is reported as other text around it.
        QTest::newRow("a Docker digest")
            << empty
            << QStringLiteral("Digest: sha256:") + empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— дайджест вида «sha256:…», как его пишут Docker и реестры образов: hash-сумма SHA256.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        QTest::newRow("a digest in JSON")
            << empty
            << QStringLiteral("{\"digest\": \"sha256:") + empty + QStringLiteral("\"}") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— значение из JSON: hash-сумма SHA256.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        QTest::newRow("in quotes")
            << QLatin1Char('"') + empty + QLatin1Char('"')
            << empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 1\u00a0— hash-сумма в кавычках.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 1 только саму hash-сумму.");
        QTest::newRow("in backticks")
            << empty
            << QLatin1Char('`') + empty + QLatin1Char('`') << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— hash-сумма в обратных кавычках (разметка Markdown).\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        QTest::newRow("after a quote marker")
            << empty
            << QStringLiteral("> ") + empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка цитаты (с «>» в начале).\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // The checksum is one folder in the address. Cutting at the slashes leaves exactly 64
        // digits, and no file name is claimed although the last part of the address looks like
        // one.
        QTest::newRow("inside a URL")
            << empty
            << QStringLiteral("https://example.org/") + empty + QStringLiteral("/disk.iso") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— часть адреса (URL).\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // The size column contributes the digits 1,2, which must not be taken for a part of the
        // checksum in the next cell.
        QTest::newRow("a web table row")
            << empty
            << QStringLiteral("| disk.iso | 1,2 ГБ | ") + empty + QStringLiteral(" |") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка таблицы.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // The algorithm is named after the checksum and with a hyphen, and it's still found. It
        // adds only a remark in brackets, because it agrees with the selected SHA256.
        QTest::newRow("inside a Russian sentence")
            << empty
            << QStringLiteral("Контрольная сумма: ") + empty + QStringLiteral(" (SHA-256)") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 кроме hash-суммы есть другой текст: «Контрольная сумма:» перед ней, «(SHA-256)» после неё (в нём назван алгоритм SHA256).\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // Text garbled by a wrong encoding is quoted as it was pasted. No attempt to restore it is
        // expected, since the checksum after it is intact.
        QTest::newRow("after mojibake")
            << empty
            << QStringLiteral("Ð¡ÑƒÐ¼Ð¼Ð°: ") + empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 кроме hash-суммы есть другой текст: «Ð¡ÑƒÐ¼Ð¼Ð°:» перед ней.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        QTest::newRow("bytes apart by colons")
            << colons
            << empty << false << sha256 << diff
            << QStringLiteral("В hash-сумме файла 1 группы знаков разделены двоеточиями.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: удалите разделители между знаками hash-суммы файла 1.");
        // Found by fuzzing: a part of the run (eight digits, as long as a
        // CRC32) was taken and called cut short.
        QTest::newRow("bytes apart by colons, look-alikes and a typo")
            << QStringLiteral("ff00ac6f2309f0442d00000000000000")
            << QStringLiteral("ff:00:ac:6f:23:о9:f8:44:2d:оо:о0:00:0о:00:о0:00") << false << int(Algorithm::Md5) << diff
            << QStringLiteral("В hash-сумме файла 2 группы знаков разделены двоеточиями.\n"
                   "В hash-сумме файла 2 есть буквы, похожие на цифры и латинские буквы: 11-й знак\u00a0— кириллическая «о» вместо цифры 0; 19-й знак\u00a0— кириллическая «о» вместо цифры 0; 20-й знак\u00a0— кириллическая «о» вместо цифры 0; 21-й знак\u00a0— кириллическая «о» вместо цифры 0; 26-й знак\u00a0— кириллическая «о» вместо цифры 0; и ещё 1 знак.\n"
                   "Различается только один знак\u00a0— 14-й: «0» в hash-сумме файла 1, «8» в hash-сумме файла 2. Похоже на опечатку.\n"
                   "Что сделать: удалите разделители между знаками hash-суммы файла 2; наберите hash-сумму файла 2 заново цифрами и латинскими буквами a–f; исправьте этот знак, сверив его с источником hash-суммы.");
        // The checksum is found by its column under the headings, and the path in the last column
        // is given in full as the file. The upper-case digits don't matter because the case flag
        // is off.
        QTest::newRow("a PowerShell table")
            << QStringLiteral("\r\nAlgorithm       Hash                                                                   Path\r\n---------       ----                                                                   ----\r\nSHA256          ") + empty.toUpper() + QStringLiteral("       C:\\Users\\u\\Downloads\\disk.iso\r\n\r\n")
            << empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 1\u00a0— строка таблицы Get-FileHash из PowerShell: hash-сумма SHA256 файла «C:\\Users\\u\\Downloads\\disk.iso».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 1 только саму hash-сумму.");
        QTest::newRow("a PowerShell list")
            << empty
            << QStringLiteral("\r\nAlgorithm : SHA256\r\nHash      : ") + empty.toUpper() + QStringLiteral("\r\nPath      : C:\\Users\\u\\disk.iso\r\n") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— вывод Get-FileHash | Format-List из PowerShell: hash-сумма SHA256 файла «C:\\Users\\u\\disk.iso».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // The 32 pairs are joined into 64 digits because the line above names the program's form.
        // The spaces between them are part of that form and are not reported as separators to
        // delete.
        QTest::newRow("certutil, bytes apart")
            << empty
            << QStringLiteral("SHA256 hash of disk.iso:\r\ne3 b0 c4 42 98 fc 1c 14 9a fb f4 c8 99 6f b9 24 27 ae 41 e4 64 9b 93 4c a4 95 99 1b 78 52 b8 55\r\nCertUtil: -hashfile command completed successfully.") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— вывод программы certutil -hashfile: hash-сумма SHA256 файла «disk.iso».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // The older heading has the word "file" before the name. It must not become a part of the
        // name, which is C:\disk.iso in the expected text.
        QTest::newRow("certutil of Windows 7")
            << empty
            << QStringLiteral("SHA256 hash of file C:\\disk.iso:\r\ne3 b0 c4 42 98 fc 1c 14 9a fb f4 c8 99 6f b9 24 27 ae 41 e4 64 9b 93 4c a4 95 99 1b 78 52 b8 55\r\nCertUtil: -hashfile command completed successfully.") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— вывод программы certutil -hashfile: hash-сумма SHA256 файла «C:\\disk.iso».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        QTest::newRow("7-Zip line")
            << empty
            << QStringLiteral("SHA256 for data:              ") + empty.toUpper() << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка «… for data» программы 7-Zip: hash-сумма SHA256.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // The size 0 stands between the checksum and the name. It must be neither appended to the
        // digits nor shown as the beginning of the file name.
        QTest::newRow("7-Zip table")
            << empty
            << QStringLiteral("SHA256                                                            Size  Name\n---------------------------------------------------------------- ----------  ------------\n") + empty.toUpper() + QStringLiteral("          0  disk.iso\n---------------------------------------------------------------- ----------  ------------\n") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— строка таблицы программы 7-Zip: hash-сумма SHA256 файла «disk.iso».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // Each half has 32 digits, the length of an MD5, so the two lines could pass for two
        // checksums. The label sha256 calls for 64, which the joined halves give exactly.
        QTest::newRow("wrapped after a label, not a list of two halves")
            << empty
            << QStringLiteral("sha256 ") + empty.left(32) + QLatin1Char('\n') + empty.mid(32) << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 кроме hash-суммы есть другой текст: «sha256» перед ней (в нём назван алгоритм SHA256).\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // Without file names the list can't be searched for disk.iso, so each line is compared
        // with the other field and the matching one is reported. Its digits are repeated on the
        // last line, as deleting the rest by hand is easy to get wrong.
        QTest::newRow("two checksums on two lines")
            << empty
            << empty + QLatin1Char('\n') + other << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— список из 2 hash-сумм (2 строки текста); с hash-суммой файла 1 совпадает строка 1.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только hash-сумму из строки 1 (она ниже).\n"
                   "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        // The name decides which line is used: disk.iso comes from the path in slot 1, without its
        // folder. The first line belongs to another file and is passed over.
        QTest::newRow("a SUMS list with the file's line")
            << empty
            << other + QStringLiteral("  other.iso\n") + empty + QStringLiteral("  disk.iso\n") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— список из 2 hash-сумм (2 строки текста); для файла «disk.iso» в нём строка 2.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только hash-сумму из строки 2 (она ниже).\n"
                   "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        // Names that differ only in letter case are accepted as the same file, but the text says
        // so and shows the name as written, because two such files may exist side by side on some
        // systems.
        QTest::newRow("a SUMS list with the file's name in capitals")
            << empty
            << other + QStringLiteral("  other.iso\n") + empty + QStringLiteral("  DISK.ISO\n") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— список из 2 hash-сумм (2 строки текста); для файла «disk.iso» в нём строка 2 (имя в ней записано в другом регистре: «DISK.ISO»).\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только hash-сумму из строки 2 (она ниже).\n"
                   "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        // The second line joins two 32-digit values to get 64 digits, so both entries look like
        // SHA256. With neither the name nor the digits found, no line is offered and the advice is
        // to go back to the source.
        QTest::newRow("a SUMS list without the file's line")
            << empty
            << other + QStringLiteral("  other.iso\n") + md5 + md5 + QStringLiteral("  third.iso\n") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— список из 2 hash-сумм (2 строки текста); строки для файла «disk.iso» в нём нет.\n"
                   "Ни одна из hash-сумм списка не совпадает с hash-суммой файла 1.\n"
                   "Что сделать: найдите в источнике hash-сумму именно этого файла и вставьте в поле hash-суммы файла 2 только её.");
        QTest::newRow("a clear-signed list")
            << empty
            << QStringLiteral("-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n") + other + QStringLiteral("  other.iso\n") + empty + QStringLiteral("  disk.iso\n-----BEGIN PGP SIGNATURE-----\n\niQEzBAEBCAAdFiEEq1w2e3r4t5y6u7i8o9p0aSdFgHjKlZxCvBnM+/QwErTyUiOpAsDfGhJkLzXcVbNmQwErTyUiOpAs\n=aB1c\n-----END PGP SIGNATURE-----\n") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— подписанный список из 2 hash-сумм (10 строк текста); для файла «disk.iso» в нём строка 5.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: оставьте в поле hash-суммы файла 2 только hash-сумму из строки 5 (она ниже).\n"
                   "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        // 44 Base64 characters with one "=" at the end hold 32 bytes, which is 64 hexadecimal
        // digits. The bytes are equal to the checksum in slot 1, so the match is stated and the
        // digits are given for pasting.
        QTest::newRow("Base64 with its prefix")
            << empty
            << QStringLiteral("sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— запись вида «sha256-…» из атрибута integrity веб-страницы: hash-сумма SHA256.\n"
                   "В поле hash-суммы файла 2 hash-сумма записана в кодировке Base64 (буквами, цифрами и знаками «+», «/», «=»), а не цифрами 0–9 и буквами a–f: это 32 байта, как у SHA256.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: вставьте в поле hash-суммы файла 2 вместо этой записи ту же hash-сумму цифрами и буквами a–f (она ниже).\n"
                   "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        // 24 characters ending in "==" hold 16 bytes, so this is measured as an MD5 of 32 digits
        // after decoding, not by its length in the field. The advice has two steps, replacing the
        // text and choosing MD5, and the digits follow on the last line.
        QTest::newRow("Base64 of MD5")
            << empty
            << QStringLiteral("1B2M2Y8AsgTpgAmY7PhCfg==") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 hash-сумма записана в кодировке Base64 (буквами, цифрами и знаками «+», «/», «=»), а не цифрами 0–9 и буквами a–f: это 16 байт, как у MD5.\n"
                   "Длина разная: в hash-сумме файла 1\u00a0— 64 знака (как у SHA256), в hash-сумме файла 2\u00a0— 32 знака (как у MD5). Это hash-суммы разных алгоритмов.\n"
                   "Что сделать: вставьте в поле hash-суммы файла 2 вместо этой записи ту же hash-сумму цифрами и буквами a–f (она ниже); выберите алгоритм MD5 (его hash-сумма\u00a0— 32 знака) и вычислите hash-сумму файла заново.\n"
                   "d41d8cd98f00b204e9800998ecf8427e");
        // Decoding gives 64 bytes, 128 digits. As the program can't compute SHA512, pasting those
        // digits would lead nowhere, so unlike the two rows above the text ends without them.
        QTest::newRow("Base64 of SHA512: no hex to paste")
            << empty
            << QStringLiteral("z4PhNX7vuL3xVChQ1m2AB9Yg5AULVxXcg/SpIdNs6c5H0NE8XYXysP+DGNKHfuwvY7kxvUdBeoGlODJ6+SfaPg==") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 hash-сумма записана в кодировке Base64 (буквами, цифрами и знаками «+», «/», «=»), а не цифрами 0–9 и буквами a–f: это 64 байта, как у SHA512.\n"
                   "Длина разная: в hash-сумме файла 1\u00a0— 64 знака (как у SHA256), в hash-сумме файла 2\u00a0— 128 знаков (как у SHA512). Это hash-суммы разных алгоритмов.\n"
                   "Что сделать: найдите для этого файла hash-сумму SHA256, SHA1 или MD5 (SHA512 программа не вычисляет) и сравните с ней.");
        // The capital O belongs to the Base64 alphabet, and 64 such characters would decode to 48
        // bytes, the length of a SHA384. The nearer reading must win: 63 hexadecimal digits and
        // one letter that stands for a zero.
        QTest::newRow("one letter O in a SHA256 is no Base64")
            << empty
            << letterO << false << sha256 << diff
            << QStringLiteral("В hash-сумме файла 2 есть буква, похожая на цифру или латинскую букву: 4-й знак\u00a0— латинская «O» вместо цифры 0.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: наберите hash-сумму файла 2 заново цифрами и латинскими буквами a–f.");
        QTest::newRow("one mistyped letter")
            << empty
            << letterG << false << sha256 << diff
            << QStringLiteral("Различается только один знак\u00a0— 9-й: «9» в hash-сумме файла 1, «g» в hash-сумме файла 2. Похоже на опечатку.\n"
                   "Что сделать: исправьте этот знак, сверив его с источником hash-суммы.");
        // The extra letter is no hexadecimal digit, so the 64 before it stand on their own and
        // match. It's described as a stray character after the checksum, not as a digit too many
        // within it.
        QTest::newRow("a stray letter at the end")
            << empty
            << empty + QLatin1Char('x') << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 после hash-суммы стоит лишний знак: «x». Без него hash-суммы совпадают.\n"
                   "Что сделать: удалите лишний знак из поля hash-суммы файла 2.");
        // The capital В is paired with a capital B although the digit it replaces is a lower-case
        // b. The text names the letter that looks the same, and the match holds because case is
        // ignored here.
        QTest::newRow("Cyrillic look-alikes")
            << empty
            << lookAlikes << false << sha256 << diff
            << QStringLiteral("В hash-сумме файла 2 есть буквы, похожие на цифры и латинские буквы: 1-й знак\u00a0— кириллическая «е» вместо латинской «e»; 3-й знак\u00a0— кириллическая «В» вместо латинской «B»; 5-й знак\u00a0— кириллическая «с» вместо латинской «c».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: наберите hash-сумму файла 2 заново цифрами и латинскими буквами a–f.");
        // This letter fits both a look-alike and a wrong layout. One Russian letter among many
        // Latin ones can't come from typing in the Russian layout, so the look-alike is the
        // explanation given.
        QTest::newRow("one Cyrillic с is a look-alike, not the layout")
            << empty
            << oneC << false << sha256 << diff
            << QStringLiteral("В hash-сумме файла 2 есть буква, похожая на цифру или латинскую букву: 5-й знак\u00a0— кириллическая «с» вместо латинской «c».\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: наберите hash-сумму файла 2 заново цифрами и латинскими буквами a–f.");
        // The letter у is on the key of Latin e, but it doesn't look like a hexadecimal digit.
        // Alone among Latin letters it is no sign of a wrong layout either, so it remains a plain
        // typo.
        QTest::newRow("one Cyrillic у among Latin letters is not the layout")
            << empty
            << QChar(0x0443) + empty.mid(1) << false << sha256 << diff
            << QStringLiteral("Различается только один знак\u00a0— 1-й: «e» в hash-сумме файла 1, «у» в hash-сумме файла 2. Похоже на опечатку.\n"
                   "Что сделать: исправьте этот знак, сверив его с источником hash-суммы.");
        QTest::newRow("letters O and l for digits")
            << QStringLiteral("00") + md5.mid(2, 28) + QStringLiteral("11")
            << QStringLiteral("Оo") + md5.mid(2, 28) + QStringLiteral("lI") << false << none << diff
            << QStringLiteral("В hash-сумме файла 2 есть буквы, похожие на цифры и латинские буквы: 1-й знак\u00a0— кириллическая «О» вместо цифры 0; 2-й знак\u00a0— латинская «o» вместо цифры 0; 31-й знак\u00a0— латинская «l» вместо цифры 1; 32-й знак\u00a0— латинская «I» вместо цифры 1.\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: наберите hash-сумму файла 2 заново цифрами и латинскими буквами a–f.");
        // The pairs are listed in the order in which the letters first appear in the checksum,
        // beginning with e, 3, b, and not in alphabetical order.
        QTest::newRow("typed in the Russian layout")
            << russianLayout
            << empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 1 hash-сумма набрана в русской раскладке: русские буквы «у», «и», «с», «а» и «ф» стоят вместо латинских «e», «b», «c», «f» и «a» (на тех же клавишах).\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: переключите раскладку на английскую и наберите hash-сумму файла 1 заново.");
        // The letters в and а can be read in two ways: as look-alikes they give b and a, by their
        // keys d and f. The start 0вв2с1а0 becomes 0bb2c1a0 or 0dd2c1f0, and only the second
        // agrees with slot 1. The reading that matches is the one to report.
        QTest::newRow("Russian layout or look-alikes: the matching one")
            << QStringLiteral("0dd2c1f03fd44c2d0f3d1cc2f0d43d21")
            << QStringLiteral("0вв2с1а03ав44с2в0а3в1сс2а0в43в21") << false << int(Algorithm::Md5) << diff
            << QStringLiteral("В поле hash-суммы файла 2 hash-сумма набрана в русской раскладке: русские буквы «в», «с» и «а» стоят вместо латинских «d», «c» и «f» (на тех же клавишах).\n"
                   "Если оставить только hash-суммы, они совпадают.\n"
                   "Что сделать: переключите раскладку на английскую и наберите hash-сумму файла 2 заново.");
        // All 60 characters agree with the start of the other checksum, so the missing 4 are put
        // down to copying. The shorter field is the one to replace, whichever slot it is in.
        QTest::newRow("copied short")
            << empty.left(60)
            << empty << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 1 только начало hash-суммы файла 2: она короче на 4 знака; скорее всего, её скопировали не целиком.\n"
                   "Что сделать: скопируйте hash-сумму файла 1 целиком.");
        QTest::newRow("no checksum at all")
            << empty
            << QStringLiteral("не та строка") << false << sha256 << diff
            << QStringLiteral("В поле hash-суммы файла 2 нет hash-суммы ни в каком виде: «не та строка».\n"
                   "Что сделать: вставьте в поле hash-суммы файла 2 саму hash-сумму.");
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, caseSensitive);
        QFETCH(int, algorithm);
        Workspace ws;
        // Slot 1 has the path that file lists are searched for, while slot 2 is marked as loaded
        // and has none. The verdict must depend on neither the missing path nor that flag.
        ws.slot(SlotId::One) = {QStringLiteral("/d/disk.iso"), a, false, {}};
        ws.slot(SlotId::Two) = {QString(), b, true, {}};
        ws.caseSensitive = caseSensitive;
        ws.algorithm = algorithm < 0 ? std::nullopt : std::optional<Algorithm>(static_cast<Algorithm>(algorithm));
        // The copy is taken before the command runs, so it still holds the fields as they were
        // set.
        Workspace expected = ws;
        compareHashes(ws);
        QTEST(ws.result, "result");
        QTEST(ws.explanation, "explanation");
        compareHashes(ws); // a second run gives the same line
        QTEST(ws.result, "result");
        // Only the three fields the command is meant to write are copied over. Anything else it
        // touched, such as a hash it cleaned up or the selected algorithm, would make the objects
        // differ at the end.
        expected.result = ws.result;
        expected.explanation = ws.explanation;
        expected.advice = ws.advice;
        QVERIFY(ws == expected); // nothing else changed
    }

    // The explanation alone, where the comparison is never asked.
    void explanationAtTheEdges_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("explanation");
        const QString sum = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        const QString tooLong = QStringLiteral(": это не hash-сумма (самая длинная, у SHA512,\u00a0— 128 знаков).");
        QTest::newRow("both empty") << QString() << QString() << QStringLiteral("Обе hash-суммы пусты.");
        QTest::newRow("one empty") << QString() << QStringLiteral("ab")
                                   << QStringLiteral("Поле hash-суммы файла 1 пусто.\n"
                                                     "В поле hash-суммы файла 2 нет hash-суммы ни в каком виде: «ab».\n"
                                                     "Что сделать: вставьте в каждое поле саму hash-сумму.");
        // A field over the limit is only measured and its content is not compared, so the one
        // differing character at the end goes unmentioned. The thousands are separated by a
        // no-break space.
        QTest::newRow("100 000 characters, the last differs")
            << QString(99999, QLatin1Char('a')) + QLatin1Char('b') << QString(100000, QLatin1Char('a'))
            << QStringLiteral("В поле hash-суммы файла 1\u00a0— 100\u00a0000 знаков") + tooLong
                   + QStringLiteral("\nВ поле hash-суммы файла 2\u00a0— 100\u00a0000 знаков") + tooLong
                   + QStringLiteral("\nЧто сделать: вставьте в каждое поле только саму hash-сумму.");
        // Each pair is two UTF-16 units but one character: 65 535 + 2 gives the 65 537 in the
        // text, where the string's own size would give 65 539. Only the overlong field is
        // mentioned, though "ab" in the other is no checksum either.
        QTest::newRow("a whole text pasted, 65 537 characters with two surrogate pairs")
            << QStringLiteral("ab") << QString(65535, QLatin1Char('x')) + QStringLiteral("\U0001F600\U0001F600")
            << QStringLiteral("В поле hash-суммы файла 2\u00a0— 65\u00a0537 знаков") + tooLong
                   + QStringLiteral("\nЧто сделать: вставьте в поле hash-суммы файла 2 только саму hash-сумму.");
        // The largest size that is still compared, one below the row above. The difference is at
        // the very end, so the typo is found only if the whole field has been read.
        QTest::newRow("65 536 characters are still read")
            << QString(65536, QLatin1Char('a')) << QString(65535, QLatin1Char('a')) + QLatin1Char('b')
            << QStringLiteral("Различается только один знак\u00a0— 65\u00a0536-й: «a» в hash-сумме файла 1, «b» в hash-сумме файла 2. Похоже на опечатку.\n"
                              "Что сделать: исправьте этот знак, сверив его с источником hash-суммы.");
        // A high surrogate without its partner is no valid character, so it is quoted as U+FFFD.
        // Copying it unchanged would put broken text into the explanation.
        QTest::newRow("half a surrogate pair") << QStringLiteral("a") + QChar(0xd83d) << QStringLiteral("ab")
                                               << QStringLiteral("В поле hash-суммы файла 1 нет hash-суммы ни в каком виде: «a\uFFFD».\n"
                                                                 "В поле hash-суммы файла 2 нет hash-суммы ни в каком виде: «ab».\n"
                                                                 "Что сделать: вставьте в каждое поле саму hash-сумму.");
        // The two emoji share their first UTF-16 unit and differ in the second. Code that worked
        // unit by unit could split them, so the test asks for each one whole in its quotation.
        QTest::newRow("surrogate pairs after the checksums")
            << sum + QStringLiteral("\U0001F600") << sum + QStringLiteral("\U0001F601")
            << QStringLiteral("В поле hash-суммы файла 1 кроме hash-суммы есть другой текст: «\U0001F600» после неё.\n"
                              "В поле hash-суммы файла 2 кроме hash-суммы есть другой текст: «\U0001F601» после неё.\n"
                              "Если оставить только hash-суммы, они совпадают.\n"
                              "Что сделать: оставьте в поле hash-суммы файла 1 только саму hash-сумму; оставьте в поле hash-суммы файла 2 только саму hash-сумму.");
    }
    // Complements compare by calling the two-text form directly, so what is tested here is the
    // wording alone, with no verdict beside it.
    void explanationAtTheEdges()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QTEST(explainComparison(a, b, false, std::nullopt), "explanation");
    }

    // Generated pastes of real digests in every known form (and text with
    // no checksum), against the same digest, another, or one with a typo:
    // «совпадают» only where the digests are the same, Base64 only for
    // Base64, «целиком» only where a part was cut; every paste of the same
    // digest, whole, is found to match.
    void explanationSaysOnlyWhatHolds()
    {
        // The fixed seed makes each run produce the same 5 000 pastes, so a failure can be
        // repeated. Adding, removing or reordering any draw changes all the pastes after it.
        QRandomGenerator random(20261217);
        // Gives a number from 0 to n - 1. For n of 1 or less it returns 0 without drawing, so a
        // choice with a single option doesn't advance the sequence, and an empty range never
        // reaches the generator.
        const pastes::Pick pick = [&random](int n) { return n <= 1 ? 0 : int(random.bounded(n)); };
        int matched = 0;
        for (int round = 0; round < 5000; ++round) {
            // The digest lengths in bytes of MD5, SHA1 and SHA256, which become 32, 40 and 64
            // digits. The selected algorithm stays SHA256 below, so many rounds also cover a
            // selection that doesn't fit.
            const int bytes = std::array<int, 3>{16, 20, 32}[size_t(pick(3))];
            const QString digest = pastes::randomDigest(pick, bytes);
            const pastes::Paste paste = pastes::makePaste(pick, digest, pastes::randomDigest(pick, bytes));
            const int kind = pick(4);
            // The four cases are the same digest, an unrelated one of equal length, one with a
            // typo and one with several slips. They come about equally often, so roughly 1 250 of
            // the 5 000 rounds use the same digest.
            const QString other = kind == 0 ? digest
                                : kind == 1 ? pastes::randomDigest(pick, bytes)
                                : kind == 2 ? pastes::withTypo(pick, digest)
                                            : pastes::withSlips(pick, digest);
            // The paste goes into either field, so the explanation can't rely on the source text
            // being second. The path is always given to the other field, the one that stands for
            // the computed file.
            const bool pasteFirst = pick(2) == 0;
            const QString path = QStringLiteral("/d/") + pastes::fileName();
            const sumvera::Explained e = pasteFirst ? explainInDetail(paste.text, other, false, Algorithm::Sha256, {QString(), path})
                                                    : explainInDetail(other, paste.text, false, Algorithm::Sha256, {path, QString()});
            const QString fault = pastes::checkExplanation(paste, other, e);
            QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral("\npaste: ") + paste.text + QStringLiteral("\nother: ")
                                                 + other + QStringLiteral("\nexplanation: ") + e.text));
            // Decided by comparing the digests and not by the kind drawn, so it holds whatever the
            // generators return. A paste without a checksum, or with a part cut off, is exempt,
            // because a match can't be proved for it.
            const bool shouldMatch = other == digest && !paste.digest.isEmpty() && !paste.cut;
            // There are two ways to report a match: digitsMatch, or a text that begins by saying
            // the characters agree. The second is needed where the paste is the bare digest and
            // the two fields are equal as they stand.
            QVERIFY2(!shouldMatch || e.digitsMatch || e.text.startsWith(QStringLiteral("Совпадают")),
                     qPrintable(QStringLiteral("not found to match\npaste: ") + paste.text + QStringLiteral("\nother: ") + other
                                + QStringLiteral("\nexplanation: ") + e.text));
            matched += e.digitsMatch ? 1 : 0;
        }
        // Guards the test itself: if the generator stopped making matching pastes, the checks
        // above would have little to fail on and would still pass. The bound is well under the
        // expected number, leaving room for pastes that are cut, have no checksum or are equal
        // outright.
        QVERIFY(matched > 500); // the generator does make matching pastes
    }

    // Russian chooses the form by the last digits: 1 takes «знак», 2 to 4 take «знака», the rest
    // «знаков», but 11 to 14 always take the last form. So 21 gives «21 знак» while 11 and 111
    // give «знаков».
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

    // The same choice by last digits as for characters, but with «байт» for both 1 and 5, so only
    // endings 2 to 4 differ. The row for 12 guards the exception: it ends in 2 and still isn't
    // «байта».
    void pluralOfBytes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        for (const auto &[count, text] : std::initializer_list<std::pair<int, const char16_t *>>{
                 {1, u"1 байт"}, {2, u"2 байта"}, {5, u"5 байт"}, {12, u"12 байт"}, {22, u"22 байта"},
                 {1048576, u"1\u00a0048\u00a0576 байт"}})
            QTest::addRow("%d", count) << count << QString::fromUtf16(text);
    }
    void pluralOfBytes()
    {
        QFETCH(int, count);
        QTEST(byteCount(count), "text");
    }

    // Only one hash is filled, since two spaces count as blank. The result must stay the bare
    // label it had at the start, so a call that comes while the command is unavailable writes no
    // verdict.
    void compareDoesNothingWhenUnavailable()
    {
        Workspace ws;
        ws.slot(SlotId::One).hash = QStringLiteral("abc");
        ws.slot(SlotId::Two).hash = QStringLiteral("  ");
        compareHashes(ws);
        QCOMPARE(ws.result, QStringLiteral("Результат сравнения: "));
    }

    // Only a truly empty path gives the general hint. A path of spaces is not trimmed here, unlike
    // in the availability rules: the two spaces follow the one after the colon, which makes three
    // before .checksum.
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
        // Qualified because the test method has the same name and would otherwise be found first.
        QTEST(sumvera::saveHint(ws, SlotId::Two), "hint");
        // Slot 1 never gets a path, so its hint must remain the general one. This fails if the
        // function reads the path of the other slot.
        QCOMPARE(sumvera::saveHint(ws, SlotId::One), QStringLiteral("Сохранение результата в файл"));
    }
};

// Creates the main function with a core application only, so the tests run without a display. The
// moc output has to be included below because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
