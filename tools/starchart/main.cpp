// starchart-gen <data-dir> <out.png>: draws the sky map's star chart.
#include "chart_painter.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data-dir> <out.png>\n", argv[0]);
        return 2;
    }
    // Fonts need a GUI application, but there is nothing to show.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const QImage chart = starchart::drawChart(starchart::loadCatalogue(argv[1]));
        if (!chart.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "%s: cannot write\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
