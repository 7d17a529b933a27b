#include "app/base/helptext.h"

namespace keyloom {

const QString &_help_text()
{
    static const QString text;
    return text;
}

const QString &_about_text()
{
    static const QString text;
    return text;
}

} // namespace keyloom
