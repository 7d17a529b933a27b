/*
 * Splices clipboard text into the field and stores the validator's repair of the result, so a
 * paste with too many digits or stray characters is trimmed, not refused.
 */
#include "app/numberfield/pasteinto.h"

#include "app/numberfield/digitlimitvalidator.h"

#include <QLineEdit>

void pasteIntoLineEdit(QLineEdit *le, const QString &clipboardText,
                       const DigitLimitValidator &validator)
{
    if (clipboardText.isEmpty())
        return;
    const QString leText = le->text();
    int start = le->cursorPosition();
    int end = start;
    if (le->hasSelectedText()) {
        start = le->selectionStart();
        end = le->selectionEnd();
    }
    // For "12-34", cursor 2 and clipboard "x9", joined is "12x9-34"; the repair drops the x,
    // giving "129-34".
    const QString joined = leText.left(start) + clipboardText + leText.mid(end);
    le->setText(validator.repaired(joined));
}
