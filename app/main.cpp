/*
 * Creates the Qt application object, then runs the antenna program until its main window closes.
 */
#include "app/Antenna.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    Antenna();
    return 0;
}
