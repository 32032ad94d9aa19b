// Handlers bound as laid out whose work comes with the modes, homing, the
// status tick, the target conversions and the port list.

#include "app/uAntenna.h"

void TfrmAntenna::swOnOffClick(QObject*) {}
void TfrmAntenna::swFilterClick(QObject*) {}

void TfrmAntenna::ledHomeClick(QObject*) {}
void TfrmAntenna::tmrHomingTimer(QObject*) {}

void TfrmAntenna::tmrStatusTimer(QObject*) {}

void TfrmAntenna::deviceBoxChange(QObject*) {}
void TfrmAntenna::btnSerialConfigClick(QObject*) {}
void TfrmAntenna::btnSearchAgainClick(QObject*) {}
void TfrmAntenna::WMDeviceChange() {}
void TfrmAntenna::btnTestClick(QObject*) {}
void TfrmAntenna::btnSimpleMsgBoxClick(QObject*) {}
