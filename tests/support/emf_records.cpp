#include "support/emf_records.h"

#include <cstring>

EmfRecords parseEmf(std::string_view bytes)
{
    EmfRecords parsed;
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0; // little-endian, as the format is and this machine is
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    };
    std::size_t at = 0;
    std::uint32_t type = 0;
    while (at + 8 <= bytes.size()) {
        type = word(at);
        const std::uint32_t size = word(at + 4);
        if (size < 8 || size % 4 != 0 || at + size > bytes.size())
            return parsed;
        if (at == 0) {
            if (type != 1 || size < 88 || word(40) != 0x464D4520 || word(48) != bytes.size()) // " EMF"
                return parsed;
            parsed.headerRecordCount = word(52);
        }
        ++parsed.countByType[type];
        ++parsed.records;
        at += size;
    }
    parsed.wellFormed = at == bytes.size() && type == 14
                        && parsed.headerRecordCount == static_cast<std::uint32_t>(parsed.records);
    return parsed;
}
