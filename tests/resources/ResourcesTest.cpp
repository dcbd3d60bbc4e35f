/*
 * Checks the embedded pictures and XRC documents at two levels. The fixture's tests go through
 * wxWidgets: they load bitmaps and icons by resource name and read the memory files back to
 * compare them with the embedded arrays. The last test needs no toolkit set-up and reads size and
 * pixel format straight from the PNG bytes. The fixture's tests share handlers and resources that
 * stay installed for the whole process, so those that need the common bundle request one of its
 * images first instead of relying on an earlier test.
 */
#include "resources/AppResources.h"
#include "resources/CommonImages.h"
#include "resources/EmbeddedData.h"
#include "tests/resources/ResourceProbes.h"

#include <gtest/gtest.h>

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/imagpng.h>
#include <wx/stream.h>
#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Start-up as the application does it, except that a memory handler is already installed, as a
// library loaded earlier might have done.
class Resources : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The handlers go into process-wide lists, so a second set-up in the same process, as with
        // --gtest_repeat, must not add them again.
        static bool loaded = false;
        if (loaded)
            return;
        // The toolkit takes ownership of these handlers. They are in place before the bundle is
        // loaded, as its pictures are PNG files and its document declares bitmaps and icons.
        wxImage::AddHandler(new wxPNGHandler);
        wxImage::AddHandler(new wxICOHandler);
        wxXmlResource::Get()->AddHandler(new wxBitmapXmlHandler);
        wxXmlResource::Get()->AddHandler(new wxIconXmlHandler);
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
        LoadAppResources();
        loaded = true;
    }
};

bool SamePixels(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage x = a.ConvertToImage();
    const wxImage y = b.ConvertToImage();
    // Equal size and equal presence of alpha are established first, because the comparisons below
    // use the dimensions of `x` for both buffers.
    if (x.GetSize() != y.GetSize() || x.HasAlpha() != y.HasAlpha())
        return false;
    // wxImage keeps colour and alpha in separate planes of three bytes and one byte per pixel: a
    // 460 x 90 picture has 41400 pixels, 124200 colour bytes and 41400 alpha bytes.
    const size_t pixels = size_t(x.GetWidth()) * size_t(x.GetHeight());
    if (std::memcmp(x.GetData(), y.GetData(), pixels * 3) != 0)
        return false;
    return !x.HasAlpha() || std::memcmp(x.GetAlpha(), y.GetAlpha(), pixels) == 0;
}

// Returns the whole content of a file in the memory file system. An empty result stands for a
// missing file as well as an empty one, and `mimeType` keeps its old value when the file is
// missing.
std::vector<unsigned char> ReadMemoryFile(const wxString& name, wxString& mimeType)
{
    wxFileSystem fileSystem;
    std::unique_ptr<wxFSFile> file(fileSystem.OpenFile("memory:" + name, wxFS_READ));
    if (!file)
        return {};
    mimeType = file->GetMimeType();
    std::vector<unsigned char> bytes;
    // The stream belongs to `file`, so it must not be deleted here or used after `file` is gone.
    wxInputStream* stream = file->GetStream();
    unsigned char buffer[4096];
    // A read may fill just part of the buffer, so LastRead decides how much is appended; zero
    // bytes end the loop.
    while (stream->Read(buffer, sizeof buffer).LastRead() > 0)
        bytes.insert(bytes.end(), buffer, buffer + stream->LastRead());
    return bytes;
}

} // namespace

TEST_F(Resources, HeaderIs460x90BitmapWithAlpha_StatusImagesAre16x16Icons)
{
    const wxBitmap header = wxXmlResource::Get()->LoadBitmap("Background");
    ASSERT_TRUE(header.IsOk());
    EXPECT_EQ(header.GetSize(), wxSize(460, 90));
    EXPECT_TRUE(header.HasAlpha());

    for (const char* name : {"Meridan_disabled", "Meridan_enabled"})
    {
        const wxIcon icon = wxXmlResource::Get()->LoadIcon(name);
        ASSERT_TRUE(icon.IsOk()) << name;
        EXPECT_EQ(icon.GetWidth(), 16) << name;
        EXPECT_EQ(icon.GetHeight(), 16) << name;
    }
}

