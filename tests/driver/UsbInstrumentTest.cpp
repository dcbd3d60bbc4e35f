// USB instruments through udev, with devices mocked by umockdev: the test binary runs under
// umockdev-wrapper, so that its udev sees the test bed instead of the machine.
#include "tests/driver/MockUsb.h"
#include "tests/driver/Recorder.h"
#include "tests/driver/SimCommand.h"

#include "driver/Diagnostics.h"
#include "driver/MeridanDriver.h"
#include "driver/SimDriver.h"
#include "driver/SimStateFolder.h"
#include "driver/UsbInstruments.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The handler is a plain function, so what it receives has to go into a global. UsbInstrument's
// TearDown empties it between tests.
Recorder g_usb;

void RecordUsb(int32_t code, int32_t)
{
    g_usb.Add(code);
}

// The driver's null answer becomes "(none)", so that steps can compare plain strings and still
// tell a missing instrument from one whose serial is empty.
std::string SerialOf(SimDriver& driver)
{
    const char* serial = driver.GetOption("SerialNumber");
    return serial ? serial : "(none)";
}

// A bed of its own and a simulator of its own for every test.
class UsbInstrument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bed = std::make_unique<MockUsb>();
        ASSERT_TRUE(MockUsb::Active()) << "run the driver tests under umockdev-wrapper";
    }

    void TearDown() override
    {
        // The driver goes before the bed its udev reads from, and the recorder is emptied last, so
        // that codes brought by the teardown itself are dropped too.
        m_driver.reset();
        m_bed.reset();
        // Take(0) has its count at once but still waits its 120 ms for stragglers.
        g_usb.Take(0);
    }

    SimDriver& StartDriver()
    {
        // The same folder that Sim passes on as XDG_RUNTIME_DIR: this is how the simulator's
        // commands reach this driver.
        m_driver = std::make_unique<SimDriver>(SimStateFolder(m_runtime.Path()));
        EXPECT_EQ(m_driver->RegisterDeviceMessageHandler(RecordUsb), I1_OK);
        return *m_driver;
    }

    // The expectation doesn't stop the test, so a step may ignore the result; a test that can't go
    // on without the command wraps the call in ASSERT_TRUE.
    bool Sim(const std::vector<std::string>& args)
    {
        const SimResult r = RunSimIn(m_runtime.Path(), args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.status == 0;
    }

    // Runs each step and checks the codes it brings, within Promptly, and the serial after it.
    struct Step
    {
        const char* what;
        std::function<void()> apply;
        // Empty means that no code may come: Take(0) then collects whatever arrives within 120 ms,
        // and a single code fails the step.
        std::vector<int32_t> codes;
        // As SerialOf gives it: "(none)" also demands that the driver says it is not connected,
        // while "" would be a connected instrument without a usable serial.
        std::string serial;
    };
    void Run(SimDriver& driver, const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.what);
            step.apply();
            // Taken after the change is complete, so the time a simulator process needs to run
            // doesn't count. A code that came while the change was still being made gives a
            // negative difference and passes.
            const Clock::time_point changed = Clock::now();
            Clock::time_point last;
            // Take returns the surplus as well, so a code announced twice makes {1 code} into {2
            // codes} and fails the comparison.
            EXPECT_EQ(g_usb.Take(step.codes.size(), &last), step.codes);
            // Without a code, last is still the time of an earlier step's code, or no time at all,
            // and says nothing about this step.
            if (!step.codes.empty())
            {
                EXPECT_LE(last - changed, Promptly);
            }
            EXPECT_EQ(SerialOf(driver), step.serial);
            EXPECT_EQ(driver.IsConnected(), step.serial == "(none)" ? I1_ERR_NOT_CONNECTED : I1_OK);
        }
    }

    // Declared first and so destroyed last: the folder outlasts the driver that uses it.
    TempFolder m_runtime;
    std::unique_ptr<MockUsb> m_bed;
    std::unique_ptr<SimDriver> m_driver;
};

} // namespace

