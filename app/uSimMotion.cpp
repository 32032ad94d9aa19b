#include "app/uSimMotion.h"

#include <cmath>

namespace SimMotion {

Step StepElevation(float& simulated, double shownAngle, double command)
{
    // The distance is held in single precision, as the step is.
    const float error = static_cast<float>(std::fabs(shownAngle - std::fabs(command)));
    if (error <= CMoveError)
        return {};
    double direction;
    if (command < shownAngle)
        direction = -1;
    else if (command > shownAngle)
        direction = 1;
    else
        return {};
    // Below zero the shown angle grows as the simulated one falls: step the
    // other way, or a command of 0 or more would never be reached.
    if (simulated < 0 && command >= 0)
        direction = -direction;
    simulated = static_cast<float>(simulated + direction * ElStep);
    return {true, std::fabs(simulated)};
}

Step StepAzimuth(float& simulated, double shownAngle, double command)
{
    const double error = static_cast<float>(command - shownAngle);
    if (error - CMoveError > 0)
        simulated = static_cast<float>(simulated + AzStep);
    else if (error + CMoveError < 0)
        simulated = static_cast<float>(simulated - AzStep);
    else
        return {};
    return {true, simulated};
}

std::optional<double> ActualAzimuth(TMount mount, double azStop, double motorAngle,
                                    double azimuthTarget)
{
    const bool farSide = azimuthTarget >= FarSideAzimuth;
    switch (mount) {
    case mtAzEl:
        return farSide ? azStop - motorAngle + 180 : azStop - motorAngle;
    case mtDrift:
        return farSide ? motorAngle + 180 : motorAngle;
    case mtBirdBath:
        break;
    }
    return std::nullopt;
}

double ActualElevation(double elStart, double motorAngle)
{
    if (motorAngle < PastVerticalMotorAngle)
        return elStart + motorAngle;
    return 180 - motorAngle - elStart;
}

}  // namespace SimMotion