TEST_F(Resources, CommonImageLookupFindsTheHeaderOfTheApplicationBundle)
{
    const wxBitmap viaCommon = Helper::GetCommonImage("Background");
    ASSERT_TRUE(viaCommon.IsOk());
    // Compares pixels rather than the mere success of the lookup, so finding a different picture
    // under this name would fail.
    EXPECT_TRUE(SamePixels(viaCommon, wxXmlResource::Get()->LoadBitmap("Background")));
}

TEST_F(Resources, SplashIsOpaque440x100_AlertIs32x32WithAlpha)
{
    const wxBitmap splash = Helper::GetCommonImage("Helper::ModuleSplash");
    ASSERT_TRUE(splash.IsOk());
    EXPECT_EQ(splash.GetSize(), wxSize(440, 100));
    EXPECT_FALSE(splash.HasAlpha());

    const wxBitmap alert = Helper::GetCommonImage("Helper::AlertYellow");
    ASSERT_TRUE(alert.IsOk());
    EXPECT_EQ(alert.GetSize(), wxSize(32, 32));
    EXPECT_TRUE(alert.HasAlpha());
}

// The About box draws dark text from x = 125 over the rows 20 to about 81.
TEST_F(Resources, SplashTextAreaIsLightEnoughForDarkText)
{
    const wxImage splash = Helper::GetCommonImage("Helper::ModuleSplash").ConvertToImage();
    ASSERT_TRUE(splash.IsOk());
    int darkest = 255;
    // The scanned area, rows 18 to 84 and columns 122 to 437, leaves a small margin around the
    // text and stays inside the 440 x 100 picture.
    for (int y = 18; y < 85; ++y)
        for (int x = 122; x < 438; ++x)
        {
            // Weighted brightness in integers. The weights add up to 1000, so white gives 255,
            // while pure green gives 587 * 255 / 1000 = 149 and would fail the limit of 200. One
            // dark pixel is enough to fail the test, as the minimum is kept.
            const int luma = (299 * splash.GetRed(x, y) + 587 * splash.GetGreen(x, y) +
                              114 * splash.GetBlue(x, y)) /
                             1000;
            darkest = std::min(darkest, luma);
        }
    EXPECT_GE(darkest, 200);
}

TEST_F(Resources, LoadingBothBundlesKeepsTheOneMemoryHandlerAlreadyThere)
{
    // This request makes sure the common bundle is loaded too; the one handler counted afterwards
    // is then the fixture's own.
    ASSERT_TRUE(Helper::GetCommonImage("Helper::AlertYellow").IsOk());
    EXPECT_EQ(CountMemoryHandlers(), 1);
}

TEST_F(Resources, UnknownResourceGivesAnInvalidBitmap)
{
    // Silences whatever the failed lookup logs, for the rest of this scope.
    wxLogNull quiet;
    EXPECT_FALSE(Helper::GetCommonImage("Helper::NoSuchPicture").IsOk());
}

