// Handlers bound as laid out whose work comes with the modes, homing, the
// status tick, the target conversions and the port list.

#include "app/uAntenna.h"

void TfrmAntenna::swOnOffClick(QObject*) {}
void TfrmAntenna::swFilterClick(QObject*) {}

void TfrmAntenna::ledHomeClick(QObject*) {}
void TfrmAntenna::tmrHomingTimer(QObject*) {}

void TfrmAntenna::tmrStatusTimer(QObject*) {}

void TfrmAntenna::ndlAzYellowChange(TGaugeHand*, double, double, double) {}
void TfrmAntenna::ndlAzGreenChange(TGaugeHand*, double, double, double) {}
void TfrmAntenna::ndlElYellowChange(TGaugeHand*, double, double, double) {}
void TfrmAntenna::ndlElGreenChange(TGaugeHand*, double, double, double) {}
void TfrmAntenna::ndlAzMotorRedChange(TGaugeHand*, double, double, double) {}
void TfrmAntenna::ndlElMotorRedChange(TGaugeHand*, double, double, double) {}
void TfrmAntenna::neAzValueChanged(QObject*) {}
void TfrmAntenna::neElValueChanged(QObject*) {}
void TfrmAntenna::sbAzTopClick(QObject*) {}
void TfrmAntenna::sbAzBottomClick(QObject*) {}
void TfrmAntenna::nsElTopClick(QObject*) {}
void TfrmAntenna::nsElBottomClick(QObject*) {}
