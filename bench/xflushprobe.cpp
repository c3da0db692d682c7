// The start-up benchmark's second probe, preloaded into the program it times
// (LD_PRELOAD): it sits between the program and the X connection (libxcb) and
// takes the time when the X server has drawn a whole top-level window, not
// when Qt has handed its frame over. After each image or copy the program
// sends to a window, it asks the server for the window's geometry (a round
// trip: every request before it is then done) and, when the image covered the
// whole top-level window, counts its dark pixels ("ink", read back from the
// server). Once a whole-window frame has at least VELMORA_XPROBE_INK of them
// (0 unless set: the first whole frame), it prints the CLOCK_MONOTONIC time
// in nanoseconds and ends the process. With VELMORA_XPROBE_LOG set, it also
// writes every frame's time, size and ink to stderr.

#include <xcb/xcb.h>

#include <dlfcn.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long NowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The dark pixels of `window` (w × h, 24 or 32 bits a pixel), -1 when it cannot be read.
long long Ink(xcb_connection_t* c, xcb_window_t window, int w, int h) {
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<std::uint16_t>(w),
                                          static_cast<std::uint16_t>(h), ~0u),
                            nullptr);
    if (!image) return -1;
    const std::uint8_t* p = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    if (const char* dump = std::getenv("VELMORA_XPROBE_DUMP")) {  // each whole frame as DUMP-N.ppm
        static int frame = 0;
        char name[512];
        std::snprintf(name, sizeof name, "%s-%d.ppm", dump, ++frame);
        if (std::FILE* out = std::fopen(name, "wb")) {
            std::fprintf(out, "P6 %d %d 255\n", w, h);
            for (int i = 0; i + 3 < length; i += 4) {
                const std::uint8_t rgb[3] = {p[i + 2], p[i + 1], p[i]};
                std::fwrite(rgb, 1, 3, out);
            }
            std::fclose(out);
        }
    }
    long long ink = 0;
    for (int i = 0; i + 3 < length; i += 4)
        if (p[i] + p[i + 1] + p[i + 2] < 3 * 96) ++ink;
    std::free(image);
    return ink;
}

// After a request that drew `w` × `h` at (x, y) into `drawable`.
void Drawn(xcb_connection_t* c, xcb_drawable_t drawable, int x, int y, int w, int h) {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, drawable), nullptr);
    const long long now = NowNs();  // the server has done everything sent before
    if (!geometry) return;
    const int width = geometry->width, height = geometry->height;
    std::free(geometry);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, drawable), nullptr);
    if (!tree) return;  // a pixmap
    const bool topLevel = tree->parent == tree->root;
    std::free(tree);
    if (!topLevel || x != 0 || y != 0 || w < width || h < height) {
        if (std::getenv("VELMORA_XPROBE_LOG"))
            std::fprintf(stderr, "xprobe %lld part %dx%d+%d+%d of %dx%d\n", now, w, h, x, y, width, height);
        return;
    }
    const char* wanted = std::getenv("VELMORA_XPROBE_INK");
    const long long need = wanted ? std::atoll(wanted) : 0;
    const long long ink = need > 0 || std::getenv("VELMORA_XPROBE_LOG") ? Ink(c, drawable, width, height) : 0;
    if (std::getenv("VELMORA_XPROBE_LOG")) std::fprintf(stderr, "xprobe %lld whole %dx%d ink %lld\n", now, w, h, ink);
    if (ink < need) return;
    std::printf("%lld\n", now);
    std::fflush(stdout);
    ::_exit(0);
}

// The library's own `name` (of `library`, which Qt's platform plugin may
// have brought in privately, out of RTLD_NEXT's reach).
template <class F>
F* Next(const char* library, const char* name) {
    if (void* found = ::dlsym(RTLD_NEXT, name)) return reinterpret_cast<F*>(found);
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) handle = ::dlopen(library, RTLD_NOW);
    return reinterpret_cast<F*>(handle ? ::dlsym(handle, name) : nullptr);
}

}  // namespace

extern "C" {

// libxcb-shm's, declared here (its header is not needed to build this).
xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    std::uint16_t totalWidth, std::uint16_t totalHeight, std::uint16_t srcX,
                                    std::uint16_t srcY, std::uint16_t srcWidth, std::uint16_t srcHeight,
                                    std::int16_t dstX, std::int16_t dstY, std::uint8_t depth, std::uint8_t format,
                                    std::uint8_t sendEvent, std::uint32_t shmseg, std::uint32_t offset) {
    static auto* next = Next<decltype(xcb_shm_put_image)>("libxcb-shm.so.0", "xcb_shm_put_image");
    const xcb_void_cookie_t cookie = next(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight,
                                          dstX, dstY, depth, format, sendEvent, shmseg, offset);
    Drawn(c, drawable, dstX, dstY, srcWidth, srcHeight);
    return cookie;
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, std::uint8_t format, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                std::uint16_t width, std::uint16_t height, std::int16_t dstX, std::int16_t dstY,
                                std::uint8_t leftPad, std::uint8_t depth, std::uint32_t length,
                                const std::uint8_t* data) {
    static auto* next = Next<decltype(xcb_put_image)>("libxcb.so.1", "xcb_put_image");
    const xcb_void_cookie_t cookie =
        next(c, format, drawable, gc, width, height, dstX, dstY, leftPad, depth, length, data);
    Drawn(c, drawable, dstX, dstY, width, height);
    return cookie;
}

xcb_void_cookie_t xcb_copy_area(xcb_connection_t* c, xcb_drawable_t src, xcb_drawable_t dst, xcb_gcontext_t gc,
                                std::int16_t srcX, std::int16_t srcY, std::int16_t dstX, std::int16_t dstY,
                                std::uint16_t width, std::uint16_t height) {
    static auto* next = Next<decltype(xcb_copy_area)>("libxcb.so.1", "xcb_copy_area");
    const xcb_void_cookie_t cookie = next(c, src, dst, gc, srcX, srcY, dstX, dstY, width, height);
    Drawn(c, dst, dstX, dstY, width, height);
    return cookie;
}
}
