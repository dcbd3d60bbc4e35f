/*
 * Serves shared bitmaps by XRC name, setting up the toolkit on first use: GetCommonImage adds the
 * handlers, has LoadCommonImages register the embedded files, and then looks the name up in the
 * global XRC registry. The handlers are process-wide, so they also serve LoadAppResources when it
 * runs later.
 */
#include "resources/CommonImages.h"

#include "resources/EmbeddedData.h"
#include "resources/ResourceBundle.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/imagbmp.h>
#include <wx/string.h>
#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xmlres.h>

#include <iterator>

namespace
{
bool s_commonImagesInstalled = false;
} // namespace

void Helper::LoadCommonImages()
{
    using namespace EmbeddedData;
    // The null MIME types make the bundle loader add these files without one.
    const EmbeddedFile pictures[] = {
        {"images_modulesplash_zel.png", images_modulesplash_zel_png,
         images_modulesplash_zel_png_size, nullptr},
        {"images_modulesplash_zel_2x.png", images_modulesplash_zel_2x_png,
         images_modulesplash_zel_2x_png_size, nullptr},
        {"images_alert_yellow.png", images_alert_yellow_png, images_alert_yellow_png_size, nullptr},
    };
    const EmbeddedFile document = {"._CommonImages.xrc", CommonImages_xrc, CommonImages_xrc_size,
                                   nullptr};
    LoadResourceBundle("CommonImages", pictures, std::size(pictures), document);
}

wxBitmap Helper::GetCommonImage(const wxString& name)
{
    if (!s_commonImagesInstalled)
    {
        wxImage::AddHandler(new wxPNGHandler);
        wxXmlResource::Get()->AddHandler(new wxBitmapXmlHandler);
        wxImage::AddHandler(new wxICOHandler);
        wxXmlResource::Get()->AddHandler(new wxIconXmlHandler);
        LoadCommonImages();
        // Set whatever the outcome, since loading returns no result: a failed load is not tried
        // again.
        s_commonImagesInstalled = true;
    }
    return wxXmlResource::Get()->LoadBitmap(name);
}
