/*
 * Converts between JPEG data and RGBA8 pixels with libjpeg, turning its fatal errors into a false
 * return and a message. Decoding reads from memory, encoding writes to a file, and both go through
 * a job struct that the public function owns and a run function fills. A fatal error jumps back
 * into the run function, which returns false. The public function then destroys the libjpeg object
 * and, when encoding, closes the file, on success and failure alike.
 */
#include "engine/render/JpegCodec.h"

// jpeglib.h wants size_t and FILE declared first
#include <cstdio>
#include <csetjmp>

#include <jpeglib.h>

namespace engine {
namespace jpeg {

namespace {

struct ErrorManager {
    // Has to stay the first member: onError casts the jpeg_error_mgr pointer held by libjpeg back
    // to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {0};
};

// libjpeg expects error_exit not to return. The text is formatted before the jump because the
// caller reads it from the job afterwards.
void onError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int) {}

// Everything a longjmp may cross lives here, outside the function that calls
// setjmp, so no local with a destructor is skipped.
struct DecodeJob {
    jpeg_decompress_struct info{};
    ErrorManager error;
    std::vector<uint8_t> rgb;
    // Set once the create call has returned, so decode doesn't destroy an object that was never
    // set up.
    bool created = false;
};

bool runDecode(DecodeJob& job, const uint8_t* data, size_t size, int maxSide, bool& tooLarge) {
    // Comes before the first libjpeg call, since creation can fail too. The state needed after a
    // jump is in job, which the caller owns, so it outlives this frame.
    if (setjmp(job.error.jump)) return false;
    jpeg_create_decompress(&job.info);
    job.created = true;
    jpeg_mem_src(&job.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&job.info, TRUE);
    // Checked from the header alone, before the pixel buffer is allocated. tooLarge tells decode
    // that libjpeg left no message for this failure.
    if (job.info.image_width == 0 || job.info.image_height == 0 || int(job.info.image_width) > maxSide ||
        int(job.info.image_height) > maxSide) {
        tooLarge = true;
        return false;
    }
    // Must sit between reading the header, which picks a default output space, and starting
    // decompression, which fixes it.
    job.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&job.info);
    const size_t row = size_t(job.info.output_width) * 3;
    job.rgb.resize(row * job.info.output_height);
    // jpeg_read_scanlines advances output_scanline, so the loop needs no counter. At width 100,
    // row 2 starts at byte 600.
    while (job.info.output_scanline < job.info.output_height) {
        JSAMPROW line = job.rgb.data() + row * job.info.output_scanline;
        jpeg_read_scanlines(&job.info, &line, 1);
    }
    jpeg_finish_decompress(&job.info);
    return true;
}

struct EncodeJob {
    jpeg_compress_struct info{};
    ErrorManager error;
    std::vector<uint8_t> row;
    FILE* file = nullptr;
    bool created = false;
};

bool runEncode(EncodeJob& job, int width, int height, const uint8_t* rgba, int quality) {
    if (setjmp(job.error.jump)) return false;
    jpeg_create_compress(&job.info);
    job.created = true;
    jpeg_stdio_dest(&job.info, job.file);
    job.info.image_width = JDIMENSION(width);
    job.info.image_height = JDIMENSION(height);
    job.info.input_components = 3;
    job.info.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, and resets the quality tables, so jpeg_set_quality has
    // to follow.
    jpeg_set_defaults(&job.info);
    jpeg_set_quality(&job.info, quality, TRUE);
    jpeg_start_compress(&job.info, TRUE);
    job.row.resize(size_t(width) * 3);
    while (job.info.next_scanline < job.info.image_height) {
        const uint8_t* src = rgba + size_t(job.info.next_scanline) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            job.row[size_t(x) * 3 + 0] = src[x * 4 + 0];
            job.row[size_t(x) * 3 + 1] = src[x * 4 + 1];
            job.row[size_t(x) * 3 + 2] = src[x * 4 + 2];
        }
        JSAMPROW line = job.row.data();
        jpeg_write_scanlines(&job.info, &line, 1);
    }
    jpeg_finish_compress(&job.info);
    return true;
}

}  // namespace

bool looksLikeJpeg(const uint8_t* data, size_t size) {
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool decode(const uint8_t* data, size_t size, int maxSide, int& width, int& height, std::vector<uint8_t>& rgba,
            std::string& error) {
    if (!looksLikeJpeg(data, size)) {
        error = "not a JPEG image";
        return false;
    }
    DecodeJob job;
    // jpeg_std_error fills in every handler, so the two replacements come after it.
    job.info.err = jpeg_std_error(&job.error.base);
    job.error.base.error_exit = onError;
    job.error.base.emit_message = onMessage;
    bool tooLarge = false;
    const bool ok = runDecode(job, data, size, maxSide, tooLarge);
    if (ok) {
        width = int(job.info.output_width);
        height = int(job.info.output_height);
    }
    if (job.created) jpeg_destroy_decompress(&job.info);
    if (!ok) {
        error = tooLarge ? "unsupported image size" : job.error.message;
        return false;
    }
    // Reached on success only; a failed decode leaves width, height and rgba as they were.
    rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
        rgba[i * 4 + 0] = job.rgb[i * 3 + 0];
        rgba[i * 4 + 1] = job.rgb[i * 3 + 1];
        rgba[i * 4 + 2] = job.rgb[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    return true;
}

bool encodeFile(const std::string& path, int width, int height, const uint8_t* rgba, int quality,
                std::string& error) {
    EncodeJob job;
    job.file = std::fopen(path.c_str(), "wb");
    if (!job.file) {
        error = "cannot open the file";
        return false;
    }
    job.info.err = jpeg_std_error(&job.error.base);
    job.error.base.error_exit = onError;
    job.error.base.emit_message = onMessage;
    const bool ok = runEncode(job, width, height, rgba, quality);
    if (job.created) jpeg_destroy_compress(&job.info);
    // Closing flushes buffered bytes, so a write can still fail here after runEncode has
    // succeeded.
    const bool closed = std::fclose(job.file) == 0;
    if (!ok || !closed) {
        error = ok ? "cannot finish the file" : job.error.message;
        return false;
    }
    return true;
}

}  // namespace jpeg
}  // namespace engine
