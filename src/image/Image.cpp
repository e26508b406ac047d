#include "image/Image.h"

#include <cstdlib>
#include <new>

namespace qc::render {

Image Image::allocate(PixelBox box)
{
    Image image;
    if (box.empty())
        return image;
    image.box_ = box;
    image.stride_ = ((box.width * 4 + 63) / 64) * 64;
    const std::size_t bytes = static_cast<std::size_t>(image.stride_) * box.height;
    void* memory = std::aligned_alloc(64, ((bytes + 63) / 64) * 64);
    if (!memory)
        throw std::bad_alloc();
    image.owner_ = std::shared_ptr<void>(memory, [](void* p) { std::free(p); });
    image.data_ = static_cast<const std::uint8_t*>(memory);
    return image;
}

Image Image::wrap(PixelBox box, const std::uint8_t* pixels, int stride, std::shared_ptr<const void> owner)
{
    Image image;
    image.box_ = box;
    image.data_ = pixels;
    image.stride_ = stride;
    image.owner_ = std::move(owner);
    return image;
}

} // namespace qc::render
