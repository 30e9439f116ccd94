/*
 * Builds test input in memory and on disk: TGA and PNG images from pixel values, text as bytes, a
 * temporary folder that removes itself, and a recorder for loader messages. TGA bytes are laid out
 * by hand, while PNG data goes through libpng, which hands its output to a callback that appends
 * to a vector. Images are returned as plain bytes, so a test can put them into an archive or a
 * folder alike.
 */
#include "skin/skin_fixtures.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace corvane::test {

// Fills the 18 fixed bytes of a TGA header. Its 16-bit fields are little-endian, so a width of 300
// (0x12C) becomes 0x2C, 0x01.
Bytes tga_header(int type, int map_bits, int width, int height, int bits, int descriptor) {
    Bytes h(18, 0);
    h[1] = type == 1 ? 1 : 0;
    h[2] = uint8_t(type);
    h[6] = type == 1 ? 1 : 0; // 256 palette entries (low byte 0, high 1)
    h[7] = uint8_t(map_bits);
    h[12] = uint8_t(width);
    h[13] = uint8_t(width >> 8);
    h[14] = uint8_t(height);
    h[15] = uint8_t(height >> 8);
    h[16] = uint8_t(bits);
    h[17] = uint8_t(descriptor);
    return h;
}

Bytes make_tga(int width, int height, const std::vector<uint32_t> &top_first, int bits) {
    Bytes out = tga_header(2, 0, width, height, bits);
    // The input has the top row first, but TGA data starts with the bottom row unless the
    // descriptor says otherwise. The pixels of a 2 x 2 image go out in the order 2, 3, 0, 1.
    for (int row = height - 1; row >= 0; --row)
        for (int x = 0; x < width; ++x) {
            uint32_t p = top_first[size_t(row) * size_t(width) + size_t(x)];
            // Blue goes first: 0x102030 is stored as 30 20 10.
            out.push_back(uint8_t(p));
            out.push_back(uint8_t(p >> 8));
            out.push_back(uint8_t(p >> 16));
            if (bits == 32) out.push_back(uint8_t(p >> 24));
        }
    return out;
}

Bytes solid_tga(int width, int height, uint32_t colour) {
    return make_tga(width, height, std::vector<uint32_t>(size_t(width) * size_t(height), colour), 24);
}

namespace {

void write_to_vector(png_structp png, png_bytep data, size_t length) {
    Bytes *out = static_cast<Bytes *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given null instead, libpng would use its own stdio flush and take the vector for a FILE.
void flush_nothing(png_structp) {}

} // namespace

Bytes make_png(const PngSpec &spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so an empty result means that the image could
    // not be written.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, write_to_vector, flush_nothing);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bit_depth, spec.colour_type,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Three bytes make a colour and an incomplete rest is dropped: 7 bytes give 2 colours.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back(png_color{spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_color_16 key{};
    if (!spec.transparency.empty()) {
        // A palette image has one alpha byte per entry. The other types name one transparent
        // colour in big-endian 16-bit samples, 2 bytes for grey or 6 for RGB.
        if (spec.colour_type == 3) {
            png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()), nullptr);
        } else {
            key.gray = uint16_t(spec.transparency[0] << 8 | spec.transparency[1]);
            key.red = key.gray;
            if (spec.transparency.size() >= 6) {
                key.red = uint16_t(spec.transparency[0] << 8 | spec.transparency[1]);
                key.green = uint16_t(spec.transparency[2] << 8 | spec.transparency[3]);
                key.blue = uint16_t(spec.transparency[4] << 8 | spec.transparency[5]);
            }
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    if (spec.bit_depth < 8) png_set_packing(png);
    // Rows as libpng wants them: 8-bit samples one byte each, 16-bit two
    // bytes big-endian, packed depths one sample per byte (set_packing).
    std::vector<Bytes> rows;
    for (const auto &samples : spec.rows) {
        Bytes row;
        for (uint16_t s : samples) {
            if (spec.bit_depth == 16) row.push_back(uint8_t(s >> 8));
            row.push_back(uint8_t(s));
        }
        rows.push_back(row);
    }
    std::vector<png_bytep> pointers;
    // libpng follows one pointer per image row, so the spec needs at least as many rows as its
    // height, and the row data must stay in place until the image is written.
    for (Bytes &r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

TempDir::TempDir() {
    namespace fs = std::filesystem;
    std::random_device random;
    // Two random numbers keep test processes that run at the same time out of each other's
    // folders.
    std::string name = "corvane-skin-" + std::to_string(random()) + "-" + std::to_string(random());
    fs::path base = fs::temp_directory_path() / name;
    fs::create_directories(base);
    path_ = base.string();
}

TempDir::~TempDir() {
    std::error_code ignored;
    // With an error code a failed removal is ignored, whereas an exception leaving the destructor
    // would end the process.
    std::filesystem::remove_all(path_, ignored);
}

// Only joins the path and creates nothing, which lets tests name files that do not exist.
std::string TempDir::file(const std::string &name) const { return (std::filesystem::path(path_) / name).string(); }

std::string TempDir::write(const std::string &name, const Bytes &bytes) const {
    std::filesystem::path full = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(full.parent_path());
    // Binary mode keeps Windows from changing line-end bytes. An existing file is replaced, and
    // the stream closes on return, before the caller uses the path.
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return full.string();
}

Bytes to_bytes(const std::string &text) { return Bytes(text.begin(), text.end()); }

void MessageLog::sink(void *context, const char *text, const char *caption) {
    static_cast<MessageLog *>(context)->messages.emplace_back(text, caption);
}

} // namespace corvane::test
