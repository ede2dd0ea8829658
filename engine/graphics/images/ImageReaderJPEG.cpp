#include "engine/graphics/images/ImageReaderJPEG.h"

#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/images/Image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace Kestrix {

namespace {

const uint32_t kBlockSize = 4096;
const JOCTET kEndMarker[2] = {0xFF, 0xD9};

struct JpegSource {
    jpeg_source_mgr pub;
    FileBinary* file;  // null when the file is held in memory
    JOCTET* buffer;
    const uint8_t* data;
    uint32_t size;
    uint32_t position;
    bool startOfFile;
};

void SourceInit(j_decompress_ptr cinfo)
{
    reinterpret_cast<JpegSource*>(cinfo->src)->startOfFile = true;
}

boolean SourceFill(j_decompress_ptr cinfo)
{
    JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
    uint32_t n = 0;
    if (src->file != nullptr) {
        // A read with a count out-parameter reports a short read instead of throwing.
        src->file->Read(1, src->buffer, kBlockSize, &n);
        src->pub.next_input_byte = src->buffer;
    } else {
        n = std::min(kBlockSize, src->size - src->position);
        src->pub.next_input_byte = src->data + src->position;
        src->position += n;
    }
    src->pub.bytes_in_buffer = n;
    if (n == 0) {
        // A file that ends early still ends with a marker, so the decoder
        // stops; the warning lets the reader refuse the half picture.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->pub.next_input_byte = kEndMarker;
        src->pub.bytes_in_buffer = 2;
    }
    src->startOfFile = false;
    return TRUE;
}

void SourceSkip(j_decompress_ptr cinfo, long count)
{
    if (count <= 0) return;
    JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
    while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
        count -= static_cast<long>(src->pub.bytes_in_buffer);
        SourceFill(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void SourceTerm(j_decompress_ptr) {}

struct JpegErrors {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
    bool created;
};

void ErrorExit(j_common_ptr cinfo)
{
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0) return;  // trace output
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    // The data running out, and a segment cut short by the next marker, both
    // mean the rest of the picture would be made up.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER) errors->truncated = true;
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    LogWarning(ConvertNarrowToWide(text));
    ++cinfo->err->num_warnings;
}

void OutputMessage(j_common_ptr) {}

// Each 8 x 8 block a sequential Huffman-coded picture holds costs at least
// two bits (a DC code and an end-of-block code); a progressive one at least
// one (its DC code: the AC scans may run whole bands of blocks into one
// end-of-band code). A file shorter than that cannot hold the picture its
// frame header claims, and a progressive decoder would otherwise set aside
// the coefficients of the whole claimed picture before reading any of it.
bool TooShortForBlocks(const jpeg_decompress_struct& cinfo, uint64_t fileBytes)
{
    if (cinfo.arith_code) return false;
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i)
        blocks += static_cast<uint64_t>(cinfo.comp_info[i].width_in_blocks) * cinfo.comp_info[i].height_in_blocks;
    const uint64_t bitsPerBlock = cinfo.progressive_mode ? 1 : 2;
    return fileBytes * 8 < blocks * bitsPerBlock;
}

// libjpeg's messages go to the log and its errors back to Decode.
void StartErrors(jpeg_decompress_struct& cinfo, JpegErrors& errors)
{
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = EmitMessage;
    errors.pub.output_message = OutputMessage;
    errors.truncated = false;
    errors.created = false;
    errors.message[0] = 0;
}

// A refused file: the reason kept, the decompressor released.
int Refused(jpeg_decompress_struct& cinfo, JpegErrors& errors, const char* message)
{
    std::snprintf(errors.message, sizeof(errors.message), "%s", message);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

// Returns 1 for success, 0 for a refused file (message in errors.message),
// 2 for a zero-sized picture. Kept free of C++ objects because libjpeg's
// errors leave it by longjmp.
int Decode(FileBinary& file, Image& image, bool withPixels, JpegErrors& errors)
{
    jpeg_decompress_struct cinfo;
    StartErrors(cinfo, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    JpegSetSource(&file, &cinfo);
    jpeg_read_header(&cinfo, TRUE);
    const uint32_t width = cinfo.image_width;
    const uint32_t height = cinfo.image_height;
    if (static_cast<uint64_t>(width) * height == 0) {
        jpeg_destroy_decompress(&cinfo);
        return 2;
    }
    // Grey or colour only: four components (CMYK, YCCK) would pass for
    // red, green, blue and alpha, and other counts for no depth at all.
    if (cinfo.num_components != 1 && cinfo.num_components != 3)
        return Refused(cinfo, errors, "Unsupported colour space");
    const uint32_t bits = 8 * static_cast<uint32_t>(cinfo.num_components);
    if (!Image::IsSaneSize(width, height, bits)) return Refused(cinfo, errors, "Picture too large");
    if (!withPixels) {
        image.Create(width, height, bits, false, 0, LayoutNone);
        errors.created = true;
        jpeg_destroy_decompress(&cinfo);
        return 1;
    }
    if (TooShortForBlocks(cinfo, file.GetSize())) return Refused(cinfo, errors, "Premature end of data");
    // A file of several scans is read whole here, so a cut one is refused
    // before any pixels are made for it.
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != width || cinfo.output_height != height ||
        8 * static_cast<uint32_t>(cinfo.output_components) != bits)
        return Refused(cinfo, errors, "Unsupported colour space");
    if (!errors.truncated) {
        // Every scanline is written, or the picture is refused and cleared.
        image.Create(width, height, bits, true, 0, LayoutNone, false);
        errors.created = true;
        // Once the data has run out the rest would be made up: stop there.
        while (cinfo.output_scanline < cinfo.output_height && !errors.truncated) {
            JSAMPROW row = image.GetRow(height - 1 - cinfo.output_scanline);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
    }
    if (errors.truncated) return Refused(cinfo, errors, "Premature end of data");
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (errors.truncated) {
        std::snprintf(errors.message, sizeof(errors.message), "Premature end of data");
        return 0;
    }
    return 1;
}

}  // namespace

void JpegSetSource(FileBinary* file, jpeg_decompress_struct* cinfo)
{
    j_common_ptr common = reinterpret_cast<j_common_ptr>(cinfo);
    if (cinfo->src == nullptr) {
        cinfo->src = static_cast<jpeg_source_mgr*>(
            (*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(JpegSource)));
        reinterpret_cast<JpegSource*>(cinfo->src)->buffer = nullptr;
    }
    JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
    const uint8_t* memory = file->GetData();
    if (memory == nullptr && src->buffer == nullptr)
        src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, kBlockSize));
    src->pub.init_source = SourceInit;
    src->pub.fill_input_buffer = SourceFill;
    src->pub.skip_input_data = SourceSkip;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = SourceTerm;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    // A file held in memory is handed out in place from its current position.
    src->file = (memory == nullptr) ? file : nullptr;
    src->data = (memory == nullptr) ? nullptr : memory + file->GetPosition();
    src->size = (memory == nullptr) ? 0 : file->GetSize() - file->GetPosition();
    src->position = 0;
    src->startOfFile = true;
}

bool ReadJPEG(const std::string& path, FileBinary& file, Image& image, bool withPixels)
{
    JpegErrors errors;
    const int result = Decode(file, image, withPixels, errors);
    if (result == 1) return true;
    // A damaged picture leaves nothing half-filled behind.
    if (errors.created) image.Clear();
    const std::wstring name = ShownPath(path);
    if (result == 2)
        LogError(L"Incorrect '" + name + L"' file format");
    else
        LogError(L"Incorrect '" + name + L"' file format: " + ConvertNarrowToWide(errors.message));
    return false;
}

}  // namespace Kestrix
