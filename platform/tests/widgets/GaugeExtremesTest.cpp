// Gauges given values no scale or hand can show: nothing may crash or hang,
// in painting, hovering, picking or dragging.

#include "platform/Gauges.h"
#include "WidgetEvents.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

using namespace widgets_test;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinities, NaN, and finite values far beyond any range set below, of both signs.
const double kExtremes[] = {kInf, -kInf, kNaN, 1e39, -1e308, 3.5e38, 1e300};

// Everything the operator or a repaint does with a gauge.
void exercise(TCustomGauge& g)
{
    QApplication::processEvents();  // the partial repaints of a shown gauge
    (void)g.grab();
    const QPointF centre = QRectF(g.rect()).center();
    // At the centre, near the top-left corner and off centre: a hover, a press-drag-release, then
    // one wheel step.
    for (QPointF at : {centre, QPointF(5, 5), centre + QPointF(30, -20)}) {
        drag(&g, at);  // hovering
        press(&g, at);
        drag(&g, at + QPointF(3, 7));
        release(&g, at + QPointF(3, 7));
        wheel(&g, at, 1);
    }
    (void)g.grab();
}

TEST(GaugeExtremes, AHandOfAnyMeasureDrawsAndIsPicked)
{
    using Set = std::function<void(TGaugeHand&, double)>;
    // Each entry names a hand measure for the trace and sets it; every measure meets every extreme
    // on both gauge types.
    const std::pair<const char*, Set> measures[] = {
        {"value", [](TGaugeHand& h, double v) { h.setValue(v); }},
        {"tip width", [](TGaugeHand& h, double v) { h.setTipWidth(v); }},
        {"tail width", [](TGaugeHand& h, double v) { h.setTailWidth(v); }},
        {"tail length", [](TGaugeHand& h, double v) { h.setTailLength(v); }},
        {"length", [](TGaugeHand& h, double v) { h.setLength(v); }},
        {"tail indent", [](TGaugeHand& h, double v) { h.setTailIndentSize(v); }},
    };
    for (const auto& [what, set] : measures) {
        for (double v : kExtremes) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(v));
            TAngularGauge dial;
            dial.resize(176, 190);
            dial.setRange(0, 360);
            dial.setScaleAngles(90, 90);
            TGaugeHand* hand = dial.addHand();
            hand->setTailIndentSize(1.0);
            hand->setValue(100);
            // The extreme is set only after the gauge is shown holding ordinary values.
            dial.show();
            set(*hand, v);
            exercise(dial);

            TLinearGauge bar;
            bar.resize(97, 219);
            bar.setRange(0, 90);
            TLinearGaugeHand* barHand = bar.addHand();
            barHand->setValue(45);
            bar.show();
            set(*barHand, v);
            exercise(bar);
        }
    }
}

TEST(GaugeExtremes, AnOwnValueOrRangeOfAnySizeDraws)
{
    for (double v : kExtremes) {
        SCOPED_TRACE(v);
        // Both with loading on and off, since a loading gauge keeps an out-of-range value while
        // otherwise it is held to the range.
        for (bool loading : {false, true}) {
            auto showOwn = [&](TCustomGauge& g, QSize size, double max) {
                g.resize(size);
                g.setRange(0, max);
                g.setLoading(loading);
                g.show();
                g.setValue(v);
                exercise(g);
            };
            TAngularGauge dial;
            dial.addHand()->setValue(10);
            showOwn(dial, {176, 190}, 360);
            TLinearGauge bar;
            showOwn(bar, {97, 219}, 90);
        }
        TAngularGauge dial;
        dial.resize(176, 190);
        // Here the extreme becomes the dial's upper range end and its own hand's length, with a
        // hand at an ordinary value.
        dial.setRange(0, v);
        dial.setOwnHandLength(v);
        dial.addHand()->setValue(10);
        exercise(dial);
        TLinearGauge bar;
        bar.resize(97, 219);
        // The extreme is the bar's lower end, so with +inf or 1e300 the lower end lies above the
        // upper one.
        bar.setRange(v, 90);
        bar.addHand()->setValue(10);
        exercise(bar);
    }
}

}  // namespace
