/*
 * Turns a byte count into short Russian text, dividing by 1024 until the value is below 1024 or
 * the last unit is reached.
 */
#include "FileSize.h"

#include "Russian.h"

#include <QLocale>

QString formatSize(qint64 bytes)
{
    static const char16_t *const units[] = {u"КБ", u"МБ", u"ГБ", u"ТБ"};
    if (bytes < 1024)
        return sumvera::byteCount(bytes);
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // 1536 bytes become 1.5 and print as "1,5 КБ"; from 10 upwards decimals are dropped.
    return russian.toString(value, 'f', value < 10 ? 1 : 0) + QLatin1Char(' ') + QString::fromUtf16(units[unit]);
}