TEST_F(UsbInstrument, Enumeration_FindsOnlyMarkedUsbDevicesAndOnlyValidSerials)
{
    struct Case
    {
        const char* what;
        MockUsb::Device device;
        // nullopt: no instrument was found. An empty string: there is one, but its serial is
        // missing or refused. A bad serial must not hide the instrument itself.
        std::optional<std::string> first;
    };
    // Two serials are split into adjacent literals because a hex escape takes in every hex digit
    // that follows: "\xae34" would be one escape, not a byte and then the text 34.
    const std::vector<Case> cases = {
        {"marked, with a serial", {"1-1", "U7734", true, "usb_device"}, "U7734"},
        {"a serial in UTF-8", {"1-1", "Z\xc3\xbcrich 7", true, "usb_device"}, "Z\xc3\xbcrich 7"},
        {"not marked", {"1-1", "U7734", false, "usb_device"}, std::nullopt},
        {"an interface, not a device", {"1-1:1.0", "U7734", true, "usb_interface"}, std::nullopt},
        {"marked, without a serial", {"1-1", "", true, "usb_device"}, ""},
        {"a serial with a right-to-left override",
         {"1-1",
          "U77\xe2\x80\xae"
          "34",
          true, "usb_device"},
         ""},
        {"a serial that is not UTF-8", {"1-1", "U77\xff", true, "usb_device"}, ""},
        {"a serial with a combining grapheme joiner",
         {"1-1",
          "47\xcd\x8f"
          "11",
          true, "usb_device"},
         ""},
        {"a serial of no-break spaces", {"1-1", "\xc2\xa0\xc2\xa0", true, "usb_device"}, ""},
        {"a serial of private use", {"1-1", "\xee\x80\x80", true, "usb_device"}, ""},
        {"a serial too long", {"1-1", std::string(65, '7'), true, "usb_device"}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One bed at a time: the old one's end unsets UMOCKDEV_DIR.
        m_bed.reset();
        // Assignment alone would not do: the new bed would be made first, and the old one's
        // destructor would then unset the variable the new one had just set.
        m_bed = std::make_unique<MockUsb>();
        ASSERT_FALSE(m_bed->Add(c.device).empty());
        // Opened after the device was added, and Receive is not called, so First can answer from
        // the enumeration alone.
        UsbInstruments instruments;
        ASSERT_TRUE(instruments.Open());
        EXPECT_GE(instruments.Fd(), 0);
        EXPECT_EQ(instruments.First(), c.first);
    }
}

// The devices present are looked at on the driver's thread, so that a start never waits for
// them: an instrument found there is announced at once, like one plugged in.
TEST_F(UsbInstrument, PresentAtStart_AnnouncedOnceThenConnectedWithItsSerialAndMeasuringFails)
{
    m_bed->Add({"1-1", "U7734", true, "usb_device"});
    SimDriver& driver = StartDriver();
    // The clock starts once the handler is registered; the instrument has been on the bed since
    // before the driver existed, so no plugging in is part of the time.
    const Clock::time_point started = Clock::now();
    Clock::time_point last;
    EXPECT_EQ(g_usb.Take(1, &last), std::vector<int32_t>{I1_NOTIFY_CONNECTED});
    EXPECT_LE(last - started, Promptly);
    EXPECT_EQ(driver.IsConnected(), I1_OK);
    EXPECT_EQ(SerialOf(driver), "U7734");
    EXPECT_EQ(driver.SetOption("Beep", "no"), I1_OK);
    EXPECT_STREQ(driver.GetOption("Beep"), "no");

    // A USB instrument is recognised but can't measure: triggering, scanning, calibrating and
    // reading results are refused with I1_ERR_USB_PROTOCOL. The sample count, the key and the
    // table still give their ordinary "nothing there" answers, and the options above work.
    I1_Cell cells[36] = {};
    int32_t extra = 0;
    EXPECT_EQ(driver.TriggerMeasurement(), I1_ERR_USB_PROTOCOL);
    EXPECT_EQ(driver.Scan(1), I1_ERR_USB_PROTOCOL);
    EXPECT_EQ(driver.Scan(0), I1_ERR_USB_PROTOCOL);
    EXPECT_EQ(driver.Calibrate(), I1_ERR_USB_PROTOCOL);
    EXPECT_EQ(driver.GetNumberOfAvailableSamples(), 0);
    EXPECT_EQ(driver.GetSpectrum(cells, 0), I1_ERR_USB_PROTOCOL);
    EXPECT_EQ(driver.GetTriStimulus(cells, 0), I1_ERR_USB_PROTOCOL);
    EXPECT_EQ(driver.GetDensities(cells, &extra, 0), I1_ERR_USB_PROTOCOL);
    EXPECT_EQ(driver.KeyPressed(), I1_ERR_NO_KEY_PRESSED);
    EXPECT_EQ(driver.TableOperation(), I1_ERR_NO_TABLE);
}

// The program's first frame comes from its first answers: they must already know an instrument
// that was there from the start, among other devices, not wait for its announcement. The wait
// here is long, so that the test holds on a loaded machine; the driver's own is a deadline.
TEST_F(UsbInstrument, PresentAtStart_TheFirstAnswersAlreadyKnowIt)
{
    // Fifty unmarked devices, "2-0" to "2-49", give the enumeration something to go through, so an
    // answer given before it has finished would show.
    for (int i = 0; i < 50; ++i)
        m_bed->Add({"2-" + std::to_string(i), "X" + std::to_string(i), false, "usb_device"});
    m_bed->Add({"1-1", "U7734", true, "usb_device"});
    SimDriver driver(SimStateFolder(m_runtime.Path()), 30000);
    // With no handler there is no announcement to wait for: the two answers that follow at once
    // are what is tested.
    ASSERT_EQ(driver.RegisterDeviceMessageHandler(nullptr), I1_OK);
    EXPECT_EQ(driver.IsConnected(), I1_OK);
    EXPECT_EQ(SerialOf(driver), "U7734");
}

TEST_F(UsbInstrument, Hotplug_EachAddAndRemoveIsOneNotification)
{
    SimDriver& driver = StartDriver();
    // The steps run later, inside Run, and capture by reference: the path stored by the adding
    // step is the one the removing step reads.
    std::string instrument;
    std::string other;
    Run(driver,
        {
            {"instrument added",
             [&] {
                 instrument = m_bed->Add({"1-1", "U7734", true, "usb_device"});
             },
             {I1_NOTIFY_CONNECTED},
             "U7734"},
            {"instrument removed",
             [&] { m_bed->Remove(instrument); },
             {I1_NOTIFY_DISCONNECTED},
             "(none)"},
            {"unmarked device added",
             [&] {
                 other = m_bed->Add({"1-2", "K1", false, "usb_device"});
             },
             {},
             "(none)"},
            {"unmarked device removed", [&] { m_bed->Remove(other); }, {}, "(none)"},
            {"instrument added again",
             [&] {
                 // The same name and serial as the first time: an instrument that was removed must
                 // be announced anew, not taken for one already known.
                 instrument = m_bed->Add({"1-1", "U7734", true, "usb_device"});
             },
             {I1_NOTIFY_CONNECTED},
             "U7734"},
        });
}

// "1-1" sorts before "1-2" and "1-3", whatever the order of arrival. So A1, added second, takes
// over from A2 and brings a code, while A3 changes nothing. When the first goes, the next one
// takes its place with a single I1_NOTIFY_CONNECTED and no disconnection in between; only the last
// one's removal brings I1_NOTIFY_DISCONNECTED.
TEST_F(UsbInstrument, TwoInstruments_TheFirstBySystemPathNamesTheInstrument)
{
    SimDriver& driver = StartDriver();
    std::string first;
    std::string second;
    std::string third;
    Run(driver,
        {
            {"one added",
             [&] {
                 second = m_bed->Add({"1-2", "A2", true, "usb_device"});
             },
             {I1_NOTIFY_CONNECTED},
             "A2"},
            {"one before it added",
             [&] {
                 first = m_bed->Add({"1-1", "A1", true, "usb_device"});
             },
             {I1_NOTIFY_CONNECTED},
             "A1"},
            {"one after them added",
             [&] {
                 third = m_bed->Add({"1-3", "A3", true, "usb_device"});
             },
             {},
             "A1"},
            {"the first removed", [&] { m_bed->Remove(first); }, {I1_NOTIFY_CONNECTED}, "A2"},
            {"the last removed", [&] { m_bed->Remove(third); }, {}, "A2"},
            {"the other removed",
             [&] { m_bed->Remove(second); },
             {I1_NOTIFY_DISCONNECTED},
             "(none)"},
        });
}

TEST_F(UsbInstrument, WithSimulator_UsbComesFirstAndWhatItHidesIsNotAnnounced)
{
    SimDriver& driver = StartDriver();
    // While U7734 is there, the simulator's comings and goings bring no code, but its button still
    // does.
    std::string instrument;
    Run(driver,
        {
            {"simulator connected",
             [&] {
                 Sim({"connect", "4711"});
             },
             {I1_NOTIFY_CONNECTED},
             "4711"},
            {"instrument added",
             [&] {
                 instrument = m_bed->Add({"1-1", "U7734", true, "usb_device"});
             },
             {I1_NOTIFY_CONNECTED},
             "U7734"},
            {"simulator disconnected", [&] { Sim({"disconnect"}); }, {}, "U7734"},
            {"simulator connected again",
             [&] {
                 // A different serial from before, so that the "0815" seen after the instrument's
                 // removal proves that the change made while hidden was followed, not an old state
                 // brought back.
                 Sim({"connect", "0815"});
             },
             {},
             "U7734"},
            {"simulator's button", [&] { Sim({"press"}); }, {I1_NOTIFY_BUTTON}, "U7734"},
            {"instrument removed",
             [&] { m_bed->Remove(instrument); },
             {I1_NOTIFY_CONNECTED},
             "0815"},
            {"simulator disconnected",
             [&] { Sim({"disconnect"}); },
             {I1_NOTIFY_DISCONNECTED},
             "(none)"},
        });
}

TEST_F(UsbInstrument, WithSimulator_MeasuringWorksAgainOnceTheUsbInstrumentIsGone)
{
    // Connected before the driver starts. The first Take below expects exactly one code, the USB
    // instrument's, so a simulator found at the start must not bring one of its own.
    ASSERT_TRUE(Sim({"connect", "4711"}));
    SimDriver& driver = StartDriver();
    ASSERT_EQ(driver.Calibrate(), I1_OK);
    ASSERT_STREQ(driver.GetOption("LastCalibrationTime"), "0");
    const std::string instrument = m_bed->Add({"1-1", "U7734", true, "usb_device"});
    EXPECT_EQ(g_usb.Take(1), std::vector<int32_t>{I1_NOTIFY_CONNECTED});
    // The answer must stop being the simulator's "0" as soon as the USB instrument stands in front
    // of it.
    EXPECT_STREQ(driver.GetOption("LastCalibrationTime"), "2147483647")
        << "the simulator's calibration is taken for the USB instrument's";
    EXPECT_EQ(driver.TriggerMeasurement(), I1_ERR_USB_PROTOCOL);
    EXPECT_EQ(driver.GetNumberOfAvailableSamples(), 0);
    m_bed->Remove(instrument);
    EXPECT_EQ(g_usb.Take(1), std::vector<int32_t>{I1_NOTIFY_CONNECTED});
    EXPECT_EQ(driver.TriggerMeasurement(), I1_OK);
    // One, not two: the trigger refused while the USB instrument was there has left no sample
    // behind.
    EXPECT_EQ(driver.GetNumberOfAvailableSamples(), 1);
    I1_Cell cells[36] = {};
    EXPECT_EQ(driver.GetSpectrum(cells, 0), I1_OK);
}

// A monitor whose receive fails, as one that overflowed does (ENOBUFS): what was lost before it,
// here a removal and an addition, is found by enumerating again.
TEST_F(UsbInstrument, ReceiveError_EnumeratesAgain)
{
    const std::string gone = m_bed->Add({"1-1", "U7734", true, "usb_device"});
    UsbInstruments instruments;
    ASSERT_TRUE(instruments.Open());
    ASSERT_EQ(instruments.First(), "U7734");
    m_bed->Remove(gone);
    m_bed->Add({"1-2", "A2", true, "usb_device"});
    // Both announcements are lost, as if the kernel had found no room for them.
    pollfd announced = {instruments.Fd(), POLLIN, 0};
    // Waits until something has arrived, since draining a queue that is still empty would leave
    // the announcements for Receive to find.
    ASSERT_EQ(::poll(&announced, 1, 5000), 1);
    char message[16384];
    // Reads straight from the monitor's socket, behind the back of instruments. MSG_DONTWAIT makes
    // recv return -1 on an empty queue instead of blocking, which ends the loop.
    while (::recv(instruments.Fd(), message, sizeof message, MSG_DONTWAIT) >= 0)
    {
    }
    // An empty queue is not a receive error. If it led to an enumeration, the change would be
    // found here already and the failure made below would prove nothing.
    EXPECT_FALSE(instruments.Receive()) << "nothing is left to read";

    // A datagram socket told its peer is gone has an error pending for its next receive.
    const int failing = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(failing, 0);
    sockaddr_in nobody{};
    nobody.sin_family = AF_INET;
    nobody.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof nobody;
    // A port just freed is one no one listens on.
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The port in nobody is still 0, so bind picks a free one, and getsockname then writes its
    // number into nobody for the connect below.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&nobody), sizeof nobody), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&nobody), &length), 0);
    ::close(probe);
    // Must be connected: an unconnected UDP socket is not told by default that its peer refused a
    // datagram.
    ASSERT_EQ(::connect(failing, reinterpret_cast<sockaddr*>(&nobody), sizeof nobody), 0);
    // The send itself succeeds; the refusal comes back afterwards, which is why the poll follows.
    ASSERT_EQ(::send(failing, "x", 1, 0), 1);
    pollfd wait = {failing, POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 5000), 1);
    // poll shows the pending error without using it up; a recv here would clear it and leave none
    // for Receive.
    ASSERT_TRUE(wait.revents & POLLERR);
    // Puts the failing socket in place of the monitor's under the same descriptor number, so the
    // next receive on it meets the error. The duplicate keeps the socket open when the original
    // descriptor is closed.
    ASSERT_GE(::dup2(failing, instruments.Fd()), 0);
    ::close(failing);

    EXPECT_TRUE(instruments.Receive());
    EXPECT_EQ(instruments.First(), "A2");
}

