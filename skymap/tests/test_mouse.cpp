// The mouse over the chart, the two clicks, the tracking switch, the finders,
// and the window as laid out.
#include "SkyMapFixture.h"

#include "platform/Controls.h"
#include "platform/Switches.h"

#include <QLabel>
#include <QPushButton>

namespace {

using Mouse = SkyMapFixture;

// Returns the status bar's panel texts in order, so a test can index them or compare the whole
// list at once.
QStringList panels(const TStatusBar* bar)
{
    QStringList texts;
    for (int i = 0; i < bar->PanelCount(); ++i) texts << bar->PanelText(i);
    return texts;
}

// Pixel (0, 0) maps to RA 24 h and DEC 90. The panels, however, show values just under those, so
// AZ, EL and HA are expected from the clamped 23.99 h and 88.99 degrees. MouseAz and MouseEl must
// equal those same values exactly.
TEST_F(Mouse, TheTopLeftPixelReadsClampedCoordinatesAndItsOwnPixel)
{
    moveTo({0, 0});
    const QStringList t = panels(w->statusControls);
    EXPECT_EQ(t[0], "RA:23:59:23.99");
    EXPECT_EQ(t[1], "DEC:88:59:23.99");
    EXPECT_EQ(t[5], "pixX:0");
    EXPECT_EQ(t[6], "pixY:0");
    float az, el;
    RaDecToAzEl(23.99f, 88.99f, lat, lon, az, el);
    EXPECT_EQ(t[2], "AZ:" + QString::fromStdString(DegsToSex(az)));
    EXPECT_EQ(t[3], "EL:" + QString::fromStdString(DegsToSex(el)));
    EXPECT_EQ(t[4], "HA:" + QString::fromStdString(DegsToSex(RAToHa(23.99f, lon))));
    EXPECT_EQ(w->MouseAz(), az);
    EXPECT_EQ(w->MouseEl(), el);

    // Row 3 gives DEC 88.886597, under the clamp, so its text carries the value unchanged.
    moveTo({1, 3});
    EXPECT_EQ(w->statusControls->PanelText(1), "DEC:" + QString::fromStdString(DegsToSex(88.886597f)))
        << "row 3 is inside the clamp";
}

// With the left button held, the pointer may leave the chart. Column 942 reads RA 0, and column
// 943 reads a negative RA, because columns count from the right edge with no wrap.
TEST_F(Mouse, DraggedPastTheRightEdgeTheRightAscensionTurnsNegative)
{
    press({900, 100}, Qt::LeftButton);
    moveTo({942, 100}, Qt::LeftButton);
    EXPECT_EQ(w->statusControls->PanelText(0), "RA:00:00:00.00");
    moveTo({943, 100}, Qt::LeftButton);
    EXPECT_EQ(w->statusControls->PanelText(0), "RA:-00:01:31.71");
    EXPECT_EQ(w->statusControls->PanelText(5), "pixX:943");
    // Without the button held a move off the chart is not the chart's.
    moveTo({960, 100});
    // The move to 960 with no button changed nothing, so the panel still shows column 943.
    EXPECT_EQ(w->statusControls->PanelText(5), "pixX:943");
}

// A right click takes the pixel's raw coordinates as the star, giving RA 24 and DEC 90 at the
// corner, not the clamped panel values. It draws the star's symbol immediately and raises no new
// antenna position.
TEST_F(Mouse, ARightClickChoosesTheUnclampedPixelAsTheStarAndMarksIt)
{
    press({0, 0}, Qt::RightButton);
    EXPECT_EQ(w->StarDEC(), 90.0f);
    EXPECT_EQ(w->StarRa(), 24.0f);
    EXPECT_TRUE(white(5, 5)) << "drawn at once";
    EXPECT_FALSE(w->getNewAntAvailable());

    // The pixel-to-coordinate round trip lands one row up, so a click on row 243 puts the star on
    // row 242.
    press({471, 243}, Qt::RightButton);
    EXPECT_EQ(pixelOfRaDec(w->StarRa(), w->StarDEC()), QPoint(471, 242)) << "one row up";
}

// A left click only raises FNewAntAvailable and redraws the antenna where it stands. At the next
// poll, the antenna's target comes from the pointer's last move, not from the click. The flag
// reads true once and is then cleared.
TEST_F(Mouse, ALeftClickWaitsForThePollWhichTakesThePointerAtItsLastMove)
{
    moveTo({100, 100});
    press({100, 100}, Qt::LeftButton);
    EXPECT_TRUE(w->FNewAntAvailable);
    const QPoint ant = pixelOfAzEl(static_cast<float>(m->getAzBlack()), static_cast<float>(m->getElBlack()));
    EXPECT_TRUE(white(ant.x() + 4, ant.y())) << "the antenna redrawn where it stands";
    press({120, 100}, Qt::LeftButton);
    const QPoint last = pixelOfAzEl(120, 40);  // clear of the limits and the zone
    moveTo(last);

    ASSERT_TRUE(m->getNewAntennaAzElAvailable());
    EXPECT_NEAR(frmAntenna->getAzYellow(), w->MouseAz(), 1e-3);
    EXPECT_NEAR(frmAntenna->getElYellow(), w->MouseEl(), 1e-3);
    float ra, dec, az, el;
    w->PicCoorToRealCoor(last.x(), last.y(), ra, dec);
    RaDecToAzEl(ra, dec, lat, lon, az, el);
    EXPECT_EQ(w->MouseAz(), az) << "the position of the last move, not of the click";
    EXPECT_FALSE(m->getNewAntennaAzElAvailable()) << "taken once";
}

// The middle button sets no antenna flag, keeps the star at RA 3 and draws no white on the chart.
TEST_F(Mouse, AMiddleClickDoesNothing)
{
    w->setStarRa(3);
    press({400, 300}, Qt::MiddleButton);
    EXPECT_FALSE(w->FNewAntAvailable);
    EXPECT_EQ(w->StarRa(), 3.0f);
    EXPECT_EQ(whiteCount(0, 941), 0);
}

// The switch's click turns tracking on. setSearching(false) turns it off and unchecks the switch,
// and repeating it leaves tracking off.
TEST_F(Mouse, TheSwitchTurnsTrackingOnAndSetSearchingTurnsItOff)
{
    w->swSearch->Click();
    EXPECT_TRUE(w->Searching());
    w->setSearching(false);
    EXPECT_FALSE(w->swSearch->Checked());
    EXPECT_FALSE(w->Searching());
    w->setSearching(false);
    EXPECT_FALSE(w->Searching());
}

// The star still sits at RA 0, mapped to (942, 242), one column past the chart. Its finder draws
// diagonal yellow rays, and only the left two land on the chart, checked here every 10 pixels. The
// white star symbol and a white pen follow the rays.
TEST_F(Mouse, TheStarFinderBeforeAnyStarRaysAroundTheRightEdgeInYellow)
{
    w->DrawSearchArea();  // leaves the symbols' white pen
    // Blacking the picture after the redraw leaves only what the finder draws.
    w->imgSkyMap->Picture().fill(Qt::black);
    w->btnFindStar->click();
    // Around (942, 242): only the two left rays fall on the chart.
    for (int d = 10; d <= 50; d += 10) {
        EXPECT_TRUE(yellow(942 - d, 242 - d)) << d;
        EXPECT_TRUE(yellow(942 - d, 242 + d)) << d;
    }
    EXPECT_TRUE(white(937, 237)) << "the star's symbol after the rays";
    EXPECT_EQ(w->imgSkyMap->Canvas()->PenColor(), clSkyWhite);
}

// The antenna finder draws yellow rays up, right, down and left from the antenna's pixel. They are
// present from 20 pixels out but not at 19, and the star finder's drawing follows them.
TEST_F(Mouse, TheAntennaFinderRaysAlongTheAxesAroundTheAntenna)
{
    pointAntennaAt(180, 40);
    w->DrawSearchArea();
    w->imgSkyMap->Picture().fill(Qt::black);
    w->btnFindAnt->click();
    const QPoint a = pixelOfAzEl(180, 40);
    for (int d = 20; d <= 70; d += 25) {
        EXPECT_TRUE(yellow(a.x(), a.y() - d)) << d;
        EXPECT_TRUE(yellow(a.x() + d, a.y())) << d;
        EXPECT_TRUE(yellow(a.x(), a.y() + d)) << d;
        EXPECT_TRUE(yellow(a.x() - d, a.y())) << d;
    }
    EXPECT_FALSE(yellow(a.x(), a.y() - 19));
    EXPECT_TRUE(white(937, 237)) << "the star finder's last step";
}

using Window = SkyMapFixture;

// The window's caption, position, control geometry, panel texts and initial state are as designed.
// A star at RA 0, DEC 0 maps one column past the chart's right edge.
TEST_F(Window, IsLaidOutAsDesignedAndStartsHiddenWithItsStarAtRaZero)
{
    EXPECT_EQ(w->Caption(), "S K Y   M A P");
    EXPECT_EQ(QPoint(w->Left(), w->Top()), QPoint(920, 0));
    EXPECT_FALSE(w->Visible());
    struct Placed {
        QWidget* control;
        QRect at;
    };
    for (const Placed& p : {Placed{w->btnCloseMap, {7, 2, 58, 17}},
                            Placed{w->statusControls, {328, 3, 633, 17}},
                            Placed{w->btnFindStar, {3, 129, 25, 25}},
                            Placed{w->btnFindAnt, {3, 153, 25, 25}},
                            Placed{w->ledLocked, {8, 200, 73, 33}},
                            Placed{w->swSearch, {3, 263, 25, 57}},
                            Placed{w->imgSkyMap, {0, 0, 942, 485}},
                            Placed{w->sbAnt, {97, 6, 360, 17}},
                            Placed{w->sbStar, {608, 6, 353, 17}}})
        EXPECT_EQ(p.control->geometry(), p.at) << p.control->metaObject()->className();
    EXPECT_EQ(w->pnlStatusBars->geometry(), QRect(0, 516, 983, 24));
    EXPECT_EQ(panels(w->statusControls), QStringList({"RA:", "DEC:", "Az:", "El:", "HA:", "", ""}));
    EXPECT_EQ(panels(w->sbAnt), QStringList({"RA:", "DEC:", "Az:", "El:", "Hr:"}));
    EXPECT_EQ(w->lblAnt->text(), "Ant Pos (Left Clk)");
    EXPECT_EQ(w->lblStar->text(), "Star Pos (Right Clk)");
    EXPECT_EQ(w->btnFindStar->toolTip(), "Star");
    EXPECT_EQ(w->statusControls->toolTip(), "Mouse");
    EXPECT_FALSE(w->btnFindAnt->icon().isNull());
    EXPECT_FALSE(w->swSearch->Checked());
    EXPECT_EQ(w->swSearch->TextOn, "1");
    EXPECT_FALSE(w->ledLocked->Checked());
    EXPECT_FALSE(w->imgTemp->isVisible());
    EXPECT_DOUBLE_EQ(w->RAPixPerHour, 39.25);
    EXPECT_EQ(pixelOfRaDec(w->StarRa(), w->StarDEC()), QPoint(942, 242));
    EXPECT_EQ(w->imgSkyMap->Picture().format(), QImage::Format_RGB32) << "a format that copies fast";
}

// Close hides the window, and the antenna window's menu shows it again with its state kept, the
// star still at RA 7. close() hides it as well.
TEST_F(Window, CloseMapHidesAndTheMenuShowsItAgainAsItWas)
{
    frmAntenna->mnuSkyMap->trigger();
    ASSERT_TRUE(w->Visible());
    w->setStarRa(7);
    w->btnCloseMap->click();
    EXPECT_FALSE(w->Visible());
    frmAntenna->mnuSkyMap->trigger();
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->StarRa(), 7.0f);
    w->close();
    EXPECT_FALSE(w->Visible());
}

}  // namespace
