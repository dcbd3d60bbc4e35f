/*
 * Drives a real button through its looks and compares the pixels of its off-screen buffer with
 * colours worked out in the test. A test makes the button, brings it into a look with pointer
 * events or setters, waits until the buffer is no longer dirty, and then reads single pixels or
 * the whole face. Plain labels are checked for centring, clipping, transparency and fading.
 * Auto-drawn faces are checked against the gradient, edge and corner helpers that also supply the
 * expected colours, so these tests cover where things are drawn and in which order rather than the
 * helpers' own arithmetic.
 */
#include "widgets/ImageButton.h"

#include "widgets/ButtonFace.h"

#include "tests/harness/WaitFor.h"
#include "tests/widgets/ProbedImageButton.h"

#include <gtest/gtest.h>

#include <wx/anybutton.h>
#include <wx/custombgwin.h>
#include <wx/dcmemory.h>

#include <functional>
#include <string>
#include <vector>

using namespace Widgets;

namespace
{

// ExpectedFace reads m_system and m_background, which MakeFaceButton fills in, so a test has to
// call MakeFaceButton first.
class PaintTest : public ButtonTest
{
protected:
    // Waits for the next rendering and returns the buffer's pixels.
    wxImage Rendered()
    {
        // This returns at once when the buffer is already up to date, so a change under test must
        // mark the button dirty before the call, or the old pixels come back. EXPECT is used
        // because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(WaitFor([this] { return m_button->Buffer() && !m_button->IsDirty(); }));
        // After a timeout there may be no buffer at all; an empty image then replaces a null
        // dereference.
        return m_button->Buffer() ? m_button->Buffer()->ConvertToImage() : wxImage();
    }

    // An auto-draw button 40 x 20 with a 2 x 2 blue label in its middle, at (19, 9).
    void MakeFaceButton()
    {
        MakeButton(SolidBitmap(2, 2, *wxBLUE), wxBU_AUTODRAW, wxSize(40, 20));
        // The colours are taken when the button is made, so expected and drawn faces start from
        // the same system settings.
        m_system = CurrentSystemFaceColours();
        m_background = m_button->GetBackgroundColour();
    }

    // The face as it must come out, pixel for pixel: the background, the gradient rows from
    // their inset up to (not including) w - inset, the 2 x 2 blue label, the top and bottom
    // edges from 3 up to w - 3, the side points and the corners.
    wxImage ExpectedFace(const wxSize& size, const FaceColours& colours) const
    {
        const int w = size.x;
        const int h = size.y;
        wxImage face = SolidImage(w, h, m_background);
        const auto set = [&](int x, int y, const wxColour& c)
        {
            // Small faces can yield points beyond the image, and SetRGB must not be called with
            // those.
            if (x >= 0 && y >= 0 && x < w && y < h)
                face.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        };
        // The order of the steps from here on matters, since later pixels replace earlier ones. On
        // a face 2 pixels high the label fills rows 0 and 1 and is then covered by the two edges.
        for (const GradientRow& row : GradientRows(h, colours.top, colours.bottom))
            for (int x = row.inset; x < w - row.inset; ++x)
                set(x, row.y, row.colour);
        // Integer division rounds the label's position down: a width of 33 puts it at (33 - 2) / 2
        // = 15.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                set((w - 2) / 2 + x, (h - 2) / 2 + y, *wxBLUE);
        for (int x = 3; x < w - 3; ++x)
        {
            set(x, 0, colours.upperLeftEdge);
            set(x, h - 1, colours.lowerRightEdge);
        }
        for (const FacePoint& point :
             BevelSidePoints(w, h, colours.upperLeftEdge, colours.lowerRightEdge))
            set(point.at.x, point.at.y, point.colour);
        // The corners come last because they may replace pixels already set by the edges, the
        // sides or the gradient.
        for (const FacePoint& point :
             CornerPoints(w, h, colours.upperLeftEdge, colours.lowerRightEdge, m_background))
            set(point.at.x, point.at.y, point.colour);
        return face;
    }

    // The colour that shows through the panel: the frame's, as the panel has none of its own.
    wxColour BehindPanel() const { return m_frame->GetBackgroundColour(); }

