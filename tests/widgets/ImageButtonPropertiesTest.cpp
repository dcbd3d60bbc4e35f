/*
 * Checks what the button reports and keeps, mostly without looking at what it paints: best size,
 * styles, focus, the disabled bitmap, repaint requests and assignment. Setters are called on a
 * live button, and the results are read from its getters or from the refresh count of the probed
 * subclass. Much of it turns on the disabled bitmap, which is generated by fading the label
 * towards the background until one is set explicitly. From then on the explicit one is kept
 * through later changes.
 */
#include "widgets/ImageButton.h"

#include "tests/harness/WaitFor.h"
#include "tests/widgets/ProbedImageButton.h"

#include <gtest/gtest.h>

#include <wx/anybutton.h>

TEST_F(ButtonTest, BestSizeIsTheLabelAndGrowsForAutoDraw)
{
    MakeButton(SolidBitmap(460, 90, *wxBLUE));
    EXPECT_EQ(m_button->GetBestSize(), wxSize(460, 90));
    EXPECT_EQ(m_button->GetSize(), wxSize(460, 90));

    m_button->SetAutoDraw(true);
    // Auto-draw adds room for the face around the label: 4 pixels in width and 6 in height.
    EXPECT_EQ(m_button->GetBestSize(), wxSize(464, 96));
}

TEST_F(ButtonTest, BestSizeCountsHoverPressedAndDisabledButNotToggled)
{
    MakeButton(SolidBitmap(460, 90, *wxBLUE));
    // Larger than the other bitmaps in both directions, so it would show in the best size if it
    // were counted.
    m_button->SetBitmapToggled(SolidBitmap(600, 600, *wxRED));
    EXPECT_EQ(m_button->GetBestSize(), wxSize(460, 90));
    m_button->SetBitmapHover(SolidBitmap(500, 10, *wxRED));
    // Width and height are maximised separately: 500 comes from the hover bitmap and 90 still from
    // the label, so the result need not match one single bitmap.
    EXPECT_EQ(m_button->GetBestSize(), wxSize(500, 90));
    m_button->SetBitmapPressed(SolidBitmap(10, 100, *wxRED));
    EXPECT_EQ(m_button->GetBestSize(), wxSize(500, 100));
    // Once set, the disabled bitmap counts with its own size: its width of 510 wins, while the
    // height of 100 stays with the pressed bitmap.
    m_button->SetBitmapDisabled(SolidBitmap(510, 10, *wxRED));
    EXPECT_EQ(m_button->GetBestSize(), wxSize(510, 100));
}

TEST_F(ButtonTest, NothingValidGivesZeroBestSize)
{
    MakeButton(wxNullBitmap);
    EXPECT_EQ(m_button->GetBestSize(), wxSize(0, 0));
    // With no valid label there is nothing to fade, so no disabled bitmap is generated either.
    EXPECT_FALSE(m_button->GetBitmapDisabled().IsOk());
}

TEST_F(ButtonTest, AutoDrawStyleSwitchesAutoDrawOnAndDropsTheBorder)
{
    MakeButton(SolidBitmap(460, 90, *wxBLUE), wxBU_AUTODRAW | wxBORDER_SIMPLE);
    EXPECT_TRUE(m_button->GetAutoDraw());
    // The style bit only serves as a request at construction. It is taken out of the window style,
    // and GetAutoDraw holds the answer from then on.
    EXPECT_FALSE(m_button->HasFlag(wxBU_AUTODRAW));
    // The simple border asked for above is given up, because the auto-drawn face brings its own
    // edges.
    EXPECT_EQ(m_button->GetBorder(), wxBORDER_NONE);
    EXPECT_EQ(m_button->GetSize(), wxSize(464, 96));

    ProbedImageButton* plain =
        new ProbedImageButton(m_panel, wxID_ANY, SolidBitmap(4, 4, *wxRED), wxDefaultPosition,
                              wxDefaultSize, wxBORDER_NONE);
    EXPECT_FALSE(plain->GetAutoDraw());
    // The raw style is read here, so the border asked for must have been stored unchanged.
    EXPECT_EQ(plain->GetWindowStyleFlag() & wxBORDER_MASK, wxBORDER_NONE);
}

TEST_F(ButtonTest, NeverTakesKeyboardFocus)
{
    MakeButton(SolidBitmap(10, 10, *wxBLUE));
    // The toolkit asks these questions separately, for focus by mouse, by keyboard and in general,
    // so all three have to say no.
    EXPECT_FALSE(m_button->AcceptsFocus());
    EXPECT_FALSE(m_button->AcceptsFocusFromKeyboard());
    EXPECT_FALSE(m_button->IsFocusable());
}

