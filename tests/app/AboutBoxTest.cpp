/*
 * Checks the About box from its parts up to the window: the version read from a bundle, the text
 * lines, the title without its menu marker, and finally the box opened by the menu command. The
 * text tests need no window and switch the language through ScopedLanguage. The last test opens
 * the main window, sends the command, waits for the splash and closes it with a simulated click.
 * ZEL_BUILT_BUNDLE supplies the expected fallback version, so the tests need no change when the
 * version moves on.
 */
#include "app/AboutBox.h"
#include "app/AwarenessApp.h"
#include "app/AwarenessFrame.h"
#include "platform/Accessibility.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScopedLanguage.h"
#include "tests/harness/WaitFor.h"
#include "tests/platform/TestSupport.h"
#include "widgets/ModuleSplash.h"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/intl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <string>

namespace
{

// With an empty entry the list is still well formed but names no version, which is a different
// case from having no list.
std::string PlistWithVersion(const std::string& entry)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>Test</string>" +
           entry + "</dict></plist>\n";
}

} // namespace

TEST(AboutBoxTest, Version_FromTheBundleOrTheFallback)
{
    // The fallback is the version of the build, as its own bundle carries it.
    const wxString built = GetBundleVersion(ZEL_BUILT_BUNDLE);
    // The fallback rows below compare with this value, so an empty one would let them pass without
    // proving anything.
    ASSERT_FALSE(built.empty());
    const struct
    {
        const char* entry;   // null: no Info.plist at all
        const char* version; // null: the fallback
    } cases[] = {
        {"<key>CFBundleShortVersionString</key><string>2.0</string>", "2.0"},
        {"", nullptr},
        {"<key>CFBundleShortVersionString</key><integer>2</integer>", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry ? c.entry : "(no list)");
        TestFolder bundle;
        // For the null row the bundle folder exists but stays empty.
        if (c.entry)
            WriteBytes(bundle.Sub("Contents/Info.plist"), PlistWithVersion(c.entry));
        EXPECT_EQ(GetBundleVersion(bundle.Path()), c.version ? wxString(c.version) : built);
    }
    EXPECT_EQ(GetBundleVersion("/nonexistent/Nothing.app"), built);
}

TEST(AboutBoxTest, Lines_EmptyEmptyNameVersionNoticesEmpty)
{
    const wxArrayString lines = MakeAboutLines("2.0");
    // The lines are read by index afterwards, so a wrong count has to stop the test here.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "ZEL Meridan");
    EXPECT_EQ(lines[3], "Version 2.0");
    EXPECT_EQ(lines[4], "Copyright 2026 Morvane Inc.");
    EXPECT_EQ(lines[5], "All rights reserved.");
    EXPECT_EQ(lines[6], "");
}

TEST(AboutBoxTest, Lines_FollowTheCatalogueButTheProductName)
{
    ScopedLanguage french("fr");
    ASSERT_TRUE(french.IsLoaded());

    const wxArrayString lines = MakeAboutLines("2.0");
    EXPECT_EQ(lines[2], "ZEL Meridan");
    // The expected text goes through the same catalogue as the line itself. The literal French
    // text in the next check shows that a translation is really in use.
    EXPECT_EQ(lines[3], _("Version ") + "2.0");
    EXPECT_EQ(lines[5], wxString::FromUTF8("Tous droits réservés."));
}

