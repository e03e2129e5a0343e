#pragma once
// File time stamps from MS-DOS date and time values (as zip entries keep them).

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace velquor {

// The DOS date (high 16 bits) and time (low 16 bits), taken as local time, as
// seconds since the epoch. Nothing when a field is out of range.
std::optional<std::time_t> DosDateTimeToUnixTime(std::uint32_t dosDateTime);

// Gives the file the DOS date and time as its last-write time (and its creation
// time where the platform keeps one); its last-access time is left alone.
bool SetFileTimeFromDos(const std::string& nativePath, std::uint32_t dosDateTime);

}  // namespace velquor
