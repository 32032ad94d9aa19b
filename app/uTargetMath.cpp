#include "app/uTargetMath.h"

namespace targets {

std::optional<double> AzMotorAngle(TMount mount, bool nearSide, double Value, double AzStop)
{
    switch (mount) {
    case mtAzEl:
        // The far side adds half a turn to the near side's rule, so the
        // status tick's actual azimuth (AzStop - angle + 180) gives the
        // target back for every zone.
        return nearSide ? AzStop - Value : AzStop + 180 - Value;
    case mtDrift:
        return nearSide ? Value : 360 - Value;
    case mtBirdBath:
        break;
    }
    return std::nullopt;
}

std::optional<double> ElSnapped(double el, double ElStart, double ElStop)
{
    if (0 <= el && el <= ElStart) return ElStart + 0.1;
    if (ElStop <= el && el <= 90) return ElStop - 0.1;
    return std::nullopt;
}

double ZoneExit(int Dif, double AzStart, double AzStop)
{
    const double half = (AzStart - AzStop) / 2;
    const auto within = [half](double offset) { return -half <= offset && offset <= half; };
    double offset = Dif;
    if (!within(offset)) {
        if (within(offset - 360)) offset -= 360;
        else if (within(offset + 360)) offset += 360;
    }
    return offset < 0 ? AzStop - 1 : AzStart + 1;
}

}  // namespace targets
