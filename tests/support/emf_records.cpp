/*
 * Walks the bytes record by record, tallying types and keeping header fields and the latest
 * mapping settings. A bad size or header ends the walk early, leaving wellFormed false and the
 * tallies gathered so far.
 */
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
        // The minimum of 8 guarantees that the walk advances, as a size of 0 would loop forever;
        // the end check keeps later reads inside the bytes.
        if (size < 8 || size % 4 != 0 || at + size > bytes.size())
            return parsed;
        if (at == 0) {
            // Requiring 88 bytes covers all the header reads below, the furthest being the four
            // bytes at offset 52.
            if (type != 1 || size < 88 || word(40) != 0x464D4520 || word(48) != bytes.size()) // " EMF"
                return parsed;
            parsed.headerRecordCount = word(52);
            for (int i = 0; i < 4; ++i)
                parsed.bounds[i] = static_cast<std::int32_t>(word(8 + 4 * static_cast<std::size_t>(i)));
        } else if (type == kEmrSetMapMode && size >= 12) {
            parsed.mapMode = word(at + 8);
        } else if ((type == kEmrSetWindowExtEx || type == kEmrSetViewportExtEx) && size >= 16) {
            std::int32_t* extent = type == kEmrSetWindowExtEx ? parsed.windowExtent : parsed.viewportExtent;
            extent[0] = static_cast<std::int32_t>(word(at + 8));
            extent[1] = static_cast<std::int32_t>(word(at + 12));
        }
        ++parsed.countByType[type];
        ++parsed.records;
        at += size;
    }
    // Empty input fails here because type is still 0, and one to seven leftover bytes fail because
    // at stops short of the end.
    parsed.wellFormed = at == bytes.size() && type == kEmrEof
        && parsed.headerRecordCount == static_cast<std::uint32_t>(parsed.records);
    return parsed;
}
