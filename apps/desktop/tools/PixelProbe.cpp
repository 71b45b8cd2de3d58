// sorvane-pixel: prints an image's size and the colours at given points, for
// the end-to-end script's screenshot checks. Usage: sorvane-pixel IMAGE X,Y
// [X,Y ...] with points in pixels from the top-left. Prints "size W H", then
// "X,Y R G B A" per point. Exits 1 when the image does not decode or a point
// lies outside it, 2 on bad arguments.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/ImageCodec.h"

namespace {

bool ParsePoint(std::string_view s, int& x, int& y) {
    const auto comma = s.find(',');
    if (comma == std::string_view::npos) return false;
    auto number = [](std::string_view t, int& out) {
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return !t.empty() && ec == std::errc() && p == t.data() + t.size() && out >= 0;
    };
    return number(s.substr(0, comma), x) && number(s.substr(comma + 1), y);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sorvane-pixel IMAGE [X,Y ...]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto image = platform::render::ImageCodec::Decode(bytes, argv[1]);
    if (!image) {
        std::fprintf(stderr, "%s\n", image.Message().c_str());
        return 1;
    }
    std::printf("size %d %d\n", image->Width, image->Height);
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        int x = 0, y = 0;
        if (!ParsePoint(argv[i], x, y)) {
            std::fprintf(stderr, "point '%s' is not X,Y\n", argv[i]);
            return 2;
        }
        if (x >= image->Width || y >= image->Height) {
            std::fprintf(stderr, "point %d,%d is outside the %dx%d image\n", x, y, image->Width,
                         image->Height);
            status = 1;
            continue;
        }
        // Rows are stored bottom first.
        const auto& c = image->Pixels[static_cast<std::size_t>(image->Height - 1 - y) *
                                          static_cast<std::size_t>(image->Width) +
                                      static_cast<std::size_t>(x)];
        std::printf("%d,%d %d %d %d %d\n", x, y, c.r, c.g, c.b, c.a);
    }
    return status;
}
