/*
 * Draws a list into a surface in memory and copies the result out as packed RGB bytes, three per
 * pixel with the top row first. Render checks the size, lets Prepare reuse or rebuild the surface
 * and its renderer, then draws and reads the pixels back. EncodePng is independent of that state:
 * it wraps the bytes it is given in a temporary surface and has SDL_image write the PNG into a
 * string through a custom stream.
 */
#include "engine/sdl/SdlOffscreenRenderer.h"

#include <SDL2/SDL_image.h>

#include "platform/Log.h"

namespace quistel {

namespace {

// Larger than any picture the game takes, small enough that a wrong size cannot eat memory.
constexpr int kMaxSide = 8192;

// An SDL stream that appends what is written to a string.
SDL_RWops* StringWriter(std::string& out) {
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    // The stream only borrows the string, which must outlive it.
    stream->hidden.unknown.data1 = &out;
    stream->size = [](SDL_RWops* rw) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    };
    stream->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
        const auto size =
            static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
        // Only asking where the end is can be answered by a stream that only appends.
        if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return size;
        // SDL_SetError returns -1, which is how a seek reports failure.
        return SDL_SetError("a PNG being written cannot seek");
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    stream->close = [](SDL_RWops* rw) -> int {
        // The string is left alone; only the stream itself was allocated here.
        SDL_FreeRW(rw);
        return 0;
    };
    return stream;
}

}  // namespace

SdlOffscreenRenderer::SdlOffscreenRenderer(std::shared_ptr<FontCache> fonts)
    : fonts_(std::move(fonts)) {}

SdlOffscreenRenderer::~SdlOffscreenRenderer() { Release(); }

// Leaves the members as they were before the first Prepare, so it can be called again or when
// nothing was made.
void SdlOffscreenRenderer::Release() {
    // Textures belong to the SDL renderer: drop them before it goes.
    renderer_.reset();
    if (sdlRenderer_ != nullptr) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    surface_.reset();
}

bool SdlOffscreenRenderer::Prepare(int width, int height) {
    // A null renderer_ means an earlier attempt failed, so the parts are then built afresh even if
    // the size matches.
    if (surface_ && surface_->w == width && surface_->h == height && renderer_) return true;
    Release();
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) {
        Log::Get().error("cannot make a {}x{} picture: {}", width, height, SDL_GetError());
        return false;
    }
    sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_.get());
    if (sdlRenderer_ == nullptr) {
        Log::Get().error("cannot make the software renderer: {}", SDL_GetError());
        surface_.reset();
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, fonts_);
    // The canvas is as many units wide and high as the picture has pixels, so one unit of the draw
    // list is one pixel.
    renderer_->SetCanvasSize({static_cast<float>(width), static_cast<float>(height)});
    return true;
}

std::optional<PixelPicture> SdlOffscreenRenderer::Render(const DrawList& list, int width,
                                                         int height) {
    // Checked before anything is allocated: even at the limit of 8192 by 8192, the surface takes
    // 256 MiB at four bytes a pixel.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        Log::Get().error("a picture of {}x{} pixels is not drawn", width, height);
        return std::nullopt;
    }
    if (!Prepare(width, height)) return std::nullopt;
    renderer_->Draw(list);
    // Presenting carries out SDL's queued commands; without it the pixels read below could lack
    // part of the drawing.
    SDL_RenderPresent(sdlRenderer_);

    PixelPicture picture;
    picture.width = width;
    picture.height = height;
    // The factors are widened before multiplying, so the byte count is not worked out in int. A
    // 2x2 picture takes 12 bytes.
    picture.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    if (SDL_LockSurface(surface_.get()) != 0) {
        Log::Get().error("cannot read the picture drawn: {}", SDL_GetError());
        return std::nullopt;
    }
    auto* out = picture.rgb.data();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface_->pitch);
        for (int x = 0; x < width; ++x) {
            // In ARGB8888 the value 0xFF102030 gives red 16, green 32 and blue 48; alpha is
            // dropped.
            const Uint32 p = row[x];
            *out++ = static_cast<std::uint8_t>((p >> 16) & 0xFF);
            *out++ = static_cast<std::uint8_t>((p >> 8) & 0xFF);
            *out++ = static_cast<std::uint8_t>(p & 0xFF);
        }
    }
    SDL_UnlockSurface(surface_.get());
    return picture;
}

std::optional<std::string> SdlOffscreenRenderer::EncodePng(const PixelPicture& picture) {
    // SDL will read height rows of width * 3 bytes from the buffer, so a buffer of any other size
    // must be refused here.
    if (picture.Empty() ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) *
                                  static_cast<std::size_t>(picture.height) * 3) {
        Log::Get().error("a picture of {}x{} pixels holds {} bytes: not encoded", picture.width,
                         picture.height, picture.rgb.size());
        return std::nullopt;
    }
    // SDL only reads the pixels; the surface borrows them for the call.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture.rgb.data()), picture.width, picture.height, 24,
        picture.width * 3, SDL_PIXELFORMAT_RGB24));
    if (!surface) {
        Log::Get().error("cannot encode the picture: {}", SDL_GetError());
        return std::nullopt;
    }
    std::string bytes;
    SDL_RWops* stream = StringWriter(bytes);
    // The final 1 makes SDL_image close the stream, which frees it through the close callback, so
    // it must not be used or freed afterwards. On failure the bytes written so far are discarded.
    if (stream == nullptr || IMG_SavePNG_RW(surface.get(), stream, 1) != 0) {
        Log::Get().error("cannot encode the picture: {}", IMG_GetError());
        return std::nullopt;
    }
    return bytes;
}

}  // namespace quistel
