#pragma once

#include <QRegularExpression>
#include <QValidator>

/// Admits the characters of a written telephone number, the ASCII digits and
/// "-", "(", ")", "." and "+", with at most `max_digits` digits. It never
/// answers Intermediate: an edit is either admitted or refused.
class DigitLimitValidator : public QValidator
{
    Q_OBJECT

public:
    DigitLimitValidator(int max_digits, QObject *parent);

    void set_max_letters(int max_digits);

    /// Leaves `input_str` and `pos` untouched.
    State validate(QString &input_str, int &pos) const override;

    /// Keeps the first `max_digits` digits and every admitted punctuation
    /// character, in their order, and drops everything else.
    void fixup(QString &input_str) const override;

    /// `fixup` for callers that want the repaired text as a value.
    QString repaired(const QString &text) const;

    int max_digits = 0;

private:
    QRegularExpression isdigitMD;
    QRegularExpression r;
};