TEST(AboutBoxTest, WithoutMnemonic_DropsTheMarkerInBothForms)
{
    const struct
    {
        const char* label;
        const char* plain;
    } cases[] = {
        {"&About ZEL Meridan", "About ZEL Meridan"},
        {"\xC3\x80 &propos de ZEL Meridan", "\xC3\x80 propos de ZEL Meridan"},
        // The CJK form puts the marker in brackets after the word, not always at the end.
        {"\xE3\x83\x90\xE3\x83\xBC\xE3\x82\xB8\xE3\x83\xA7\xE3\x83\xB3(&A): ZEL",
         "\xE3\x83\x90\xE3\x83\xBC\xE3\x82\xB8\xE3\x83\xA7\xE3\x83\xB3: ZEL"},
        {"\xE5\x85\xB3\xE4\xBA\x8E(&A) ZEL", "\xE5\x85\xB3\xE4\xBA\x8E ZEL"},
        {"Tom && Jerry", "Tom & Jerry"},
        {"(&&) and (&A", "(&) and (A"},
        {"plain", "plain"},
        {"trailing&", "trailing&"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A single & is dropped, && becomes one &, and a bracketed marker such as (&A) goes
        // together with its brackets. "(&&)" is an escaped ampersand and keeps its brackets; "(&A"
        // is never closed and loses only the &. A & at the very end marks no letter and stays.
        EXPECT_EQ(WithoutMnemonic(wxString::FromUTF8(c.label)), wxString::FromUTF8(c.plain));
    }
}

TEST(AboutBoxTest, Title_HasNoMnemonicMarkerInAnyLanguage)
{
    const wxArrayString languages = BuiltCatalogueLanguages();
    // At least two languages are required, because the loop would pass without checking anything
    // if no catalogue were found.
    ASSERT_GE(languages.size(), 2u) << "no catalogue found in the built bundle";
    for (const wxString& code : languages)
    {
        SCOPED_TRACE(code);
        ScopedLanguage language(code);
        // English is exempt from the check that a catalogue was loaded.
        if (code != "en")
        {
            ASSERT_TRUE(language.IsLoaded());
        }
        const wxString title = MakeAboutTitle();
        EXPECT_FALSE(title.Contains("&")) << title;
        // Empty brackets would be left over if only the marker were taken out of the bracketed
        // form.
        EXPECT_FALSE(title.Contains("()")) << title;
        EXPECT_TRUE(title.EndsWith(" ZEL Meridan")) << title;
        // EndsWith alone would also accept a title in which the word before the product name is
        // missing.
        EXPECT_GT(title.size(), wxString(" ZEL Meridan").size()) << title;
        if (code == "ja")
        {
            EXPECT_EQ(title, wxString::FromUTF8("\xE3\x83\x90\xE3\x83\xBC\xE3\x82\xB8\xE3"
                                                "\x83\xA7\xE3\x83\xB3\xE6\x83\x85\xE5\xA0\xB1:"
                                                " ZEL Meridan"));
        }
    }
}

TEST(AboutBoxTest, AboutCommand_OpensTheBoxOverTheWindowAndAClickClosesIt)
{
    AwarenessFrame* frame = OpenMainWindow();
    ASSERT_TRUE(frame->IsActive());
    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    // ProcessEvent runs the handler before it returns, so the splash can be looked up at once.
    // Being shown and active depends on the window system and has to be waited for.
    frame->GetEventHandler()->ProcessEvent(about);

    ModuleSplash* splash = FindSplash();
    ASSERT_TRUE(splash);
    ASSERT_TRUE(WaitFor([&] { return splash->IsShownOnScreen() && splash->IsActive(); }, 3000));
    // The test program runs from no bundle.
    EXPECT_EQ(splash->GetLines()[3], "Version " + GetBundleVersion(ZEL_BUILT_BUNDLE));
    EXPECT_EQ(splash->GetTitle(), "About ZEL Meridan");
    EXPECT_EQ(Platform::GetAccessibleName(splash), "About ZEL Meridan");
    const wxRect screen = wxDisplay(splash).GetGeometry();
    const wxRect box = splash->GetScreenRect();
    // Compares the centre of the box with the centre of the screen. The two pixels allow for
    // halves lost in whole-number division and for small shifts in placing.
    EXPECT_NEAR(box.GetLeft() + box.GetWidth() / 2, screen.GetWidth() / 2, 2);
    EXPECT_NEAR(box.GetTop() + box.GetHeight() / 2, screen.GetHeight() / 2, 2);

    wxUIActionSimulator sim;
    // A point inside the box, 200 across and 50 down from its corner, so the click lands on the
    // splash and not on the window behind it.
    sim.MouseMove(box.GetLeft() + 200, box.GetTop() + 50);
    sim.MouseClick();
    EXPECT_TRUE(WaitFor([] { return FindSplash() == nullptr; }, 3000));
    // Closing the box must give the focus back to the main window, which again takes the window
    // system a moment.
    EXPECT_TRUE(WaitFor([&] { return frame->IsActive(); }, 3000));
    EXPECT_EQ(wxGetApp().GetMainWindow(), frame) << "the click reached the main window";
    CloseMainWindow();
}
