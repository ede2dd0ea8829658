#include "engine/graphics/images/Image.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/ImageReaderBMP.h"
#include "engine/graphics/images/ImageReaderJPEG.h"
#include "engine/graphics/images/ImageReaderPNG.h"
#include "engine/graphics/images/ImageReaderTGA.h"
#include "engine/graphics/images/SpareImageArrays.h"
#include "platform/system/AddressPoison.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestrix {

namespace {

// Pictures are decoded one after another, each into arrays (the picture,
// its padded copy, its mip levels) of about the sizes of the last. A large
// array freed goes back to the system and the next one is mapped afresh
// and faulted in page by page, so a few large arrays are kept and lent
// again. A kept array, and the part of a lent one past its picture, is
// poisoned for the address checker: a use of pixels after their picture
// let them go is still reported.
class SpareArrays {
public:
    // A new array of `bytes`, kept or fresh, cleared when asked.
    uint8_t* Allocate(size_t bytes, bool cleared)
    {
        if (bytes < kSmallest) return cleared ? new uint8_t[bytes]() : new uint8_t[bytes];
        std::lock_guard<std::mutex> lock(mutex);
        auto best = kept.end();
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->second >= bytes && (best == kept.end() || it->second < best->second)) best = it;
        if (best == kept.end()) {
            uint8_t* array = cleared ? new uint8_t[bytes]() : new uint8_t[bytes];
            lent.emplace(array, bytes);
            return array;
        }
        uint8_t* array = best->first;
        const size_t capacity = best->second;
        keptBytes -= capacity;
        kept.erase(best);
        lent.emplace(array, capacity);
        KX_UNPOISON(array, bytes);
        // A kept array still holds the last picture's pixels.
        if (cleared) std::memset(array, 0, bytes);
        return array;
    }

    // Keeps a large array, the smallest kept ones giving way while all
    // places are taken or the kept arrays hold more than the cap; frees what
    // it does not keep, and an array larger than the cap at once.
    void Free(uint8_t* array)
    {
        if (array == nullptr) return;
        std::lock_guard<std::mutex> lock(mutex);
        auto found = lent.find(array);
        if (found == lent.end()) {
            delete[] array;
            return;
        }
        size_t capacity = found->second;
        lent.erase(found);
        if (capacity > kSpareImageBytesCap) {
            delete[] array;
            return;
        }
        KX_POISON(array, capacity);
        kept.emplace_back(array, capacity);
        keptBytes += capacity;
        while (kept.size() > kPlaces || keptBytes > kSpareImageBytesCap) {
            auto smallest = std::min_element(kept.begin(), kept.end(),
                                             [](const Kept& a, const Kept& b) { return a.second < b.second; });
            keptBytes -= smallest->second;
            Delete(*smallest);
            kept.erase(smallest);
        }
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (Kept& array : kept) Delete(array);
        kept.clear();
        keptBytes = 0;
    }

    size_t KeptBytes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return keptBytes;
    }

    // Never destroyed: pictures let go of while the program ends still
    // find it.
    static SpareArrays& Get()
    {
        static SpareArrays* spares = new SpareArrays();
        return *spares;
    }

private:
    using Kept = std::pair<uint8_t*, size_t>;
    // Below this the allocator reuses freed memory by itself.
    static constexpr size_t kSmallest = 64 * 1024;
    // A picture, its padded copy and its largest mip levels.
    static constexpr size_t kPlaces = 6;

    static void Delete(Kept& array)
    {
        KX_UNPOISON(array.first, array.second);
        delete[] array.first;
    }

    std::mutex mutex;
    std::vector<Kept> kept;
    size_t keptBytes = 0;
    // Each large array in use, with the bytes it holds: a kept array may be
    // larger than the picture it is lent to, the rest poisoned.
    std::unordered_map<uint8_t*, size_t> lent;
};

}  // namespace

Image::~Image() { Clear(); }

void ReleaseSpareImageArrays() { SpareArrays::Get().Release(); }

size_t SpareImageArrayBytes() { return SpareArrays::Get().KeptBytes(); }

