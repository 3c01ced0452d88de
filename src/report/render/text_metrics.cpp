/*
 * Measures and wraps text in points, using Qt's metrics for a one-pixel image set to 1200 dots per
 * inch and scaling them by 72/1200. `wrapText` makes one `Measure` and hands it to `wrapLine`,
 * which calls `breakWord` for words that do not fit; both append to the same list. Fonts need a
 * point size, as a pixel size does not grow with the reference resolution and would come out far
 * too small.
 */
#include "report/render/text_metrics.h"

#include <QFontMetricsF>
#include <QImage>

namespace {

constexpr double kReferenceDpi = 1200.0;
constexpr double kInchesPerMetre = 39.37007874015748;

// A device at the reference resolution, for QFontMetricsF.
const QImage& referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // Qt takes whole dots per metre: 1200 × 39.37 rounds to 47244.
        image.setDotsPerMeterX(qRound(kReferenceDpi * kInchesPerMetre));
        image.setDotsPerMeterY(qRound(kReferenceDpi * kInchesPerMetre));
        return image;
    }();
    return device;
}

class Measure {
public:
    explicit Measure(const QFont& font)
        : metrics_(font, &referenceDevice())
    {
    }
    // An advance of 200 reference pixels is 200 × 72 / 1200 = 12 points.
    double width(const QString& text) const { return metrics_.horizontalAdvance(text) * 72.0 / kReferenceDpi; }
    double lineSpacing() const { return metrics_.lineSpacing() * 72.0 / kReferenceDpi; }

private:
    QFontMetricsF metrics_;
};

// Breaks a word wider than the line between characters; the last piece stays
// open in `current` so that the next word may follow it.
void breakWord(const QString& word, const Measure& measure, double width, QStringList& lines, QString& current)
{
    // A piece takes its first character without a width test, so a width below one character still
    // gives one character a line and the loop ends.
    for (const QChar c : word) {
        if (!current.isEmpty() && measure.width(current + c) > width) {
            lines << current;
            current.clear();
        }
        current += c;
    }
}

void wrapLine(const QString& line, const Measure& measure, double width, QStringList& lines)
{
    // A line that fits keeps all its spaces, and an empty one stays as a blank line.
    if (measure.width(line) <= width) {
        lines << line;
        return;
    }
    QString current;
    qsizetype pos = 0;
    const qsizetype n = line.size();
    while (pos < n) {
        // The next piece: the spaces before a word, then the word.
        qsizetype wordStart = pos;
        while (wordStart < n && line[wordStart] == QChar(' '))
            ++wordStart;
        qsizetype end = wordStart;
        while (end < n && line[end] != QChar(' '))
            ++end;
        const QString piece = line.mid(pos, end - pos);
        const QString word = line.mid(wordStart, end - wordStart);
        if (measure.width(current + piece) <= width) {
            current += piece;
        } else if (current.trimmed().isEmpty()) {
            // Only an indent has been gathered so far, so it is broken together with the word;
            // closing the line here would leave a blank one.
            const QString indented = current + piece;
            current.clear();
            breakWord(indented, measure, width, lines, current);
        } else {
            // Only `word` goes on to the next line, which drops the spaces where the line wraps.
            lines << current;
            current.clear();
            if (measure.width(word) <= width)
                current = word;
            else
                breakWord(word, measure, width, lines, current);
        }
        pos = end;
    }
    lines << current;
}

} // namespace

QFont reportFont(const QString& family, double pointSize, bool bold)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Kerning would make a letter's advance depend on its neighbour.
    font.setKerning(false);
    return font;
}

double lineSpacing(const QFont& font)
{
    return Measure(font).lineSpacing();
}

double textWidth(const QFont& font, const QString& text)
{
    return Measure(font).width(text);
}

QStringList wrapText(const QString& text, const QFont& font, double width)
{
    const Measure measure(font);
    QStringList lines;
    // `split` keeps empty parts, so an empty text gives one empty line.
    for (const QString& line : text.split(QChar('\n')))
        wrapLine(line, measure, width, lines);
    return lines;
}
