/*
 * Reads PNG, BMP and JPEG files into RGBA pixel buffers and resamples such buffers.
 * IsDecodedImageName decides which names go to the decoder, and DescribeUndecodedName explains why
 * other image kinds are refused. DecodeImageFile checks the name, then opens and sizes the file
 * and reads it whole into memory. It hands those bytes to PAL::DecodeImage and fills the caller's
 * Image only when decoding succeeds. ScaleImage works on an already decoded Image and shares no
 * state with the rest.
 */
#include "renderer/Renderer_Image.h"

#include "core/Core_String.h"
#include "pal/PAL_FileSystem.h"
#include "pal/PAL_ImageDecoder.h"

#include <stb/stb_image_resize.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace Renderer
{

namespace
{

// Deleter for std::unique_ptr, so the stream is closed on every return path of DecodeImageFile;
// unique_ptr calls it only for a non-null stream.
struct FileCloser
{
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};

// No image the program draws comes near this; a larger file is refused
// before it is read.
constexpr long MaxImageFileBytes = 64L << 20;

} // namespace

bool IsDecodedImageName(const std::string& fileName)
{
    // Compared on an upper-cased copy so case is ignored: "photo.Jpeg" becomes "PHOTO.JPEG" and
    // matches ".JPEG".
    std::string upper = fileName;
    Core::ToUpper(upper);
    return Core::EndsWith(upper, ".PNG") || Core::EndsWith(upper, ".BMP") || Core::EndsWith(upper, ".JPG") ||
           Core::EndsWith(upper, ".JPEG");
}

std::string DescribeUndecodedName(const std::string& fileName)
{
    // Image kinds that drawing tools save, named as the person knows them.
    static const char* const kinds[][2] = {{".TGA", "TGA"},   {".GIF", "GIF"},   {".TIF", "TIFF"},
                                           {".TIFF", "TIFF"}, {".WEBP", "WebP"}, {".PSD", "Photoshop"}};
    std::string upper = fileName;
    Core::ToUpper(upper);
    for (const auto& kind : kinds)
    {
        // The first entry in table order that matches wins; a name matching none falls through to
        // the general message below.
        if (Core::EndsWith(upper, kind[0]))
        {
            return std::string(kind[1]) + " images are not read; PNG, BMP and JPEG are";
        }
    }
    return "its name does not end in .png, .bmp, .jpg or .jpeg, the images that are read";
}

bool DecodeImageFile(const std::string& fileName, Image& image)
{
    std::string problem;
    // For callers that need no reason; the problem text is discarded.
    return DecodeImageFile(fileName, image, problem);
}

bool DecodeImageFile(const std::string& fileName, Image& image, std::string& problem)
{
    // Cleared first, so every path that returns without setting it reports an empty reason: a
    // refused name, a failed open or seek, and an ftell error.
    problem.clear();
    if (!IsDecodedImageName(fileName))
    {
        return false;
    }
    const std::string path = PAL::ToNativePath(fileName);
    // A folder opens, and its size reads as the largest offset there is.
    if (PAL::IsDirectory(path))
    {
        problem = "it is a folder";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> stream(std::fopen(path.c_str(), "rb"));
    if (!stream || std::fseek(stream.get(), 0, SEEK_END) != 0)
    {
        return false;
    }
    const long size = std::ftell(stream.get());
    if (size <= 0 || std::fseek(stream.get(), 0, SEEK_SET) != 0)
    {
        // size is negative only when ftell fails, and that gets no message.
        problem = size == 0 ? "the file is empty" : "";
        return false;
    }
    if (size > MaxImageFileBytes)
    {
        problem = "it is larger than 64 MiB";
        return false;
    }
    // The 64 MiB cap above bounds this allocation and makes the cast to size_t exact.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), stream.get()) != bytes.size())
    {
        problem = "the file cannot be read to its end";
        return false;
    }
    PAL::DecodedImage decoded;
    if (!PAL::DecodeImage(bytes.data(), bytes.size(), PAL::MaxImageSide, decoded, problem))
    {
        return false;
    }
    // The image is written only after decoding succeeds, so every failure leaves the caller's
    // image as it was; the pixels are moved out of the decoder's buffer.
    image.width = decoded.width;
    image.height = decoded.height;
    image.rgba = std::move(decoded.rgba);
    return true;
}

Image ScaleImage(const Image& source, std::uint32_t width, std::uint32_t height)
{
    Image scaled;
    scaled.width = width;
    scaled.height = height;
    if (width == source.width && height == source.height)
    {
        scaled.rgba = source.rgba;
        return scaled;
    }
    // The product is taken in size_t so it cannot wrap at 32 bits: 40000 x 40000 x 4 is 6.4
    // billion bytes.
    scaled.rgba.assign(std::size_t{width} * height * 4, 0);
    // If either image has a zero side, the result stays zero-filled (transparent black), or empty
    // when the target has a zero side. Otherwise the resizer gets strides of 0 (rows packed at
    // width x 4 bytes) and channel 3 as the alpha channel.
    if (source.width == 0 || source.height == 0 || width == 0 || height == 0)
    {
        return scaled;
    }
    // Clamped edges: a texture level must not pull colour from the opposite side.
    stbir_resize_uint8_generic(source.rgba.data(), static_cast<int>(source.width),
                               static_cast<int>(source.height), 0, scaled.rgba.data(),
                               static_cast<int>(width), static_cast<int>(height), 0, 4, 3, 0,
                               STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr);
    return scaled;
}

} // namespace Renderer
