/*
 * Checks what the application has set up once OnInit returns, and how driver notifications and
 * queries reach it afterwards. Facts that hold only for a moment during startup are read from a
 * StartupFacts record, while lasting settings are asked of the live application. The tests share
 * one application and one RecordingDriver, so those that need an instrument set its connection
 * themselves.
 */
#include "app/AwarenessApp.h"
#include "instrument/MeridanConnectionEvent.h"
#include "tests/app/AppTestSupport.h"
#include "tests/fakes/RecordingDriver.h"
#include "tests/harness/EventCounter.h"
#include "tests/harness/WaitFor.h"

#include <gtest/gtest.h>

#include <wx/log.h>
#include <wx/sysopt.h>

#include <thread>
#include <vector>

TEST(StartupTest, OnInit_OpensNoWindowUntilTheMainLoopRuns)
{
    const StartupFacts& facts = GetStartupFacts();
    EXPECT_TRUE(facts.initResult);
    EXPECT_EQ(facts.windowsAfterInit, 0);
    EXPECT_TRUE(facts.checkPendingAfterInit);
    EXPECT_TRUE(facts.windowOpenedByFirstIdle);
    // The record says the check was pending after OnInit; the live application must have cleared
    // it since.
    EXPECT_FALSE(wxGetApp().IsCheckPending());
}

TEST(StartupTest, OnInit_SetsNamesLoggingTimerAndMeasureOnButton)
{
    const StartupFacts& facts = GetStartupFacts();
    EXPECT_EQ(wxGetApp().GetAppName(), "ZEL Meridan");
    EXPECT_EQ(wxGetApp().GetVendorName(), "Morvane");
    EXPECT_FALSE(facts.loggingEnabled);
    EXPECT_TRUE(facts.timerCreated);
    EXPECT_FALSE(facts.timerRunning);
    EXPECT_FALSE(facts.measureOnButton);
    EXPECT_EQ(wxSystemOptions::GetOptionInt("mac.window-plain-transition"), 1);
    EXPECT_EQ(wxSystemOptions::GetOptionInt("window-default-variant"), 1);
}

TEST(StartupTest, OnInit_SwitchesLoggingOffForWorkersToo)
{
    StartedApp();
    std::vector<wxLogLevel> enabledLevels;
    bool hasTarget = true;
    // wxLog::EnableLogging acts per thread, so the main thread's flag proves nothing about workers
    // and a real second thread has to look.
    std::thread worker(
        [&]
        {
            for (wxLogLevel level : {wxLOG_Error, wxLOG_Warning, wxLOG_Message, wxLOG_Status,
                                     wxLOG_Info, wxLOG_Debug, wxLOG_Trace})
            {
                if (wxLog::IsLevelEnabled(level, "zel"))
                    enabledLevels.push_back(level);
            }
            hasTarget = wxLog::GetActiveTarget() != nullptr;
        });
    worker.join();
    EXPECT_TRUE(enabledLevels.empty()) << enabledLevels.size() << " levels still log";
    EXPECT_FALSE(hasTarget) << "a target would show what a worker logs";
}

TEST(StartupTest, Connect_ReachesTheApplicationAsOneConnectionEvent)
{
    AwarenessApp& app = StartedApp();
    RecordingDriver::Get().SetConnected(true);
    EventCounter connections(&app, zelEVT_MERIDAN_CONNECTION);

    RecordingDriver::Get().Notify(1000);
    // The first wait ends as soon as one event arrives; the pumping after it gives a duplicate
    // time to show up.
    ASSERT_TRUE(WaitFor([&] { return connections.GetCount() == 1; }));
    PumpEvents(200);
    EXPECT_EQ(connections.GetCount(), 1);
    const auto& event = static_cast<const zelMeridanConnectionEvent&>(connections.GetEvent(0));
    EXPECT_TRUE(event.IsConnected());
    EXPECT_EQ(event.GetEventObject(), &app);
    CloseMainWindow();
}

TEST(StartupTest, GetSerialNumber_FalseAndUntouchedWhenDisconnected)
{
    AwarenessApp& app = StartedApp();
    RecordingDriver& driver = RecordingDriver::Get();
    driver.SetInstrumentOption("SerialNumber", "4711");

    // The driver still holds a serial here, so the failure comes from the connection alone.
    driver.SetConnected(false);
    wxString serial = "unchanged";
    EXPECT_FALSE(app.GetSerialNumber(serial));
    EXPECT_EQ(serial, "unchanged");

    driver.SetConnected(true);
    EXPECT_TRUE(app.GetSerialNumber(serial));
    EXPECT_EQ(serial, "4711");

    // Connected without a serial still counts as success, and the earlier 4711 is overwritten with
    // an empty string.
    driver.RemoveInstrumentOption("SerialNumber");
    EXPECT_TRUE(app.GetSerialNumber(serial));
    EXPECT_EQ(serial, "");
}
