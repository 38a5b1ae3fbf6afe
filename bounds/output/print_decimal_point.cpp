// Where the decimal point comes from, in one place for every C library.
// nl_langinfo answers for the calling thread's locale (the one set with
// uselocale, or the process's) and hands back the locale's own text without
// writing anything, so threads may ask at once; localeconv would fill one
// shared record.  The device's C library has it too, and there the answer
// is always ".".
#include "print_decimal_point.h"

#include <langinfo.h>
#include <string.h>

SecDecimalPoint SecLocaleDecimalPoint()
{
    const char *text = nl_langinfo(RADIXCHAR);
    if (text == nullptr || text[0] == '\0') {
        return {".", 1};
    }
    return {text, text[1] == '\0' ? 1 : static_cast<int>(strlen(text))};
}
