/*
 * Checks what building the application's windows leaves behind: the order in which the windows are
 * created and which window globals each creation handler can see, the control values as laid out
 * before any handler runs, the main title, the menu toggles, the sky map's geometry, and how
 * captions and group-box children fit. Every test except the last calls CreateAntennaWindows on
 * the AppWindows fixture. The last one calls Antenna, which runs the message loop until the main
 * window closes. A file-local event filter takes a snapshot of the four globals at the first
 * qualifying event for each window.
 */
#include "app/tests/AppTestFixture.h"
#include "motor/rotor/Rotor.h"
#include "platform/Controls.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <map>

namespace {

// Which window globals are set at the moment an event reaches a window.
struct Seen {
    // Each flag is true when the matching global is non-null; the defaulted == lets EXPECT_EQ
    // compare a whole snapshot at once.
    bool antenna, skyMap, mount, about;
    bool operator==(const Seen&) const = default;
};

// Reads the globals at the moment it is called, so the result depends on exactly when the filter
// fires.
Seen globalsNow()
{
    return {frmAntenna != nullptr, frmSkyMap != nullptr, frmMount != nullptr, frmAbout != nullptr};
}

// Watches the events that the creation handlers cause: the main window and
// the About box extend their titles, the sky map hides itself. Records the
// globals at the first such event after the window's own global is set.
class CreationWatch : public QObject {
public:
    // Keyed "antenna", "skymap" and "about"; try_emplace keeps the first snapshot, so later title
    // changes or hides cannot overwrite it.
    std::map<std::string, Seen> seen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto type = e->type();
        if (type == QEvent::WindowTitleChange) {
            // Requiring "Bit)" skips title changes made before the creation handler extends the
            // caption. Checking the global first ignores events that arrive before the window's
            // own global exists.
            if (frmAntenna && o == frmAntenna && frmAntenna->Caption().contains("Bit)"))
                seen.try_emplace("antenna", globalsNow());
            if (frmAbout && o == frmAbout && frmAbout->Caption().contains("Bit)"))
                seen.try_emplace("about", globalsNow());
        }
        // The sky map hides itself during creation, so its hide stands in for a title change.
        if (type == QEvent::HideToParent && frmSkyMap && o == frmSkyMap)
            seen.try_emplace("skymap", globalsNow());
        // Returning false passes every event on to its receiver, so watching does not change what
        // the windows do.
        return false;
    }
};

}  // namespace

using Startup = AppWindows;

TEST_F(Startup, CreatesTheFourWindowsInOrderEachHandlerSeeingOnlyTheEarlierOnes)
{
    CreationWatch watch;
    // Installed on the application so it sees events for every object; it is removed straight
    // after so no later event is recorded.
    qApp->installEventFilter(&watch);
    CreateAntennaWindows();
    qApp->removeEventFilter(&watch);

    // Together these fix the order antenna, sky map, then mount and about: the sky map does not
    // see mount, while About sees all four.
    EXPECT_EQ(watch.seen.at("antenna"), (Seen{true, false, false, false}));
    EXPECT_EQ(watch.seen.at("skymap"), (Seen{true, true, false, false}));
    EXPECT_EQ(watch.seen.at("about"), (Seen{true, true, true, true}));
    ASSERT_NE(Application, nullptr);
    EXPECT_EQ(Application->MainForm(), frmAntenna);
    EXPECT_TRUE(Application->MainFormOnTaskBar);
    EXPECT_EQ(Application->Title(), "Antenna");
    EXPECT_FALSE(frmSkyMap->Visible());
    EXPECT_FALSE(frmMount->Visible());
    EXPECT_FALSE(frmAbout->Visible());
}

