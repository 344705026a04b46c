#pragma once

// Joins a separately stored alpha picture to a colour picture, for the
// combined-image and JPEG-with-alpha formats.

namespace qe {

class Image;

// Byte 3 (alpha) of each pixel of the A8R8G8B8 colour image takes the first
// byte of the alpha image's pixel at the same index: red of an R8G8B8 alpha
// image, blue of an A8R8G8B8 one. Nothing happens for an alpha image in
// another format or with fewer pixels than the colour image, or a colour
// image that is not A8R8G8B8.
void mergeAlphaChannel(Image& colour, const Image& alpha);

} // namespace qe
