/*
 * Fills and reads back test pictures and keeps a real frame on screen for the length of each test.
 * SetUp stores the frame twice: m_frame for the test's use and the weak m_frameRef, which turns
 * null once the frame is deleted and so steers TearDown.
 */
#include "tests/widgets/WidgetTestSupport.h"

#include "tests/harness/WaitFor.h"

#include <wx/toplevel.h>

wxImage SolidImage(int width, int height, const wxColour& colour, int alpha)
{
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    if (alpha >= 0)
    {
        image.InitAlpha();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetAlpha(x, y, static_cast<unsigned char>(alpha));
    }
    return image;
}

wxImage PatternImage(int width, int height, const std::function<wxColour(int, int)>& colourAt)
{
    wxImage image(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const wxColour colour = colourAt(x, y);
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
        }
    return image;
}

wxColour PixelOf(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

wxColour PixelOf(const wxBitmap& bitmap, int x, int y)
{
    return PixelOf(bitmap.ConvertToImage(), x, y);
}

void FrameTest::SetUp()
{
    m_frame = new wxFrame(nullptr, wxID_ANY, "Widget test", wxPoint(40, 40), wxSize(640, 360));
    m_frameRef = m_frame;
    m_frame->Show();
    ASSERT_TRUE(WaitFor([this] { return m_frame->IsShownOnScreen(); }, 5000));
}

void FrameTest::TearDown()
{
    // If the test itself got the frame deleted, the reference is null here, while m_frame would
    // dangle.
    if (m_frameRef)
        m_frameRef->Destroy();
    // Destroy defers the deletion of a top-level window, so without this wait the frame could
    // outlive its test.
    WaitFor([this] { return !m_frameRef; }, 5000);
}
