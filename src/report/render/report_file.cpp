#include "report/render/report_file.h"

#include "report/render/whole_files.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[] = "KESTRA-REPORT";
constexpr int kMagicLength = sizeof kMagic - 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// Largest report file read: far beyond any real report, and a bound on memory.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
constexpr qint64 kReadChunkBytes = qint64(1) << 20;
// Counts no report comes near (a report of an analysis has two or three
// sheets of a few hundred items, its longest text is a table of results), and
// that bound the time to load, show and export a report.
constexpr quint32 kMaxSheets = 1000;
constexpr quint32 kMaxItemsPerSheet = 10'000;
constexpr quint32 kMaxTextBytes = 65'536;
// Bounds of coordinates and sizes, points: generous, but finite.
constexpr double kMaxCoordinate = 1.0e6;
constexpr double kMaxFontSize = 1000.0;
// Largest sheet side, points: an A0 sheet's long side (1189 mm), so that a
// picture export of any sheet stays a modest image.
constexpr double kMaxSheetSide = 3400.0;

enum ItemKind : quint8 { TextKind = 0, LineKind = 1, PictureKind = 2 };
// The format of a picture's bytes; an SVG document is the only one.
enum PictureKindCode : quint8 { SvgPicture = 0 };

// The smallest number of bytes a sheet and an item occupy in the file.
constexpr qint64 kMinSheetBytes = 8 + 8 + 4;
constexpr qint64 kMinItemBytes = 1 + 4 * 8 + 4;

constexpr quint32 kKnownAlignments
    = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;

