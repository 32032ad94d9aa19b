/*
 * Loads the chart's four data files into a SkyCatalogue. Each reader walks its stream record by
 * record through RecordReader, which skips blank and comment lines, splits fields, parses and
 * range-checks numbers, and throws std::runtime_error prefixed with "source:line" on the first bad
 * record, so loading stops there. loadCatalogue reaches each file by its fixed name under the data
 * directory through readFile, which throws if the file cannot be opened.
 */
#include "sky_catalogue.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace starchart {
namespace {

// Walks the records of one file, skipping blank and comment lines.
class RecordReader {
public:
    RecordReader(std::istream& in, std::string source) : in_(in), source_(std::move(source)) {}

    // Comma mode keeps empty fields, so "a,,b" gives "a", "", "b"; space mode treats runs of
    // spaces and tabs as one break, so " a  b " gives "a", "b". Carriage returns are dropped in
    // both modes, for CRLF files.
    bool next(std::vector<std::string>& fields, char separator)
    {
        std::string line;
        while (std::getline(in_, line)) {
            // Counted before any skipping, so error messages give the line's place in the file.
            ++lineNo_;
            // Only a '#' in the first column marks a comment; an indented '#' starts a record.
            if (line.empty() || line.front() == '#' || line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            fields.clear();
            std::string field;
            for (char c : line) {
                const bool splits = separator == ' ' ? (c == ' ' || c == '\t') : c == separator;
                if (splits) {
                    if (separator != ' ' || !field.empty())
                        fields.push_back(field);
                    field.clear();
                } else if (c != '\r') {
                    field += c;
                }
            }
            if (separator != ' ' || !field.empty())
                fields.push_back(field);
            return true;
        }
        return false;
    }

    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error(source_ + ":" + std::to_string(lineNo_) + ": " + what);
    }

    double number(const std::string& text) const
    {
        // from_chars must consume the whole text and accepts no leading whitespace or '+', so "
        // 1.5" or "1.5x" fail; parsed infinities and NaNs are rejected as well.
        double value = 0.0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (ec != std::errc() || ptr != end || !std::isfinite(value))
            fail("not a number: '" + text + "'");
        return value;
    }

    SkyPos skyPos(const std::string& ra, const std::string& dec) const
    {
        const SkyPos p{number(ra), number(dec)};
        if (p.raHours < 0.0 || p.raHours >= 24.0)
            fail("right ascension out of [0, 24) h: " + ra);
        if (p.decDeg < -90.0 || p.decDeg > 90.0)
            fail("declination out of [-90, 90] degrees: " + dec);
        return p;
    }

    // Pairs of RA and Dec from fields[first] on.
    std::vector<SkyPos> skyPath(const std::vector<std::string>& fields, std::size_t first,
                                std::size_t minPoints) const
    {
        // After the leading fields the count must be even, fields[i] and fields[i + 1] forming one
        // point. Example: "X 5.9 7.4 5.2 6.3" with first = 1 yields two points.
        if ((fields.size() - first) % 2 != 0)
            fail("right ascension without declination");
        if ((fields.size() - first) / 2 < minPoints)
            fail("needs at least " + std::to_string(minPoints) + " points");
        std::vector<SkyPos> points;
        for (std::size_t i = first; i < fields.size(); i += 2)
            points.push_back(skyPos(fields[i], fields[i + 1]));
        return points;
    }

private:
    std::istream& in_;
    std::string source_;
    int lineNo_ = 0;
};

// Hands the opened stream, with the path as the source name, to a reader function and returns that
// function's result.
template <typename Read>
auto readFile(const std::filesystem::path& path, Read read)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(path.string() + ": cannot open");
    return read(in, path.string());
}

} // namespace

std::vector<Star> readStars(std::istream& in, const std::string& source)
{
    RecordReader reader(in, source);
    std::vector<Star> stars;
    std::vector<std::string> f;
    while (reader.next(f, ',')) {
        // Each star line needs exactly three fields; the magnitude may be any finite number.
        if (f.size() != 3)
            reader.fail("expected ra_h,dec_deg,vmag");
        stars.push_back({reader.skyPos(f[0], f[1]), reader.number(f[2])});
    }
    return stars;
}

std::vector<ConstellationLine> readConstellationLines(std::istream& in, const std::string& source)
{
    RecordReader reader(in, source);
    std::vector<ConstellationLine> lines;
    std::vector<std::string> f;
    while (reader.next(f, ' ')) {
        // Field 0 is the line's name; at least two points must follow it.
        auto points = reader.skyPath(f, 1, 2);
        lines.push_back({f[0], std::move(points)});
    }
    return lines;
}

std::vector<ConstellationName> readConstellationNames(std::istream& in, const std::string& source)
{
    RecordReader reader(in, source);
    std::vector<ConstellationName> names;
    std::vector<std::string> f;
    while (reader.next(f, ',')) {
        if (f.size() != 3 || f[0].empty())
            reader.fail("expected abbr,ra_h,dec_deg");
        names.push_back({f[0], reader.skyPos(f[1], f[2])});
    }
    return names;
}

std::vector<MilkyWayRing> readMilkyWay(std::istream& in, const std::string& source)
{
    RecordReader reader(in, source);
    std::vector<MilkyWayRing> rings;
    std::vector<std::string> f;
    while (reader.next(f, ' ')) {
        // f.at(0) exists because a non-blank line split on spaces always has a field. The level is
        // read as a number, so "2.0" is accepted as 2 while "2.5" or "10" fail; each ring then
        // needs at least three points.
        const double level = reader.number(f.at(0));
        if (level < 1 || level > 9 || level != static_cast<int>(level))
            reader.fail("level must be a whole number from 1 to 9");
        rings.push_back({static_cast<int>(level), reader.skyPath(f, 1, 3)});
    }
    return rings;
}

SkyCatalogue loadCatalogue(const std::filesystem::path& dataDir)
{
    SkyCatalogue c;
    c.stars = readFile(dataDir / "stars.csv", readStars);
    c.lines = readFile(dataDir / "constellation_lines.txt", readConstellationLines);
    c.names = readFile(dataDir / "constellation_names.csv", readConstellationNames);
    c.milkyWay = readFile(dataDir / "milkyway.txt", readMilkyWay);
    return c;
}

} // namespace starchart
