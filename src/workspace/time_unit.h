#pragma once

#include "common/name_table.h"

#include <optional>
#include <string_view>

// The unit of a time-tag column: seconds, or days of the Modified Julian Date.
enum class TimeUnit { Seconds, Mjd };

inline constexpr NameTable<TimeUnit, 2> kTimeUnitNames
    = { { { "seconds", TimeUnit::Seconds }, { "mjd", TimeUnit::Mjd } } };

// "seconds" or "mjd", as kestra-cli and its JSON name the unit.
inline const char* timeUnitName(TimeUnit unit)
{
    return nameIn(kTimeUnitNames, unit);
}

// The unit a name of timeUnitName stands for; none for any other text.
inline std::optional<TimeUnit> parseTimeUnit(std::string_view name)
{
    return valueNamed(kTimeUnitNames, name);
}