TEST_F(ButtonTest, DisabledBitmapIsTheLabelFadedHalfwayToTheBackground)
{
    MakeButton(SolidBitmap(4, 4, *wxWHITE));
    // True means that the colour changed. The generated disabled bitmap must already be faded
    // against black on the next line.
    EXPECT_TRUE(m_button->SetBackgroundColour(*wxBLACK));
    EXPECT_TRUE(m_button->HasOwnBackground());
    EXPECT_EQ(PixelOf(m_button->GetBitmapDisabled(), 1, 1), wxColour(127, 127, 127));

    m_button->SetBitmapLabel(SolidBitmap(4, 4, wxColour(200, 100, 0)));
    // A new label is faded again at once: 200, 100 and 0 are halved towards black.
    EXPECT_EQ(PixelOf(m_button->GetBitmapDisabled(), 1, 1), wxColour(100, 50, 0));

    // Setting the colour it already has reports no change, but still refades.
    EXPECT_FALSE(m_button->SetBackgroundColour(*wxBLACK));
    EXPECT_TRUE(m_button->HasOwnBackground());

    // A system colour change refades against whatever the background is by then.
    m_button->wxControl::SetBackgroundColour(*wxWHITE);
    // The qualified call above changed the colour behind the button's back, so the old fade is
    // still in place.
    EXPECT_EQ(PixelOf(m_button->GetBitmapDisabled(), 1, 1), wxColour(100, 50, 0));
    wxSysColourChangedEvent colours;
    m_button->ProcessWindowEvent(colours);
    // Halfway from (200, 100, 0) to white: (200 * 128 + 255 * 128) >> 8 = 227, and likewise 177
    // and 127.
    EXPECT_EQ(PixelOf(m_button->GetBitmapDisabled(), 1, 1), wxColour(227, 177, 127));
}

TEST_F(ButtonTest, ExplicitDisabledBitmapIsNeverRegenerated)
{
    MakeButton(SolidBitmap(4, 4, *wxWHITE));
    m_button->SetBitmapDisabled(SolidBitmap(4, 4, *wxRED));

    // The label, the background and the system colours each renew a generated bitmap; after them
    // and a switch to auto-draw the red one must still be there.
    m_button->SetBitmapLabel(SolidBitmap(4, 4, *wxBLUE));
    m_button->SetBackgroundColour(*wxBLACK);
    wxSysColourChangedEvent colours;
    m_button->ProcessWindowEvent(colours);
    m_button->SetAutoDraw(true);
    EXPECT_EQ(PixelOf(m_button->GetBitmapDisabled(), 1, 1), *wxRED);
}

TEST_F(ButtonTest, SettersRepaintOnlyWhenWhatTheySetIsShown)
{
    MakeButton(SolidBitmap(10, 10, *wxBLUE));
    const wxBitmap other = SolidBitmap(10, 10, *wxRED);
    // Runs one change and returns how many refreshes it asked for. The counter is cleared first,
    // so the calls do not add up.
    const auto repaints = [this](const std::function<void()>& change)
    {
        m_button->m_refreshes = 0;
        change();
        return m_button->m_refreshes;
    };

    EXPECT_EQ(repaints([&] { m_button->SetBitmapLabel(other); }), 1);
    // The pointer is away and the button is enabled and not toggled, so only the label is on show
    // and the next four setters have nothing to repaint.
    EXPECT_EQ(repaints([&] { m_button->SetBitmapHover(other); }), 0);
    EXPECT_EQ(repaints([&] { m_button->SetBitmapPressed(other); }), 0);
    EXPECT_EQ(repaints([&] { m_button->SetBitmapToggled(other); }), 0);
    EXPECT_EQ(repaints([&] { m_button->SetBitmapDisabled(other); }), 0);
    EXPECT_EQ(repaints([&] { m_button->SetToggled(true); }), 1);
    // Setting the state it already has is no change and asks for nothing.
    EXPECT_EQ(repaints([&] { m_button->SetToggled(true); }), 0);
    // This is the same bitmap as before. Bitmap setters do not compare old with new; what counts
    // is whether the bitmap belongs to the current look.
    EXPECT_EQ(repaints([&] { m_button->SetBitmapToggled(other); }), 1);
    EXPECT_EQ(repaints([&] { m_button->SetAutoDraw(false); }), 0);
    EXPECT_EQ(repaints([&] { m_button->SetAutoDraw(true); }), 1);

    MovePointerTo(wxPoint(3, 3));
    ASSERT_EQ(m_button->PointerState(), 1);
    // The button is still toggled, yet setting the hover bitmap repaints while the pointer is over
    // it.
    EXPECT_EQ(repaints([&] { m_button->SetBitmapHover(other); }), 1);
    EXPECT_EQ(repaints([&] { m_button->SetBitmapPressed(other); }), 0);

    MovePointerTo(wxPoint(-5, -5));
    ASSERT_EQ(m_button->PointerState(), 0);
    // Only a lower bound is checked, as disabling may refresh more than once.
    EXPECT_GE(repaints([&] { m_button->Disable(); }), 1);
    EXPECT_EQ(repaints([&] { m_button->SetBitmapDisabled(other); }), 1);
}