void putBytes(QDataStream& out, const QByteArray& bytes)
{
    out << quint32(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
}

void putRect(QDataStream& out, const QRectF& rect)
{
    out << rect.x() << rect.y() << rect.width() << rect.height();
}

struct ItemWriter {
    QDataStream& out;

    void operator()(const TextItem& item) const
    {
        out << quint8(TextKind);
        putRect(out, item.rect);
        putBytes(out, item.text.toUtf8());
        putBytes(out, item.fontFamily.toUtf8());
        out << item.pointSize << quint8(item.bold) << quint32(item.colour.rgba()) << quint32(item.alignment.toInt())
            << quint8(item.fill.has_value()) << quint32(item.fill ? item.fill->rgba() : 0u) << item.frameWidth;
    }

    void operator()(const LineItem& item) const
    {
        out << quint8(LineKind) << item.line.x1() << item.line.y1() << item.line.x2() << item.line.y2() << item.width
            << quint32(item.colour.rgba());
    }

    void operator()(const PictureItem& item) const
    {
        out << quint8(PictureKind);
        putRect(out, item.rect);
        out << quint8(SvgPicture);
        putBytes(out, item.figure.svg());
    }
};

// A refusal with the reason, caught at the top of readReport: the file is
// not what Kestra writes, or it is, but beyond what any report needs.
struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct BeyondLimits : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : buffer_(const_cast<QByteArray*>(&bytes))
        , in_(&buffer_)
    {
        buffer_.open(QIODevice::ReadOnly);
        in_.setVersion(kStreamVersion);
        in_.setByteOrder(QDataStream::BigEndian);
        in_.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }

    qint64 remaining() const { return buffer_.size() - buffer_.pos(); }

    template <typename T> T number()
    {
        T value {};
        in_ >> value;
        if (in_.status() != QDataStream::Ok)
            throw Damaged("it ends too early");
        return value;
    }

    double coordinate()
    {
        const double value = number<double>();
        if (!std::isfinite(value) || std::abs(value) > kMaxCoordinate)
            throw Damaged("it holds a position out of range");
        return value;
    }

    double length()
    {
        const double value = coordinate();
        if (value < 0)
            throw Damaged("it holds a negative size");
        return value;
    }

    QRectF rect()
    {
        const double x = coordinate();
        const double y = coordinate();
        const double w = length();
        const double h = length();
        return QRectF(x, y, w, h);
    }

    QByteArray bytes()
    {
        const quint32 size = number<quint32>();
        if (qint64(size) > remaining())
            throw Damaged("a text or picture is longer than the file");
        QByteArray data(qsizetype(size), Qt::Uninitialized);
        if (in_.readRawData(data.data(), int(size)) != int(size))
            throw Damaged("it ends too early");
        return data;
    }

    QString text()
    {
        const QByteArray data = bytes();
        if (data.size() > qsizetype(kMaxTextBytes))
            throw BeyondLimits(
                QStringLiteral("it holds a text of more than %1 bytes").arg(kMaxTextBytes).toStdString());
        const QString decoded = QString::fromUtf8(data);
        if (decoded.toUtf8() != data)
            throw Damaged("a text is not valid UTF-8");
        return decoded;
    }

    bool flag()
    {
        const quint8 value = number<quint8>();
        if (value > 1)
            throw Damaged("a yes/no field holds another value");
        return value == 1;
    }

    // Bounded by the bytes left, so that a lying count cannot make the reader
    // reserve or loop beyond the file.
    quint32 count(qint64 minBytesEach)
    {
        const quint32 value = number<quint32>();
        if (qint64(value) > remaining() / minBytesEach)
            throw Damaged("it counts more parts than it holds");
        return value;
    }

    Sheet sheet()
    {
        Sheet sheet;
        const double width = length();
        const double height = length();
        if (width <= 0 || height <= 0 || width > kMaxSheetSide || height > kMaxSheetSide)
            throw Damaged("a sheet has a size out of range");
        sheet.size = QSizeF(width, height);
        const quint32 items = count(kMinItemBytes);
        if (items > kMaxItemsPerSheet)
            throw BeyondLimits(QStringLiteral("a sheet holds more than %1 items").arg(kMaxItemsPerSheet).toStdString());
        sheet.items.reserve(items);
        for (quint32 i = 0; i < items; ++i)
            sheet.items.push_back(item());
        return sheet;
    }

    SheetItem item()
    {
        switch (number<quint8>()) {
        case TextKind:
            return textItem();
        case LineKind:
            return lineItem();
        case PictureKind:
            return pictureItem();
        default:
            throw Damaged("it holds an item of unknown kind");
        }
    }

    TextItem textItem()
    {
        TextItem item;
        item.rect = rect();
        item.text = text();
        item.fontFamily = text();
        item.pointSize = length();
        if (item.pointSize <= 0 || item.pointSize > kMaxFontSize)
            throw Damaged("it holds a font size out of range");
        item.bold = flag();
        item.colour = QColor::fromRgba(number<quint32>());
        const quint32 alignment = number<quint32>();
        if (alignment & ~kKnownAlignments)
            throw Damaged("it holds an unknown text alignment");
        item.alignment = Qt::Alignment::fromInt(int(alignment));
        const bool filled = flag();
        const QRgb fill = number<quint32>();
        if (filled)
            item.fill = QColor::fromRgba(fill);
        item.frameWidth = length();
        return item;
    }

    LineItem lineItem()
    {
        LineItem item;
        const double x1 = coordinate();
        const double y1 = coordinate();
        const double x2 = coordinate();
        const double y2 = coordinate();
        item.line = QLineF(x1, y1, x2, y2);
        item.width = length();
        item.colour = QColor::fromRgba(number<quint32>());
        return item;
    }

    PictureItem pictureItem()
    {
        PictureItem item;
        item.rect = rect();
        const quint8 kind = number<quint8>();
        const QByteArray data = bytes();
        if (kind != SvgPicture)
            throw Damaged("it holds a picture of unknown kind");
        item.figure = SvgFigure(data);
        if (!item.figure.isValid())
            throw Damaged("a figure cannot be read: " + item.figure.fault().toStdString());
        return item;
    }

    bool readMagic()
    {
        char magic[kMagicLength];
        return in_.readRawData(magic, kMagicLength) == kMagicLength && std::equal(magic, magic + kMagicLength, kMagic);
    }

private:
    QBuffer buffer_;
    QDataStream in_;
};

QString damagedMessage(const QString& name, const char* reason)
{
    return QStringLiteral("The report file '%1' is damaged: %2.").arg(name, QString::fromUtf8(reason));
}

QString beyondLimitsMessage(const QString& name, const char* reason)
{
    return QStringLiteral("The report file '%1' is refused: %2, far more than a Kestra report holds.")
        .arg(name, QString::fromUtf8(reason));
}

