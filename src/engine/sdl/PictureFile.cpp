#include "engine/sdl/PictureFile.h"

#include <SDL2/SDL_image.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace quistel {

namespace {

// Fully transparent pixels of rows [first, last) take the colour of the art beside them (their
// alpha stays 0), so a filter that mixes them into the art's edge mixes in the art's own colour,
// not the black that image editors leave there. One pixel deep is all a two-by-two filter
// reaches; the neighbours come from rows [0, rows) of the buffer. Only clear pixels change and
// they stay clear, so the art read around each is never one already changed and the rows are
// worked on in place, a strip at a time as well as whole.
void BleedIntoClearPixels(Uint32* pixels, std::size_t stride, int w, int rows, int first, int last) {
    auto row = [&](int y) { return pixels + static_cast<std::size_t>(y) * stride; };
    // Rows with no art near them, as in the wide clear margins of a cut-out, are passed over.
    std::vector<bool> art(static_cast<std::size_t>(rows), false);
    for (int y = std::max(first - 1, 0); y < std::min(last + 1, rows); ++y) {
        const Uint32* line = row(y);
        for (int x = 0; x < w && !art[static_cast<std::size_t>(y)]; ++x)
            art[static_cast<std::size_t>(y)] = (line[x] >> 24) != 0;
    }
    for (int y = first; y < last; ++y) {
        const int top = std::max(y - 1, 0), bottom = std::min(y + 1, rows - 1);
        bool near = false;
        for (int ny = top; ny <= bottom; ++ny) near = near || art[static_cast<std::size_t>(ny)];
        if (!near) continue;
        Uint32* line = row(y);
        for (int x = 0; x < w; ++x) {
            if ((line[x] >> 24) != 0) continue;
            Uint32 r = 0, g = 0, b = 0, count = 0;
            for (int ny = top; ny <= bottom; ++ny) {
                const Uint32* other = row(ny);
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
                    const Uint32 p = other[nx];
                    if ((p >> 24) == 0) continue;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++count;
                }
            }
            if (count > 0) line[x] = ((r / count) << 16) | ((g / count) << 8) | (b / count);
        }
    }
}

bool EveryPixelOpaque(const Uint32* pixels, std::size_t stride, int w, int rows) {
    for (int y = 0; y < rows; ++y) {
        const Uint32* line = pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < w; ++x)
            if ((line[x] >> 24) != 0xFF) return false;
    }
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// One PNG file read through libpng row by row as ARGB8888. libpng reports a fault by a long
// jump, so each call into it sets its landing place first and keeps no object that a jump
// would skip the destructor of.
class PngRows {
public:
    explicit PngRows(std::FILE* file) : file_(file) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngRows::Fault, &PngRows::Warning);
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
    }
    ~PngRows() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    // Reads the header; false when libpng failed or the file is not the kind read here.
    bool Open() {
        if (png_ == nullptr || info_ == nullptr) return false;
        if (setjmp(png_jmpbuf(png_))) return false;
        png_init_io(png_, file_);
        png_read_info(png_, info_);
        const int type = png_get_color_type(png_, info_);
        if (png_get_bit_depth(png_, info_) != 8 || (type != PNG_COLOR_TYPE_RGBA && type != PNG_COLOR_TYPE_RGB) ||
            png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE || png_get_valid(png_, info_, PNG_INFO_tRNS) != 0)
            return false;
        // In memory B, G, R, A: an ARGB8888 word on a little-endian machine.
        png_set_bgr(png_);
        if (type == PNG_COLOR_TYPE_RGB) png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png_, info_);
        width_ = static_cast<int>(png_get_image_width(png_, info_));
        height_ = static_cast<int>(png_get_image_height(png_, info_));
        return png_get_rowbytes(png_, info_) == static_cast<std::size_t>(width_) * 4;
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The next `count` rows, each `stride` words after the one before.
    bool Read(Uint32* rows, std::size_t stride, int count) {
        if (setjmp(png_jmpbuf(png_))) return false;
        for (int i = 0; i < count; ++i)
            png_read_row(png_, reinterpret_cast<png_bytep>(rows + static_cast<std::size_t>(i) * stride), nullptr);
        return true;
    }

private:
    [[noreturn]] static void Fault(png_structp png, png_const_charp message) {
        SDL_SetError("%s", message);
        png_longjmp(png, 1);
    }
    static void Warning(png_structp, png_const_charp) {}

    std::FILE* file_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

bool IsPng(std::FILE* file) {
    std::array<png_byte, 8> signature{};
    const bool png = std::fread(signature.data(), 1, signature.size(), file) == signature.size() &&
                     png_sig_cmp(signature.data(), 0, signature.size()) == 0;
    std::rewind(file);
    return png;
}

// The file's rows into a texture a strip at a time. Each strip is bled with the row above it
// (bled already, which only changed clear pixels) and the row below it in the buffer.
PictureFile::Texture LoadByStrips(SDL_Renderer* renderer, PngRows& png, int stripRows) {
    const int w = png.Width(), h = png.Height();
    TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
    if (!texture) return {};
    const std::size_t stride = static_cast<std::size_t>(w);
    const int capacity = std::max(stripRows, 1) + 2;
    std::vector<Uint32> buffer(stride * static_cast<std::size_t>(capacity));
    auto row = [&](int i) { return buffer.data() + static_cast<std::size_t>(i) * stride; };
    bool opaque = true;
    // The buffer holds rows [top, top + count) of the picture; rows before `done` are in the texture.
    int top = 0, count = 0, done = 0;
    while (done < h) {
        const int more = std::min(capacity - count, h - (top + count));
        if (!png.Read(row(count), stride, more)) return {};
        count += more;
        // The last row read waits for the row below it, unless it is the picture's last.
        const int end = top + count == h ? h : top + count - 1;
        BleedIntoClearPixels(buffer.data(), stride, w, count, done - top, end - top);
        opaque = opaque && EveryPixelOpaque(row(done - top), stride, w, end - done);
        const SDL_Rect strip{0, done, w, end - done};
        if (SDL_UpdateTexture(texture.get(), &strip, row(done - top), w * 4) != 0) return {};
        const int keep = top + count - (end - 1);
        std::memmove(row(0), row(end - 1 - top), static_cast<std::size_t>(keep) * stride * sizeof(Uint32));
        top = end - 1;
        count = keep;
        done = end;
    }
    return {std::move(texture), opaque};
}

PictureFile::Texture LoadBySdlImage(SDL_Renderer* renderer, const std::string& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    SurfacePtr argb(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
    loaded.reset();
    if (!argb) return {};
    auto* pixels = static_cast<Uint32*>(argb->pixels);
    const std::size_t stride = static_cast<std::size_t>(argb->pitch / 4);
    BleedIntoClearPixels(pixels, stride, argb->w, argb->h, 0, argb->h);
    const bool opaque = EveryPixelOpaque(pixels, stride, argb->w, argb->h);
    return {TexturePtr(SDL_CreateTextureFromSurface(renderer, argb.get())), opaque};
}

}  // namespace

PictureFile::Texture PictureFile::Load(SDL_Renderer* renderer, const std::string& path, int stripRows) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        SDL_SetError("cannot open %s: %s", path.c_str(), std::strerror(errno));
        return {};
    }
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN && IsPng(file.get())) {
        PngRows png(file.get());
        if (png.Open()) return LoadByStrips(renderer, png, stripRows);
    }
    file.reset();
    return LoadBySdlImage(renderer, path);
}

}  // namespace quistel
