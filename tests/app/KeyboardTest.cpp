// The main window with the keys GTK users know, pressed through the X server (xdotool) as a
// user presses them: what reaches the window goes through the window manager, GTK's key
// handling and the focused control, as it does for the user.
#include "app/AwarenessApp.h"
#include "app/AwarenessFrame.h"
#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "platform/Opener.h"
#include "settings/NotifierSettings.h"
#include "suite/SuiteCatalogue.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScopedLanguage.h"
#include "tests/app/TemporarySuite.h"
#include "tests/harness/WaitFor.h"
#include "tests/platform/TestSupport.h"
#include "widgets/ModuleSplash.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <vector>

namespace
{

// `keys` in xdotool's spelling ("Tab", "alt+f"), pressed and released with no modifier left
// held from before.
void PressKeys(const wxString& keys)
{
    const wxString command = "xdotool key --clearmodifiers " + keys;
    ASSERT_EQ(wxExecute(command, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0) << command;
}

// The key a label's "&" marks, named as xdotool and the X server name it: GTK matches the lower
// case of the character's key value, so "F" is "f" and "З" is "Cyrillic_ze".
wxString MnemonicKey(const wxString& label)
{
    for (size_t i = 0; i + 1 < label.length(); ++i)
    {
        if (label[i] != '&')
            continue;
        if (label[i + 1] == '&')
        {
            ++i;
            continue;
        }
        const guint key = gdk_keyval_to_lower(gdk_unicode_to_keyval(label[i + 1].GetValue()));
        return wxString::FromUTF8(gdk_keyval_name(key));
    }
    return wxString();
}

// Puts the keys a language marks on the test display's keyboard where its layout lacks them
// ("Cyrillic_ze", "udiaeresis"), as a user of that language has them, on unused key codes; takes
// them off again when it goes.
class ScopedKeys
{
public:
    ~ScopedKeys()
    {
        for (int code : m_added)
            wxExecute(wxString::Format("xmodmap -e \"keycode %d =\"", code),
                      wxEXEC_SYNC | wxEXEC_NOEVENTS);
    }

    // False when the key could not be put on the keyboard.
    bool Add(const wxString& name)
    {
        const guint key = gdk_keyval_from_name(name.utf8_str());
        if (KeyCode(key) != 0)
            return true;
        wxExecute("xmodmap -e \"keycode any = " + name + "\"", wxEXEC_SYNC | wxEXEC_NOEVENTS);
        // The toolkit learns the new layout from the X server's notice of it.
        if (!WaitFor([&] { return KeyCode(key) != 0; }, 3000))
            return false;
        m_added.push_back(KeyCode(key));
        return true;
    }

private:
    static int KeyCode(guint key)
    {
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        int code = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                              key, &keys, &count) &&
            count > 0)
            code = static_cast<int>(keys[0].keycode);
        g_free(keys);
        return code;
    }

    std::vector<int> m_added;
};

NotifierPanel* NotifierOf(const AwarenessFrame* frame)
{
    return frame->GetContentPanel()->GetNotifierPanel();
}

// As the window is when it has come forward: the new status sentence has the focus.
bool FocusStatus(AwarenessFrame* frame)
{
    NotifierOf(frame)->FocusStatus();
    return WaitFor([&] { return wxWindow::FindFocus() == NotifierOf(frame)->GetStatusText(); },
                   3000);
}

} // namespace

class KeyboardTest : public MainWindowFixture
{
protected:
    TemporarySuite m_suite;
};

// Down the window as it reads, and back up: the link above the row below it.
TEST_F(KeyboardTest, TabFollowsTheScreen)
{
    AwarenessFrame* frame = OpenMainWindow();
    ASSERT_TRUE(frame);
    const ShowInFuturePanel* row = frame->GetContentPanel()->GetShowInFuturePanel();
    auto* link = const_cast<wxHyperlinkCtrl*>(NotifierOf(frame)->GetSuiteLink());
    link->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == link; }, 2000));
    const struct
    {
        const char* key;
        const wxWindow* next;
    } steps[] = {{"Tab", row->GetCheckBox()},
                 {"Tab", row->GetCloseButton()},
                 {"shift+Tab", row->GetCheckBox()},
                 {"shift+Tab", link}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(wxString(step.key) + " to " + step.next->GetLabel());
        PressKeys(step.key);
        EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == step.next; }, 2000))
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetLabel() : "nothing");
    }
}

