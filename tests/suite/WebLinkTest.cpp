/*
 * Checks that OpenURL hands a URL to the browser and shows a single, untranslated error box when
 * the text is no URL or the browser does not start. RecordingBrowser keeps the URLs it is given,
 * and its answer decides whether opening succeeds. BoxCatcher must exist before the call, or a box
 * would wait for a user.
 */
#include "suite/WebLink.h"

#include "platform/Opener.h"
#include "suite/Language.h"
#include "tests/platform/TestSupport.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{

struct ShownBox
{
    wxString message;
    wxString caption;
    long style;
};

// Answers every modal dialog at once, remembering the message boxes.
class BoxCatcher : public wxModalDialogHook
{
public:
    // Hooks are kept in a list global to wxWidgets, so the destructor has to take this one out
    // again.
    BoxCatcher() { Register(); }
    ~BoxCatcher() override { Unregister(); }

    std::vector<ShownBox> boxes;
    int others = 0;

protected:
    // Any result other than wxID_NONE keeps the dialog from being shown and becomes what ShowModal
    // returns.
    int Enter(wxDialog* dialog) override
    {
        if (const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            boxes.push_back({box->GetMessage(), box->GetCaption(), box->GetMessageDialogStyle()});
        else
            ++others;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// Masking a style with these drops the icon bits, so comparing with wxOK also fails if a second
// button is offered.
const long Buttons = wxOK | wxCANCEL | wxYES | wxNO | wxHELP;

} // namespace

TEST(OpenURL, ShowsTheErrorBoxWhenTheTextIsNoUrl)
{
    RecordingBrowser browser;
    BoxCatcher catcher;

    OpenURL("not a url");

    EXPECT_TRUE(browser.opened.empty());
    ASSERT_EQ(1u, catcher.boxes.size());
    EXPECT_EQ(0, catcher.others);
    EXPECT_EQ("Failed to open the URL", catcher.boxes[0].message);
    EXPECT_EQ("Error", catcher.boxes[0].caption);
    EXPECT_EQ(wxOK, catcher.boxes[0].style & Buttons);
    EXPECT_EQ(wxICON_ERROR, catcher.boxes[0].style & wxICON_MASK);
}

TEST(OpenURL, OpensAUrlInTheBrowserWithoutABox)
{
    RecordingBrowser browser;
    BoxCatcher catcher;

    OpenURL("https://www.morvane.com/products/");
    ASSERT_EQ(1u, browser.opened.size());
    EXPECT_EQ("https://www.morvane.com/products/", browser.opened[0]);
    EXPECT_TRUE(catcher.boxes.empty());

    // A browser that does not start is a failure too.
    browser.answer = false;
    OpenURL("https://www.morvane.com/products/");
    // Two URLs handed over but one box: the first call succeeded and showed none.
    EXPECT_EQ(2u, browser.opened.size());
    ASSERT_EQ(1u, catcher.boxes.size());
    EXPECT_EQ("Failed to open the URL", catcher.boxes[0].message);
}

TEST(OpenURL, TheErrorBoxIsNotTranslated)
{
    TestFolder folder;
    const wxString base = folder.Sub("Resources/");
    wxFileName::Mkdir(base + "fr", 0755, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(wxCopyFile(ZEL_TEST_CATALOGUE, base + "fr/ZELawareness.mo"));
    Language language;
    wxArrayString french;
    french.push_back("fr");
    language.Setup(french, base);
    // Registered before AddCatalog, so that the search for the catalogue can find the fr folder
    // below base.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(base);
    ASSERT_TRUE(language.AddCatalog("ZELawareness"));
    // The catalogue has both texts, so a translated box would show.
    ASSERT_NE("Failed to open the URL", wxGetTranslation("Failed to open the URL"));

    RecordingBrowser browser;
    browser.answer = false;
    BoxCatcher catcher;
    OpenURL("https://www.morvane.com/");
    ASSERT_EQ(1u, catcher.boxes.size());
    EXPECT_EQ("Failed to open the URL", catcher.boxes[0].message);
    EXPECT_EQ("Error", catcher.boxes[0].caption);
}
