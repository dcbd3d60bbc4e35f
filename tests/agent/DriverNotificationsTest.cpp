/*
 * Checks that driver notifications, counted on whatever thread they come in, can be collected
 * through one pollable descriptor without loss. The first test calls OnMessage directly from
 * several threads, the second lets the simulator program cause real notifications. Both share the
 * static state of DriverNotifications, so each calls Start and then Take to begin with empty
 * counts. Drain adds up what successive calls of Take return.
 */
#include "agent/DriverNotifications.h"

#include "driver/MeridanDriver.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Waits for the descriptor and adds what it brings to `total`, until `done` or `timeoutMs`.
template <typename Done> void Drain(DriverNotifications::Pending& total, Done done, int timeoutMs)
{
    // The time is spent in rounds of 50, so a timeout of 300 allows at most six polls.
    for (int waited = 0; !done() && waited < timeoutMs; waited += 50)
    {
        pollfd entry = {DriverNotifications::GetDescriptor(), POLLIN, 0};
        if (::poll(&entry, 1, 50) > 0)
        {
            const DriverNotifications::Pending pending = DriverNotifications::Take();
            total.connections += pending.connections;
            total.disconnections += pending.disconnections;
        }
    }
}

} // namespace

TEST(DriverNotifications, EveryNotificationFromAnyThreadReachesTheDescriptor)
{
    ASSERT_TRUE(DriverNotifications::Start());
    ASSERT_GE(DriverNotifications::GetDescriptor(), 0);
    DriverNotifications::Take();

    const unsigned perThread = 2000;
    std::vector<std::thread> drivers;
    for (int t = 0; t < 4; ++t)
    {
        drivers.emplace_back(
            [=]
            {
                for (unsigned i = 0; i < perThread; ++i)
                {
                    // Threads 0 and 2 report connections, 1 and 3 disconnections, which makes 2 *
                    // 2000 = 4000 of each.
                    DriverNotifications::OnMessage(
                        t % 2 ? I1_NOTIFY_DISCONNECTED : I1_NOTIFY_CONNECTED, 0);
                    // A button press must add to neither count.
                    DriverNotifications::OnMessage(I1_NOTIFY_BUTTON, 0);
                }
            });
    }
    DriverNotifications::Pending total;
    Drain(
        total,
        [&] { return total.connections == 2 * perThread && total.disconnections == 2 * perThread; },
        10000);
    for (std::thread& driver : drivers)
        driver.join();
    // With a condition that is never met this runs its full two rounds, so that surplus
    // notifications would show up in the totals as well.
    Drain(
        total, [] { return false; }, 100);
    EXPECT_EQ(total.connections, 2 * perThread);
    EXPECT_EQ(total.disconnections, 2 * perThread);

    // Nothing left: the descriptor is quiet again.
    pollfd entry = {DriverNotifications::GetDescriptor(), POLLIN, 0};
    EXPECT_EQ(::poll(&entry, 1, 0), 0);
}

TEST(DriverNotifications, SimulatedInstrumentPluggedInAndOutIsSeen)
{
    ASSERT_TRUE(DriverNotifications::Start());
    DriverNotifications::Take();
    const std::string sim = ZEL_MERIDAN_SIM;
    // Brings the simulator to a known state first. Whatever notification this causes is drained
    // and thrown away, so that it cannot count as the unplugging tested below.
    ASSERT_EQ(std::system(("'" + sim + "' disconnect >/dev/null").c_str()), 0);
    DriverNotifications::Pending total;
    Drain(
        total, [] { return false; }, 300);
    total = DriverNotifications::Pending();

    ASSERT_EQ(std::system(("'" + sim + "' connect 4711 >/dev/null").c_str()), 0);
    Drain(
        total, [&] { return total.connections > 0; }, 5000);
    EXPECT_EQ(total.connections, 1u);
    EXPECT_EQ(I1_IsConnected(), 0);

    ASSERT_EQ(std::system(("'" + sim + "' disconnect >/dev/null").c_str()), 0);
    Drain(
        total, [&] { return total.disconnections > 0; }, 5000);
    EXPECT_EQ(total.disconnections, 1u);
    // Unplugging must not be reported as a further connection.
    EXPECT_EQ(total.connections, 1u);
}
