#pragma once
// The frame's position and size in the per-user settings store, in twips.

#include <QString>

namespace Placement {
struct Values {
    float left = 1000, top = 1000, width = 6500, height = 6500;
};
// Reads the four keys; a missing or non-numeric value gives its default.
Values Read();
// Writes MainLeft, MainTop, MainWidth and MainHeight, in that order.
void Write(const Values &v);
// Whether the frame was maximized when it closed (MainMaximized), kept only while new windows
// open maximized; false when never written.
bool ReadMaximized();
void WriteMaximized(bool maximized);
// The text form in which a single-precision value is stored.
QString FormatSingle(float value);
}
