#pragma once

#include <locale.h>

// The "C" locale, made once, for the conversions that must write and read "."
// as the decimal point whatever locale the desktop or the toolkit has set.
locale_t cLocale();