TEST_F(KeyboardTest, ReturnOnTheLinkFollowsItAndEndsTheProgram)
{
    for (const bool installed : {true, false})
    {
        for (const char* key : {"Return", "KP_Enter"})
        {
            SCOPED_TRACE(wxString(key) + (installed ? ", installed" : ", not installed"));
            m_suite.Uninstall();
            if (installed)
            {
                ASSERT_TRUE(m_suite.Install(m_suite.GetPrimary()));
            }
            wxArrayString bundles;
            Platform::ScopedBundleOpener bundleOpener(
                [&](const wxString& path, const wxArrayString&)
                {
                    bundles.Add(path);
                    return true;
                });
            RecordingBrowser browser;
            AwarenessFrame* frame = OpenMainWindow();
            ASSERT_TRUE(frame);
            auto* link = const_cast<wxHyperlinkCtrl*>(NotifierOf(frame)->GetSuiteLink());
            link->SetFocus();
            ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == link; }, 2000));
            EXPECT_TRUE(RunMainLoopUntilItEnds([&] { PressKeys(key); }, 5000));
            EXPECT_EQ(wxGetApp().GetMainWindow(), nullptr);
            EXPECT_EQ(bundles,
                      installed ? wxArrayString(1, m_suite.GetPrimary()) : wxArrayString());
            EXPECT_EQ(browser.opened,
                      installed ? wxArrayString() : wxArrayString(1, SuiteProductPageUrl()));
        }
    }
}

// Each language's Alt+letter keys, pressed while the status sentence has the focus, as it has
// when the window has come forward: the Help menu opens and its About item answers its letter,
// the check box changes, Close ends the program.
TEST_F(KeyboardTest, EveryMnemonicOfEveryLanguageWorksWithRealKeys)
{
    const bool savedChoice = NotifierSettings::GetShowInFuture();
    const wxArrayString languages = BuiltCatalogueLanguages();
    ASSERT_GE(languages.size(), 2u) << "no catalogue found in the built bundle";
    for (const wxString& code : languages)
    {
        SCOPED_TRACE(code);
        ScopedLanguage language(code);
        if (code != "en")
        {
            ASSERT_TRUE(language.IsLoaded());
        }
        const wxString help = MnemonicKey(_("&Help"));
        const wxString about = MnemonicKey(_("&About "));
        const wxString box = MnemonicKey(_("&Show this dialog in the future."));
        const wxString close = MnemonicKey(_("&Close"));
        ASSERT_FALSE(help.empty() || about.empty() || box.empty() || close.empty());
        ScopedKeys keys;
        for (const wxString& key : {help, about, box, close})
            ASSERT_TRUE(keys.Add(key)) << key;

        AwarenessFrame* frame = OpenMainWindow();
        ASSERT_TRUE(frame);

        bool menuOpened = false;
        frame->Bind(wxEVT_MENU_OPEN,
                    [&](wxMenuEvent& event)
                    {
                        menuOpened = true;
                        event.Skip();
                    });
        ASSERT_TRUE(FocusStatus(frame));
        PressKeys("alt+" + help);
        EXPECT_TRUE(WaitFor([&] { return menuOpened; }, 2000)) << "Help: alt+" << help;
        PressKeys(about);
        EXPECT_TRUE(WaitFor([] { return FindSplash() != nullptr; }, 2000)) << "About: " << about;
        if (ModuleSplash* splash = FindSplash())
            splash->Close(true);
        ASSERT_TRUE(WaitFor([] { return FindSplash() == nullptr; }, 3000));

        const wxCheckBox* check = frame->GetContentPanel()->GetShowInFuturePanel()->GetCheckBox();
        const bool before = check->IsChecked();
        ASSERT_TRUE(FocusStatus(frame));
        PressKeys("alt+" + box);
        EXPECT_TRUE(WaitFor([&] { return check->IsChecked() != before; }, 2000))
            << "check box: alt+" << box;

        ASSERT_TRUE(FocusStatus(frame));
        EXPECT_TRUE(RunMainLoopUntilItEnds([&] { PressKeys("alt+" + close); }, 5000))
            << "Close: alt+" << close;
        CloseMainWindow();
    }
    NotifierSettings::SetShowInFuture(savedChoice);
}