QString unreadableMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot read the report file '%1': %2").arg(path, reason);
}

// The whole of a regular file, read in pieces up to kMaxFileBytes: the size a
// file reports is not trusted (a device reports 0 and never ends), and a pipe
// or device, which may never end or never answer, is not opened for reading
// at all (O_NONBLOCK keeps the open itself from waiting on a pipe).
struct FileBytes {
    QByteArray bytes;
    QString error;
};

FileBytes regularFileBytes(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return { {}, unreadableMessage(path, QString::fromLocal8Bit(std::strerror(errno))) };
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return { {}, QStringLiteral("'%1' is not a Kestra report file: it is not a regular file.").arg(path) };
    }
    // A size above the cap is believed at once; one below it is not.
    const QString tooLarge = QStringLiteral("'%1' is too large to be a Kestra report file.").arg(path);
    if (status.st_size > kMaxFileBytes) {
        ::close(fd);
        return { {}, tooLarge };
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return { {}, unreadableMessage(path, file.errorString()) };
    }
    QByteArray bytes;
    QByteArray piece(kReadChunkBytes, Qt::Uninitialized);
    for (qint64 read; (read = file.read(piece.data(), piece.size())) != 0;) {
        if (read < 0)
            return { {}, unreadableMessage(path, file.errorString()) };
        if (bytes.size() + read > kMaxFileBytes)
            return { {}, tooLarge };
        bytes.append(piece.constData(), read);
    }
    return { bytes, {} };
}

// Version 1 stored its figures as QPicture data, whose replay is not written
// for untrusted input (a few hostile bytes crash it or make it allocate
// gigabytes), so a version 1 file is refused rather than replayed.
QString versionMessage(const QString& name, quint16 version)
{
    return QStringLiteral("The report file '%1' has format version %2; this Kestra reads version %3 only. %4")
        .arg(name)
        .arg(version)
        .arg(kReportFormatVersion)
        .arg(version > kReportFormatVersion ? QStringLiteral("A newer Kestra wrote it.")
                                            : QStringLiteral("An older Kestra wrote it; generate the report again."));
}

} // namespace

QByteArray writeReport(const PreparedReport& report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(kStreamVersion);
    out.setByteOrder(QDataStream::BigEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out.writeRawData(kMagic, kMagicLength);
    out << kReportFormatVersion << quint32(report.sheets.size());
    for (const Sheet& sheet : report.sheets) {
        out << sheet.size.width() << sheet.size.height() << quint32(sheet.items.size());
        for (const SheetItem& item : sheet.items)
            std::visit(ItemWriter { out }, item);
    }
    return bytes;
}

ReportReadResult readReport(const QByteArray& bytes, const QString& name)
{
    Reader reader(bytes);
    if (!reader.readMagic())
        return { std::nullopt, QStringLiteral("'%1' is not a Kestra report file.").arg(name) };
    try {
        const quint16 version = reader.number<quint16>();
        if (version == 0)
            throw Damaged("its format version is 0");
        if (version != kReportFormatVersion)
            return { std::nullopt, versionMessage(name, version) };
        PreparedReport report;
        const quint32 sheets = reader.count(kMinSheetBytes);
        if (sheets > kMaxSheets)
            throw BeyondLimits(QStringLiteral("it has more than %1 sheets").arg(kMaxSheets).toStdString());
        report.sheets.reserve(sheets);
        for (quint32 i = 0; i < sheets; ++i)
            report.sheets.push_back(reader.sheet());
        if (reader.remaining() != 0)
            throw Damaged("it has bytes after its last sheet");
        return { std::move(report), {} };
    } catch (const Damaged& damage) {
        return { std::nullopt, damagedMessage(name, damage.what()) };
    } catch (const BeyondLimits& excess) {
        return { std::nullopt, beyondLimitsMessage(name, excess.what()) };
    }
}

QString saveReportFile(const PreparedReport& report, const QString& path)
{
    return writeFileWhole(path, writeReport(report));
}

ReportReadResult loadReportFile(const QString& path)
{
    const FileBytes file = regularFileBytes(path);
    if (!file.error.isEmpty())
        return { std::nullopt, file.error };
    return readReport(file.bytes, path);
}
