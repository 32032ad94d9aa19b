#pragma once

#include "sky_catalogue.h"

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>

#include <vector>

namespace starchart {

// The great-circle arc from a to b in chart coordinates. Where it crosses
// RA 0 h it is cut into pieces, each running on past the chart edge so that
// clipping ends it there instead of drawing it across the chart.
std::vector<QPolygonF> arcOnChart(SkyPos a, SkyPos b);

// The area inside the rings of one Milky Way level, odd-even filled, in
// chart coordinates. A ring that winds once round the pole (the band's two
// edges) is closed over the top edge; two such rings leave the band between.
QPainterPath milkyWayPath(const std::vector<MilkyWayRing>& rings, int level);

// The whole chart: kChartWidth x kChartHeight, 24-bit RGB.
QImage drawChart(const SkyCatalogue& catalogue);

} // namespace starchart
