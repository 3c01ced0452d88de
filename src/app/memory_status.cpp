#include "app/memory_status.h"

#include <QFile>
#include <QLocale>

#include <sys/sysinfo.h>

namespace {

// MemAvailable from /proc/meminfo, in bytes; 0 when it cannot be read.
std::uint64_t availableBytes()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // The file reports a size of 0, so atEnd() is true before the first read:
    // read lines until one comes back empty instead.
    for (QByteArray line = meminfo.readLine(); !line.isEmpty(); line = meminfo.readLine()) {
        if (line.startsWith("MemAvailable:")) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 2)
                return fields[1].toULongLong() * 1024;
        }
    }
    return 0;
}

} // namespace

MemoryStatus currentMemoryStatus()
{
    MemoryStatus status;
    struct sysinfo info { };
    if (sysinfo(&info) == 0)
        status.totalPhysicalBytes = static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
    const std::uint64_t available = availableBytes();
    if (status.totalPhysicalBytes > 0 && available <= status.totalPhysicalBytes)
        status.loadPercent
            = static_cast<int>(100 * (status.totalPhysicalBytes - available) / status.totalPhysicalBytes);
    return status;
}

QString formatPhysicalMemory(std::uint64_t totalBytes, const QLocale& locale)
{
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(static_cast<qulonglong>(totalBytes / 1024)) + QStringLiteral(" KB");
}

QString formatMemoryLoad(int percent)
{
    return QString::asprintf("%d %%", percent);
}
