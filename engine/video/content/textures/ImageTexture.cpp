/*
 * One stable object around a swappable driver texture, plus the image's trimmed margins.
 */
#include "engine/video/content/textures/ImageTexture.h"

namespace qe {

ImageTexture::ImageTexture(const ContentKey& key, const stringw& name, Texture* texture)
    : IContent(key), m_texture(texture), m_name(name), m_keepsImage(texture && texture->getImage())
{
    setShareMode(ContentShareMode::Shared);
}

void ImageTexture::setTexture(Texture* texture)
{
    m_texture.assign(texture);
    // m_keepsImage comes from the constructor's texture: when that one had no image, each later
    // texture releases its own, so getTextureImage stays null after rebuilds.
    if (!m_keepsImage && texture)
        texture->releaseImage();
}

Image* ImageTexture::getTextureImage() const
{
    return m_texture ? m_texture->getImage() : nullptr;
}

void ImageTexture::setMargins(const vector2di& before, const vector2di& after)
{
    m_marginBefore = before;
    m_marginAfter = after;
}

} // namespace qe