namespace
{

// Guards g_said, which Hear fills and TakeSaid empties.
std::mutex g_saidMutex;
std::vector<std::string> g_said;

// Stores a copy, so the line needs to live no longer than the call.
void Hear(const char* line)
{
    std::lock_guard<std::mutex> lock(g_saidMutex);
    g_said.push_back(line);
}

// Everything said since the previous call, one line each.
std::string TakeSaid()
{
    std::lock_guard<std::mutex> lock(g_saidMutex);
    // The newline added to each line lets an expected text end in "\n" and so check that nothing
    // follows it on its line.
    std::string all;
    for (const std::string& line : g_said)
        all += line + "\n";
    g_said.clear();
    return all;
}

// Collects diagnostics for as long as it lives. The destructor takes the handler away before it
// drops what is left, so that no line is added after the clearing and the next listener starts
// empty.
struct Listening
{
    Listening() { Diagnostics::SetHandler(Hear); }
    ~Listening()
    {
        Diagnostics::SetHandler(nullptr);
        TakeSaid();
    }
};

} // namespace

TEST_F(UsbInstrument, Diagnostics_SayWhyEachDeviceCountsOrNot)
{
    m_bed->Add({"1-1", "U7734", true, "usb_device"});
    m_bed->Add({"1-2", "K1", false, "usb_device"});
    m_bed->Add({"1-3", "U7735", true, "usb_interface"});
    m_bed->Add({"1-4", "\xc2\xa0", true, "usb_device"});
    m_bed->Add({"1-5", "", true, "usb_device"});
    // Before Open, whose own lines about udev and the devices present are the ones atStart checks.
    const Listening listening;
    UsbInstruments instruments;
    ASSERT_TRUE(instruments.Open());
    const std::string atStart = TakeSaid();
    // Each announcement is looked at as it comes.
    const auto announced = [&](const std::function<void()>& change)
    {
        // One change, one Receive, and then just the lines said about it, since TakeSaid emptied
        // the list before. The poll keeps Receive from running before the announcement has come.
        change();
        pollfd wait = {instruments.Fd(), POLLIN, 0};
        EXPECT_EQ(::poll(&wait, 1, 5000), 1);
        instruments.Receive();
        return TakeSaid();
    };
    std::string added;
    const std::string plugged = announced(
        [&] {
            added = m_bed->Add({"1-6", "U7736", true, "usb_device"});
        });
    const std::string unplugged = announced([&] { m_bed->Remove(added); });

    const struct
    {
        const std::string& said;
        // Looked for anywhere in what was said. A text ending in "\n" fixes the end of the line
        // too; the others leave open what follows. The removal is checked in two pieces, so what
        // stands between the name and ": removed" is left open as well.
        const char* expected;
    } cases[] = {
        {atStart, "udev: available"},
        {atStart, "USB device zel-mock-1-1 (1209:0001): counts as the instrument "
                  "(ID_ZEL_MERIDAN=1), serial U7734\n"},
        {atStart, "USB device zel-mock-1-2 (1209:0001): does not count: udev does not give it "
                  "ID_ZEL_MERIDAN=1"},
        {atStart, "USB device zel-mock-1-3 (1209:0001): not a USB device but a part of one"},
        {atStart, "USB device zel-mock-1-4 (1209:0001): counts as the instrument "
                  "(ID_ZEL_MERIDAN=1), serial not shown: the serial number is only spaces or blank "
                  "characters\n"},
        {atStart, "USB device zel-mock-1-5 (1209:0001): counts as the instrument "
                  "(ID_ZEL_MERIDAN=1), no serial number"},
        {plugged, "USB device zel-mock-1-6 (1209:0001): counts as the instrument "
                  "(ID_ZEL_MERIDAN=1), serial U7736\n"},
        {unplugged, "USB device zel-mock-1-6"},
        {unplugged, ": removed\n"},
    };
    for (const auto& c : cases)
        EXPECT_NE(c.said.find(c.expected), std::string::npos) << c.expected << "\nin:\n" << c.said;
}

