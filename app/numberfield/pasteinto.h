#pragma once

#include <QString>

class QLineEdit;
class DigitLimitValidator;

/// Splices `clipboardText` into `le` over its selection, or at its cursor,
/// and replaces the field's text with the validator's repair of the result.
/// The field ends with the cursor after its last character and without
/// undo history. An empty `clipboardText` leaves the field, its cursor and
/// its selection as they are.
void pasteIntoLineEdit(QLineEdit *le, const QString &clipboardText,
                       const DigitLimitValidator &validator);
