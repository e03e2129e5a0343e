#include "core/platform/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velquor {

std::optional<std::time_t> DosDateTimeToUnixTime(std::uint32_t dosDateTime) {
    const unsigned date = dosDateTime >> 16;
    const unsigned time = dosDateTime & 0xFFFF;
    std::tm tm{};
    tm.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
    tm.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
    tm.tm_mday = static_cast<int>(date & 0x1F);
    tm.tm_hour = static_cast<int>((time >> 11) & 0x1F);
    tm.tm_min = static_cast<int>((time >> 5) & 0x3F);
    tm.tm_sec = static_cast<int>((time & 0x1F) * 2);
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
        return std::nullopt;
    tm.tm_isdst = -1;
    const std::time_t result = std::mktime(&tm);
    if (result == static_cast<std::time_t>(-1)) return std::nullopt;
    return result;
}

bool SetFileTimeFromDos(const std::string& nativePath, std::uint32_t dosDateTime) {
#ifdef _WIN32
    // The stamp is local time of its own date: TzSpecificLocalTimeToSystemTime
    // applies the daylight saving rule of that date, where LocalFileTimeToFileTime
    // would apply today's (an hour off for a summer stamp set in winter).
    FILETIME local, utc;
    SYSTEMTIME localParts, utcParts;
    if (!DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16), static_cast<WORD>(dosDateTime & 0xFFFF), &local) ||
        !FileTimeToSystemTime(&local, &localParts) ||
        !TzSpecificLocalTimeToSystemTime(nullptr, &localParts, &utcParts) || !SystemTimeToFileTime(&utcParts, &utc))
        return false;
    HANDLE file = CreateFileA(nativePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const BOOL ok = SetFileTime(file, &utc, nullptr, &utc);
    CloseHandle(file);
    return ok != 0;
#else
    const auto when = DosDateTimeToUnixTime(dosDateTime);
    if (!when) return false;
    // Linux keeps no settable creation time; the last-write time carries the stamp.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = *when;
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, nativePath.c_str(), times, 0) == 0;
#endif
}

}  // namespace velquor