// No udev to speak of: the preload points it at a test bed folder that does not exist, for the
// test's length.
class UsbUnavailable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            // Active is true only while a bed exists, so one is made just for this check. It has
            // to be gone before the variable is set below, because its destructor unsets it.
            const MockUsb bed;
            ASSERT_TRUE(MockUsb::Active()) << "run the driver tests under umockdev-wrapper";
        }
        const char* saved = std::getenv("UMOCKDEV_DIR");
        m_had = saved != nullptr;
        // Copied, because the pointer from getenv may no longer hold once setenv has changed the
        // variable.
        m_saved = saved ? saved : "";
        setenv("UMOCKDEV_DIR", (m_runtime.Path() + "/no-such-bed").c_str(), 1);
        m_set = true;
    }

    void TearDown() override
    {
        // SetUp may have ended at its assertion, before it changed anything; then there is nothing
        // to put back.
        if (!m_set)
            return;
        if (m_had)
            setenv("UMOCKDEV_DIR", m_saved.c_str(), 1);
        else
            unsetenv("UMOCKDEV_DIR");
    }

    // Serves as the simulator's runtime folder, and, being new and empty, as a parent in which
    // "no-such-bed" is certain not to exist.
    const TempFolder m_runtime;

private:
    bool m_set = false;
    bool m_had = false;
    std::string m_saved;
};

