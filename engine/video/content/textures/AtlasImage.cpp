#include "engine/video/content/textures/AtlasImage.h"

#include "engine/video/content/manager/CContentManager.h"

namespace qe {

AtlasImage::AtlasImage(const ContentKey& key, ImageTexture* texture, const rect& sourceRect,
                       const vector2d& marginBefore, const vector2d& marginAfter)
    : IContent(key),
      m_texture(texture),
      m_sourceRect(sourceRect),
      m_marginBefore(marginBefore),
      m_marginAfter(marginAfter)
{
    setShareMode(ContentShareMode::Shared);
    splitFrameName(key.getGroupName(), m_baseName, m_frameNumber, m_extension);
}

vector2d AtlasImage::getSize() const
{
    const Texture* texture = getTexture();
    if (!texture)
        return vector2d();
    const size2du& size = texture->getSize();
    return vector2d(m_sourceRect.getWidth() * static_cast<f32>(size.width) + m_marginBefore.x + m_marginAfter.x,
                    m_sourceRect.getHeight() * static_cast<f32>(size.height) + m_marginBefore.y + m_marginAfter.y);
}

IContentLoader* AtlasImage::getResourceLoader() const
{
    return getContentKey().getContentManager();
}

void AtlasImage::splitFrameName(const stringw& name, stringw& baseName, s32& frameNumber, stringw& extension)
{
    // Without a "." the scan ends before the first character, so such a name
    // has neither a frame number nor a base name; a leading "." stays in the
    // base name.
    const s32 dot = name.findLast(u'.', static_cast<s32>(name.size()) - 1);
    s32 scan = dot > 0 ? dot - 1 : dot;
    extension = dot > 0 ? name.subStringFrom(static_cast<u32>(dot)) : stringw();
    // Digits beyond what an s32 holds give no frame number: such a name
    // cannot come back from a frame number either.
    s64 number = 0;
    s64 scale = 1;
    bool digits = false;
    bool fits = true;
    while (scan >= 0 && name[static_cast<u32>(scan)] >= u'0' && name[static_cast<u32>(scan)] <= u'9') {
        if (fits) {
            number += (name[static_cast<u32>(scan)] - u'0') * scale;
            scale *= 10;
            fits = number <= 0x7FFFFFFF && scale <= 10000000000LL;
        }
        digits = true;
        --scan;
    }
    frameNumber = digits && fits ? static_cast<s32>(number) : -1;
    baseName = name.subString(0, scan + 1);
}

} // namespace qe
