/*
 * Follows a driver notification to the events it causes. The fake's Notify reaches the installed
 * handler, which starts workers for the devices that were started; a worker runs the device's hook
 * or posts events to wxTheApp, where the fixture counts them. Posted events arrive only when the
 * main thread dispatches, so tests use WaitFor for what must come and Settle for what must not.
 * The last tests cover the two ends of a device's life, when a hook could meet a half-built or
 * half-destroyed object.
 */
#include "instrument/MeridanButtonEvent.h"
#include "instrument/MeridanConnectionEvent.h"
#include "instrument/MeridanDevice.h"
#include "instrument/MeridanMeasEvent.h"

#include "tests/fakes/RecordingDriver.h"
#include "tests/harness/EventCounter.h"
#include "tests/harness/WaitFor.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// The active flag belongs to the one application object shared by the tests, so it is cleared
// before and after each of them.
class NotificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingDriver::Get().Reset();
        wxTheApp->SetActive(false, nullptr);
    }

    void TearDown() override { wxTheApp->SetActive(false, nullptr); }

    static void Notify(int32_t code) { RecordingDriver::Get().Notify(code); }

    // The fake driver's Notify returns once the device has started its workers: this waits until
    // they are done and delivers what they posted, so an event not counted then never comes.
    static void Settle(MeridanDevice& device)
    {
        // The order matters: events processed before the workers ended would miss those posted in
        // between.
        device.GetWorkers().WaitUntilNone();
        wxTheApp->ProcessPendingEvents();
    }

    // The counters bind to wxTheApp when the fixture is built, so the toolkit must be running by
    // then.
    EventCounter m_connections{wxTheApp, zelEVT_MERIDAN_CONNECTION};
    EventCounter m_buttons{wxTheApp, zelEVT_MERIDAN_BUTTON};
    EventCounter m_measurements{wxTheApp, zelEVT_MERIDAN_MEAS};
};

TEST_F(NotificationTest, ConnectAndDisconnect_EachPostOneConnectionEventToTheApplication)
{
    MeridanDevice device;
    device.SetMeasureOnButton(false);
    device.Start();

    Notify(1000);
    ASSERT_TRUE(WaitFor([&] { return m_connections.GetCount() == 1; }));
    const auto& connected =
        static_cast<const zelMeridanConnectionEvent&>(m_connections.GetEvent(0));
    EXPECT_TRUE(connected.IsConnected());
    EXPECT_EQ(connected.GetEventObject(), wxTheApp);
    EXPECT_EQ(connected.GetId(), 0);
    EXPECT_TRUE(connected.ShouldPropagate());

    Notify(1);
    ASSERT_TRUE(WaitFor([&] { return m_connections.GetCount() == 2; }));
    EXPECT_FALSE(
        static_cast<const zelMeridanConnectionEvent&>(m_connections.GetEvent(1)).IsConnected());

    // WaitFor returns as soon as the count is reached; settling afterwards lets a surplus event
    // show up.
    Settle(device);
    EXPECT_EQ(m_connections.GetCount(), 2);
    EXPECT_EQ(m_buttons.GetCount(), 0);
}

TEST_F(NotificationTest, UnknownCodes_PostNothing)
{
    MeridanDevice device;
    device.Start();
    // These codes lie beside the known ones, 0, 1 and 1000, so a range check in place of an exact
    // match would fail here.
    for (int32_t code : {2, 999, -1, 1001})
        Notify(code);
    Settle(device);
    EXPECT_EQ(m_connections.GetCount() + m_buttons.GetCount() + m_measurements.GetCount(), 0);
}

// The button event comes in each case; a measurement needs both flags, so only the last row has
// one.
TEST_F(NotificationTest, Button_MeasuresOnlyWhenAskedAndTheApplicationIsActive)
{
    const struct
    {
        bool measureOnButton;
        bool active;
        int measurements;
    } cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "measure " << c.measureOnButton << " active " << c.active);
        m_buttons.Clear();
        m_measurements.Clear();
        RecordingDriver::Get().SetMeasurementResult(c.active ? 42 : 0);
        RecordingDriver::Get().ClearCalls();
        wxTheApp->SetActive(c.active, nullptr);
        // The device lives for one round only, so the next notification does not reach the devices
        // of earlier rounds.
        MeridanDevice device;
        device.SetMeasureOnButton(c.measureOnButton);
        device.Start();

        Notify(0);
        ASSERT_TRUE(WaitFor(
            [&]
            { return m_buttons.GetCount() == 1 && m_measurements.GetCount() == c.measurements; }));
        Settle(device);
        EXPECT_EQ(m_buttons.GetCount(), 1);
        EXPECT_TRUE(static_cast<const zelMeridanButtonEvent&>(m_buttons.GetEvent(0)).IsPressed());
        ASSERT_EQ(m_measurements.GetCount(), c.measurements);
        if (c.measurements)
        {
            EXPECT_EQ(
                static_cast<const zelMeridanMeasEvent&>(m_measurements.GetEvent(0)).GetResult(),
                42);
        }
        // The driver's record shows that no measurement was triggered at all, rather than just its
        // event held back.
        const auto calls = RecordingDriver::Get().GetCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "I1_TriggerMeasurement()"),
                  c.measurements);
    }
}

