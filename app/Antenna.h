#pragma once
// The program's start-up routine.

// Creates the application object when none exists, lets the main window own
// the task-bar button, then creates the four windows into their globals:
// main window, sky map, mount window, About box.
void CreateAntennaWindows();

// CreateAntennaWindows, then the message loop until the main window closes.
void Antenna();
