#pragma once

// Pastes as people make them: a real digest in one of the forms tools, web
// pages and chats give it, with separators, look-alike letters, the Russian
// layout, invisible characters, Base64 or a part cut off; or text that holds
// no checksum. Each paste says what it truly holds, so that what the
// explanation says of it can be checked. Choices come from pick(n), a number
// below n: a seeded generator in the test, the fuzzer's bytes in the fuzz
// target.

#include "Explanation.h"
#include "TextRules.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace pastes {

using Pick = std::function<int(int)>;

struct Paste
{
    QString text;
    QString digest;       // the digest it holds, lower-case hex; empty when none
    QString alsoHolds;    // another digest it holds (a list's other line), or empty
    bool base64 = false;  // written in Base64
    bool cut = false;     // part of the digest left out; otherwise every form
                          // holds it whole, behind what a reader must undo
};

inline QString randomDigest(const Pick &pick, int bytes)
{
    QByteArray raw;
    for (int i = 0; i < bytes; ++i)
        raw.append(char(pick(256)));
    return QString::fromLatin1(raw.toHex());
}

inline QString spaced(const QString &hex, const QString &separator)
{
    QStringList pairs;
    for (qsizetype i = 0; i < hex.size(); i += 2)
        pairs << hex.mid(i, 2);
    return pairs.join(separator);
}

// Forms a digest is pasted in: %H the digest as the form writes it, %N a
// file name, %O another digest of the same length, %S and %4 the digest in
// groups of two and four.
inline const QStringList &forms()
{
    static const QStringList all = {
        QStringLiteral("%H"),
        QStringLiteral("%H  %N"),
        QStringLiteral("%H *%N"),
        QStringLiteral("SHA256 (%N) = %H"),
        QStringLiteral("SHA2-256(%N)= %H"),
        QStringLiteral("SHA256 hash of %N:\r\n%S\r\nCertUtil: -hashfile command completed successfully."),
        QStringLiteral("\r\nAlgorithm : SHA256\r\nHash      : %U\r\nPath      : C:\\Users\\u\\%N\r\n"),
        QStringLiteral("\r\nAlgorithm       Hash          Path\r\n---------       ----          ----\r\nSHA256          %U       C:\\%N\r\n"),
        QStringLiteral("SHA256 for data:              %U"),
        QStringLiteral("sha256:%H"),
        QStringLiteral("Digest: sha256:%H"),
        QStringLiteral("\"%H\""),
        QStringLiteral("`%H`"),
        QStringLiteral("> %H"),
        QStringLiteral("https://example.org/d/%H/%N"),
        QStringLiteral("| %N | 12 МБ | %H |"),
        QStringLiteral("{\"sha256\": \"%H\", \"name\": \"%N\"}"),
        QStringLiteral("Контрольная сумма: %H (SHA-256)"),
        QStringLiteral("%C"),
        QStringLiteral("%S"),
        // In groups of four, among numbers of the same look.
        QStringLiteral("SHA-256 образа 2024: %4 1234 5678, а не другая"),
        QStringLiteral("версия 2.0.1 %4 от 2024 12 18"),
        QStringLiteral("%O  other.bin\n%H  %N\n"),
        QStringLiteral("%H  %N\n%O  other.bin\n"),
        QStringLiteral("-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n%O  other.bin\n%H  %N\n"
                       "-----BEGIN PGP SIGNATURE-----\n\niQEzBAEBCAAdFiEEq1w2e3r4t5y6u7i8o9p0aSdFgHjKlZxCvBnM+/QwErTyUiOpA\n"
                       "=aB1c\n-----END PGP SIGNATURE-----\n"),
    };
    return all;
}

inline const QString &fileName()
{
    static const QString name = QStringLiteral("disk.iso");
    return name;
}

// Letters that look like the digit or letter meant.
inline QString withLookAlikes(const Pick &pick, const QString &hex)
{
    QString out = hex;
    for (QChar &c : out) {
        if (pick(8) != 0)
            continue;
        switch (c.unicode()) {
        case u'0': c = QChar(pick(2) ? u'O' : u'о'); break;
        case u'1': c = QChar(pick(2) ? u'l' : u'I'); break;
        case u'a': c = QChar(u'а'); break;
        case u'c': c = QChar(u'с'); break;
        case u'e': c = QChar(u'е'); break;
        default: break;
        }
    }
    return out;
}