void Image::FreePixels()
{
    SpareArrays::Get().Free(pixels);
    pixels = nullptr;
}

void Image::Clear()
{
    FreePixels();
    width = 0;
    height = 0;
    bitsPerPixel = 0;
    byteSize = 0;
    empty = true;
}

int32_t Image::LayoutForDepth(uint32_t bits)
{
    switch (bits) {
    case 8: return LayoutGrey;
    case 24: return LayoutRGB;
    case 32: return LayoutRGBA;
    default: return LayoutNone;
    }
}

bool Image::IsSaneSize(uint64_t w, uint64_t h, uint64_t bits)
{
    // Each factor is bounded first so that the product cannot wrap.
    if (w > 0xFFFFFFFFu || h > 0xFFFFFFFFu || bits > 64) return false;
    if (w == 0 || h == 0) return true;
    if (w > kMaxByteSize || h > kMaxByteSize) return false;
    const uint64_t pixelsCount = w * h;
    if (pixelsCount > kMaxByteSize) return false;
    return pixelsCount * bits / 8 <= kMaxByteSize;
}

void Image::Create(uint32_t w, uint32_t h, uint32_t bits, bool allocate, uint32_t size, int32_t newLayout,
                   bool cleared)
{
    if (!empty && (w != width || h != height || bits != bitsPerPixel)) FreePixels();
    uint64_t bytes = size;
    if (bytes == 0) bytes = static_cast<uint64_t>(w) * h * bits / 8;
    if (bytes > std::numeric_limits<uint32_t>::max()) {
        // A shape whose bytes cannot be counted cannot be held either.
        Clear();
        return;
    }
    // A larger byte size for the same shape needs a new array.
    if (pixels != nullptr && bytes != byteSize) FreePixels();
    width = w;
    height = h;
    bitsPerPixel = bits;
    byteSize = static_cast<uint32_t>(bytes);
    empty = false;
    if (pixels == nullptr && allocate) {
        pixels = SpareArrays::Get().Allocate(byteSize > 0 ? byteSize : 1, cleared);
    }
    layout = (newLayout != LayoutNone) ? newLayout : LayoutForDepth(bits);
}

void Image::MakeBadTexture()
{
    Create(64, 64, 24, true, 0, LayoutNone);
    for (uint32_t row = 0; row < 64; ++row) {
        uint8_t* p = GetRow(row);
        for (uint32_t col = 0; col < 64; ++col, p += 3) {
            const bool yellow = ((col / 8 + row / 8) % 2) == 0;
            p[0] = yellow ? 255 : 0;
            p[1] = yellow ? 255 : 0;
            p[2] = 0;
        }
    }
}

void Image::ConvertBitsPerPixel(uint32_t bits)
{
    if (bits == bitsPerPixel) return;
    const uint32_t from = bitsPerPixel;
    const bool known = (from == 8 || from == 24 || from == 32) && (bits == 8 || bits == 24 || bits == 32);
    if (!known) return;
    const uint64_t count = static_cast<uint64_t>(width) * height;
    if (pixels == nullptr) {
        Create(width, height, bits, false, 0, LayoutNone);
        return;
    }
    const uint32_t fromBytes = from / 8;
    const uint32_t toBytes = bits / 8;
    uint8_t* converted = SpareArrays::Get().Allocate(count * toBytes > 0 ? count * toBytes : 1, true);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* s = pixels + i * fromBytes;
        uint8_t* d = converted + i * toBytes;
        if (from == 8) {
            for (uint32_t k = 0; k < toBytes; ++k) d[k] = s[0];
        } else if (bits == 8) {
            if (from == 32)
                d[0] = s[3];
            else
                d[0] = static_cast<uint8_t>(0.707f * s[1] + 0.222f * s[0] + 0.071f * s[2]);
        } else {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            if (toBytes == 4) d[3] = 255;
        }
    }
    FreePixels();
    pixels = converted;
    bitsPerPixel = bits;
    byteSize = static_cast<uint32_t>(count * toBytes);
    layout = LayoutForDepth(bits);
}

