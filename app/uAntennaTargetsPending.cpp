// Stand-in for the commanded-angle accessors until the target conversions
// land on this branch; removed by that merge.

#include "app/uAntenna.h"

#include "mount/uMount.h"

double TfrmAntenna::getAzMotorRed() const { return ndlAzMotorRed->Value(); }
double TfrmAntenna::getElMotorRed() const { return ndlElMotorRed->Value(); }

void TfrmAntenna::setElMotorRed(double Value)
{
    ndlElMotorRed->setValue(Value - frmMount->getElStart());
}

void TfrmAntenna::setAzMotorRed(double Value)
{
    const bool nearSide = ndlAzYellow->Value() < 180;
    switch (frmMount->Mount) {
    case mtAzEl:
        ndlAzMotorRed->setValue(nearSide ? frmMount->getAzStop() - Value : 360 - Value);
        break;
    case mtDrift:
        ndlAzMotorRed->setValue(nearSide ? Value : 360 - Value);
        break;
    case mtBirdBath:
        break;
    }
}
