/*
 * Tests the status bar, radio group and gradient widgets. Status bar panels are added with a width
 * and a text, and an index past the last panel is ignored on write and reads back as empty. A
 * radio group selects quietly when code sets its index, but raises OnClick after selecting when an
 * item is clicked, whether through ClickItem or by real mouse events. The gradient is checked by
 * grabbing its pixels.
 */
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/testing/QtPrinters.h"
#include "platform/testing/TestDesktop.h"

#include <QAbstractButton>
#include <QImage>
#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using platform::testing::RecordingDesktop;

namespace {

TEST(StatusBar, PanelsKeepTheirTexts)
{
    TStatusBar bar;
    bar.addPanel(60, "Az Status:");
    bar.addPanel(150, "StatusText");
    ASSERT_EQ(bar.PanelCount(), 2);
    bar.setPanelText(1, "Move Done");
    // Only two panels exist, so index 7 is ignored rather than added.
    bar.setPanelText(7, "ignored");
    EXPECT_EQ(bar.PanelText(0), "Az Status:");
    EXPECT_EQ(bar.PanelText(1), "Move Done");
    EXPECT_EQ(bar.PanelText(7), "");
}

struct RadioGroupTest : ::testing::Test {
    RadioGroupTest()
    {
        group.setItems({"Drift Scan", "Bird Bath", "Az El"});
        // OnClick records ItemIndex at the moment it runs, which shows the new item is already
        // selected when the handler is called.
        group.OnClick = [this](QObject* sender) {
            clicks.push_back(group.ItemIndex());
            EXPECT_EQ(sender, &group);
        };
    }
    TRadioGroup group{"Type"};
    std::vector<int> clicks;
};

// Traced cases: the group starts at -1; setting 2 gives 2 and 0 gives 0; 3 (past the third item)
// and -2 leave 0 unchanged; -1 clears the selection to -1; 1 gives 1. None of these raises
// OnClick.
TEST_F(RadioGroupTest, CodeSelectsSilently)
{
    EXPECT_EQ(group.ItemIndex(), -1);
    struct Case {
        int set, index;
    } cases[] = {{2, 2}, {0, 0}, {3, 0}, {-2, 0}, {-1, -1}, {1, 1}};
    for (const auto& c : cases) {
        group.setItemIndex(c.set);
        EXPECT_EQ(group.ItemIndex(), c.index) << c.set;
    }
    EXPECT_TRUE(clicks.empty());
}

// Clicking item 1 twice records 1 twice, so clicking an item that is already selected still raises
// OnClick. The real mouse click on the first button then records 0.
TEST_F(RadioGroupTest, AClickSelectsThenRaisesOnClick)
{
    group.setItemIndex(2);
    group.ClickItem(1);
    group.ClickItem(1);
    group.show();
    auto* button = group.findChildren<QAbstractButton*>().at(0);
    // Four pixels from the left and halfway down, which is inside the first button.
    const QPointF at(4, button->height() / 2);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The press carries the left button in the buttons held and the release carries none, as a
        // real mouse click does.
        QMouseEvent e(type, at, button->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &e);
    }
    EXPECT_EQ(clicks, (std::vector<int>{1, 1, 0}));
}

// The exception from OnClick becomes the box "T|no mount.", and the clicked item stays selected.
// The TApplication supplies the "T" title.
TEST_F(RadioGroupTest, AnErrorInOnClickGoesToTheErrorBox)
{
    RecordingDesktop desk;
    TApplication app;
    app.setTitle("T");
    group.OnClick = [](QObject*) { throw std::runtime_error("no mount"); };
    group.ClickItem(0);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(desk.errors, QStringList{"T|no mount."});
}

// On a 100-by-10 gradient from black to white, the pixel at x=2 must be dark (gray below 30) and
// the one at x=97 light (above 225). With Active off, x=97 reads gray 0, so the widget is painted
// plainly instead of as a gradient.
TEST(Gradient, PaintsFromStartToEndOrPlainWhenOff)
{
    TGradient g;
    g.resize(100, 10);
    g.StartColor = Qt::black;
    g.EndColor = Qt::white;
    QImage on = g.grab().toImage();
    EXPECT_LT(qGray(on.pixel(2, 5)), 30);
    EXPECT_GT(qGray(on.pixel(97, 5)), 225);
    g.Active = false;
    QImage off = g.grab().toImage();
    EXPECT_EQ(qGray(off.pixel(97, 5)), 0);
}

}  // namespace
