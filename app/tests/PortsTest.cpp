/*
 * Tests that the main window's serial-port list, device box and details list follow a fake sysfs
 * tree that the tests plug ports into and pull them from. They also test the settings dialog, the
 * saved baud rate and the library test buttons. The fixture points the port list at the fake root
 * before anything is read. start() then reloads the list, sets the chosen number and relists the
 * box, in that order. Device changes first alter the tree and then report to the port list, so a
 * reload caused by the report sees the new state.
 */
#include "app/tests/AppTestFixture.h"
#include "motor/rotor/Rotor.h"
#include "platform/testing/FakeSysfs.h"
#include "platform/testing/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <stdexcept>

using platform::testing::FakeSysfs;
using platform::testing::ScopedEnv;

namespace {

// The main window on a machine whose serial ports the test plugs and pulls:
// on-board UARTs ttyS0.. are ports COM1...
class Ports : public AppWindows {
public:
    void SetUp() override
    {
        CreateAntennaWindows();
        w = frmAntenna;
        w->comPorts.SystemRoot = sys.root();
    }
    // The machine has exactly these ports, the window has listed them, and
    // COM<chosen> is the chosen port.
    void start(const std::vector<int>& present, quint16 chosen)
    {
        // COM numbers are one above the UART index, so COM1 is ttyS0.
        for (int com : present) sys.addUart(com - 1);
        w->comPorts.Reload();
        w->comPorts.ComPortNo = chosen;
        w->deviceBox->ReloadList();
    }
    // A device change as the watcher reports it.
    void report(const char* action, int com)
    {
        // The event carries an action, the subsystem and a device path. For example, COM2 gives
        // /dev/ttyS1.
        w->comPorts.ReportDeviceChange({action, "tty", QString("/dev/ttyS%1").arg(com - 1)});
    }
    void plug(int com) { sys.addUart(com - 1); report("add", com); }
    void pull(int com) { sys.remove(QString("ttyS%1").arg(com - 1)); report("remove", com); }
    // The details list as "caption=value" rows.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < w->lvProperties->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = w->lvProperties->topLevelItem(i);
            out << item->text(0) + "=" + item->text(1);
        }
        return out;
    }
    static QStringList uartRows(int com)
    {
        const QString name = QString("ttyS%1").arg(com - 1);
        return {"DOS=/dev/" + name, "Friendly Name=" + name, "Service=serial"};
    }

    FakeSysfs sys;
    // ANTENNA_EXTRA_PORTS stays empty for the fixture's life, so only the fake tree's ports are
    // listed.
    ScopedEnv noExtraPorts{"ANTENNA_EXTRA_PORTS", ""};
    TfrmAntenna* w = nullptr;
};