TEST_F(Startup, LaidOutValuesStandWithoutAnyHandlerHavingRun)
{
    CreateAntennaWindows();
    const TfrmAntenna& w = *frmAntenna;

    struct HandCase {
        const char* name;
        TGaugeHand* hand;
        double value;
    };
    // These values come from the layout; each OnChange is already bound, so binding happened after
    // the values were set.
    for (const HandCase& c : {HandCase{"ndlAzYellow", w.ndlAzYellow, 70}, {"ndlAzGreen", w.ndlAzGreen, 60},
                              {"ndlElYellow", w.ndlElYellow, 40}, {"ndlElGreen", w.ndlElGreen, 70},
                              {"ndlAzMotorRed", w.ndlAzMotorRed, 36}, {"ndlElMotorRed", w.ndlElMotorRed, 32}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hand->Value(), c.value);
        EXPECT_TRUE(bool(c.hand->OnChange)) << "bound once the values were in place";
    }
    EXPECT_EQ(w.gAzMotor->Value(), 72);
    EXPECT_EQ(w.gElMotor->Value(), 108);
    // The target hands' change handlers copy into the boxes: had they run
    // while the hands were laid out, the boxes would not read 0.
    EXPECT_EQ(w.neAz->Value(), 0);
    EXPECT_EQ(w.neEl->Value(), 0);
    EXPECT_FALSE(w.neAz->isEnabled());
    EXPECT_FALSE(w.neEl->isEnabled());

    // Position 1 is "Off" in the Run, Off, Sim list checked below.
    EXPECT_EQ(w.swOnOff->Position(), 1);
    EXPECT_EQ(w.swOnOff->Positions(), QStringList({"Run", "Off", "Sim"}));
    EXPECT_EQ(w.ledHome->ColorIndex(), 1);
    EXPECT_EQ(w.ledHome->Caption(), "Off ");
    for (TLed* led : {w.ledReady, w.ledStatusTick, w.ledHoming}) EXPECT_FALSE(led->Checked());
    EXPECT_FALSE(w.swFilter->Checked());
    EXPECT_FALSE(w.gbLNAControl->isEnabled());
    EXPECT_FALSE(w.gbPosition->isEnabled());
    EXPECT_EQ(w.lvProperties->columnCount(), 0);
    for (TTimer* t : {w.tmrStatus.get(), w.tmrHoming.get()}) {
        EXPECT_FALSE(t->Enabled());
        EXPECT_EQ(t->Interval(), 250);
    }
    // FMode reads antRun even though the switch stands at Off, because no handler has set it yet.
    EXPECT_EQ(w.FMode, antRun);
    EXPECT_FALSE(w.FReady);
    EXPECT_EQ(w.OruvanNetReg, nullptr) << "freed by the creation handler";

    // The panels alternate a label and its text.
    const QStringList panels{"Az Status:", "StatusText", "El Status:", "StatusText", "Note:", "Ready"};
    ASSERT_EQ(w.sbAntenna->PanelCount(), panels.size());
    for (int i = 0; i < panels.size(); ++i) EXPECT_EQ(w.sbAntenna->PanelText(i), panels[i]) << i;
}

TEST_F(Startup, TitleNamesTheBitnessAndTheLibraryVersion)
{
    CreateAntennaWindows();
    // The buffer is zeroed and strnlen caps the read at 256, so a version string without a
    // terminator still stays in bounds.
    char buffer[256] = {};
    Version(buffer);
    // Two spaces follow "Antenna". The bitness is the pointer size in bits: 8 bytes give 64.
    const QString expected = QString("Antenna  (%1 Bit) - Rotor DLL Version: %2")
                                 .arg(sizeof(void*) * 8)
                                 .arg(QString::fromLocal8Bit(buffer, qsizetype(strnlen(buffer, 256))));
    EXPECT_EQ(frmAntenna->Caption(), expected);
    // This pins the expectation to a 64-bit build.
    EXPECT_TRUE(frmAntenna->Caption().startsWith("Antenna  (64 Bit) - Rotor DLL Version: "));
}

TEST_F(Startup, MenuItemsToggleTheirWindows)
{
    CreateAntennaWindows();
    frmAntenna->show();
    struct MenuCase {
        const char* name;
        QAction* item;
        TForm* window;
    };
    for (const MenuCase& c : {MenuCase{"Mount", frmAntenna->mnuMount, frmMount},
                              MenuCase{"Sky Map", frmAntenna->mnuSkyMap, frmSkyMap}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item->text(), c.name);
        // The toggle sequence is show, hide, show, then the window closes itself.
        c.item->trigger();
        EXPECT_TRUE(c.window->Visible());
        c.item->trigger();
        EXPECT_FALSE(c.window->Visible());
        c.item->trigger();
        c.window->close();  // its own close box hides it
        EXPECT_FALSE(c.window->Visible());
        // Four triggers would end hidden if the item merely alternated; showing here means the
        // toggle follows the window's current visibility.
        c.item->trigger();
        EXPECT_TRUE(c.window->Visible());
    }
    EXPECT_TRUE(frmAntenna->Visible());
    EXPECT_EQ(frmAntenna->mnuHelp->title(), "Help");
    frmAntenna->mnuAbout->trigger();
    EXPECT_TRUE(frmAbout->Visible());
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join("\n").toStdString();
}