inline QString inRussianLayout(const QString &hex)
{
    QString out = hex;
    for (QChar &c : out) {
        if (const qsizetype i = QStringLiteral("abcdef").indexOf(c); i >= 0)
            c = QStringLiteral("фисвуа").at(i);
    }
    return out;
}

inline QString withInvisibles(const Pick &pick, const QString &text)
{
    static const QChar invisible[] = {QChar(u' '), QChar(u'\n'), QChar(0x200b), QChar(0xa0), QChar(0xfeff), QChar(u'\t')};
    QString out = text;
    const int n = 1 + pick(3);
    for (int i = 0; i < n; ++i) {
        const QChar c = invisible[pick(6)];
        switch (pick(3)) {
        case 0: out.prepend(c); break;
        case 1: out.append(c); break;
        default: out.insert(1 + pick(int(out.size()) - 1), c == u'\n' || c == u' ' || c == u'\t' ? QChar(0x200b) : c);
        }
    }
    return out;
}

// A digest of bytes in one of the forms, or no checksum at all.
inline Paste makePaste(const Pick &pick, const QString &digest, const QString &otherDigest)
{
    Paste p;
    switch (pick(10)) {
    case 0: { // words, no checksum in them
        static const QStringList words = {QStringLiteral("файл"), QStringLiteral("скачать"), QStringLiteral("the"),
                                          QStringLiteral("checksum"), QStringLiteral("сумма"), QStringLiteral("2024"),
                                          QStringLiteral("версия"), QStringLiteral("—"), QStringLiteral("ok"),
                                          QStringLiteral("Всё"), QStringLiteral("cafe"), QStringLiteral("de")};
        const int n = 1 + pick(12);
        for (int i = 0; i < n; ++i)
            p.text += (i ? QStringLiteral(" ") : QString()) + words.at(pick(int(words.size())));
        return p;
    }
    case 1: { // Base64, as integrity attributes write it
        const QByteArray raw = QByteArray::fromHex(digest.toLatin1());
        const QString prefix = digest.size() == 64 ? QStringLiteral("sha256-") : QString();
        p.text = prefix + QString::fromLatin1(raw.toBase64());
        p.digest = digest;
        p.base64 = true;
        return p;
    }
    case 2: { // cut short
        const int keep = int(digest.size()) - 1 - pick(int(digest.size()) / 2);
        p.text = digest.left(keep);
        p.digest = digest;
        p.cut = true;
        return p;
    }
    default:
        break;
    }
    QString hex = digest;
    switch (pick(6)) {
    case 0: hex = hex.toUpper(); break;
    case 1: hex = withLookAlikes(pick, hex); break;
    case 2: hex = inRussianLayout(hex); break;
    default: break;
    }
    QString form = forms().at(pick(int(forms().size())));
    // Groups among numbers are found by their equal lengths: an invisible
    // character inside a group would make two (not read so).
    const bool inGroups = form.contains(QStringLiteral("%4"));
    form.replace(QStringLiteral("%N"), fileName());
    if (form.contains(QStringLiteral("%O")))
        p.alsoHolds = otherDigest;
    form.replace(QStringLiteral("%O"), otherDigest);
    form.replace(QStringLiteral("%U"), hex == digest ? hex.toUpper() : hex);
    form.replace(QStringLiteral("%S"), spaced(hex, QStringLiteral(" ")));
    QStringList fours;
    for (qsizetype i = 0; i < hex.size(); i += 4)
        fours << hex.mid(i, 4);
    form.replace(QStringLiteral("%4"), fours.join(QLatin1Char(' ')));
    form.replace(QStringLiteral("%C"), spaced(hex, QStringLiteral(":")));
    form.replace(QStringLiteral("%H"), hex);
    p.text = pick(3) == 0 && !inGroups ? withInvisibles(pick, form) : form;
    // Now and then encoded as an e-mail or an address encodes it, or else in
    // full-width forms, as a Chinese or Japanese page writes them.
    const QString unencoded = p.text;
    switch (pick(12)) {
    case 0: { // quoted-printable: «=» as «=3D», a soft line break
        QString qp = p.text;
        qp.replace(QLatin1Char('='), QStringLiteral("=3D"));
        qp.insert(pick(int(qp.size()) + 1), QStringLiteral("=\n"));
        if (!qp.contains(QStringLiteral("=3D=\n")) && !qp.contains(QStringLiteral("=3=\n"))
            && !qp.contains(QStringLiteral("=\n3D")))
            p.text = qp;
        break;
    }
    case 1: // percent-encoding of what an address cannot hold
        p.text = QString::fromLatin1(p.text.toUtf8().toPercentEncoding(QByteArray(), QByteArray(" \n")));
        if (!p.text.contains(u'%'))
            p.text += QStringLiteral("%20");
        break;
    default:
        break;
    }
    if (p.text == unencoded && pick(6) == 0) {
        for (QChar &c : p.text) {
            if (c.unicode() > 0x20 && c.unicode() < 0x7F)
                c = QChar(char16_t(c.unicode() + 0xFEE0));
        }
    }
    p.digest = digest;
    return p;
}