TEST_F(UsbUnavailable, DiagnosticsSayWhy)
{
    {
        const Listening listening;
        UsbInstruments instruments;
        EXPECT_FALSE(instruments.Open());
        const std::string said = TakeSaid();
        // rfind from position 0 matches at the very start or not at all, so this must be the first
        // thing said. The reason in the brackets is left open.
        EXPECT_EQ(said.rfind("udev: not available (", 0), 0u) << said;
        EXPECT_NE(said.find("only the simulated instrument is seen\n"), std::string::npos) << said;
    }
}

TEST_F(UsbUnavailable, SimulatorStillWorksAndNothingIsLogged)
{
    ::testing::internal::CaptureStderr();
    {
        // The inner block ends before the captured text is read, so whatever the destructors print
        // counts too. No diagnostics handler is set here, unlike in the test above.
        UsbInstruments instruments;
        EXPECT_FALSE(instruments.Open());
        // What a failed Open leaves can still be asked: poll ignores a descriptor of -1, and First
        // answers that there is no instrument.
        EXPECT_EQ(instruments.Fd(), -1);
        EXPECT_EQ(instruments.First(), std::nullopt);

        SimDriver driver{SimStateFolder(m_runtime.Path())};
        ASSERT_EQ(driver.RegisterDeviceMessageHandler(RecordUsb), I1_OK);
        EXPECT_EQ(driver.IsConnected(), I1_ERR_NOT_CONNECTED);
        // The simulator's command runs in a process of its own, so its code at the next line shows
        // that the driver still notices changes without udev.
        ASSERT_EQ(RunSimIn(m_runtime.Path(), {"connect", "4711"}).status, 0);
        EXPECT_EQ(g_usb.Take(1), std::vector<int32_t>{I1_NOTIFY_CONNECTED});
        EXPECT_STREQ(driver.GetOption("SerialNumber"), "4711");
        EXPECT_EQ(driver.TriggerMeasurement(), I1_OK);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}
