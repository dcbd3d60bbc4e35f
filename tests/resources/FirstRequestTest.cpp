// The first request for a common image changes process-wide state once and for all, so it is
// observed in a fresh copy of this binary: gtest re-executes it for the death-test statement,
// which reports what it saw through its exit code and stderr.
#include "resources/CommonImages.h"
#include "tests/resources/ResourceProbes.h"

#include <gtest/gtest.h>

#include <wx/fs_mem.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/xrc/xmlres.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

bool IsSplash(const wxBitmap& bitmap)
{
    return bitmap.IsOk() && bitmap.GetWidth() == 440 && bitmap.GetHeight() == 100;
}

// Loads a document of its own that declares the alert as an icon: it loads only if the XRC icon
// handler and the ICO image handler are there.
bool IconHandlerInstalled()
{
    static const char document[] =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<resource version=\"2.3.0.1\">"
        "<object class=\"wxIcon\" name=\"Probe::AlertIcon\">CommonImages$images_alert_yellow.png"
        "</object></resource>\n";
    wxMemoryFSHandler::AddFile("XRC_resource/probe$icon.xrc", document, std::strlen(document));
    wxXmlResource::Get()->Load("memory:XRC_resource/probe$icon.xrc");
    const wxIcon icon = wxXmlResource::Get()->LoadIcon("Probe::AlertIcon");
    return icon.IsOk() && icon.GetWidth() == 32;
}

int CheckFirstRequests()
{
    std::vector<std::string> failures;
    const auto expect = [&failures](bool ok, const char* what)
    {
        if (!ok)
            failures.push_back(what);
    };

    expect(!wxImage::FindHandler(wxBITMAP_TYPE_PNG) && !wxImage::FindHandler(wxBITMAP_TYPE_ICO),
           "precondition: no image handlers before the first request");
    expect(CountMemoryHandlers() == 0, "precondition: no memory handler before the first request");

    expect(IsSplash(Helper::GetCommonImage("Helper::ModuleSplash")),
           "the first request returns the 440 x 100 splash");
    expect(wxImage::FindHandler(wxBITMAP_TYPE_PNG) && wxImage::FindHandler(wxBITMAP_TYPE_ICO),
           "the first request adds the PNG and ICO image handlers");
    expect(CountMemoryHandlers() == 1, "the first request adds exactly one memory handler");
    expect(IconHandlerInstalled(), "the first request adds the XRC icon handler");

    const size_t imageHandlers = wxImage::GetHandlers().GetCount();
    {
        LoggedProblems problems;
        expect(IsSplash(Helper::GetCommonImage("Helper::ModuleSplash")),
               "the second request returns the splash");
        expect(problems.Count() == 0, "the second request adds no memory file again");
    }
    expect(wxImage::GetHandlers().GetCount() == imageHandlers,
           "the second request adds no image handler");
    expect(CountMemoryHandlers() == 1, "the second request adds no memory handler");

    // The silence above is meaningful only if loading the bundle twice does complain.
    {
        LoggedProblems problems;
        Helper::LoadCommonImages();
        expect(problems.Count() > 0, "probe check: a second load of the bundle is logged");
    }

    for (const std::string& failure : failures)
        std::fprintf(stderr, "FAILED: %s\n", failure.c_str());
    return failures.empty() ? 0 : 1;
}

} // namespace

TEST(CommonImagesFirstRequest, InstallsHandlersAndImagesExactlyOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit: the fresh copy ends right here, without tearing the toolkit down mid-test.
    EXPECT_EXIT(std::_Exit(CheckFirstRequests()), ::testing::ExitedWithCode(0), "");
}