    // System colours from which ChooseFaceColours picks the gradient and edges of a look.
    SystemFaceColours m_system;
    // The button's background colour, which fills the expected face first and is handed to
    // CornerPoints for the corners.
    wxColour m_background;
};

} // namespace

TEST_F(PaintTest, HiddenButtonPaintsNothingAndCreatesNoBuffer)
{
    // The button is constructed here and hidden before any events are pumped, so that no paint can
    // slip in first.
    m_button = new ProbedImageButton(m_panel, wxID_ANY, SolidBitmap(30, 20, *wxRED),
                                     wxPoint(20, 20), wxDefaultSize, wxBORDER_NONE);
    m_button->Hide();
    m_button->Refresh();
    // Nothing will happen that could be waited for, so a fixed time is given in which an unwanted
    // paint would show up.
    PumpEvents(300);
    EXPECT_EQ(m_button->m_paints, 0);
    EXPECT_FALSE(m_button->Buffer());

    // Showing the same button proves that the buffer was only put off; it then gets the label's
    // size of 30 x 20.
    m_button->Show();
    ASSERT_TRUE(WaitFor([this] { return m_button->Buffer() != nullptr; }));
    EXPECT_EQ(m_button->Buffer()->GetSize(), wxSize(30, 20));
}

TEST_F(PaintTest, ResizeRecreatesTheBufferAndRendersAgain)
{
    MakeButton(SolidBitmap(10, 10, *wxRED), wxBORDER_NONE, wxSize(40, 30));
    wxImage pixels = Rendered();
    ASSERT_EQ(pixels.GetSize(), wxSize(40, 30));
    // The 10 x 10 label is centred at ((40 - 10) / 2, (30 - 10) / 2) = (15, 10) and ends at (24,
    // 19), so x = 14 is already background.
    EXPECT_EQ(PixelOf(pixels, 15, 10), *wxRED);
    EXPECT_EQ(PixelOf(pixels, 24, 19), *wxRED);
    EXPECT_EQ(PixelOf(pixels, 14, 10), BehindPanel());

    m_button->SetSize(80, 50);
    ASSERT_TRUE(WaitFor([this] { return m_button->Buffer()->GetSize() == wxSize(80, 50); }));
    pixels = Rendered();
    // In 80 x 50 the label moves to (35, 20) up to (44, 29).
    EXPECT_EQ(PixelOf(pixels, 35, 20), *wxRED);
    EXPECT_EQ(PixelOf(pixels, 44, 29), *wxRED);
    // This was the label's first pixel before the resize; red here would mean that old content had
    // survived.
    EXPECT_EQ(PixelOf(pixels, 15, 10), BehindPanel());
}

TEST_F(PaintTest, CleanBufferIsCopiedOutWithoutRendering)
{
    MakeButton(SolidBitmap(10, 10, *wxRED), wxBORDER_NONE, wxSize(40, 30));
    Rendered();
    // Mark the buffer; a paint that does not render keeps the mark.
    {
        // The inner scope matters: the bitmap stays selected into the memory DC until the DC is
        // destroyed, and it should be free again before the button paints from it or it is
        // converted to an image.
        wxMemoryDC dc(*const_cast<wxBitmap*>(m_button->Buffer()));
        dc.SetPen(*wxGREEN_PEN);
        dc.DrawPoint(0, 0);
    }
    const int paints = m_button->m_paints;
    // The qualified call goes straight to the toolkit's Refresh and bypasses the button's own, so
    // a paint is requested without asking for a new rendering.
    m_button->wxControl::Refresh();
    ASSERT_TRUE(WaitFor([&] { return m_button->m_paints > paints; }));
    EXPECT_EQ(PixelOf(*m_button->Buffer(), 0, 0), *wxGREEN);

    // A real change of look renders again, which wipes out the green mark. The point (0, 0) lies
    // outside the centred label, so background is expected there.
    m_button->SetToggled(true);
    EXPECT_EQ(PixelOf(Rendered(), 0, 0), BehindPanel());
}

