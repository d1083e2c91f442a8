/*
 * Decodes pictures into one RGBA8 buffer and writes them back out as PNG or JPEG. PNG work goes
 * through libpng with a job struct holding the state, and a libpng error jumps back into
 * runDecode() or runEncode(), which return false so that the caller can free the structs and log.
 * JPEG work is handed to the jpeg functions. The init functions that decode clear the old picture
 * first and fill the members only after success. A process-wide flag makes PNG loading stop at the
 * header.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cctype>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/JpegCodec.h"

namespace engine {
namespace {

struct ReadState {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

struct ErrorState {
    std::jmp_buf jump;
    char message[256] = {0};
};

// libpng does not expect its error handler to return, so this one jumps. The target is the setjmp
// in runDecode() or runEncode(), which must still be running. The message is copied first, cut to
// 255 characters, because the caller logs it after the jump.
void onPngError(png_structp png, png_const_charp message) {
    auto* err = static_cast<ErrorState*>(png_get_error_ptr(png));
    std::snprintf(err->message, sizeof(err->message), "%s", message ? message : "unknown error");
    std::longjmp(err->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    // pos never passes size, so the subtraction cannot wrap, whereas pos + length might overflow.
    // png_error() does not return, so a short read never reaches the copy.
    if (state->size - state->pos < length) png_error(png, "truncated data");
    std::memcpy(out, state->data + state->pos, length);
    state->pos += length;
}

// Everything a longjmp may cross lives here, outside the function that calls
// setjmp, so no local with a destructor is skipped.
struct DecodeJob {
    ReadState input;
    ErrorState error;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
};

bool runDecode(DecodeJob& job) {
    // setjmp returns 0 on the first pass and 1 when onPngError() jumps here, so any libpng failure
    // below ends in this return.
    if (setjmp(job.error.jump)) return false;
    png_set_read_fn(job.png, &job.input, readFromMemory);
    png_read_info(job.png, job.info);
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(job.png, job.info, &job.width, &job.height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // The sides are checked before any pixel memory is reserved. At the limit of 16384 x 16384 the
    // buffer takes 1 GiB.
    if (job.width == 0 || job.height == 0 || job.width > png_uint_32(Image::kMaxSide) ||
        job.height > png_uint_32(Image::kMaxSide))
        png_error(job.png, "unsupported image size");
    // every colour type becomes RGBA8
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(job.png);
    if (png_get_valid(job.png, job.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(job.png);
    if (bitDepth == 16) png_set_strip_16(job.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(job.png);
    // Pictures without alpha get an opaque fourth byte; those that already have an alpha channel
    // keep theirs.
    png_set_filler(job.png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(job.png);
    // The conversions requested above show in the row size only after this call, so the check on
    // the next line has to follow it.
    png_read_update_info(job.png, job.info);
    if (png_get_rowbytes(job.png, job.info) != size_t(job.width) * 4) png_error(job.png, "unexpected row layout");
    job.pixels.resize(size_t(job.width) * job.height * 4);
    job.rows.resize(job.height);
    // The row pointers lead straight into the pixel buffer, so it must not be resized after this.
    // With a width of 3, row 2 starts at byte 24.
    for (png_uint_32 y = 0; y < job.height; ++y) job.rows[y] = job.pixels.data() + size_t(y) * job.width * 4;
    png_read_image(job.png, job.rows.data());
    // Reads through to the end of the file, so data broken off after the last row still fails the
    // decode.
    png_read_end(job.png, nullptr);
    return true;
}

struct EncodeJob {
    ErrorState error;
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    std::vector<png_bytep> rows;
};

bool runEncode(EncodeJob& job, int width, int height, bool rgb) {
    if (setjmp(job.error.jump)) return false;
    png_init_io(job.png, job.file);
    png_set_IHDR(job.png, job.info, png_uint_32(width), png_uint_32(height), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A low zlib level, which favours speed over file size.
    png_set_compression_level(job.png, 3);
    png_write_info(job.png, job.info);
    // the rows stay RGBA: the fourth byte of each pixel is dropped
    if (rgb) png_set_filler(job.png, 0, PNG_FILLER_AFTER);
    png_write_image(job.png, job.rows.data());
    png_write_end(job.png, nullptr);
    return true;
}

}  // namespace

namespace {
// Read separately by initWithFile() and initWithPngData(), so it must not change during a load:
// the 64 bytes read for a size are not enough for a full decode.
std::atomic<bool> g_sizesOnly{false};
}  // namespace

bool Image::initWithFile(const std::string& filename) {
    m_width = m_height = 0;
    m_data.clear();
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(filename);
    if (path.empty()) {
        log("Image: file not found: %s", filename.c_str());
        return false;
    }
    // only its size is wanted: the header is enough
    const std::vector<uint8_t> bytes = g_sizesOnly ? files->getFileHead(path, 64) : files->getDataFromFile(path);
    if (bytes.empty()) {
        log("Image: cannot read %s", path.c_str());
        return false;
    }
    return initWithPngData(bytes.data(), bytes.size(), path);
}


void Image::setSizesOnly(bool on) { g_sizesOnly = on; }
bool Image::isSizesOnly() { return g_sizesOnly; }

bool Image::initWithPngData(const uint8_t* data, size_t size, const std::string& name) {
    m_width = m_height = 0;
    m_data.clear();
    m_format = Format::UNKNOWN;
    // The length is tested before the signature, so fewer than 8 bytes are never compared.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        log("Image: not a PNG image: %s", name.c_str());
        return false;
    }
    if (g_sizesOnly) {
        // the first chunk is the header: length, "IHDR", width, height (big-endian)
        auto be32 = [data](size_t at) {
            return (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) |
                   uint32_t(data[at + 3]);
        };
        // The signature takes 8 bytes, the chunk length 4 and the chunk name 4, so width starts at
        // byte 16, height at 20, and 24 bytes are needed. Width bytes 0, 0, 2, 128 read as 640.
        if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) {
            log("Image: no PNG header in %s", name.c_str());
            return false;
        }
        const uint32_t w = be32(16), h = be32(20);
        if (w == 0 || h == 0 || w > uint32_t(kMaxSide) || h > uint32_t(kMaxSide)) {
            log("Image: %s is %ux%u, refused", name.c_str(), w, h);
            return false;
        }
        m_width = int(w);
        m_height = int(h);
        m_format = Format::PNG;
        return true;
    }
    DecodeJob job;
    job.input = {data, size, 0};
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.error, onPngError, onPngWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info) {
        png_destroy_read_struct(job.png ? &job.png : nullptr, nullptr, nullptr);
        log("Image: out of memory decoding %s", name.c_str());
        return false;
    }
    const bool ok = runDecode(job);
    // Runs after success and failure alike, since an error jump leaves both structs allocated.
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    if (!ok) {
        log("Image: cannot decode %s: %s", name.c_str(), job.error.message);
        return false;
    }
    m_width = int(job.width);
    m_height = int(job.height);
    m_data = std::move(job.pixels);
    m_format = Format::PNG;
    return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t size, const std::string& name) {
    m_width = m_height = 0;
    m_data.clear();
    m_format = Format::UNKNOWN;
    // Only a full PNG signature takes this path; anything else has to pass the JPEG test below.
    if (data && size >= 8 && png_sig_cmp(data, 0, 8) == 0) return initWithPngData(data, size, name);
    if (!jpeg::looksLikeJpeg(data, size)) {
        log("Image: neither PNG nor JPEG: %s", name.c_str());
        return false;
    }
    std::string error;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // Decoding goes into locals, so a failure part way leaves the image empty.
    if (!jpeg::decode(data, size, kMaxSide, width, height, pixels, error)) {
        log("Image: cannot decode %s: %s", name.c_str(), error.c_str());
        return false;
    }
    m_width = width;
    m_height = height;
    m_data = std::move(pixels);
    m_format = Format::JPEG;
    return true;
}

bool Image::initWithRawData(int width, int height, std::vector<uint8_t> rgba) {
    // The sides are widened to size_t before multiplying, so large ones do not overflow int. A
    // refused call leaves the current picture in place.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return false;
    m_width = width;
    m_height = height;
    m_data = std::move(rgba);
    return true;
}

std::vector<uint8_t> Image::takeData() {
    m_width = m_height = 0;
    return std::move(m_data);
}

bool Image::saveToFile(const std::string& path) const {
    if (!isValid()) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    return savePng(path, m_width, m_height, m_data.data());
}

bool Image::saveToFile(const std::string& path, bool isToRGB) const {
    if (!isValid()) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    // The extension starts at the last dot or slash, whichever comes later. "dir/photo.JPG" gives
    // ".jpg" after lowering, while "my.dir/photo" gives "/photo" and is written as PNG. With
    // neither character it is empty.
    std::string ext = path.substr(path.find_last_of("./") == std::string::npos ? path.size() : path.find_last_of("./"));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".jpg" || ext == ".jpeg") {
        std::string error;
        if (!jpeg::encodeFile(path, m_width, m_height, m_data.data(), 90, error)) {
            log("Image: cannot write %s: %s", path.c_str(), error.c_str());
            return false;
        }
        return true;
    }
    return savePng(path, m_width, m_height, m_data.data(), isToRGB);
}

bool Image::savePng(const std::string& path, int width, int height, const uint8_t* rgba) {
    return savePng(path, width, height, rgba, false);
}

bool Image::savePng(const std::string& path, int width, int height, const uint8_t* rgba, bool rgb) {
    if (width <= 0 || height <= 0 || !rgba) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    EncodeJob job;
    job.file = std::fopen(path.c_str(), "wb");
    if (!job.file) {
        log("Image: cannot write %s", path.c_str());
        return false;
    }
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job.error, onPngError, onPngWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    bool ok = job.png && job.info;
    if (ok) {
        job.rows.resize(size_t(height));
        // libpng asks for non-const row pointers but copies each row before converting it, so the
        // caller's pixels are not changed.
        for (int y = 0; y < height; ++y) job.rows[size_t(y)] = const_cast<png_bytep>(rgba + size_t(y) * width * 4);
        ok = runEncode(job, width, height, rgb);
    }
    png_destroy_write_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr);
    // Buffered bytes may be written only now, so a failed close counts as a failed save. The file
    // is closed after the PNG struct that uses it is destroyed.
    const bool closed = std::fclose(job.file) == 0;
    if (!ok || !closed) {
        log("Image: cannot encode %s: %s", path.c_str(), job.error.message);
        return false;
    }
    return true;
}

}  // namespace engine
