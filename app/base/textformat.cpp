/*
 * Inserts commas between the three-digit groups of an integer's decimal form.
 */
#include "app/base/textformat.h"

namespace keyloom {

QString withThousands(qint64 n)
{
    const QString digits = QString::number(n);
    const qsizetype sign = n < 0 ? 1 : 0;
    QString grouped = digits.left(sign);
    const qsizetype count = digits.size() - sign;
    for (qsizetype i = 0; i < count; ++i) {
        // For -1234, count is 4 and a comma goes before i=1: -1,234.
        if (i > 0 && (count - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits.at(sign + i);
    }
    return grouped;
}

} // namespace keyloom
