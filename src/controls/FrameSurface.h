#pragma once

#include "controls/ControlSurface.h"

#include <QString>

namespace platform
{

// A frame: an etched group-box border with its caption in a gap of the top line, around a
// surface that paints the windowless controls placed in it at positions relative to the frame.
class FrameSurface : public ControlSurface
{
    Q_OBJECT
public:
    explicit FrameSurface(QWidget* parent = nullptr);

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

} // namespace platform
