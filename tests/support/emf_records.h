#pragma once

#include <cstdint>
#include <map>
#include <string_view>

// The records of an Enhanced Metafile as a reader walks them: a type and a size,
// 4-byte aligned, from the header (type 1, " EMF" signature, file size and record
// count) to the end-of-file record (type 14).
struct EmfRecords {
    bool wellFormed = false;
    std::uint32_t headerRecordCount = 0;
    int records = 0;
    std::map<std::uint32_t, int> countByType;
    // The header's bounds (left, top, right, bottom) in device pixels.
    std::int32_t bounds[4] = { 0, 0, 0, 0 };
    // The last map mode, window extent and viewport extent set, 0 when none.
    std::uint32_t mapMode = 0;
    std::int32_t windowExtent[2] = { 0, 0 };
    std::int32_t viewportExtent[2] = { 0, 0 };

    int count(std::uint32_t type) const
    {
        const auto it = countByType.find(type);
        return it == countByType.end() ? 0 : it->second;
    }
};

EmfRecords parseEmf(std::string_view bytes);

// Record types looked for by the tests.
inline constexpr std::uint32_t kEmrPolyline = 4;
inline constexpr std::uint32_t kEmrExtTextOutW = 84;
inline constexpr std::uint32_t kEmrPolyline16 = 87;
inline constexpr std::uint32_t kEmrSetWindowExtEx = 9;
inline constexpr std::uint32_t kEmrSetViewportExtEx = 11;
inline constexpr std::uint32_t kEmrSetMapMode = 17;
inline constexpr std::uint32_t kEmrEof = 14;
inline constexpr std::uint32_t kMmAnisotropic = 8;