TEST_F(Resources, MemoryFilesHoldTheEmbeddedBytesUnderTheirBundleNames)
{
    // The fixture loads the application bundle; this request brings in the common one, whose files
    // are among the cases below.
    ASSERT_TRUE(Helper::GetCommonImage("Helper::ModuleSplash").IsOk());
    using namespace EmbeddedData;
    struct Case
    {
        const char* name;
        const unsigned char* data;
        size_t size;
        const char* mimeType; // checked only where the loader gives one
    };
    const Case cases[] = {
        {"XRC_resource/resource$profiler_header.png", profiler_header_png, profiler_header_png_size,
         "image/png"},
        {"XRC_resource/resource$i_meridan_disconnected.png", i_meridan_disconnected_png,
         i_meridan_disconnected_png_size, "image/png"},
        {"XRC_resource/resource$i_meridan_connected.png", i_meridan_connected_png,
         i_meridan_connected_png_size, "image/png"},
        {"XRC_resource/resource$wxMeridanAwareness.xrc", wxMeridanAwareness_xrc,
         wxMeridanAwareness_xrc_size, "text/xml"},
        {"XRC_resource/CommonImages$images_modulesplash_zel.png", images_modulesplash_zel_png,
         images_modulesplash_zel_png_size, nullptr},
        {"XRC_resource/CommonImages$images_alert_yellow.png", images_alert_yellow_png,
         images_alert_yellow_png_size, nullptr},
        {"XRC_resource/CommonImages$._CommonImages.xrc", CommonImages_xrc, CommonImages_xrc_size,
         nullptr},
    };
    for (const Case& c : cases)
    {
        wxString mimeType;
        const std::vector<unsigned char> bytes = ReadMemoryFile(c.name, mimeType);
        // A missing file comes back as an empty vector and so fails here against its embedded
        // bytes.
        EXPECT_EQ(bytes, std::vector<unsigned char>(c.data, c.data + c.size)) << c.name;
        if (c.mimeType)
        {
            EXPECT_EQ(mimeType, c.mimeType) << c.name;
        }
    }

    wxString ignored;
    EXPECT_TRUE(ReadMemoryFile("XRC_resource/dummy_file", ignored).empty())
        << "the probe file is removed again";
}

// The pixel formats are fixed: the header picture and the icons must keep an alpha channel and
// the splash must have none, whatever tool last wrote the files.
TEST(EmbeddedPictures, HaveTheirFixedSizeAndPixelFormat)
{
    // The values are the PNG colour type codes, compared directly with the byte in the header.
    enum ColourType
    {
        Rgb = 2,
        Rgba = 6
    };
    using namespace EmbeddedData;
    struct Case
    {
        const char* name;
        const unsigned char* data;
        size_t size;
        unsigned width, height;
        ColourType colourType;
    };
    const Case cases[] = {
        {"profiler_header.png", profiler_header_png, profiler_header_png_size, 460, 90, Rgba},
        {"i_meridan_disconnected.png", i_meridan_disconnected_png, i_meridan_disconnected_png_size,
         16, 16, Rgba},
        {"i_meridan_connected.png", i_meridan_connected_png, i_meridan_connected_png_size, 16, 16,
         Rgba},
        {"images_modulesplash_zel.png", images_modulesplash_zel_png,
         images_modulesplash_zel_png_size, 440, 100, Rgb},
        {"images_alert_yellow.png", images_alert_yellow_png, images_alert_yellow_png_size, 32, 32,
         Rgba},
    };
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // PNG stores integers with the highest byte first: 00 00 01 CC is 256 + 204 = 460. Widening to
    // unsigned before the shift keeps a top byte of 0x80 or more from overflowing a signed int.
    const auto be32 = [](const unsigned char* p)
    { return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | unsigned(p[3]); };
    for (const Case& c : cases)
    {
        // Signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
        ASSERT_GT(c.size, 26u) << c.name;
        ASSERT_EQ(std::memcmp(c.data, signature, 8), 0) << c.name;
        // The 8 signature bytes and the 4-byte chunk length put the type at offset 12, the width
        // at 16, the height at 20, the bit depth at 24 and the colour type at 25. The size check
        // above covers that last offset.
        ASSERT_EQ(std::memcmp(c.data + 12, "IHDR", 4), 0) << c.name;
        EXPECT_EQ(be32(c.data + 16), c.width) << c.name;
        EXPECT_EQ(be32(c.data + 20), c.height) << c.name;
        EXPECT_EQ(c.data[24], 8) << c.name << ": bit depth";
        EXPECT_EQ(c.data[25], c.colourType) << c.name << ": colour type";
    }
}
