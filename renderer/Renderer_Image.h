#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Renderer
{

// A decoded image as the decoder delivers it: rows from the top of the image
// down, four bytes a pixel (red, green, blue, alpha), alpha not premultiplied.
struct Image
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// True for the names the image decoder is given: an upper-cased copy ends
// with ".PNG", ".BMP", ".JPG" or ".JPEG" (so "a.png", "a.Jpg" and "a.jpeg"
// qualify). Every other file is read as a raw surface.
bool IsDecodedImageName(const std::string& fileName);

// Why a file whose name IsDecodedImageName refuses, and which is no raw
// surface either, gives no picture: for the person who named it, in one
// clause ("TGA images are not read; PNG, BMP and JPEG are").
std::string DescribeUndecodedName(const std::string& fileName);

// Decodes a PNG, BMP or JPEG file (an engine path) into `image`. False, with
// `image` untouched, when the name is not one the decoder takes, or the file
// fails PAL::DecodeImage's checks (its content, not its name, says which of
// the three formats it is) or cannot be decoded. `problem` then says why,
// and stays empty for a name not decoded and a file that does not open (a
// folder says it is one).
[[nodiscard]] bool DecodeImageFile(const std::string& fileName, Image& image, std::string& problem);
[[nodiscard]] bool DecodeImageFile(const std::string& fileName, Image& image);

// `source` resampled to width x height (both at least 1) with a high-quality
// filter weighted by alpha, so transparent pixels lend no colour to their
// neighbours. The same size is a plain copy.
Image ScaleImage(const Image& source, std::uint32_t width, std::uint32_t height);

} // namespace Renderer