TEST_F(ButtonTest, DisableReportsWhetherTheStateChanged)
{
    MakeButton(SolidBitmap(10, 10, *wxBLUE));
    EXPECT_TRUE(m_button->Disable());
    EXPECT_FALSE(m_button->Disable());
    EXPECT_TRUE(m_button->Enable());
    EXPECT_TRUE(m_button->IsEnabled());
}

TEST_F(ButtonTest, AssignmentCopiesBitmapsAndFlagsAndResetsThePointer)
{
    MakeButton(SolidBitmap(10, 10, *wxBLUE));
    // The source lives on the stack although it has a parent. Its destructor takes it out of the
    // panel's children at the end of the test, before the panel itself goes.
    ProbedImageButton source(m_panel, wxID_ANY, SolidBitmap(20, 20, *wxWHITE));
    source.SetBitmapHover(SolidBitmap(20, 20, *wxGREEN));
    source.SetBitmapPressed(SolidBitmap(20, 20, *wxRED));
    source.SetBitmapToggled(SolidBitmap(20, 20, *wxCYAN));
    source.SetToggled(true);
    source.SetAutoDraw(true);
    // The target gets a background of its own, so that a disabled bitmap copied from the source
    // can be told from one faded anew.
    m_button->SetBackgroundColour(*wxBLACK);
    MovePointerTo(wxPoint(3, 3));
    ASSERT_EQ(m_button->PointerState(), 1);

    *m_button = source;
    // IsSameAs compares the shared data and not the pixels, so assignment has to share the
    // source's bitmaps.
    EXPECT_TRUE(m_button->GetBitmapLabel().IsSameAs(source.GetBitmapLabel()));
    EXPECT_TRUE(m_button->GetBitmapHover().IsSameAs(source.GetBitmapHover()));
    EXPECT_TRUE(m_button->GetBitmapPressed().IsSameAs(source.GetBitmapPressed()));
    EXPECT_TRUE(m_button->GetBitmapToggled().IsSameAs(source.GetBitmapToggled()));
    EXPECT_TRUE(m_button->IsToggled());
    EXPECT_TRUE(m_button->GetAutoDraw());
    EXPECT_EQ(m_button->PointerState(), 0);
    // The old buffer shows the former look and size, so it is dropped and has to be created again
    // by a later paint.
    EXPECT_FALSE(m_button->Buffer());
    // The source's disabled bitmap was generated, so this one is made anew against this
    // button's own (black) background.
    EXPECT_FALSE(m_button->GetBitmapDisabled().IsSameAs(source.GetBitmapDisabled()));
    EXPECT_EQ(PixelOf(m_button->GetBitmapDisabled(), 1, 1), wxColour(127, 127, 127));

    source.SetBitmapDisabled(SolidBitmap(20, 20, *wxRED));
    *m_button = source;
    // Now the source's disabled bitmap was set explicitly, so it is taken over as it is and not
    // faded again.
    EXPECT_TRUE(m_button->GetBitmapDisabled().IsSameAs(source.GetBitmapDisabled()));

    // This copy keeps the label's data to compare with after the self-assignment, which must not
    // lose it.
    const wxBitmap label = m_button->GetBitmapLabel();
    *m_button = *m_button;
    EXPECT_TRUE(m_button->GetBitmapLabel().IsSameAs(label));
}

TEST(FadeBitmap, FadesTheBitmapOrSharesAnInvalidSource)
{
    const wxBitmap faded = ImageButton::FadeBitmap(SolidBitmap(3, 3, *wxWHITE), *wxBLACK, 0.5f);
    ASSERT_TRUE(faded.IsOk());
    EXPECT_EQ(faded.GetSize(), wxSize(3, 3));
    EXPECT_EQ(PixelOf(faded, 2, 2), wxColour(127, 127, 127));
    // An invalid source comes back invalid, so callers can pass an unset bitmap without checking
    // it first.
    EXPECT_FALSE(ImageButton::FadeBitmap(wxNullBitmap, *wxBLACK, 0.5f).IsOk());
}
