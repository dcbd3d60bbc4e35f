// Small helpers shared by the widget tests: solid test pictures, pixel reads and a shown frame.
#pragma once

#include "tests/harness/TextPrinting.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <functional>

// A w x h image of one colour; with `alpha` >= 0 it gets an alpha channel of that value.
wxImage SolidImage(int width, int height, const wxColour& colour, int alpha = -1);

// A w x h image without alpha whose pixel (x, y) has the colour `colourAt(x, y)`.
wxImage PatternImage(int width, int height, const std::function<wxColour(int, int)>& colourAt);

// The colour (alpha ignored) of one pixel of a bitmap.
wxColour PixelOf(const wxBitmap& bitmap, int x, int y);
wxColour PixelOf(const wxImage& image, int x, int y);

// A shown top-level frame for each test, destroyed after it.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    wxFrame* m_frame = nullptr;

private:
    wxWeakRef<wxFrame> m_frameRef;
};