TEST_F(PaintTest, TransparentPartsShowTheParentsBackgroundBitmap)
{
    // A parent that paints a 16 x 16 checker background in its erase handler.
    auto* parent = new wxCustomBackgroundWindow<wxPanel>();
    // The parent starts at the panel's origin and the tiles start at the parent's, which makes the
    // button's position the only offset in the expected colours below.
    parent->Create(m_panel, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    wxImage checker =
        PatternImage(16, 16, [](int x, int y) { return wxColour(x * 10, y * 10, 99); });
    parent->SetBackgroundBitmap(wxBitmap(checker));

    // Left half transparent, right half opaque red.
    wxImage label = SolidImage(20, 10, *wxRED, 255);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            label.SetAlpha(x, y, 0);
    m_button = new ProbedImageButton(parent, wxID_ANY, wxBitmap(label), wxPoint(13, 21),
                                     wxDefaultSize, wxBORDER_NONE);
    const wxImage pixels = Rendered();
    // The button sits at (13, 21), so its pixel (3, 5) lies over tile pixel (16 % 16, 26 % 16) =
    // (0, 10), which is (0, 100, 99). The three points fall on different tile pixels, and (9, 9)
    // is in the last transparent column.
    for (const wxPoint& at : {wxPoint(0, 0), wxPoint(3, 5), wxPoint(9, 9)})
        EXPECT_EQ(PixelOf(pixels, at.x, at.y),
                  wxColour((13 + at.x) % 16 * 10, (21 + at.y) % 16 * 10, 99));
    EXPECT_EQ(PixelOf(pixels, 15, 5), *wxRED);
}

TEST_F(PaintTest, ParentColourShowsUntilTheButtonHasItsOwn)
{
    const wxColour panelColour(30, 120, 60);
    m_panel->SetBackgroundColour(panelColour);
    // The label is fully transparent red: if its alpha were ignored, red would show instead of the
    // background.
    wxImage label = SolidImage(8, 8, *wxRED, 0);
    MakeButton(wxBitmap(label));
    EXPECT_EQ(PixelOf(Rendered(), 4, 4), panelColour);

    m_button->SetBackgroundColour(wxColour(200, 10, 250));
    EXPECT_EQ(PixelOf(Rendered(), 4, 4), wxColour(200, 10, 250));
}

TEST_F(PaintTest, OversizedBitmapIsCentredAndClipped)
{
    wxImage label = PatternImage(100, 60, [](int x, int y) { return wxColour(x, y, 7); });
    MakeButton(wxBitmap(label), wxBORDER_NONE, wxSize(40, 20));
    const wxImage pixels = Rendered();
    // The label starts at ((40 - 100) / 2, (20 - 60) / 2) = (-30, -20), so the button's first
    // pixel shows label pixel (30, 20) and its last one (69, 39). The pattern stores the
    // coordinates in the colour, which makes the offset readable.
    EXPECT_EQ(PixelOf(pixels, 0, 0), wxColour(30, 20, 7));
    EXPECT_EQ(PixelOf(pixels, 39, 19), wxColour(69, 39, 7));
}

TEST_F(PaintTest, DisabledButtonShowsTheFadedLabel)
{
    MakeButton(SolidBitmap(10, 10, *wxWHITE), wxBORDER_NONE, wxSize(10, 10));
    m_button->SetBackgroundColour(*wxBLACK);
    m_button->Disable();
    // White faded halfway to the button's own black: (255 * 128) >> 8 = 127.
    EXPECT_EQ(PixelOf(Rendered(), 5, 5), wxColour(127, 127, 127));
}

TEST_F(PaintTest, AutoDrawNormalStateShowsOnlyTheBitmap)
{
    MakeFaceButton();
    const wxImage pixels = Rendered();
    // Without hover, press or toggle neither the gradient nor the top edge is drawn, and what lies
    // behind the panel shows through.
    EXPECT_EQ(PixelOf(pixels, 10, 10), BehindPanel());
    EXPECT_EQ(PixelOf(pixels, 10, 0), BehindPanel());
    EXPECT_EQ(PixelOf(pixels, 19, 9), *wxBLUE);
}

TEST_F(PaintTest, HoverWithoutHoverBitmapDrawsTheRaisedGradientFace)
{
    MakeFaceButton();
    Send(wxEVT_ENTER_WINDOW);
    const wxImage pixels = Rendered();
    const FaceColours raised = ChooseFaceColours(false, false, m_system);
    const std::vector<GradientRow> rows = GradientRows(20, raised.top, raised.bottom);
    // The first gradient row is y = 1, below the top edge, hence rows[y - 1]: y = 18 reads
    // rows[17]. At x = 10 the samples stay clear of the label.
    for (const int y : {1, 5, 10, 17, 18})
        EXPECT_EQ(PixelOf(pixels, 10, y), rows[y - 1].colour) << "row " << y;
    EXPECT_EQ(PixelOf(pixels, 19, 9), *wxBLUE);
    EXPECT_EQ(PixelOf(pixels, 10, 0), raised.upperLeftEdge);
    EXPECT_EQ(PixelOf(pixels, 10, 19), raised.lowerRightEdge);
    EXPECT_EQ(PixelOf(pixels, 0, 10), raised.upperLeftEdge);
    EXPECT_EQ(PixelOf(pixels, 39, 10), raised.lowerRightEdge);
    // The points diagonally inside the corners are half edge colour and half background, which
    // softens the corner.
    EXPECT_EQ(PixelOf(pixels, 1, 1), HalfMix(raised.upperLeftEdge, m_background));
    EXPECT_EQ(PixelOf(pixels, 38, 18), HalfMix(raised.lowerRightEdge, m_background));
}

TEST_F(PaintTest, PressedWithoutBitmapsDrawsAFlatShadowFace)
{
    MakeFaceButton();
    Send(wxEVT_ENTER_WINDOW);
    // The second argument says that the left button is held during the event.
    Send(wxEVT_LEFT_DOWN, true);
    const wxImage pixels = Rendered();
    EXPECT_EQ(PixelOf(pixels, 10, 10), m_system.shadow);
    // A dark top edge and a lighter bottom edge are the reverse of a raised face and make this one
    // look sunken.
    EXPECT_EQ(PixelOf(pixels, 10, 0), m_system.darkShadow);
    EXPECT_EQ(PixelOf(pixels, 10, 19), m_system.face);
    // The press took the mouse capture; the release gives it back before the fixture takes the
    // window down.
    Send(wxEVT_LEFT_UP);
}

TEST_F(PaintTest, ToggledWithoutBitmapsDrawsAFlatWhiteFace)
{
    MakeFaceButton();
    m_button->SetToggled(true);
    const wxImage pixels = Rendered();
    EXPECT_EQ(PixelOf(pixels, 10, 10), *wxWHITE);
    EXPECT_EQ(PixelOf(pixels, 10, 0), m_system.darkShadow);
    EXPECT_EQ(PixelOf(pixels, 10, 19), m_system.light);
}

TEST_F(PaintTest, DedicatedBitmapSuppressesTheFace)
{
    MakeFaceButton();
    // A bitmap made for the current look replaces the drawn face entirely, edges included, and not
    // just the label.
    m_button->SetBitmapHover(SolidBitmap(2, 2, *wxGREEN));
    Send(wxEVT_ENTER_WINDOW);
    wxImage pixels = Rendered();
    EXPECT_EQ(PixelOf(pixels, 19, 9), *wxGREEN);
    EXPECT_EQ(PixelOf(pixels, 10, 10), BehindPanel());
    EXPECT_EQ(PixelOf(pixels, 10, 0), BehindPanel());

    // The pointer is still over the button, so this also shows that the toggled bitmap wins over
    // the hover bitmap.
    m_button->SetBitmapToggled(SolidBitmap(2, 2, *wxRED));
    m_button->SetToggled(true);
    pixels = Rendered();
    EXPECT_EQ(PixelOf(pixels, 19, 9), *wxRED);
    EXPECT_EQ(PixelOf(pixels, 10, 10), BehindPanel());
}

// Lines drawn with the toolkit's anti-aliasing and round caps blended their first and last
// pixels with what lay beside them.
TEST_F(PaintTest, WholeFacesArePixelExact)
{
    const struct
    {
        const char* look;
        wxSize size;
        // Brings the freshly made button into the look under test.
        std::function<void(ProbedImageButton*)> enter;
        // Goes to ChooseFaceColours together with toggled. Toggled faces set it as well although
        // nothing is pressed, so only pressedLook without toggled stands for a held button.
        bool pressedLook;
        bool toggled;
    } cases[] = {
        {"raised", wxSize(40, 20), [this](ProbedImageButton*) { Send(wxEVT_ENTER_WINDOW); }, false,
         false},
        {"raised, small", wxSize(9, 7), [this](ProbedImageButton*) { Send(wxEVT_ENTER_WINDOW); },
         false, false},
        {"pressed", wxSize(40, 20),
         [this](ProbedImageButton*)
         {
             Send(wxEVT_ENTER_WINDOW);
             Send(wxEVT_LEFT_DOWN, true);
         },
         true, false},
        {"toggled", wxSize(33, 24), [](ProbedImageButton* button) { button->SetToggled(true); },
         true, true},
        {"toggled, two rows", wxSize(40, 2),
         [](ProbedImageButton* button) { button->SetToggled(true); }, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.look);
        MakeFaceButton();
        m_button->SetSize(c.size);
        // A new button may not have painted yet, so the buffer can still be null. Waiting for the
        // size keeps a rendering at the old 40 x 20 from being compared.
        ASSERT_TRUE(
            WaitFor([&] { return m_button->Buffer() && m_button->Buffer()->GetSize() == c.size; }));
        c.enter(m_button);
        const wxImage pixels = Rendered();
        const wxImage expected =
            ExpectedFace(c.size, ChooseFaceColours(c.pressedLook, c.toggled, m_system));
        // Wrong pixels are collected and reported in one failure, as a misplaced line would
        // otherwise give a separate message for each of up to 800 pixels.
        std::vector<std::string> wrong;
        for (int y = 0; y < c.size.y; ++y)
            for (int x = 0; x < c.size.x; ++x)
                if (PixelOf(pixels, x, y) != PixelOf(expected, x, y))
                    wrong.push_back(
                        "(" + std::to_string(x) + "," + std::to_string(y) + ") " +
                        PixelOf(pixels, x, y).GetAsString(wxC2S_HTML_SYNTAX).ToStdString() +
                        " for " +
                        PixelOf(expected, x, y).GetAsString(wxC2S_HTML_SYNTAX).ToStdString());
        EXPECT_EQ(wrong.size(), 0u) << ::testing::PrintToString(wrong);
        // Only a case that really pressed the button holds the capture, and it must be released
        // before the button is destroyed.
        if (c.pressedLook && !c.toggled)
            Send(wxEVT_LEFT_UP);
        m_button->Destroy();
        m_button = nullptr;
    }
}

TEST_F(PaintTest, FlatFaceStillHasEdgesAndCorners)
{
    MakeFaceButton();
    m_button->SetSize(40, 2);
    m_button->SetToggled(true);
    ASSERT_TRUE(WaitFor([this] { return m_button->Buffer()->GetSize() == wxSize(40, 2); }));
    const wxImage pixels = Rendered();
    const FaceColours toggled = ChooseFaceColours(true, true, m_system);
    // With a height of 2, row 0 is the top edge and row 1 the bottom edge, with no row left
    // between them.
    EXPECT_EQ(PixelOf(pixels, 10, 0), toggled.upperLeftEdge);
    EXPECT_EQ(PixelOf(pixels, 10, 1), toggled.lowerRightEdge);
    const std::array<FacePoint, 4> corners =
        CornerPoints(40, 2, toggled.upperLeftEdge, toggled.lowerRightEdge, m_background);
    // Reading the corners back at their own positions shows that nothing drawn later covers them.
    for (const FacePoint& corner : corners)
        EXPECT_EQ(PixelOf(pixels, corner.at.x, corner.at.y), corner.colour)
            << corner.at.x << "," << corner.at.y;
}