void Image::SwapRedBlue()
{
    if (pixels == nullptr || (bitsPerPixel != 24 && bitsPerPixel != 32)) return;
    const uint32_t step = bitsPerPixel / 8;
    const uint64_t count = static_cast<uint64_t>(width) * height;
    for (uint64_t i = 0; i < count; ++i) std::swap(pixels[i * step], pixels[i * step + 2]);
}

void Image::ResizeFrom(Image& target, const Image& source, uint32_t w, uint32_t h)
{
    if (&target == &source) return;
    if (w == source.width && h == source.height) {
        target.Create(source.width, source.height, source.bitsPerPixel, source.pixels != nullptr,
                      source.byteSize, source.layout);
        if (source.pixels != nullptr) std::memcpy(target.pixels, source.pixels, source.byteSize);
        return;
    }
    target.Create(w, h, source.bitsPerPixel, true, 0, LayoutNone);
    if (source.pixels == nullptr || source.width == 0 || source.height == 0) return;
    const uint32_t bpp = source.bitsPerPixel / 8;
    for (uint32_t i = 0; i < h; ++i) {
        // A single row or column maps to the source's first one.
        const uint64_t si = (h > 1) ? static_cast<uint64_t>(i) * (source.height - 1) / (h - 1) : 0;
        uint8_t* d = target.GetRow(i);
        const uint8_t* srow = source.GetRow(static_cast<uint32_t>(si));
        for (uint32_t j = 0; j < w; ++j) {
            const uint64_t sj = (w > 1) ? static_cast<uint64_t>(j) * (source.width - 1) / (w - 1) : 0;
            std::memcpy(d + static_cast<size_t>(j) * bpp, srow + sj * bpp, bpp);
        }
    }
}

void Image::Resize(uint32_t w, uint32_t h)
{
    Image temporary;
    ResizeFrom(temporary, *this, w, h);
    FreePixels();
    empty = temporary.empty;
    width = temporary.width;
    height = temporary.height;
    bitsPerPixel = temporary.bitsPerPixel;
    byteSize = temporary.byteSize;
    layout = temporary.layout;
    pixels = temporary.pixels;
    temporary.pixels = nullptr;
}

void Image::Fill(const Color& colour)
{
    if (pixels == nullptr) return;
    const uint64_t count = static_cast<uint64_t>(width) * height;
    if (bitsPerPixel == 8) {
        const uint8_t grey = static_cast<uint8_t>(255.0f * (0.222f * colour.r + 0.707f * colour.g + 0.071f * colour.b));
        std::memset(pixels, grey, count);
        return;
    }
    if (bitsPerPixel != 24 && bitsPerPixel != 32) return;
    const uint8_t c[4] = {static_cast<uint8_t>(255.0f * colour.r), static_cast<uint8_t>(255.0f * colour.g),
                          static_cast<uint8_t>(255.0f * colour.b), static_cast<uint8_t>(255.0f * colour.a)};
    const uint32_t step = bitsPerPixel / 8;
    // Clear black, white and greys are one byte over and over.
    if (std::memcmp(c, c + 1, step - 1) == 0) {
        std::memset(pixels, c[0], count * step);
        return;
    }
    for (uint64_t i = 0; i < count; ++i) std::memcpy(pixels + i * step, c, step);
}

void Image::Blit(Image& destination, uint32_t x, uint32_t y, const Image& source)
{
    if (destination.pixels == nullptr || source.pixels == nullptr) return;
    Image converted;
    const Image* from = &source;
    if (source.bitsPerPixel != destination.bitsPerPixel) {
        ResizeFrom(converted, source, source.width, source.height);
        converted.ConvertBitsPerPixel(destination.bitsPerPixel);
        if (converted.bitsPerPixel != destination.bitsPerPixel) return;
        from = &converted;
    }
    const uint64_t columns = (static_cast<uint64_t>(x) + 1 > destination.width)
                                 ? 0 : std::min<uint64_t>(destination.width - x, from->width);
    const uint64_t rows = (static_cast<uint64_t>(y) + 1 > destination.height)
                              ? 0 : std::min<uint64_t>(destination.height - y, from->height);
    const uint32_t bpp = destination.bitsPerPixel / 8;
    for (uint64_t i = 0; i < rows; ++i) {
        std::memcpy(destination.GetRow(static_cast<uint32_t>(y + i)) + static_cast<size_t>(x) * bpp,
                    from->GetRow(static_cast<uint32_t>(i)), columns * bpp);
    }
}

