/*
 * Lists the embedded header picture, the two status pictures and the XRC document, and hands them
 * to LoadResourceBundle, which registers each under a memory name such as
 * "XRC_resource/resource$profiler_header.png" and then loads the document from there.
 */
#include "resources/AppResources.h"

#include "resources/EmbeddedData.h"
#include "resources/ResourceBundle.h"

#include <iterator>

void LoadAppResources()
{
    using namespace EmbeddedData;
    const EmbeddedFile pictures[] = {
        {"profiler_header.png", profiler_header_png, profiler_header_png_size, "image/png"},
        {"i_meridan_disconnected.png", i_meridan_disconnected_png, i_meridan_disconnected_png_size,
         "image/png"},
        {"i_meridan_connected.png", i_meridan_connected_png, i_meridan_connected_png_size,
         "image/png"},
    };
    const EmbeddedFile document = {"wxMeridanAwareness.xrc", wxMeridanAwareness_xrc,
                                   wxMeridanAwareness_xrc_size, "text/xml"};
    LoadResourceBundle("resource", pictures, std::size(pictures), document);
}