TEST_F(Startup, TheServoLibrarysMessageBoxReachesTheDesktop)
{
    CreateAntennaWindows();
    SimpleMsgBox("Testing testing 123");
    // A message is recorded as "title|text", with the application title "Antenna".
    EXPECT_EQ(desktop.messages, QStringList({"Antenna|Testing testing 123"}));
}

TEST_F(Startup, SkyMapPlacesItsChartAndTakesItsFixedSize)
{
    CreateAntennaWindows();
    const TfrmSkyMap& m = *frmSkyMap;
    EXPECT_EQ(m.pnlSkyMap->geometry(), QRect(33, 26, 950, 490));
    EXPECT_EQ(m.imgSkyMap->geometry(), QRect(0, 0, 942, 485)) << "the chart whole at the panel's top left";
    EXPECT_EQ(m.pnlVertScroll->height(), 490);
    // The inside fits its content: the bars and the panel tile it, with no
    // strip right of the panel or between it and the bottom bar.
    EXPECT_EQ(m.size(), QSize(983, 540));
    // The width 983 is the 33 px scroll bar plus the 950 px panel; the height 540 is 26 of
    // controls, 490 of panel and 24 of status bars.
    EXPECT_EQ(m.pnlControls->geometry(), QRect(0, 0, 983, 26));
    EXPECT_EQ(m.pnlVertScroll->geometry(), QRect(0, 26, 33, 490));
    EXPECT_EQ(m.pnlStatusBars->geometry(), QRect(0, 516, 983, 24));
    EXPECT_EQ(m.minimumSize(), m.maximumSize()) << "a tool window keeps its size";
}

TEST_F(Startup, EveryButtonCaptionFitsItsButton)
{
    CreateAntennaWindows();
    for (TForm* window : std::initializer_list<TForm*>{frmAntenna, frmAbout}) {
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            SCOPED_TRACE(b->text().toStdString());
            // The 6 px allowance leaves about 3 px on each side of the text.
            EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->width() - 6);
        }
    }
}

TEST_F(Startup, GroupBoxChildrenKeepClearOfCaptionAndFrame)
{
    CreateAntennaWindows();
    for (TForm* window : std::initializer_list<TForm*>{frmAntenna, frmMount}) {
        for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
            auto* g = dynamic_cast<TGroupBox*>(box);
            if (!g) continue;  // a radio group's inner box, laid out by Qt
            for (QWidget* child : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                SCOPED_TRACE((g->title() + " / " + child->objectName() + child->metaObject()->className()).toStdString());
                // A child must sit more than a pixel below the frame top, must not overlap the
                // caption, and must end at least 3 px inside the right edge.
                EXPECT_GT(child->y(), g->FrameTop() + 1);
                EXPECT_FALSE(child->geometry().intersects(g->CaptionRect()));
                EXPECT_LE(child->geometry().right(), g->width() - 3);
            }
        }
    }
}

// Runs the message loop, which ends the application object's run: keep last.
TEST_F(Startup, TheLoopEndsWhenTheMainWindowClosesAndTheOthersGoWithoutTheirCloseHandlers)
{
    bool shownByTheLoop = false;
    int otherCloses = 0;
    // A zero-delay single shot runs only once Antenna's loop is processing events, so it sees
    // whether the loop showed the main window.
    QTimer::singleShot(0, [&] {
        shownByTheLoop = frmAntenna->Visible();
        for (TForm* window : std::initializer_list<TForm*>{frmSkyMap, frmMount, frmAbout}) {
            // These handlers count any close of the other windows; a count of 0 afterwards shows
            // they were destroyed without being closed.
            window->OnClose = [&](QObject*, TCloseAction&) { ++otherCloses; };
            window->show();
        }
        frmAntenna->close();
    });
    Antenna();

    EXPECT_TRUE(shownByTheLoop);
    EXPECT_EQ(otherCloses, 0);
    // All four globals are null once Antenna returns.
    EXPECT_EQ(Seen(globalsNow()), (Seen{false, false, false, false})) << "the windows are destroyed";
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(AntennaKey));
    EXPECT_EQ(reg.ReadInteger("Top"), 100) << "the main window's close handler ran";
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join("\n").toStdString();
}