TEST_F(Ports, AfterADeviceChangeThePositionStaysChosenNotThePortNumber)
{
    // The choice follows the list entry. With COM1 and COM3 present and COM3 chosen at entry 1,
    // plugging COM2 leaves entry 1 chosen, and entry 1 is now COM2. selected is -1 when the box
    // shows no entry.
    struct Case {
        const char* what;
        std::vector<int> present;
        quint16 chosen;
        std::function<void(Ports&)> change;
        quint16 nowChosen;
        int selected;  // the device box's entry, -1 none
    } cases[] = {
        {"COM2 plugged in before the chosen COM3", {1, 3}, 3, [](Ports& t) { t.plug(2); }, 2, 1},
        {"the chosen COM2 pulled, COM3 moves up", {1, 2, 3}, 2, [](Ports& t) { t.pull(2); }, 3, 1},
        {"the chosen COM2 pulled from the end", {1, 2}, 2, [](Ports& t) { t.pull(2); }, 2, -1},
        {"the absent chosen COM3 plugged in", {1}, 3, [](Ports& t) { t.plug(3); }, 3, 1},
        {"an event that changes no port", {1, 3}, 3, [](Ports& t) { t.report("change", 1); }, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake tree is shared by all cases, so every UART is removed before each case.
        for (int com = 1; com <= 3; ++com) sys.remove(QString("ttyS%1").arg(com - 1));
        start(c.present, c.chosen);
        // The stale row shows that the details list is rebuilt, not appended to.
        new QTreeWidgetItem(w->lvProperties, QStringList{"stale", "row"});

        c.change(*this);
        EXPECT_EQ(w->comPorts.ComPortNo, c.nowChosen);
        EXPECT_EQ(w->deviceBox->currentIndex(), c.selected);
        EXPECT_EQ(rows(), c.selected < 0 ? QStringList() : uartRows(c.nowChosen));
    }
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join("\n").toStdString();
}

TEST_F(Ports, TheDetailsFollowTheShownWindowAndTheOperatorsChoice)
{
    // The chosen number 33 names this adapter. It is listed after COM1, at entry 1.
    sys.addUsb("ttyUSB0", "ftdi_sio", "FT232R USB UART", "FTDI");
    start({1}, 33);
    w->show();  // FormShow lists the chosen device
    EXPECT_EQ(rows(), (QStringList{"DOS=/dev/ttyUSB0", "Friendly Name=FT232R USB UART (ttyUSB0)",
                                   "Description=FT232R USB UART", "Service=ftdi_sio", "Manufacturer=FTDI"}));
    EXPECT_EQ(w->deviceBox->currentIndex(), 1);

    // Activating entry 0 chooses COM1 and lists its details in place of the adapter's.
    emit w->deviceBox->activated(0);
    EXPECT_EQ(w->comPorts.ComPortNo, 1);
    EXPECT_EQ(rows(), uartRows(1));
}

TEST_F(Ports, ARowOnlyForAValueThatIsNotBlankShownAsTheDeviceGivesIt)
{
    // The fields run as number, path, description, friendly name, service, manufacturer. Values
    // that are only whitespace give no row, and the others are shown untrimmed.
    struct Case { TSerialDevice dev; QStringList rows; } cases[] = {
        {{33, "/dev/ttyUSB0", "  ", " Adapter (ttyUSB0) ", "", " FTDI "},
         {"DOS=/dev/ttyUSB0", "Friendly Name= Adapter (ttyUSB0) ", "Manufacturer= FTDI "}},
        {{1, "/dev/ttyS0", "Serial port", "\t", " \t ", ""}, {"DOS=/dev/ttyS0", "Description=Serial port"}},
    };
    for (const auto& c : cases) {
        w->lvProperties->clear();
        w->AddDeviceInfo(&c.dev);
        EXPECT_EQ(rows(), c.rows);
    }
    // The list is not cleared here, so an unchanged result means a null device adds no row and
    // removes none.
    w->AddDeviceInfo(nullptr);
    EXPECT_EQ(rows(), cases[1].rows);
}

TEST_F(Ports, AChosenPortThatIsAbsentStaysChosenWithNoEntryAndNoDetails)
{
    // COM7 is absent, so the box shows no entry and no details are listed, yet the name still
    // reports COM7.
    start({1, 2}, 7);
    w->show();
    EXPECT_EQ(w->deviceBox->currentIndex(), -1);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(w->comPorts.GetPortName(), "COM7");
}

// What the open settings dialog shows; answers it with a rate, or cancels.
struct DialogSeen {
    QWidget* owner = nullptr;
    QStringList rates;
};

void answerDialog(DialogSeen& seen, int baud, bool accept)
{
    // The zero-delay shot is queued before the click and runs inside the dialog's modal loop. The
    // click returns only after the dialog closes, so the reference to seen stays valid.
    QTimer::singleShot(0, [&seen, baud, accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failing assertion here returns only from the lambda.
        ASSERT_NE(dialog, nullptr);
        seen.owner = dialog->parentWidget();
        auto* box = dialog->findChild<QComboBox*>("baud");
        for (int i = 0; i < box->count(); ++i) seen.rates << box->itemText(i);
        box->setCurrentIndex(box->findData(baud));
        accept ? dialog->accept() : dialog->reject();
    });
}

TEST_F(Ports, TheSettingsDialogOffersTheLibrarysRatesAndItsChoiceIsSavedAtClose)
{
    w->show();
    ASSERT_EQ(w->comPorts.BaudRate, 19200);
    const QStringList libraryRates{"9600", "19200", "38400", "57600", "115200"};
    // Only the accepted case counts, so the rate ends at 115200 even though 9600 came last.
    struct Case { bool accept; int baud; } cases[] = {{false, 57600}, {true, 115200}, {false, 9600}};
    for (const auto& c : cases) {
        DialogSeen seen;
        answerDialog(seen, c.baud, c.accept);
        w->btnSerialConfig->click();
        EXPECT_EQ(seen.owner, w);
        EXPECT_EQ(seen.rates, libraryRates);
    }
    EXPECT_EQ(w->comPorts.BaudRate, 115200);

    // Closing the window saves the settings, and the saved rate is read back here.
    w->close();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(AntennaKey, false));
    EXPECT_EQ(reg.ReadInteger("Baud"), 115200);
}

QString libraryVersion()
{
    // The buffer is zeroed, so the text is terminated even if Version writes less.
    char buffer[256] = {};
    Version(buffer);
    return QString::fromLocal8Bit(buffer);
}

TEST_F(Ports, TheTestButtonsShowTheLibrarysAnswers)
{
    w->btnTest->click();
    EXPECT_EQ(desktop.messages, QStringList{"Antenna|6^2 = 36"});

    const QString title = w->Caption();
    // Each click appends the version suffix again, so two clicks give it twice.
    const QString suffix = " - DLL Version date: " + libraryVersion();
    w->btnSimpleMsgBox->click();
    w->btnSimpleMsgBox->click();
    EXPECT_EQ(w->Caption(), title + suffix + suffix);
    EXPECT_EQ(desktop.messages.mid(1), QStringList(2, "Antenna|Testing testing 123"));
    EXPECT_TRUE(desktop.errors.isEmpty());
}

TEST_F(Ports, AnErrorInTheLibraryReachesTheErrorBoxAndTheTitleStays)
{
    // The sink throws, and its message reaches the error box with a full stop added. The title
    // gets no suffix.
    rotor::setMessageBoxSink([](const std::string&) -> int32_t { throw std::runtime_error("No desktop"); });
    const QString title = w->Caption();
    w->btnSimpleMsgBox->click();
    EXPECT_EQ(desktop.errors, QStringList{"Antenna|No desktop."});
    EXPECT_EQ(w->Caption(), title);
}

TEST_F(Ports, SearchAgainDoesNothing)
{
    start({1}, 1);
    w->show();
    const QString title = w->Caption();
    // The button changes nothing: the title, the choice and the details stay, and no box is shown.
    w->btnSearchAgain->click();
    EXPECT_EQ(w->Caption(), title);
    EXPECT_EQ(rows(), uartRows(1));
    EXPECT_EQ(w->comPorts.ComPortNo, 1);
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_TRUE(desktop.errors.isEmpty());
}

}  // namespace
