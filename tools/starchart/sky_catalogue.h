#pragma once

#include "skymap/chart_mapping.h"

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace starchart {

struct Star {
    SkyPos pos;
    double magnitude;
};

// One figure stroke of a constellation, star to star.
struct ConstellationLine {
    std::string abbreviation;
    std::vector<SkyPos> points;
};

struct ConstellationName {
    std::string abbreviation;
    SkyPos pos;
};

// A closed outline of the Milky Way; level 1 is the faintest contour.
struct MilkyWayRing {
    int level;
    std::vector<SkyPos> points;
};

struct SkyCatalogue {
    std::vector<Star> stars;
    std::vector<ConstellationLine> lines;
    std::vector<ConstellationName> names;
    std::vector<MilkyWayRing> milkyWay;
};

// Readers of the data files; each throws std::runtime_error naming the
// source and line of the first malformed record. '#' starts a comment line.
std::vector<Star> readStars(std::istream& in, const std::string& source);
std::vector<ConstellationLine> readConstellationLines(std::istream& in, const std::string& source);
std::vector<ConstellationName> readConstellationNames(std::istream& in, const std::string& source);
std::vector<MilkyWayRing> readMilkyWay(std::istream& in, const std::string& source);

// Reads stars.csv, constellation_lines.txt, constellation_names.csv and
// milkyway.txt from dataDir.
SkyCatalogue loadCatalogue(const std::filesystem::path& dataDir);

} // namespace starchart
