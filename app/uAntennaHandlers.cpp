// Handlers bound as laid out whose work comes with the modes, homing, the
// status tick, the target conversions and the port list.

#include "app/uAntenna.h"

void TfrmAntenna::swOnOffClick(QObject*) {}
void TfrmAntenna::swFilterClick(QObject*) {}

void TfrmAntenna::ledHomeClick(QObject*) {}
void TfrmAntenna::tmrHomingTimer(QObject*) {}

void TfrmAntenna::tmrStatusTimer(QObject*) {}
