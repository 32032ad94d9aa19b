#pragma once
// The outline of an ellipse inscribed in a box, plotted into a picture by
// our own rasteriser. Qt's raster engine plots a one-pixel outline with a
// midpoint algorithm that, on a box of odd height, counts its top row half
// a pixel above the ellipse's top while its decision term is set up for the
// top itself; on a flat box that error keeps the outline running past both
// ends (a 397 x 3 box by 41 pixels). Here each decision is taken at the pixels'
// true centres, half a pixel off the middle on an odd side. On a box of
// even sides the pixels are Qt's, save the end pixels that it leaves out on
// some flat boxes; on an odd side they may lie a pixel off Qt's at a step.

#include <QImage>

namespace skymap {

// The largest box side the plotter takes; the chart's boxes are a few
// chart widths at most.
constexpr long long EllipsePlotLimit = 1 << 14;

// Sets to `colour` the pixels of the outline of the ellipse inscribed in the
// box from (x1, y1) to (x2, y2), both corners included (x1 <= x2, y1 <= y2),
// that lie inside `image` (Format_RGB32). The outline touches all four
// sides of the box; a box of no height is a line, one of no size a pixel.
// Returns false, plotting nothing, for a box wider or higher than the limit.
bool plotEllipseOutline(QImage& image, int x1, int y1, int x2, int y2, QRgb colour);

}  // namespace skymap