void Image::Crop(Image& target, const Image& source, uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    if (&target == &source) return;
    // A rectangle starting outside the source yields an empty picture
    // instead of a wrapped, enormous one.
    const uint32_t cw = (x < source.width) ? std::min(w, source.width - x) : 0;
    const uint32_t ch = (y < source.height) ? std::min(h, source.height - y) : 0;
    target.Create(cw, ch, source.bitsPerPixel, true, 0, LayoutNone);
    if (source.pixels == nullptr || target.pixels == nullptr) return;
    const uint32_t bpp = source.bitsPerPixel / 8;
    for (uint32_t i = 0; i < ch; ++i)
        std::memcpy(target.GetRow(i), source.GetRow(y + i) + static_cast<size_t>(x) * bpp,
                    static_cast<size_t>(cw) * bpp);
}

bool Image::Load(const std::string& path, bool withPixels)
{
    const size_t dot = path.rfind('.');
    const std::string extension = (dot == std::string::npos) ? std::string() : path.substr(dot + 1);
    if (extension == "bmp") return LoadBMP(path, *this, withPixels);
    if (extension == "tga") return LoadTGA(path, *this, withPixels);
    if (extension == "jpg") return LoadJPEG(path, *this, withPixels);
    if (extension == "png") return LoadPNG(path, *this, withPixels);
    LogError(L"Unknown '" + ShownPath(path) + L"' image file type");
    return false;
}

namespace {

// Opens a data file and hands it to a reader that takes its bytes through
// the file (in place when held in memory, else in blocks).
template <typename Reader>
bool LoadStreamed(const std::string& path, Reader reader)
{
    try {
        std::unique_ptr<FileBinary> file = OpenDataFile(path, Image::kReadThreshold);
        return reader(*file);
    } catch (const FileError& e) {
        LogError(e.GetMessage());
        return false;
    }
}

// Hands a reader the file's bytes: in place when the file is held in memory,
// otherwise read whole.
template <typename Reader>
bool LoadWhole(const std::string& path, Reader reader)
{
    try {
        std::unique_ptr<FileBinary> file = OpenDataFile(path, Image::kReadThreshold);
        const uint8_t* data = file->GetData();
        std::vector<uint8_t> copy;
        if (data == nullptr) {
            copy.resize(file->GetSize());
            if (!copy.empty()) file->Read(1, copy.data(), static_cast<uint32_t>(copy.size()));
            data = copy.data();
        }
        return reader(data, file->GetSize());
    } catch (const FileError& e) {
        LogError(e.GetMessage());
        return false;
    }
}

}  // namespace

bool Image::LoadBMP(const std::string& path, Image& image, bool withPixels)
{
    return LoadWhole(path, [&](const uint8_t* data, uint32_t size) {
        return ReadBMP(path, data, size, image, withPixels);
    });
}

bool Image::LoadTGA(const std::string& path, Image& image, bool withPixels)
{
    return LoadWhole(path, [&](const uint8_t* data, uint32_t size) {
        return ReadTGA(path, data, size, image, withPixels);
    });
}

bool Image::LoadJPEG(const std::string& path, Image& image, bool withPixels)
{
    return LoadStreamed(path, [&](FileBinary& file) { return ReadJPEG(path, file, image, withPixels); });
}

bool Image::LoadPNG(const std::string& path, Image& image, bool withPixels)
{
    return LoadStreamed(path, [&](FileBinary& file) { return ReadPNG(path, file, image, withPixels); });
}

}  // namespace Kestrix