// A digest with one character changed.
inline QString withTypo(const Pick &pick, const QString &digest)
{
    QString out = digest;
    const int i = pick(int(out.size()));
    out[i] = out.at(i) == u'0' ? QChar(u'7') : QChar(u'0');
    return out;
}

// A digest with slips: 2 to 12 places changed, or one character inside lost
// or doubled (at an end, a lost one is a cut).
inline QString withSlips(const Pick &pick, const QString &digest)
{
    QString out = digest;
    switch (pick(3)) {
    case 0: {
        const int count = 2 + pick(11);
        for (int k = 0; k < count; ++k) {
            const int i = pick(int(out.size()));
            out[i] = out.at(i) == u'0' ? QChar(u'7') : QChar(u'0');
        }
        return out;
    }
    case 1: {
        // Not where the rest is the digest's beginning or end ("aab…"
        // without its second "a" is a cut).
        const QString lost = QString(out).remove(1 + pick(int(out.size()) - 2), 1);
        return digest.startsWith(lost) || digest.endsWith(lost) ? withTypo(pick, digest) : lost;
    }
    default: {
        const int i = 1 + pick(int(out.size()) - 2);
        return out.insert(i, out.at(i));
    }
    }
}

// What holds of any explanation, whatever was pasted: an empty string, or
// what does not hold.
inline QString checkShape(const sumvera::Explained &e)
{
    if (e.text.size() > 4000)
        return QStringLiteral("longer than 4000 characters");
    for (const QString &line : e.text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QChar(0x2014)) || line.startsWith(QStringLiteral("Hash")))
            return QStringLiteral("a line starts with a dash or a Latin word: ") + line;
    }
    const bool saysSame = e.text.split(QLatin1Char('\n')).contains(QStringLiteral("Если оставить только hash-суммы, они совпадают."));
    if (saysSame != e.digitsMatch)
        return QStringLiteral("says the digits match where it found otherwise");
    if (e.digitsMatch && (e.digits[0].isEmpty() || sumvera::upperAscii(e.digits[0]) != sumvera::upperAscii(e.digits[1])))
        return QStringLiteral("says «совпадают» of digits that differ: ") + e.digits[0] + QLatin1Char('/') + e.digits[1];
    // "Another file" only where the digits differ as two files' checksums
    // do: in most places.
    if (e.text.contains(QStringLiteral("hash-сумма другого файла")) && e.digits[0].size() == e.digits[1].size()) {
        const QString a = sumvera::upperAscii(e.digits[0]), b = sumvera::upperAscii(e.digits[1]);
        qsizetype differ = 0;
        for (qsizetype i = 0; i < a.size(); ++i)
            differ += a.at(i) != b.at(i);
        if (differ * 4 < a.size() * 3)
            return QStringLiteral("calls digits another file's that differ in %1 of %2 places").arg(differ).arg(a.size());
    }
    return QString();
}

// What the explanation of a paste against another text may say, given what
// the paste truly holds; an empty string when all of it holds, else what
// does not.
inline QString checkExplanation(const Paste &paste, const QString &other, const sumvera::Explained &e)
{
    const bool otherIsTheDigest = other == paste.digest || (!paste.alsoHolds.isEmpty() && other == paste.alsoHolds);
    if (const QString fault = checkShape(e); !fault.isEmpty())
        return fault;
    if (e.digitsMatch && (paste.digest.isEmpty() || !otherIsTheDigest || paste.cut))
        return QStringLiteral("says «совпадают» where the texts hold different digests");
    if (e.text.contains(QStringLiteral("Base64")) && !paste.base64)
        return QStringLiteral("calls a text Base64 that is none");
    if (e.text.contains(QStringLiteral("целиком")) && !paste.cut)
        return QStringLiteral("advises copying whole where nothing was cut");
    return QString();
}

} // namespace pastes
