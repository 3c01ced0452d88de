#pragma once

#include <QPaintDevice>

#include <memory>

class QPainter;

// A paint device that passes everything painted on it to another painter,
// applying the clipping itself: what lies outside the clip is cut from the
// geometry before it is passed on. It serves a target that ignores clipping,
// as Qt's SVG generator and the metafile writers do, while the charts clip
// their curves to the axis rectangle. The charts clip to rectangles only, so a
// clip of another shape is applied by its bounding rectangle.
class ClippingDevice : public QPaintDevice {
public:
    // How a text inside the clip goes on: as text, which the target's reader
    // can select and edit, or as the filled outlines of its glyphs. A text
    // that the clip cuts always goes on as its cut outlines.
    enum class Text { AsText, AsOutlines };

    // `target` is active on a device whose metrics this device takes on.
    ClippingDevice(QPainter& target, Text text);
    ~ClippingDevice() override;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPaintDevice& device_;
    std::unique_ptr<QPaintEngine> engine_;
};
