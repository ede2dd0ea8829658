/*
 * Supplies defaults for the two device calls that need no renderer: refusing pictures and filling
 * a bitmap record.
 */
#include "scenetools/pyro/IDevice.h"

namespace PyroParticles {

int32_t IDevice::ReadPicture(const std::string&, const std::vector<uint8_t>&, bool, CPyroPicture&,
                             std::string& error)
{
    error = "the device reads no pictures";
    return -1;
}

int32_t IDevice::CreateBitmap(CBitmap** bitmap, const uint8_t* pixels, uint32_t width, uint32_t height,
                              uint32_t format)
{
    CBitmap* made = new CBitmap;
    // Only the pointer is stored, so the pixels must outlive the record.
    made->pixels = pixels;
    made->width = width;
    made->height = height;
    made->format = format;
    *bitmap = made;
    return 0;
}

}  // namespace PyroParticles