// Both devices post for the first notification, giving 2; after one is destroyed the next adds a
// single event, giving 3.
TEST_F(NotificationTest, TwoDevices_EachReceiveEveryNotification)
{
    MeridanDevice first;
    auto second = std::make_unique<MeridanDevice>();
    first.Start();
    second->Start();

    Notify(1000);
    ASSERT_TRUE(WaitFor([&] { return m_connections.GetCount() == 2; }));

    second.reset();
    Notify(1);
    ASSERT_TRUE(WaitFor([&] { return m_connections.GetCount() == 3; }));
    Settle(first);
    EXPECT_EQ(m_connections.GetCount(), 3);
}

TEST_F(NotificationTest, DestroyedDevice_ReceivesNothingAndHandlerStaysInstalledOnce)
{
    {
        MeridanDevice gone;
        gone.Start();
    }
    // With no device listed the handler starts no worker: nothing can come later.
    Notify(1000);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(m_connections.GetCount(), 0);

    MeridanDevice later;
    later.Start();
    Notify(1000);
    ASSERT_TRUE(WaitFor([&] { return m_connections.GetCount() == 1; }));
    // Two devices were started one after the other, yet the handler was registered once: it stays
    // installed when the last device goes.
    EXPECT_EQ(RecordingDriver::Get().GetRegistrationCount(), 1);
}

TEST(InstrumentEventTest, CloneKeepsIdTypeFieldAndPropagation)
{
    const zelMeridanConnectionEvent connection(7, zelEVT_MERIDAN_CONNECTION, true);
    const zelMeridanButtonEvent button(8, zelEVT_MERIDAN_BUTTON, true);
    const zelMeridanMeasEvent measurement(9, zelEVT_MERIDAN_MEAS, -12);

    std::unique_ptr<wxEvent> c(connection.Clone()), b(button.Clone()), m(measurement.Clone());
    EXPECT_EQ(c->GetId(), 7);
    EXPECT_EQ(c->GetEventType(), zelEVT_MERIDAN_CONNECTION);
    EXPECT_TRUE(static_cast<zelMeridanConnectionEvent&>(*c).IsConnected());
    EXPECT_EQ(b->GetEventType(), zelEVT_MERIDAN_BUTTON);
    EXPECT_TRUE(static_cast<zelMeridanButtonEvent&>(*b).IsPressed());
    EXPECT_EQ(static_cast<zelMeridanMeasEvent&>(*m).GetResult(), -12);
    // StopPropagation returns the level it replaces, so this reads the clone's propagation, which
    // must still be unlimited.
    for (wxEvent* event : {c.get(), b.get(), m.get()})
        EXPECT_EQ(event->StopPropagation(), wxEVENT_PROPAGATE_MAX);

    // The toolkit can create them by name.
    std::unique_ptr<wxObject> created(wxCreateDynamicObject("zelMeridanMeasEvent"));
    // An object created by name comes from the default constructor: result 0 and no event type
    // yet.
    ASSERT_TRUE(created);
    EXPECT_EQ(static_cast<zelMeridanMeasEvent&>(*created).GetResult(), 0);
    EXPECT_EQ(static_cast<zelMeridanMeasEvent&>(*created).GetEventType(), wxEVT_NULL);
}

// The toolkit numbers new event types upwards, so the two strict comparisons prove both the order
// and that the three differ.
TEST(InstrumentEventTest, EventTypesAreDistinctAndInDeclarationOrder)
{
    EXPECT_LT(zelEVT_MERIDAN_CONNECTION, zelEVT_MERIDAN_BUTTON);
    EXPECT_LT(zelEVT_MERIDAN_BUTTON, zelEVT_MERIDAN_MEAS);
}

