#include "app/numberfield/digitlimitvalidator.h"

namespace {

// Only ASCII digits count: QChar::isDigit would also take full-width digits
// and those of other scripts, which the search cannot use.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isNumberPunctuation(QChar c)
{
    switch (c.unicode()) {
    case '-':
    case '(':
    case ')':
    case '.':
    case '+':
        return true;
    default:
        return false;
    }
}

} // namespace

DigitLimitValidator::DigitLimitValidator(int max_digits, QObject *parent)
    : QValidator(parent)
{
    set_max_letters(max_digits);
    r.setPattern(QRegularExpression::anchoredPattern(QStringLiteral("[-0-9().+]*")));
}

void DigitLimitValidator::set_max_letters(int max_digits)
{
    // A negative limit would make the pattern below invalid, and an invalid
    // pattern matches nothing, not even the empty text.
    this->max_digits = qMax(0, max_digits);
    isdigitMD.setPattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{0,%1}").arg(this->max_digits)));
}

QValidator::State DigitLimitValidator::validate(QString &input_str, int &pos) const
{
    Q_UNUSED(pos);
    const bool x = r.match(input_str).hasMatch();
    if (!x)
        return Invalid;
    QString only_digits;
    for (const QChar c : std::as_const(input_str)) {
        if (isAsciiDigit(c))
            only_digits.append(c);
    }
    return isdigitMD.match(only_digits).hasMatch() ? Acceptable : Invalid;
}

void DigitLimitValidator::fixup(QString &input_str) const
{
    int pos = 0;
    if (validate(input_str, pos) == Acceptable)
        return;
    QString result;
    int digitsUsed = 0;
    for (const QChar c : std::as_const(input_str)) {
        if (isAsciiDigit(c)) {
            if (digitsUsed < max_digits) {
                result.append(c);
                ++digitsUsed;
            }
        } else if (isNumberPunctuation(c)) {
            result.append(c);
        }
    }
    input_str = result;
}

QString DigitLimitValidator::repaired(const QString &text) const
{
    QString result = text;
    fixup(result);
    return result;
}