namespace
{

// A device whose connection hook takes its time, as a slow receiver would.
class SlowDevice : public MeridanDevice
{
public:
    // The flag belongs to the test because it is read after the device is gone.
    explicit SlowDevice(std::atomic<bool>& hookEnded) : m_hookEnded(hookEnded) {}
    // Must be called in this class's own destructor: by the time the base destructor runs, the
    // members the hook uses are destroyed and a virtual call no longer reaches this class.
    ~SlowDevice() override { StopNotifications(); }

    void OnConnected() override
    {
        m_hookStarted = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        m_hookEnded = true;
    }

    std::atomic<bool> m_hookStarted{false};

private:
    std::atomic<bool>& m_hookEnded;
};

} // namespace

// The device is destroyed only after its hook has begun, and the hook's 150 ms sleep keeps it
// running then. The flag can be set on return only if the destructor waited.
TEST_F(NotificationTest, DestroyingADevice_WaitsForTheWorkerRunningItsHook)
{
    std::atomic<bool> hookEnded{false};
    auto device = std::make_unique<SlowDevice>(hookEnded);
    device->Start();
    Notify(1000);
    ASSERT_TRUE(WaitFor([&] { return device->m_hookStarted.load(); }));

    device.reset();
    EXPECT_TRUE(hookEnded) << "the device was gone while its hook still ran";
}

namespace
{

// A device whose own part is built while notifications arrive; its hook counts the calls that
// came before that part was finished.
class SlowlyBuiltDevice : public MeridanDevice
{
public:
    // The callback runs while m_built is still false, so a hook called during it is counted as
    // early.
    SlowlyBuiltDevice(std::atomic<int>& hooks, std::atomic<int>& early,
                      const std::function<void()>& whileBuilding)
        : m_hooks(hooks), m_early(early)
    {
        whileBuilding();
        m_built = true;
    }
    // Stops the workers while m_built and the counters' references still exist.
    ~SlowlyBuiltDevice() override { StopNotifications(); }

    void OnConnected() override
    {
        // A plain read: ThreadSanitizer reports it if a hook runs while the constructor writes.
        if (!m_built)
            ++m_early;
        ++m_hooks;
    }
    // Both kinds of notification count as a hook call, as the storm below sends them in turn.
    void OnDisconnected() override { OnConnected(); }

private:
    std::atomic<int>& m_hooks;
    std::atomic<int>& m_early;
    bool m_built = false;
};

} // namespace

TEST_F(NotificationTest, NotificationsDuringConstruction_ReachADeviceOnlyOnceStarted)
{
    // A started device beside it shows that the notifications do flow meanwhile.
    MeridanDevice witness;
    witness.Start();
    std::atomic<int> hooks{0}, early{0};
    {
        // The notification is sent from inside the constructor, and waiting for the witness's
        // workers ensures it was handled before construction goes on.
        SlowlyBuiltDevice device(hooks, early,
                                 [&]
                                 {
                                     RecordingDriver::Get().Notify(1000);
                                     witness.GetWorkers().WaitUntilNone();
                                 });
        ASSERT_TRUE(WaitFor([&] { return m_connections.GetCount() == 1; }));
        device.GetWorkers().WaitUntilNone();
        EXPECT_EQ(hooks, 0) << "a notification reached the device before it was started";

        device.Start();
        device.Start();
        Notify(1);
        ASSERT_TRUE(WaitFor([&] { return hooks == 1; }));
        // A second worker, if the device were listed twice, has ended by now and would have raised
        // the count to 2.
        device.GetWorkers().WaitUntilNone();
        EXPECT_EQ(hooks, 1) << "a second start entered the device in the client list twice";
    }

    // The fake driver's own thread notifying without pause while devices are built and started.
    std::atomic<bool> stop{false};
    std::thread storm(
        [&]
        {
            for (int i = 0; !stop; ++i)
                RecordingDriver::Get().Notify(i % 2 ? 1 : 1000);
        });
    for (int i = 0; i < 40; ++i)
    {
        // The pauses during construction and after Start let the storm hit both phases in each of
        // the 40 rounds.
        SlowlyBuiltDevice device(hooks, early,
                                 [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
        device.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The devices of the loop are already destroyed, so once the thread is joined the counts are
    // final. One hook call came from the first part, hence more than 1 is required.
    stop = true;
    storm.join();
    EXPECT_GT(hooks, 1) << "the storm reached none of the started devices";
    EXPECT_EQ(early, 0) << "a hook ran on a device still being built";
}
